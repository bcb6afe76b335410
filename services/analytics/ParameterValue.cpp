/*
 * Gives a parameter value two text forms by visiting its variant. ToString yields the bare content
 * for logs, and the stream operator wraps that text with the type so that test messages can tell
 * apart values that read the same.
 */
#include "services/analytics/ParameterValue.h"

#include <charconv>
#include <ostream>

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

template <class N>
std::string NumberText(N number) {
  // Large enough for the types used here: a 64-bit integer needs at most 20 characters and a
  // shortest-form double at most 24. to_chars ignores the locale and writes no terminator, so
  // result.ptr marks the end: 12.5f gives "12.5".
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string ParameterValue::ToString() const {
  struct Visitor {
    // Null gives the same text as an empty string; the stream operator below keeps them apart as
    // null and "".
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(int number) const { return NumberText(number); }
    std::string operator()(std::int64_t number) const { return NumberText(number); }
    std::string operator()(float number) const { return NumberText(number); }
    std::string operator()(double number) const { return NumberText(number); }
    std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    std::string operator()(const Object& object) const { return object ? object->ToString() : std::string(); }
  };
  return std::visit(Visitor{}, _value);
}

// An int 3 prints as int(3) and a 64-bit 3 as long(3), which matters because equality also
// compares the type. The visitor uses the alternative just to choose the label and takes the
// digits from ToString.
std::ostream& operator<<(std::ostream& out, const ParameterValue& value) {
  struct Visitor {
    std::ostream& out;
    const ParameterValue& value;
    void operator()(std::monostate) const { out << "null"; }
    void operator()(const std::string& text) const { out << '"' << text << '"'; }
    void operator()(int) const { out << "int(" << value.ToString() << ")"; }
    void operator()(std::int64_t) const { out << "long(" << value.ToString() << ")"; }
    void operator()(float) const { out << "float(" << value.ToString() << ")"; }
    void operator()(double) const { out << "double(" << value.ToString() << ")"; }
    void operator()(bool) const { out << "bool(" << value.ToString() << ")"; }
    void operator()(const ParameterValue::Object&) const { out << "object(" << value.ToString() << ")"; }
  };
  std::visit(Visitor{out, value}, value.Get());
  return out;
}

}  // namespace Selvik::Services::ExternalServices::Analytics
