/*
 * Gives the Java peers their default behaviour, which is to refuse: an unhandled method or field
 * throws an exception that names the Java error, the class and the member. Subclasses override the
 * calls they answer and fall back on these for the rest. Creating an object without arguments is
 * the one request that succeeds here.
 */
#include "platform/AndroidJavaObject.h"

namespace Platform {

AndroidValue AndroidJavaObject::Call(std::string_view method, const std::vector<AndroidValue>& args) {
  ThrowNoSuchMethod(method);
}

// For class "a.B" and method "c" the text is "java.lang.NoSuchMethodError: a.B.c".
void AndroidJavaObject::ThrowNoSuchMethod(std::string_view method) const {
  throw AndroidJavaException("java.lang.NoSuchMethodError: " + _className + "." + std::string(method));
}

AndroidValue AndroidJavaClass::CallStatic(std::string_view method, const std::vector<AndroidValue>& args) {
  ThrowNoSuchMethod(method);
}

AndroidValue AndroidJavaClass::GetStatic(std::string_view field) {
  throw AndroidJavaException("java.lang.NoSuchFieldError: " + _className + "." + std::string(field));
}

// Arguments are refused as a missing constructor. The object made is a bare one that carries this
// class's name and answers no method.
AndroidJavaObjectPtr AndroidJavaClass::New(const std::vector<AndroidValue>& args) {
  if (!args.empty()) ThrowNoSuchMethod("<init>");
  return std::make_shared<AndroidJavaObject>(_className);
}

void AndroidJavaClass::ThrowNoSuchMethod(std::string_view method) const {
  throw AndroidJavaException("java.lang.NoSuchMethodError: " + _className + "." + std::string(method));
}

// After true, a caller may use std::get<std::string> on each index below count. With a count of 0,
// an empty list passes.
bool AreTexts(const std::vector<AndroidValue>& args, std::size_t count) {
  if (args.size() != count) return false;
  for (const AndroidValue& arg : args)
    if (!std::holds_alternative<std::string>(arg)) return false;
  return true;
}

}  // namespace Platform
