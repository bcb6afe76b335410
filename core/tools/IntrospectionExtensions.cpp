/*
 * Finds, lists and writes the registered members of objects by name, walking a type and then its
 * bases as the type registry describes them. A lookup stops at the first match, so a member of the
 * type itself hides one of the same name in a base, while the list methods gather from each type
 * visited. SetFieldValueAny adds a conversion: the incoming value is read into a small variant of
 * plain kinds, converted to the field's type and then stored. Type lookups by name go through a
 * cache shared by all callers behind one mutex.
 */
#include "core/tools/IntrospectionExtensions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeindex>
#include <unordered_set>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "core/tools/StringExtensions.h"
#include "platform/Log.h"
#include "platform/NumberText.h"

using Platform::BindingFlags;
using Platform::MemberInfo;
using Platform::MethodInfo;
using Platform::Reflectable;
using Platform::TypeInfo;
using Platform::TypeRegistry;
using Selvik::Tools::Extensions::StringExtensions;

namespace {

// ---- Walks over a type and its registered bases ----

// Calls visit on the type, then on each registered base depth first, each type once, until it
// returns true.
template <class Visit>
bool WalkTypes(const TypeInfo& start, Visit&& visit) {
  // A base reached by two paths is visited once, and a cycle among the bases could not keep the
  // walk going.
  std::unordered_set<const TypeInfo*> seen;
  std::vector<const TypeInfo*> pending{&start};
  while (!pending.empty()) {
    const TypeInfo* type = pending.back();
    pending.pop_back();
    // Checked when a type is taken off the stack, not when it is pushed, because it can be waiting
    // there twice.
    if (!seen.insert(type).second) continue;
    if (visit(*type)) return true;
    // Bases are pushed in reverse so that the first one is popped first. For D with bases B and C,
    // where B has base A, the order is D, B, A, C. A base that is not registered is skipped, and
    // so is whatever could be reached only through it.
    for (auto base = type->bases.rbegin(); base != type->bases.rend(); ++base)
      if (const TypeInfo* registered = TypeRegistry::Find(*base)) pending.push_back(registered);
  }
  return false;
}

// A null object gives a null type, which the lookups and lists below treat as nothing found.
const TypeInfo* TypeOf(const Reflectable* obj) { return obj ? TypeRegistry::TypeOf(*obj) : nullptr; }

// The first member of the walk (the type alone with DeclaredOnly) that matches.
template <class Match>
const MemberInfo* FindMember(const TypeInfo* type, std::string_view name, BindingFlags flags, Match&& match) {
  if (!type || !Platform::FindsRegisteredMembers(flags)) return nullptr;
  const MemberInfo* found = nullptr;
  auto look = [&](const TypeInfo& visited) {
    for (const MemberInfo& member : visited.members)
      if (member.name == name && match(member)) {
        // Points at the registry's own record, not at a copy, so the result is valid only as long
        // as that record is.
        found = &member;
        return true;
      }
    return false;
  };
  if (Platform::HasFlag(flags, BindingFlags::DeclaredOnly))
    look(*type);
  else
    WalkTypes(*type, look);
  return found;
}

// The comparison is exact, case included.
bool Ignored(const std::vector<std::string>& namesToIgnore, const std::string& name) {
  return std::find(namesToIgnore.begin(), namesToIgnore.end(), name) != namesToIgnore.end();
}

// Members of the object's type and of each registered base, as records.
std::vector<ClassFieldsData> ListMembers(const Reflectable* obj, BindingFlags flags,
                                         const std::vector<std::string>& namesToIgnore, bool properties) {
  std::vector<ClassFieldsData> listed;
  const TypeInfo* type = TypeOf(obj);
  if (!type || !Platform::FindsRegisteredMembers(flags)) return listed;
  WalkTypes(*type, [&](const TypeInfo& visited) {
    for (const MemberInfo& member : visited.members) {
      if (member.isProperty != properties || Ignored(namesToIgnore, member.name)) continue;
      // Building the record reads the member's value, which may throw. Such a member is logged and
      // left out, and the rest are still listed.
      try {
        listed.emplace_back(member, *obj);
      } catch (const std::exception& error) {
        Platform::Log::Error(error.what());
      } catch (...) {
        Platform::Log::Error(fmt::format("The value of '{}' of {} could not be read.", member.name, visited.fullName));
      }
    }
    // Never stops the walk, so a name declared in both a type and its base is listed twice, the
    // derived one first.
    return false;
  });
  return listed;
}

// ---- Conversions of plain values, as the invariant culture reads and writes them ----

using Source = std::variant<bool, long long, unsigned long long, float, double, std::string>;

// Each test needs the exact stored type, since any_cast does not convert. Smaller integers are
// widened so that later code handles only six kinds. Float stays apart from double, so 0.1f is
// written as 0.1 and not with the extra digits it would show as a double.
std::optional<Source> ReadSource(const std::any& value) {
  const std::type_info& type = value.type();
  if (type == typeid(bool)) return Source(std::any_cast<bool>(value));
  if (type == typeid(int)) return Source(static_cast<long long>(std::any_cast<int>(value)));
  if (type == typeid(long)) return Source(static_cast<long long>(std::any_cast<long>(value)));
  if (type == typeid(long long)) return Source(std::any_cast<long long>(value));
  if (type == typeid(short)) return Source(static_cast<long long>(std::any_cast<short>(value)));
  if (type == typeid(unsigned)) return Source(static_cast<unsigned long long>(std::any_cast<unsigned>(value)));
  if (type == typeid(unsigned long)) return Source(static_cast<unsigned long long>(std::any_cast<unsigned long>(value)));
  if (type == typeid(unsigned long long)) return Source(std::any_cast<unsigned long long>(value));
  if (type == typeid(float)) return Source(std::any_cast<float>(value));
  if (type == typeid(double)) return Source(std::any_cast<double>(value));
  if (type == typeid(std::string)) return Source(std::any_cast<std::string>(value));
  // Means a type not handled here, such as a pointer or const char*; the caller then passes the
  // value on unconverted.
  return std::nullopt;
}

[[noreturn]] void ThrowOverflow(const std::string& source, const std::string& target) {
  throw std::out_of_range(fmt::format("Value {} was either too large or too small for a {}.", source, target));
}

template <class X>
std::string NameOf() {
  return Platform::TypeName<X>::Get();
}

template <class N>
std::string NumberText(N number) {
  char buffer[64];
  // to_chars ignores the locale and writes the shortest text that reads back as the same number.
  // That is at most 24 characters for a double, so the buffer cannot run out and the error code
  // needs no check.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

// Accepts the two words in any case with space around them, so " TRUE " is true. Text such as "1"
// throws, although the number 1 converts to true in ConvertTo.
bool ParseBool(std::string_view text) {
  std::string lower(Platform::NumberText::Trim(text));
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // may hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  throw std::invalid_argument(fmt::format("String '{}' was not recognized as a valid bool.", text));
}

// A float or double to an integer: to the nearest, a half to the even neighbour.
template <class X, class F>
X RoundToInteger(F value) {
  // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(static_cast<double>(value));
  // Both bounds as doubles are exact (powers of two, or 0).
  const double low = static_cast<double>(std::numeric_limits<X>::min());
  // One past the largest value. For a 32-bit int, 2147483647 / 2 + 1 is 1073741824, and doubled it
  // is 2147483648. Converting the maximum of a 64-bit type directly would have to round.
  const double high = 2.0 * static_cast<double>(std::numeric_limits<X>::max() / 2 + 1);
  // Written as a negated range test so that NaN, which fails both comparisons, is refused as well.
  if (!(rounded >= low && rounded < high)) ThrowOverflow(NumberText(value), NameOf<X>());
  return static_cast<X>(rounded);
}

// Picks the conversion at compile time from the pair of target and held kind. Text is parsed,
// numbers are checked or rounded, and a bool counts as 1 or 0.
template <class X>
X ConvertTo(const Source& source) {
  return std::visit(
      [](const auto& v) -> X {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<X, std::string>) {
          // Text passes unchanged. A bool becomes "True" or "False", which ParseBool reads back.
          if constexpr (std::is_same_v<V, std::string>) return v;
          else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
          else return NumberText(v);
        } else if constexpr (std::is_same_v<X, bool>) {
          if constexpr (std::is_same_v<V, std::string>) return ParseBool(v);
          else return v != V{};
        } else if constexpr (std::is_integral_v<X>) {
          if constexpr (std::is_same_v<V, std::string>) return StringExtensions::Parse<X>(v);
          else if constexpr (std::is_same_v<V, bool>) return v ? 1 : 0;
          else if constexpr (std::is_floating_point_v<V>) return RoundToInteger<X>(v);
          else {
            // in_range compares by value across signedness, so -1 for an unsigned field throws and
            // does not wrap to a huge number.
            if (!std::in_range<X>(v)) ThrowOverflow(NumberText(v), NameOf<X>());
            return static_cast<X>(v);
          }
        } else {
          static_assert(std::is_floating_point_v<X>);
          // An integer too long for the target's precision loses digits: 16777217 becomes 16777216
          // as a float.
          if constexpr (std::is_same_v<V, std::string>) return StringExtensions::Parse<X>(v);
          else if constexpr (std::is_same_v<V, bool>) return v ? 1 : 0;
          else return static_cast<X>(v);
        }
      },
      source);
}

// The value for a plain field type X or std::optional<X>; nullopt when the field is neither.
// `source` is nullopt for no value.
template <class X>
std::optional<std::any> ConvertFor(std::type_index field, const std::optional<Source>& source) {
  // No value gives a plain field its default, such as 0, false or empty text, while an optional
  // field becomes empty.
  if (field == typeid(X)) return std::any(source ? ConvertTo<X>(*source) : X{});
  if (field == typeid(std::optional<X>))
    return std::any(source ? std::optional<X>(ConvertTo<X>(*source)) : std::optional<X>());
  return std::nullopt;
}

std::optional<std::any> ConvertForField(std::type_index field, const std::optional<Source>& source) {
  using Convert = std::optional<std::any> (*)(std::type_index, const std::optional<Source>&);
  // The types are all distinct, long and long long included, so at most one converter matches and
  // their order does not affect the result.
  for (Convert convert : {&ConvertFor<bool>, &ConvertFor<int>, &ConvertFor<unsigned>, &ConvertFor<long>,
                          &ConvertFor<long long>, &ConvertFor<float>, &ConvertFor<double>, &ConvertFor<std::string>})
    if (std::optional<std::any> converted = convert(field, source)) return converted;
  return std::nullopt;
}

}  // namespace

