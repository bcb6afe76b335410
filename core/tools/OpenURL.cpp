/*
 * Both queries end in a static call on one Java class, with the application context as first
 * argument and the id as second. The context and the class handle live in two static fields, each
 * filled on first demand, so a query needs no earlier call to Initialize. Nothing here catches, so
 * a failed lookup surfaces in the query that triggered it.
 */
#include "core/tools/OpenURL.h"

#include "platform/Android.h"

namespace Selvik::Tools::Extensions {

using Platform::AndroidJavaObjectPtr;
using Platform::AndroidValueAs;

bool OpenURL::CanOpenURL(std::string_view url) { return OpenAndroid(url); }

bool OpenURL::OpenAndroid(std::string_view url) {
  const AndroidJavaObjectPtr& context = Context();
  return AndroidValueAs<bool>(PluginClass().CallStatic("IsPackageInstalled", {context, std::string(url)}));
}

std::string OpenURL::GetApplicationVersion(std::string_view url) {
  const AndroidJavaObjectPtr& context = Context();
  return AndroidValueAs<std::string>(PluginClass().CallStatic("GetPackageVersion", {context, std::string(url)}));
}

void OpenURL::Initialize() {
  auto player = Platform::Android::FindClass(Platform::Android::kPlayerClass);
  auto activity = AndroidValueAs<AndroidJavaObjectPtr>(player->GetStatic("currentActivity"));
  if (!activity) throw Platform::AndroidJavaException("java.lang.NullPointerException: no current activity");
  auto context = AndroidValueAs<AndroidJavaObjectPtr>(activity->Call("getApplicationContext"));
  if (!context) throw Platform::AndroidJavaException("java.lang.NullPointerException: no application context");
  // Stored only after both null checks pass: a throw above leaves _context empty on first use, and
  // the next query tries again.
  _context = std::move(context);
}

#ifdef PARVENZA_TEST_HOOKS
void OpenURL::ResetForTests() {
  _pluginClass.reset();
  _context.reset();
}
#endif

Platform::AndroidJavaClass& OpenURL::PluginClass() {
  if (!_pluginClass) _pluginClass = Platform::Android::FindClass(PLUGIN_NAME);
  return *_pluginClass;
}

const AndroidJavaObjectPtr& OpenURL::Context() {
  if (!_context) Initialize();
  return _context;
}

}  // namespace Selvik::Tools::Extensions
