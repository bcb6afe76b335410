// AndroidJavaObject: the Java side of the Android bridge as our code sees it: objects and
// classes with operations called by name, values passed across, and the failure they raise.
//
//   auto player = Platform::Android::FindClass(Platform::Android::kPlayerClass);
//   auto activity = Platform::AndroidValueAs<Platform::AndroidJavaObjectPtr>(player->GetStatic("currentActivity"));
//   activity->Call("getSystemService", {std::string("vibrator")});
//
// There is no Java machine in this build: each class the system reaches is a stand-in written
// in C++ (platform/android/) that derives from these bases and plays the operations the system
// calls. An operation nobody plays fails as Java would, with AndroidJavaException.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Platform {

class AndroidJavaObject;
using AndroidJavaObjectPtr = std::shared_ptr<AndroidJavaObject>;
// A Runnable: work handed to another thread of the Java side (the activity's UI thread).
using AndroidJavaRunnable = std::function<void()>;

// An argument or answer of a bridge call. std::monostate is Java's void and null.
using AndroidValue = std::variant<std::monostate, bool, int, std::int64_t, float, std::string,
                                  std::vector<std::int64_t>, AndroidJavaObjectPtr, AndroidJavaRunnable>;

// A failure on the Java side (a missing class, operation or field, or an exception thrown by
// the operation); what() is the Java text ("java.lang.NoSuchMethodError: ...").
class AndroidJavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value as a T; AndroidJavaException ("java.lang.ClassCastException") when it holds another
// kind.
template <class T>
T AndroidValueAs(const AndroidValue& value) {
  if (const T* typed = std::get_if<T>(&value)) return *typed;
  throw AndroidJavaException("java.lang.ClassCastException: the answer is not of the expected type");
}

// An instance on the Java side. The base plays no operation.
class AndroidJavaObject {
 public:
  explicit AndroidJavaObject(std::string className) : _className(std::move(className)) {}
  virtual ~AndroidJavaObject() = default;
  AndroidJavaObject(const AndroidJavaObject&) = delete;
  AndroidJavaObject& operator=(const AndroidJavaObject&) = delete;

  const std::string& ClassName() const { return _className; }

  // Calls the instance operation; throws AndroidJavaException when it fails or does not exist.
  virtual AndroidValue Call(std::string_view method, const std::vector<AndroidValue>& args = {});

 protected:
  // The failure of an operation the object does not have.
  [[noreturn]] void ThrowNoSuchMethod(std::string_view method) const;

 private:
  std::string _className;
};

// A class on the Java side: static operations and fields, and `new`. The base plays no static
// operation or field, and makes plain objects of the class with the no-argument constructor.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className) : _className(std::move(className)) {}
  virtual ~AndroidJavaClass() = default;
  AndroidJavaClass(const AndroidJavaClass&) = delete;
  AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

  const std::string& ClassName() const { return _className; }

  virtual AndroidValue CallStatic(std::string_view method, const std::vector<AndroidValue>& args = {});
  virtual AndroidValue GetStatic(std::string_view field);
  // A new instance; AndroidJavaException when no constructor takes these arguments.
  virtual AndroidJavaObjectPtr New(const std::vector<AndroidValue>& args = {});

 protected:
  [[noreturn]] void ThrowNoSuchMethod(std::string_view method) const;

 private:
  std::string _className;
};

// Whether every argument is a text, and there are `count` of them: the signature of the
// plug-ins' operations, which take texts only.
bool AreTexts(const std::vector<AndroidValue>& args, std::size_t count);

}  // namespace Platform