// ---- Members ----

bool IntrospectionExtensions::SetFieldValueAny(Reflectable* obj, std::string_view name, const std::any& value,
                                               BindingFlags flags) {
  const TypeInfo* type = TypeOf(obj);
  // Properties are passed over during the search, so a property of the same name does not hide a
  // field further up the bases.
  const MemberInfo* field = FindMember(type, name, flags, [](const MemberInfo& m) { return !m.isProperty; });
  if (!field) return false;

  // The value as given is the fallback: when no conversion applies, it goes to Set unchanged.
  std::any stored = value;
  const std::optional<Source> source = value.has_value() ? ReadSource(value) : std::nullopt;
  // An empty source has two meanings, no value or a type ReadSource does not handle, so has_value
  // is tested as well. Only the second case skips conversion.
  if (!value.has_value() || source) {
    // Text "42" for an int field is held as a string here and comes back as an any holding the int
    // 42.
    std::optional<std::any> converted = ConvertForField(field->type, source);
    if (converted) stored = std::move(*converted);
    else if (!value.has_value())
      throw std::invalid_argument(fmt::format("Field '{}' of {} ({}) cannot be set to no value.", field->name,
                                              type->fullName, field->typeName));
  }
  // Comes after the conversion, so a value that cannot be converted is reported first, even for a
  // read-only field.
  if (field->readOnly)
    throw std::invalid_argument(fmt::format("Field '{}' of {} is read-only.", field->name, type->fullName));
  // Set answers false for a value it does not take. The message names the type after conversion,
  // which may differ from the one the caller passed.
  if (!field->Set(*obj, stored))
    throw std::invalid_argument(fmt::format("Field '{}' of {} ({}) cannot take a value of type {}.", field->name,
                                            type->fullName, field->typeName,
                                            Platform::TypeRegistryDetail::Demangle(stored.type())));
  return true;
}

