// SharedData: the key-value store meant to be shared between the maker's games on one device
// (encrypted texts in a file on the external storage). Switched off in this build, so that no
// player ever sees a storage-permission popup: nothing is written or read, and the public
// operations keep their contracts.
//
//   SharedData::Init();                                   // logs once that the store is off
//   SharedData::SetString("parvenza_version", "1.4.0");   // encrypts, stores nothing
//   std::optional<std::string> v = SharedData::GetString("parvenza_version");   // nullopt
//
// Values would be JSON string nodes holding SelvikEncryption cipher texts. Encryption errors of
// SetString (and of GetString, were the store on) are logged and raised by SelvikEncryption and
// reach the caller. Init and the queries are safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/JsonNode.h"

namespace Selvik::Services::ExternalServices::DevTools {

class SharedData {
 public:
  SharedData() = delete;

  // The prefix meant for keys, and the store's file under the external-storage root; neither is
  // read while the store is off.
  static constexpr const char* prefix = "SharedData_";
  static constexpr const char* AndroidFileName = "/Android/data/SharedData.qlvn";
  static constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
  static constexpr const char* kDisabledMessage =
      "Shared data won't work since we want to avoid to display a popup to the users";

  // The first call sets alreadyInit and writes kDisabledMessage to the engine log; later calls
  // do nothing.
  static void Init();
  static bool alreadyInit();

  // Encrypts the value and hands it, as a JSON string node, to SaveDataAndroid: nothing is kept.
  static void SetString(std::string_view key, std::string_view value);
  // The decrypted value that GetDataAndroid gives, or nullopt when it gives an empty or missing
  // text, which it always does in this build (so nothing is decrypted).
  static std::optional<std::string> GetString(std::string_view key);
  // Whether the player has granted kStoragePermission (asked, never requested).
  static bool CanShareData();

  // The store's file access: nothing in this build.
  static void SaveDataAndroid(const Platform::JsonNode& data, std::string_view key);
  // A new empty string node in this build.
  static Platform::JsonNode GetDataAndroid(std::string_view key);

#ifdef PARVENZA_TEST_HOOKS
  // alreadyInit back to false (tests).
  static void ResetForTests();
#endif
};

}  // namespace Selvik::Services::ExternalServices::DevTools
