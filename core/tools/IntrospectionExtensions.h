// IntrospectionExtensions: reads and writes the members of objects by name through the type
// registry, and resolves registered types from their names with a cache.
//
//   IntrospectionExtensions::SetFieldValue(settings.get(), "volume", 0.5);   // converted to the field's type
//   for (const ClassFieldsData& field : IntrospectionExtensions::GetAllFields(target, kAll)) Show(field);
//   const Platform::TypeInfo* type = IntrospectionExtensions::GetTypeFromString("Parvenza.Shop.ShopItem");
//
// Only registered types and members take part: an object of an unregistered type has no members,
// and a name resolves only to a registered type. Members count as public instance members (see
// Platform::BindingFlags). "Fields" are members registered as fields, "properties" members
// registered as getter/setter pairs. The walks go over the object's type, then each of its
// registered bases, depth first.
//
// GetTypeFromString may run on any thread (its cache is locked); the other operations run on the
// caller's thread and keep no state. A name resolved once is answered from the cache for the rest
// of the run, also when it resolved to nothing: register types before looking them up.
#pragma once

#include <any>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/tools/ClassFieldsData.h"
#include "platform/BindingFlags.h"
#include "platform/TypeRegistry.h"

class IntrospectionExtensions {
 public:
  IntrospectionExtensions() = delete;

  static constexpr Platform::BindingFlags kDefaultFlags = Platform::BindingFlags::Instance | Platform::BindingFlags::Public;

  // Stores value into the field `name` of obj: converted to the field's type first when both are
  // plain values (bool, numbers, strings; a std::optional field takes its inner type), as the
  // invariant culture reads and writes them: text is read as a number by StringExtensions::Parse
  // (one sign at most; a number too small for the field reads as 0). No value (nullptr, an empty optional or any) stores
  // the field type's default (none for an optional). False, changing nothing, when obj is null or
  // its type has no such field. A failed conversion (std::invalid_argument for text that is no
  // number, std::out_of_range for a number the field cannot hold) or store (a read-only field, a
  // value of another type) throws to the caller.
  template <class T>
  static bool SetFieldValue(Platform::Reflectable* obj, std::string_view name, const T& value,
                            Platform::BindingFlags flags = kDefaultFlags) {
    return SetFieldValueAny(obj, name, ToAny(value), flags);
  }

  // The first method, field or property with that name on the object's type or its bases.
  static const Platform::MethodInfo* GetMethod(const Platform::Reflectable* obj, std::string_view name,
                                               Platform::BindingFlags flags = kDefaultFlags);
  static const Platform::MethodInfo* GetSpecificMethod(const Platform::TypeInfo* type, std::string_view name,
                                                       Platform::BindingFlags flags = kDefaultFlags);
  static const Platform::MemberInfo* GetSpecificField(const Platform::Reflectable* obj, std::string_view name,
                                                      Platform::BindingFlags flags = kDefaultFlags);
  static const Platform::MemberInfo* GetSpecificProperty(const Platform::Reflectable* obj, std::string_view name,
                                                         Platform::BindingFlags flags = kDefaultFlags);

  // The registered type of that full (or assembly-qualified) name, or nullptr; cached.
  static const Platform::TypeInfo* GetTypeFromString(std::string_view typeName);

  // Whether a member type is a list (std::vector, named "List<...>").
  static bool IsList(std::string_view typeName);
  static bool IsList(const Platform::MemberInfo* member);

  // Every field of obj whose name is not ignored, with its current value. A field whose value
  // cannot be read is logged and skipped. Empty for null.
  static std::vector<ClassFieldsData> GetAllFields(const Platform::Reflectable* obj, Platform::BindingFlags flags,
                                                   const std::vector<std::string>& namesToIgnore = {});
  static std::vector<ClassFieldsData> GetPublicFields(const Platform::Reflectable* obj, Platform::BindingFlags flags,
                                                      const std::vector<std::string>& namesToIgnore = {});
  static std::vector<ClassFieldsData> GetAllProperties(const Platform::Reflectable* obj, Platform::BindingFlags flags,
                                                       const std::vector<std::string>& namesToIgnore = {});
  static std::vector<ClassFieldsData> GetPublicProperties(const Platform::Reflectable* obj,
                                                          Platform::BindingFlags flags,
                                                          const std::vector<std::string>& namesToIgnore = {});
  static std::vector<const Platform::MethodInfo*> GetAllMethods(const Platform::Reflectable* obj,
                                                                Platform::BindingFlags flags,
                                                                const std::vector<std::string>& namesToIgnore = {});
  static std::vector<const Platform::MethodInfo*> GetPublicMethods(const Platform::Reflectable* obj,
                                                                   Platform::BindingFlags flags,
                                                                   const std::vector<std::string>& namesToIgnore = {});

  // The worker of SetFieldValue, for a value already wrapped.
  static bool SetFieldValueAny(Platform::Reflectable* obj, std::string_view name, const std::any& value,
                               Platform::BindingFlags flags = kDefaultFlags);

 private:
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};

  template <class T>
  static std::any ToAny(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::any>) {
      return value;
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
      return {};
    } else if constexpr (std::is_array_v<V> && std::is_convertible_v<const V&, std::string_view>) {
      return std::any(std::string(value));  // a string literal
    } else if constexpr (std::is_pointer_v<V> && std::is_convertible_v<V, std::string_view>) {
      // A C string: a null one is no value.
      return value ? std::any(std::string(value)) : std::any();
    } else if constexpr (IsOptional<V>::value) {
      return value ? ToAny(*value) : std::any();
    } else {
      return std::any(value);
    }
  }

  // Type name -> registered type (nullptr cached too). Built on first use.
  static std::unordered_map<std::string, const Platform::TypeInfo*>& typeCache();
  static std::mutex& typeCacheLock();
};
