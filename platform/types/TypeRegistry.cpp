/*
 * Holds the process-wide table of reflected types and answers lookups by full name, short name,
 * C++ type and base. Add checks a TypeInfo and takes ownership of it; the lookups return plain
 * pointers into the table, which is never destroyed. Bases are stored as names and resolved at
 * query time, so a derived type may be registered before its base. One mutex guards the table:
 * public functions take it, and helpers ending in Locked expect it to be held already.
 */
#include "platform/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/Log.h"

namespace Platform {
namespace {

struct Table {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;  // ordered: All() is stable
  // Points at the objects owned by byName, so the two maps must be filled together.
  std::unordered_map<std::type_index, const TypeInfo*> byType;
  // Refused registrations: their builders still write into them, nothing ever finds them.
  std::vector<std::unique_ptr<TypeInfo>> refused;
};

// Built on first use, so registrations from any file's static initialisers find it ready, and
// never destroyed, so objects destroyed at exit may still look types up.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Why a full name is unusable, or empty when it is fine: a dotted name without blanks or
// commas and without empty segments.
std::string FullNameProblem(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (std::any_of(name.begin(), name.end(), [](char c) { return IsBlank(c) || c == ','; }))
    return "it holds a blank or a comma";
  if (name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos)
    return "it has an empty segment";
  return {};
}

// Cuts at the last dot and then at the last plus, which marks a nested type: "Game.Shop+Row" gives
// "Shop+Row" and then "Row".
std::string ShortNameOf(std::string_view fullName) {
  std::string_view name = fullName;
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  if (auto plus = name.rfind('+'); plus != std::string_view::npos) name.remove_prefix(plus + 1);
  return std::string(name);
}

// The mutex is not recursive, so code that already holds it must use this rather than
// TypeRegistry::Find. The map's transparent comparison allows the lookup without building a
// std::string.
const TypeInfo* FindLocked(Table& table, std::string_view fullName) {
  auto found = table.byName.find(fullName);
  return found == table.byName.end() ? nullptr : found->second.get();
}

// Calls visit on the type and then on each registered base, depth first, each type once;
// stops when visit returns true. Guards against cycles in registered bases.
template <class Visit>
bool WalkLocked(Table& table, const TypeInfo& start, Visit visit) {
  std::unordered_set<const TypeInfo*> seen;
  std::vector<const TypeInfo*> stack{&start};
  while (!stack.empty()) {
    const TypeInfo* type = stack.back();
    stack.pop_back();
    // Tested on popping, not on pushing, because a type can be on the stack twice. If B and C both
    // derive from A, A is reached through each of them but visited once.
    if (!seen.insert(type).second) continue;
    if (visit(*type)) return true;
    // Pushed in reverse so the first base is visited first.
    for (auto base = type->bases.rbegin(); base != type->bases.rend(); ++base)
      if (const TypeInfo* registered = FindLocked(table, *base)) stack.push_back(registered);
  }
  return false;
}

// Compares the listed base names as well as the visited types, so a base that was never registered
// itself still matches. A type counts as its own base here.
bool IsALocked(Table& table, const TypeInfo& type, std::string_view base) {
  return WalkLocked(table, type, [&](const TypeInfo& visited) {
    return visited.fullName == base ||
           std::find(visited.bases.begin(), visited.bases.end(), base) != visited.bases.end();
  });
}

}  // namespace

namespace TypeRegistryDetail {

// The demangler allocates its result with malloc, hence the copy and std::free. If it fails, the
// raw mangled name is returned, so log messages still identify the type.
std::string Demangle(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  if (status != 0 || !demangled) return type.name();
  std::string name(demangled);
  std::free(demangled);
  return name;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace TypeRegistryDetail

// Looks at this type's own members; TypeRegistry::FindMember extends the search to the bases. The
// result points into this TypeInfo.
const MemberInfo* TypeInfo::FindMember(std::string_view name) const {
  for (const auto& member : members)
    if (member.name == name) return &member;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const auto& method : methods)
    if (method.name == name) return &method;
  return nullptr;
}

// Does not return null, even for a refused type, so the caller can go on filling in the TypeInfo.
// The info passed in must be non-null and have its _cppType set. The checks stop at the first
// problem, which is the one logged.
TypeInfo* TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  std::string problem = FullNameProblem(info->fullName);
  if (problem.empty() && table.byName.count(info->fullName))
    problem = "another type is registered under it";
  if (problem.empty() && table.byType.count(std::type_index(*info->_cppType)))
    problem = fmt::format("the C++ type is registered already as \"{}\"",
                          table.byType.at(std::type_index(*info->_cppType))->fullName);
  if (!problem.empty()) {
    Log::Error(fmt::format("[TypeRegistry] Type \"{}\" ({}) not registered: {}.", info->fullName,
                           TypeRegistryDetail::Demangle(*info->_cppType), problem));
    table.refused.push_back(std::move(info));
    return table.refused.back().get();
  }
  info->shortName = ShortNameOf(info->fullName);
  // Taken before info is moved into byName. Moving the unique_ptr leaves the object where it is,
  // so the pointer stored in byType and returned to the caller stays valid.
  TypeInfo* stored = info.get();
  table.byType.emplace(std::type_index(*stored->_cppType), stored);
  table.byName.emplace(stored->fullName, std::move(info));
  return stored;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  // "Full.Name, Package": the package part is not needed, every registered type is known here.
  if (auto comma = name.find(','); comma != std::string_view::npos) name = name.substr(0, comma);
  name = TypeRegistryDetail::Trim(name);
  if (name.empty()) return nullptr;
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  return FindLocked(table, name);
}

// Scans every registered type, since short names need not be unique. With "Shop.Row" and "Bag.Row"
// registered, "Row" gives null and the full name is needed.
const TypeInfo* TypeRegistry::FindByShortName(std::string_view shortName) {
  shortName = TypeRegistryDetail::Trim(shortName);
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  const TypeInfo* match = nullptr;
  for (const auto& [name, info] : table.byName) {
    if (info->shortName != shortName) continue;
    if (match) return nullptr;  // ambiguous: refuse rather than pick by registration order
    match = info.get();
  }
  return match;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  std::vector<const TypeInfo*> types;
  types.reserve(table.byName.size());
  for (const auto& [name, info] : table.byName) types.push_back(info.get());
  return types;
}

// Leaves out the base itself, which IsA would accept. The result is ordered by full name and
// includes indirect descendants, as long as the types linking them are registered.
std::vector<const TypeInfo*> TypeRegistry::DerivedFrom(std::string_view baseFullName) {
  baseFullName = TypeRegistryDetail::Trim(baseFullName);
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  std::vector<const TypeInfo*> types;
  for (const auto& [name, info] : table.byName)
    if (name != baseFullName && IsALocked(table, *info, baseFullName)) types.push_back(info.get());
  return types;
}

bool TypeRegistry::IsA(const TypeInfo& type, std::string_view baseFullName) {
  baseFullName = TypeRegistryDetail::Trim(baseFullName);
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  return IsALocked(table, type, baseFullName);
}

// Matches the exact C++ type: an unregistered class gives null even if its base class is
// registered.
const TypeInfo* TypeRegistry::Of(const std::type_info& type) {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto found = table.byType.find(std::type_index(type));
  return found == table.byType.end() ? nullptr : found->second;
}

// The type's own members come first, then those of its bases. A name declared at two levels
// appears twice; the visitor returns false so that the walk covers every level.
std::vector<const MemberInfo*> TypeRegistry::MembersOf(const TypeInfo& type) {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  std::vector<const MemberInfo*> members;
  WalkLocked(table, type, [&](const TypeInfo& visited) {
    for (const auto& member : visited.members) members.push_back(&member);
    return false;
  });
  return members;
}

// The first match in walk order wins, so a member of the type hides one of the same name in a
// base. With bases A and B, everything above A is searched before B.
const MemberInfo* TypeRegistry::FindMember(const TypeInfo& type, std::string_view name) {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  const MemberInfo* found = nullptr;
  WalkLocked(table, type, [&](const TypeInfo& visited) { return (found = visited.FindMember(name)) != nullptr; });
  return found;
}

const MethodInfo* TypeRegistry::FindMethod(const TypeInfo& type, std::string_view name) {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  const MethodInfo* found = nullptr;
  WalkLocked(table, type, [&](const TypeInfo& visited) { return (found = visited.FindMethod(name)) != nullptr; });
  return found;
}

}  // namespace Platform
