/*
 * Keeps header fields as an ordered list of name and value pairs, searched linearly with names
 * compared regardless of ASCII case. The same name may occur more than once. The validity checks
 * stand apart from storage: neither Add nor Set runs them, so a caller has to.
 */
#include "platform/HttpHeaders.h"

#include <algorithm>

namespace Platform {
namespace {

// Touches ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool HttpHeaders::IsValidName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), IsTokenChar);
}

bool HttpHeaders::IsValidValue(std::string_view value) {
  // The explicit length of 3 keeps the null byte in the search set; a plain literal would end
  // before it.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void HttpHeaders::Add(std::string name, std::string value) {
  _entries.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Set(std::string name, std::string value) {
  auto first = std::find_if(_entries.begin(), _entries.end(),
                            [&](const Entry& e) { return NamesEqual(e.first, name); });
  if (first == _entries.end()) {
    Add(std::move(name), std::move(value));
    return;
  }
  // Only the value is replaced, so the field keeps the name's earlier spelling.
  first->second = std::move(value);
  // Later fields of the name go; the first keeps its place.
  auto index = first - _entries.begin();
  std::erase_if(_entries, [&, i = std::ptrdiff_t{0}](const Entry& e) mutable {
    return i++ > index && NamesEqual(e.first, name);
  });
}

bool HttpHeaders::Remove(std::string_view name) {
  return std::erase_if(_entries, [&](const Entry& e) { return NamesEqual(e.first, name); }) > 0;
}

bool HttpHeaders::Has(std::string_view name) const {
  return std::any_of(_entries.begin(), _entries.end(),
                     [&](const Entry& e) { return NamesEqual(e.first, name); });
}

std::string HttpHeaders::Get(std::string_view name) const {
  for (const auto& e : _entries)
    if (NamesEqual(e.first, name)) return e.second;
  // A missing field and one with an empty value both give an empty string; Has tells them apart.
  return {};
}

std::vector<std::string> HttpHeaders::GetAll(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& e : _entries)
    if (NamesEqual(e.first, name)) values.push_back(e.second);
  return values;
}

}  // namespace Platform
