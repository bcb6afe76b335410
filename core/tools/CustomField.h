// CustomField<T>: a named value, a key and its value set together.
//
//   Selvik::Tools::Class::CustomField<int> field("coins", 12);
//   field.Key;     // "coins"
//   field.Value;   // 12
#pragma once

#include <string>
#include <utility>

namespace Selvik::Tools::Class {

template <class T>
class CustomField {
 public:
  CustomField(std::string key, T value) : Key(std::move(key)), Value(std::move(value)) {}

  std::string Key;
  T Value;
};

}  // namespace Selvik::Tools::Class
