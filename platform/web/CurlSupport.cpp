/*
 * Sets up libcurl once and builds one share handle on first use, both in function-local statics,
 * so concurrent first callers wait for a single initialisation. If either step fails, SharedCache
 * returns null.
 */
#include "platform/web/CurlSupport.h"

#include "platform/Log.h"

#include <mutex>

namespace Platform::WebDetail {
namespace {

class Share {
 public:
  Share() {
    if (!EnsureCurl()) return;
    _share = curl_share_init();
    if (!_share) {
      Log::Error("[Web] Could not create the shared host-name cache; requests will resolve alone.");
      return;
    }
    curl_share_setopt(_share, CURLSHOPT_LOCKFUNC, &Share::Lock);
    curl_share_setopt(_share, CURLSHOPT_UNLOCKFUNC, &Share::Unlock);
    // Lock and Unlock get this pointer back as self, so the object must stay at one address, as
    // the static in SharedCache does.
    curl_share_setopt(_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~Share() {
    if (_share) curl_share_cleanup(_share);
  }
  CURLSH* Get() const { return _share; }

 private:
  static std::mutex& MutexFor(void* self, curl_lock_data data) {
    auto* share = static_cast<Share*>(self);
    auto index = static_cast<std::size_t>(data);
    // An index past the array falls back to mutex 0, for locking and unlocking alike, so the pair
    // still matches.
    return share->_mutexes[index < kKinds ? index : 0];
  }
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    MutexFor(self, data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) { MutexFor(self, data).unlock(); }

  static constexpr std::size_t kKinds = CURL_LOCK_DATA_LAST;
  std::mutex _mutexes[kKinds];
  CURLSH* _share = nullptr;
};

}  // namespace

bool EnsureCurl() {
  // The result is kept: after a failure, later calls return false without a retry or a second log
  // line.
  static const bool ready = [] {
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
      Log::Error(std::string("[Web] libcurl could not be initialised: ") + curl_easy_strerror(code));
      return false;
    }
    return true;
  }();
  return ready;
}

CURLSH* SharedCache() {
  static Share share;
  return share.Get();
}

#ifdef PARVENZA_TEST_HOOKS
namespace {
std::mutex g_rootsMutex;
std::shared_ptr<const std::string> g_roots;
}  // namespace

void SetTrustedRoots(std::string pem) {
  std::lock_guard lock(g_rootsMutex);
  g_roots = pem.empty() ? nullptr : std::make_shared<const std::string>(std::move(pem));
}

// The caller shares ownership, so a later SetTrustedRoots cannot free text still being read.
std::shared_ptr<const std::string> TrustedRoots() {
  std::lock_guard lock(g_rootsMutex);
  return g_roots;
}
#endif

}  // namespace Platform::WebDetail
