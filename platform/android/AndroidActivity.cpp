/*
 * Supplies the player class and the activity behind its static field "currentActivity". Calls on
 * the activity are matched by method name and argument shape: a runnable goes to the bridge's UI
 * queue, a service name may give the vibrator, and a call that fits nothing throws as a missing
 * method. The activity is made together with its class, so repeated reads of the field give the
 * same object.
 */
#include <memory>
#include <string>

#include "platform/Android.h"
#include "platform/Vibrator.h"
#include "platform/android/StandIns.h"

namespace Platform::AndroidInternal {
namespace {

class AndroidActivity : public AndroidJavaObject {
 public:
  AndroidActivity() : AndroidJavaObject(Android::kActivityClass) {}

  AndroidValue Call(std::string_view method, const std::vector<AndroidValue>& args) override {
    if (method == "runOnUiThread" && args.size() == 1) {
      const auto* runnable = std::get_if<AndroidJavaRunnable>(&args[0]);
      // A right name with a wrong argument type fails just like an unknown method.
      if (!runnable) ThrowNoSuchMethod(method);
      Android::RunOnUiThread(*runnable);
      return {};
    }
    if (method == "getSystemService" && AreTexts(args, 1)) return SystemService(std::get<std::string>(args[0]));
    // The context is a plain AndroidJavaObject, so a method called on it throws.
    if (method == "getApplicationContext" && args.empty()) return _applicationContext;
    ThrowNoSuchMethod(method);
  }

 private:
  // Android answers null for a service it does not know.
  AndroidValue SystemService(const std::string& name) {
    if (name != Vibrator::kServiceName) return {};
    // Made on the first request and shared by later ones. The count goes up on each request, so
    // two requests give one vibrator and a count of 2.
    if (!_vibrator) _vibrator = std::make_shared<Vibrator>();
    Vibrator::CountServiceRequest();
    return AndroidJavaObjectPtr(_vibrator);
  }

  std::shared_ptr<Vibrator> _vibrator;
  // The application's context: one object for the life of the activity, as Android keeps it.
  AndroidJavaObjectPtr _applicationContext = std::make_shared<AndroidJavaObject>(Android::kApplicationClass);
};

class PlayerClass : public AndroidJavaClass {
 public:
  PlayerClass() : AndroidJavaClass(Android::kPlayerClass), _currentActivity(std::make_shared<AndroidActivity>()) {}

  AndroidValue GetStatic(std::string_view field) override {
    if (field == "currentActivity") return _currentActivity;
    // The base class throws NoSuchFieldError for other field names.
    return AndroidJavaClass::GetStatic(field);
  }

 private:
  AndroidJavaObjectPtr _currentActivity;
};

}  // namespace

std::shared_ptr<AndroidJavaClass> MakePlayerClass() { return std::make_shared<PlayerClass>(); }

}  // namespace Platform::AndroidInternal
