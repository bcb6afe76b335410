// ArgumentNullException: thrown when a required argument (an action, a callback) is missing.
// ParamName() names the argument.
//
//   if (!action) throw Selvik::Shell::ArgumentNullException("action");
//   try { ... } catch (const Selvik::Shell::ArgumentNullException& e) { e.ParamName(); }
//   // what(): "Value cannot be null. (Parameter 'action')"
#pragma once

#include <stdexcept>
#include <string>

namespace Selvik::Shell {

class ArgumentNullException : public std::invalid_argument {
 public:
  explicit ArgumentNullException(const std::string& paramName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
        _paramName(paramName) {}

  const std::string& ParamName() const { return _paramName; }

 private:
  std::string _paramName;
};

}  // namespace Selvik::Shell
