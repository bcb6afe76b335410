/*
 * The answer of the platform request is the one place that fills both the identifier in memory and
 * its cache entry; GetIdfa reads memory first and the cache second. The identifier is static, so
 * the bridges share it and the answer needs no bridge alive. An empty identifier doubles as "not
 * loaded", so after an empty answer GetIdfa goes back to the cache on each call.
 */
#include "services/consent/IdfaAndroidBridge.h"

#include "core/persistence/DataCache.h"
#include "platform/AdvertisingIdentifier.h"
#include "platform/JsonNode.h"
#include "platform/TestHooks.h"

namespace Selvik::IDFA {

using Shell::DataCache;

void IdfaAndroidBridge::AskUserConsent(Callback callback) { RetrieveAdvertisingId(std::move(callback)); }

std::string IdfaAndroidBridge::GetIdfa() {
  if (_idfa.empty()) _idfa = DataCache::GetValue(CONSENT_CACHE_KEY, Platform::JsonNode("")).Value();
  return _idfa;
}

void IdfaAndroidBridge::RetrieveAdvertisingId(Callback callback) {
  Platform::AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(
      [callback = std::move(callback)](const std::string& advertisingId, bool trackingEnabled, const std::string& error) {
        // Kept even when the request failed: the question then counts as answered.
        _idfa = advertisingId;
        DataCache::CacheValue(CONSENT_CACHE_KEY, Platform::JsonNode(advertisingId), -1,
                              Shell::TIME_UNIT::Milliseconds, false);
        const USER_CONSENT consent = !error.empty()    ? USER_CONSENT::NotDetermined
                                     : trackingEnabled ? USER_CONSENT::Authorized
                                                       : USER_CONSENT::Denied;
        // Called last, so a callback that asks GetIdfa already gets the new identifier.
        if (callback) callback(consent);
      });
}

#ifdef PARVENZA_TEST_HOOKS
void IdfaAndroidBridge::ResetForTests() { _idfa.clear(); }
PARVENZA_TEST_RESET("Selvik::IDFA::IdfaAndroidBridge", State, &IdfaAndroidBridge::ResetForTests);
#endif

}  // namespace Selvik::IDFA
