/*
 * Implements the parameter map as a vector of pairs behind a shared pointer, searched from the
 * front. Reads go through Read, which shows a null handle as a common empty list; writes go
 * through Ensure, which first gives a null handle its own map. Insertions search before they
 * append, which keeps keys unique; AppendAbsent skips that search and relies on its caller.
 */
#include "services/analytics/ParameterMap.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

// One static list serves all null handles, so begin() and end() on a null const map come from the
// same container and can be compared.
const ParameterMap::Entries& NoEntries() {
  static const ParameterMap::Entries none;
  return none;
}

}  // namespace

ParameterMap::ParameterMap(std::initializer_list<value_type> entries) : _entries(std::make_shared<Entries>()) {
  _entries->reserve(entries.size() + kStandardParameters);
  // Inserting one by one settles repeated keys: {"a", 1}, {"b", 2}, {"a", 3} gives a = 3, then b =
  // 2.
  for (const auto& [key, value] : entries) insert_or_assign(key, value);
}

ParameterMap ParameterMap::New() {
  ParameterMap map;
  map._entries = std::make_shared<Entries>();
  return map;
}

ParameterMap ParameterMap::Clone() const {
  ParameterMap copy;
  copy._entries = _entries ? std::make_shared<Entries>(*_entries) : std::make_shared<Entries>();
  return copy;
}

// The new map belongs to this handle alone: copies taken while it was null stay null and do not
// see later writes. Use New() before sharing an empty map.
ParameterMap::Entries& ParameterMap::Ensure() {
  if (!_entries) _entries = std::make_shared<Entries>();
  return *_entries;
}

const ParameterMap::Entries& ParameterMap::Read() const { return _entries ? *_entries : NoEntries(); }

ParameterMap::iterator ParameterMap::find(std::string_view key) {
  // Even a failed search creates the map of a null handle. insert_or_assign and try_emplace depend
  // on this when they use _entries right after find.
  Entries& entries = Ensure();
  return std::find_if(entries.begin(), entries.end(), [key](const value_type& entry) { return entry.first == key; });
}

ParameterMap::const_iterator ParameterMap::find(std::string_view key) const {
  const Entries& entries = Read();
  return std::find_if(entries.begin(), entries.end(), [key](const value_type& entry) { return entry.first == key; });
}

const ParameterValue* ParameterMap::Get(std::string_view key) const {
  const Entries& entries = Read();
  for (const auto& entry : entries)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

const ParameterValue& ParameterMap::at(std::string_view key) const {
  const ParameterValue* value = Get(key);
  if (!value) throw std::out_of_range("ParameterMap: the key \"" + std::string(key) + "\" is not present");
  return *value;
}

ParameterValue& ParameterMap::operator[](std::string_view key) { return try_emplace(key).first->second; }

std::pair<ParameterMap::iterator, bool> ParameterMap::insert_or_assign(std::string_view key, ParameterValue value) {
  auto it = find(key);
  if (it != _entries->end()) {
    it->second = std::move(value);
    return {it, false};
  }
  _entries->emplace_back(std::string(key), std::move(value));
  // The iterator from find may be dangling once emplace_back has reallocated, so the position is
  // taken again from the end.
  return {std::prev(_entries->end()), true};
}

std::pair<ParameterMap::iterator, bool> ParameterMap::try_emplace(std::string_view key, ParameterValue value) {
  auto it = find(key);
  if (it != _entries->end()) return {it, false};
  _entries->emplace_back(std::string(key), std::move(value));
  return {std::prev(_entries->end()), true};
}

void ParameterMap::AppendAbsent(std::string_view key, ParameterValue value) {
  Ensure().emplace_back(std::string(key), std::move(value));
}

ParameterMap::size_type ParameterMap::erase(std::string_view key) {
  // Returns before find, which would otherwise allocate a map for a null handle just to remove
  // nothing.
  if (!_entries) return 0;
  auto it = find(key);
  if (it == _entries->end()) return 0;
  _entries->erase(it);
  return 1;
}

std::vector<std::string> ParameterMap::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(size());
  for (const auto& entry : Read()) keys.push_back(entry.first);
  return keys;
}

std::ostream& operator<<(std::ostream& out, const ParameterMap& map) {
  // Null and empty maps print differently, "null" against "{}", although both have size 0 and
  // compare equal.
  if (map.IsNull()) return out << "null";
  out << '{';
  bool first = true;
  for (const auto& [key, value] : map) {
    out << (first ? "" : ", ") << '"' << key << "\": " << value;
    first = false;
  }
  return out << '}';
}

}  // namespace Selvik::Services::ExternalServices::Analytics
