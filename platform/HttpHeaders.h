// HttpHeaders: an ordered list of HTTP header fields (name, value), as sent with a request or
// received with an answer. Names compare without regard to case; order and repeats are kept.
//
//   Platform::HttpHeaders headers{{"Authorization", "Bearer abc"}};
//   headers.Add("Accept", "application/json");
//   std::string type = answer.headers.Get("content-type");   // "" when absent
//
// A request whose header has a name that is not an HTTP token or a value with CR, LF or NUL is
// refused before anything is sent (a value must never be able to start a header line of its
// own); see IsValidName / IsValidValue.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class HttpHeaders {
 public:
  using Entry = std::pair<std::string, std::string>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Entry> entries) : _entries(entries) {}

  // Appends a field; existing fields of the same name stay.
  void Add(std::string name, std::string value);
  // Replaces every field of that name by one field (appended when there was none).
  void Set(std::string name, std::string value);
  // Removes every field of that name; returns whether there was one.
  bool Remove(std::string_view name);

  bool Has(std::string_view name) const;
  // The first value of that name, or "" when absent.
  std::string Get(std::string_view name) const;
  // Every value of that name, in order.
  std::vector<std::string> GetAll(std::string_view name) const;

  const std::vector<Entry>& Entries() const { return _entries; }
  std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
  std::vector<Entry>::const_iterator end() const { return _entries.end(); }
  std::size_t Size() const { return _entries.size(); }
  bool Empty() const { return _entries.empty(); }
  void Clear() { _entries.clear(); }

  // An HTTP token: letters, digits and !#$%&'*+-.^_`|~, at least one.
  static bool IsValidName(std::string_view name);
  // No CR, LF or NUL.
  static bool IsValidValue(std::string_view value);
  static bool NamesEqual(std::string_view a, std::string_view b);

 private:
  std::vector<Entry> _entries;
};

}  // namespace Platform