const MethodInfo* IntrospectionExtensions::GetMethod(const Reflectable* obj, std::string_view name, BindingFlags flags) {
  return GetSpecificMethod(TypeOf(obj), name, flags);
}

const MethodInfo* IntrospectionExtensions::GetSpecificMethod(const TypeInfo* type, std::string_view name,
                                                             BindingFlags flags) {
  if (!type || !Platform::FindsRegisteredMembers(flags)) return nullptr;
  const MethodInfo* found = nullptr;
  auto look = [&](const TypeInfo& visited) {
    // Keeps the result outside the lambda, because the walk itself only reports whether something
    // was found.
    found = visited.FindMethod(name);
    return found != nullptr;
  };
  if (Platform::HasFlag(flags, BindingFlags::DeclaredOnly))
    look(*type);
  else
    WalkTypes(*type, look);
  return found;
}

const MemberInfo* IntrospectionExtensions::GetSpecificField(const Reflectable* obj, std::string_view name,
                                                            BindingFlags flags) {
  return FindMember(TypeOf(obj), name, flags, [](const MemberInfo& m) { return !m.isProperty; });
}

const MemberInfo* IntrospectionExtensions::GetSpecificProperty(const Reflectable* obj, std::string_view name,
                                                               BindingFlags flags) {
  return FindMember(TypeOf(obj), name, flags, [](const MemberInfo& m) { return m.isProperty; });
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetAllFields(const Reflectable* obj, BindingFlags flags,
                                                                   const std::vector<std::string>& namesToIgnore) {
  return ListMembers(obj, flags, namesToIgnore, false);
}

// Adds no filter of its own: the flags and the ignored names are passed on as they are.
std::vector<ClassFieldsData> IntrospectionExtensions::GetPublicFields(const Reflectable* obj, BindingFlags flags,
                                                                      const std::vector<std::string>& namesToIgnore) {
  return GetAllFields(obj, flags, namesToIgnore);
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetAllProperties(const Reflectable* obj, BindingFlags flags,
                                                                       const std::vector<std::string>& namesToIgnore) {
  return ListMembers(obj, flags, namesToIgnore, true);
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetPublicProperties(
    const Reflectable* obj, BindingFlags flags, const std::vector<std::string>& namesToIgnore) {
  return GetAllProperties(obj, flags, namesToIgnore);
}

std::vector<const MethodInfo*> IntrospectionExtensions::GetAllMethods(const Reflectable* obj, BindingFlags flags,
                                                                      const std::vector<std::string>& namesToIgnore) {
  std::vector<const MethodInfo*> listed;
  const TypeInfo* type = TypeOf(obj);
  if (!type || !Platform::FindsRegisteredMembers(flags)) return listed;
  WalkTypes(*type, [&](const TypeInfo& visited) {
    // The pointers refer to the registry's records. A method registered on both a type and its
    // base appears twice, the derived one first.
    for (const MethodInfo& method : visited.methods)
      if (!Ignored(namesToIgnore, method.name)) listed.push_back(&method);
    return false;
  });
  return listed;
}

std::vector<const MethodInfo*> IntrospectionExtensions::GetPublicMethods(const Reflectable* obj, BindingFlags flags,
                                                                         const std::vector<std::string>& namesToIgnore) {
  return GetAllMethods(obj, flags, namesToIgnore);
}

// ---- Types ----

std::unordered_map<std::string, const TypeInfo*>& IntrospectionExtensions::typeCache() {
  // Allocated once and never deleted, so the cache still exists if another static object's
  // destructor asks for a type while the program shuts down.
  static auto* cache = new std::unordered_map<std::string, const TypeInfo*>;
  return *cache;
}

std::mutex& IntrospectionExtensions::typeCacheLock() {
  // Kept alive for the same reason as the cache it guards.
  static auto* lock = new std::mutex;
  return *lock;
}

const TypeInfo* IntrospectionExtensions::GetTypeFromString(std::string_view typeName) {
  if (typeName.empty()) return nullptr;
  // Held through the registry lookup as well as the map access, so threads asking for the same new
  // name take turns and the later one finds the entry.
  std::lock_guard lock(typeCacheLock());
  auto& cache = typeCache();
  std::string key(typeName);
  // A stored null is an answer too: a name asked for before its type is registered keeps giving
  // nullptr from here.
  if (auto cached = cache.find(key); cached != cache.end()) return cached->second;
  // One registry holds every type of the program: it stands for the framework's own types, the
  // global lookup and every loaded package at once.
  const TypeInfo* type = TypeRegistry::Find(typeName);
  cache.emplace(std::move(key), type);
  return type;
}

bool IntrospectionExtensions::IsList(std::string_view typeName) {
  // "List<" and ">" make 6 characters, so at least one must stand between them: "List<int>" passes
  // and "List<>" does not. A name with a namespace in front does not pass either.
  return typeName.size() > 6 && typeName.starts_with("List<") && typeName.ends_with('>');
}

bool IntrospectionExtensions::IsList(const MemberInfo* member) {
  // Goes by the registered kind, not by the spelling of the type's name as the text overload does;
  // null gives false.
  return member && member->kind == Platform::ValueKind::List;
}
