// AppstoreHandler: opens an application's page in the Android store (cross-promotion opens the
// promoted games this way). A scene singleton, reached through Instance().
//
//   if (auto* store = Selvik::Tools::Extensions::AppstoreHandler::Instance())
//     store->openAppInStore("com.selvik.kart");   // opens "market://details?id=com.selvik.kart"
//   // inside the editor it only logs "AppstoreHandler:: Cannot open Appstore in Editor."
//
// The id comes from data (the cross-promotion's list), so it must be an application id: two or
// more dot-separated parts of ASCII letters, digits and '_', each starting with a letter. Any
// other is refused with an error line and nothing is opened. The id goes into the link
// percent-encoded. The platform's URL opening decides what happens and nothing is reported
// back. Main-thread only.
#pragma once

#include <string_view>

#include "core/runtime/SceneSingleton.h"

namespace Selvik::Tools::Extensions {

class AppstoreHandler : public Class::SceneSingleton<AppstoreHandler> {
 public:
  static constexpr const char* kFullName = "Selvik.Tools.Extensions.AppstoreHandler";
  static constexpr const char* kStoreUrlPrefix = "market://details?id=";

  // Opens "market://details?id=" + the id (see above).
  void openAppInStore(std::string_view applicationId);
  // Logs "AppstoreHandler:: Appstore closed." (the callback of a native store view).
  void appstoreClosed();

  // Whether the text follows the application-id grammar above.
  static bool IsApplicationId(std::string_view id);
};

}  // namespace Selvik::Tools::Extensions
