// AppstoreHandler: opens an application's page in the Android store (cross-promotion opens the
// promoted games this way). A scene singleton, reached through Instance().
//
//   if (auto* store = Selvik::Tools::Extensions::AppstoreHandler::Instance())
//     store->openAppInStore("com.selvik.kart");   // opens "market://details?id=com.selvik.kart"
//   // inside the editor it only logs "AppstoreHandler:: Cannot open Appstore in Editor."
//
// The id is appended exactly as given (no escaping); the platform's URL opening decides what
// happens and nothing is reported back. Main-thread only.
#pragma once

#include <string_view>

#include "core/runtime/SceneSingleton.h"

namespace Selvik::Tools::Extensions {

class AppstoreHandler : public Class::SceneSingleton<AppstoreHandler> {
 public:
  static constexpr const char* kFullName = "Selvik.Tools.Extensions.AppstoreHandler";
  static constexpr const char* kStoreUrlPrefix = "market://details?id=";

  void openAppInStore(std::string_view applicationId);
};

}  // namespace Selvik::Tools::Extensions
