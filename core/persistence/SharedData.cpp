/*
 * Runs the encrypting half of a key-value store whose file access is stubbed out. SetString
 * encrypts and passes the result to SaveDataAndroid, which drops it; GetString receives an empty
 * node and so returns before decrypting. The one piece of state is the atomic flag behind Init.
 */
#include "core/persistence/SharedData.h"

#include <atomic>

#include "core/persistence/SelvikEncryption.h"
#include "platform/AndroidPermission.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace Selvik::Services::ExternalServices::DevTools {
namespace {

std::atomic<bool> g_alreadyInit{false};

}  // namespace

void SharedData::Init() {
  // The exchange reads and sets the flag in one step, so of several threads arriving together one
  // alone logs.
  if (g_alreadyInit.exchange(true)) return;
  Platform::Log::Info(kDisabledMessage);
}

bool SharedData::alreadyInit() { return g_alreadyInit.load(); }

void SharedData::SetString(std::string_view key, std::string_view value) {
  // Encryption runs although the result is dropped, so a missing pass phrase still throws to the
  // caller.
  const std::string cipherText = ::Shell::Tools::Encryption::SelvikEncryption::Encrypt(value);
  SaveDataAndroid(Platform::JsonNode(cipherText), key);
}

std::optional<std::string> SharedData::GetString(std::string_view key) {
  const Platform::JsonNode stored = GetDataAndroid(key);
  const std::string cipherText = stored.Value();
  if (cipherText.empty()) return std::nullopt;
  return ::Shell::Tools::Encryption::SelvikEncryption::Decrypt(cipherText);
}

bool SharedData::CanShareData() { return Platform::AndroidPermission::HasUserAuthorizedPermission(kStoragePermission); }

void SharedData::SaveDataAndroid(const Platform::JsonNode& data, std::string_view key) {
  // Off: writing the file would make the system ask the player for the storage permission.
}

Platform::JsonNode SharedData::GetDataAndroid(std::string_view key) { return Platform::JsonNode(std::string()); }

#ifdef PARVENZA_TEST_HOOKS
void SharedData::ResetForTests() { g_alreadyInit.store(false); }
PARVENZA_TEST_RESET("Selvik::Services::ExternalServices::DevTools::SharedData", State, &SharedData::ResetForTests);
#endif

}  // namespace Selvik::Services::ExternalServices::DevTools
