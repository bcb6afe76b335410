// TypeRegistry: the process-wide table of the types that are created from their name (names
// come from data), listed by tools or found by base type. Each type registers once, in its .cpp:
//
//   PLATFORM_REGISTER_TYPE(AnalyticsCenter, "Selvik.Services.ExternalServices.Analytics.AnalyticsCenter")
//       .Base("Full.Name.Of.IService").Member("level", &AnalyticsCenter::level);
//   auto service = Platform::TypeRegistry::Find("Selvik.Services.ExternalServices.Analytics.AnalyticsCenter, Services")->Create();
//
// Only registered names resolve: an unknown name gives nullptr and nothing is created.
// Scene components register with PLATFORM_REGISTER_COMPONENT in a .cpp that includes
// platform/Engine.h; they are added to a scene object (TypeInfo::AddTo), never created alone.
//
// Registration runs in static initialisers (executables link our libraries whole, so the
// registering objects are kept); the registry itself is built on first use, so the order of
// initialisation across files does not matter. Register before other threads read the registry;
// after that every lookup is safe from any thread. TypeInfo pointers stay valid for the process.
#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/Math.h"
#include "platform/Reflectable.h"

namespace Platform {

class SceneObject;
class Component;

namespace TypeRegistryDetail {
std::string Demangle(const std::type_info& type);
std::string_view Trim(std::string_view text);
}  // namespace TypeRegistryDetail

// The type name a member shows in tools. Specialise for types of your own; the default is the
// C++ name.
template <class T>
struct TypeName {
  static std::string Get() { return TypeRegistryDetail::Demangle(typeid(T)); }
};
template <> struct TypeName<bool> { static std::string Get() { return "bool"; } };
template <> struct TypeName<int> { static std::string Get() { return "int"; } };
template <> struct TypeName<unsigned> { static std::string Get() { return "uint"; } };
template <> struct TypeName<long> { static std::string Get() { return "long"; } };
template <> struct TypeName<long long> { static std::string Get() { return "long"; } };
template <> struct TypeName<float> { static std::string Get() { return "float"; } };
template <> struct TypeName<double> { static std::string Get() { return "double"; } };
template <> struct TypeName<std::string> { static std::string Get() { return "string"; } };
template <> struct TypeName<Vector2> { static std::string Get() { return "Vector2"; } };
template <> struct TypeName<Vector3> { static std::string Get() { return "Vector3"; } };
template <class T> struct TypeName<std::vector<T>> { static std::string Get() { return "List<" + TypeName<T>::Get() + ">"; } };

// The kind of a member's value, for tools that show and keep values by kind.
enum class ValueKind : std::uint8_t {
  Other,
  Int,     // int
  Float,   // float
  Double,  // double
  Long,    // long, long long
  UInt,    // unsigned
  String,  // std::string
  Bool,
  List,          // std::vector<...>
  EngineObject,  // a pointer, Handle or shared_ptr to a Reflectable (scene objects, components, assets)
  Vector2,
  Vector3,
  Enum,
};

namespace TypeRegistryDetail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// The object a value refers to: a raw pointer, or anything with get() / Get() giving one
// (shared_ptr, Handle). nullptr for other values and for pointers to incomplete types.
template <class V>
Reflectable* ReferencedObject(const V& value) {
  if constexpr (std::is_pointer_v<V>) {
    if constexpr (std::is_convertible_v<V, const Reflectable*>)
      return const_cast<Reflectable*>(static_cast<const Reflectable*>(value));
    else
      return nullptr;
  } else if constexpr (requires { { value.get() } -> std::convertible_to<const Reflectable*>; }) {
    return const_cast<Reflectable*>(static_cast<const Reflectable*>(value.get()));
  } else if constexpr (requires { { value.Get() } -> std::convertible_to<const Reflectable*>; }) {
    return const_cast<Reflectable*>(static_cast<const Reflectable*>(value.Get()));
  } else {
    return nullptr;
  }
}

template <class V>
constexpr bool kIsReference =
    (std::is_pointer_v<V> && std::is_convertible_v<V, const Reflectable*>) ||
    requires(const V& value) { { value.get() } -> std::convertible_to<const Reflectable*>; } ||
    requires(const V& value) { { value.Get() } -> std::convertible_to<const Reflectable*>; };

}  // namespace TypeRegistryDetail

template <class V>
constexpr ValueKind KindOf() {
  using T = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<T, int>) return ValueKind::Int;
  else if constexpr (std::is_same_v<T, float>) return ValueKind::Float;
  else if constexpr (std::is_same_v<T, double>) return ValueKind::Double;
  else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>) return ValueKind::Long;
  else if constexpr (std::is_same_v<T, unsigned>) return ValueKind::UInt;
  else if constexpr (std::is_same_v<T, std::string>) return ValueKind::String;
  else if constexpr (std::is_same_v<T, bool>) return ValueKind::Bool;
  else if constexpr (TypeRegistryDetail::IsVector<T>::value) return ValueKind::List;
  else if constexpr (TypeRegistryDetail::kIsReference<T>) return ValueKind::EngineObject;
  else if constexpr (std::is_same_v<T, Vector2>) return ValueKind::Vector2;
  else if constexpr (std::is_same_v<T, Vector3>) return ValueKind::Vector3;
  else if constexpr (std::is_enum_v<T>) return ValueKind::Enum;
  else return ValueKind::Other;
}

// A member exposed to tools: a field or a getter/setter pair, read and written as std::any
// holding exactly the member's type.
class MemberInfo {
 public:
  std::string name;
  std::string typeName;
  std::type_index type = typeid(void);
  ValueKind kind = ValueKind::Other;
  bool readOnly = false;
  // A getter/setter pair rather than a field.
  bool isProperty = false;

  // The member's value; empty when the object is not of the registering type.
  std::any Get(const Reflectable& object) const { return _get ? _get(object) : std::any(); }
  // False, changing nothing, when the member is read-only, the object is not of the
  // registering type or the value does not hold exactly the member's type (no conversion).
  bool Set(Reflectable& object, const std::any& value) const { return _set && _set(object, value); }
  // For kind EngineObject: the object a value of this member refers to; nullptr otherwise.
  Reflectable* ReferencedObject(const std::any& value) const { return _referenced ? _referenced(value) : nullptr; }
  // For kind Enum: the number of a value of this member; nullopt otherwise.
  std::optional<std::int64_t> EnumNumber(const std::any& value) const {
    return _enumNumber ? _enumNumber(value) : std::nullopt;
  }

 private:
  template <class>
  friend class TypeBuilder;
  Reflectable* (*_referenced)(const std::any&) = nullptr;
  std::optional<std::int64_t> (*_enumNumber)(const std::any&) = nullptr;
  std::function<std::any(const Reflectable&)> _get;
  std::function<bool(Reflectable&, const std::any&)> _set;  // empty when read-only
};

// A method without arguments, called by name from tools (its result is dropped).
class MethodInfo {
 public:
  std::string name;
  // False when the object is not of the registering type; what the method throws propagates.
  bool Invoke(Reflectable& object) const { return _invoke && _invoke(object); }

 private:
  template <class>
  friend class TypeBuilder;
  std::function<bool(Reflectable&)> _invoke;
};

class TypeInfo {
 public:
  std::string fullName;            // the dotted name, e.g. "Selvik.Services.Monetization.Ads.AdsManager"
  std::string shortName;           // after the last '.', then after the last '+' (nested types)
  std::vector<std::string> bases;  // full names of the direct bases, registered or not
  // Those of the bases that are interfaces (registered with Interface), in the same order.
  std::vector<std::string> interfaces;
  bool isComponent = false;
  // An abstract C++ class (interfaces are): never created or added.
  bool isAbstract = false;
  std::vector<MemberInfo> members;  // this type's own, in declaration order
  std::vector<MethodInfo> methods;

  // Whether Create makes an object: a plain type that is neither abstract nor without a
  // default constructor.
  bool CanCreate() const { return _create != nullptr; }
  // A new object, or nullptr when CanCreate is false (components included). What the
  // constructor throws propagates.
  std::shared_ptr<Reflectable> Create() const { return _create ? _create() : nullptr; }
  template <class I>
  std::shared_ptr<I> CreateAs() const {
    return std::dynamic_pointer_cast<I>(Create());
  }
  // Adds a component of this type to the object; nullptr for plain types.
  Component* AddTo(SceneObject& object) const { return _addTo ? _addTo(object) : nullptr; }
  // Whether the object is of this type or of a type derived from it in C++.
  bool IsInstance(const Reflectable& object) const { return _isInstance(object); }

  const MemberInfo* FindMember(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  const std::type_info& CppType() const { return *_cppType; }

 private:
  template <class>
  friend class TypeBuilder;
  friend class TypeRegistry;
  const std::type_info* _cppType = &typeid(void);
  std::shared_ptr<Reflectable> (*_create)() = nullptr;
  Component* (*_addTo)(SceneObject&) = nullptr;
  bool (*_isInstance)(const Reflectable&) = nullptr;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  // By full name, or by an assembly-qualified name "Full.Name, Package" (the text after the
  // first comma is ignored; blanks around the name are trimmed). nullptr when not registered.
  static const TypeInfo* Find(std::string_view name);
  // The one type with that short name; nullptr when none or several have it.
  static const TypeInfo* FindByShortName(std::string_view shortName);
  // Every registered type, ordered by full name.
  static std::vector<const TypeInfo*> All();
  // Every registered type deriving from the base, directly or through registered bases,
  // ordered by full name; the base itself is not listed.
  static std::vector<const TypeInfo*> DerivedFrom(std::string_view baseFullName);
  // Whether the type is the base or derives from it (as DerivedFrom).
  static bool IsA(const TypeInfo& type, std::string_view baseFullName);

  // The registration of a C++ type, or of an object's exact dynamic type.
  static const TypeInfo* Of(const std::type_info& type);
  template <class T>
  static const TypeInfo* Of() {
    return Of(typeid(T));
  }
  static const TypeInfo* TypeOf(const Reflectable& object) { return Of(typeid(object)); }

  // The type's own members, then those of each registered base in turn (depth first).
  static std::vector<const MemberInfo*> MembersOf(const TypeInfo& type);
  // The first member or method with that name in the same walk; nullptr when none.
  static const MemberInfo* FindMember(const TypeInfo& type, std::string_view name);
  static const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name);

  // Used by the registration macros below.
  template <class T>
  static TypeBuilder<T> Register(std::string_view fullName);
  template <class T>
  static TypeBuilder<T> RegisterComponent(std::string_view fullName);

 private:
  // Stores the type and returns it for the builder. A type with a bad or taken full name, or a
  // C++ type registered before, is refused with an error line; the builder then fills a record
  // that no lookup ever finds.
  static TypeInfo* Add(std::unique_ptr<TypeInfo> info);
};

// Fills a registered type; returned by the macros so that bases and members chain after them.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo* info) : _info(info) {}

  // A direct base by full name; it need not be registered (interfaces usually are not).
  TypeBuilder& Base(std::string_view fullName);
  // A direct base that is an interface: a base as above, also listed in TypeInfo::interfaces
  // (tools tell an implemented interface from the base class by it).
  TypeBuilder& Interface(std::string_view fullName);

  // A field of T or of a base of T; a const field is read-only.
  template <class C, class V>
    requires(!std::is_function_v<V>)
  TypeBuilder& Member(std::string name, V C::*field);
  // A getter and setter pair, or a getter alone (read-only).
  template <class C, class V, class W>
  TypeBuilder& Member(std::string name, V (C::*getter)() const, void (C::*setter)(W));
  template <class C, class V>
  TypeBuilder& Member(std::string name, V (C::*getter)() const);

  template <class C, class R>
  TypeBuilder& Method(std::string name, R (C::*method)());
  template <class C, class R>
  TypeBuilder& Method(std::string name, R (C::*method)() const);

 private:
  template <class C, class V>
  void AddMember(std::string name, bool isProperty, std::function<std::any(const Reflectable&)> get,
                 std::function<bool(Reflectable&, const std::any&)> set);
  template <class M>
  TypeBuilder& AddMethod(std::string name, M method);

  TypeInfo* _info;
};

namespace TypeRegistryDetail {

// Adds a component; instantiated only where a component registers, with Object = SceneObject,
// so this header needs no engine header.
template <class T>
struct ComponentFactory {
  template <class Object>
  static Component* AddTo(Object& object) {
    auto&& added = object.template AddComponent<T>();
    if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(added)>>)
      return added;
    else
      return &added;
  }
};

template <class T>
std::unique_ptr<TypeInfo> NewInfo(std::string_view fullName) {
  static_assert(std::is_base_of_v<Reflectable, T>, "a registered type derives from Platform::Reflectable");
  auto info = std::make_unique<TypeInfo>();
  info->fullName = std::string(fullName);
  return info;
}

}  // namespace TypeRegistryDetail

// ---- Implementation of the templates ----

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string_view fullName) {
  // Component is only declared here; a type deriving from it is complete, and so is Component.
  static_assert(!std::is_base_of_v<Component, T>, "components register with PLATFORM_REGISTER_COMPONENT");
  auto info = TypeRegistryDetail::NewInfo<T>(fullName);
  info->_cppType = &typeid(T);
  info->isAbstract = std::is_abstract_v<T>;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info->_create = [] { return std::shared_ptr<Reflectable>(std::make_shared<T>()); };
  info->_isInstance = [](const Reflectable& object) { return dynamic_cast<const T*>(&object) != nullptr; };
  return TypeBuilder<T>(Add(std::move(info)));
}

template <class T>
TypeBuilder<T> TypeRegistry::RegisterComponent(std::string_view fullName) {
  static_assert(std::is_base_of_v<Component, T>, "a registered component derives from Platform::Component");
  auto info = TypeRegistryDetail::NewInfo<T>(fullName);
  info->_cppType = &typeid(T);
  info->isComponent = true;
  info->isAbstract = std::is_abstract_v<T>;
  if constexpr (!std::is_abstract_v<T>)
    info->_addTo = &TypeRegistryDetail::ComponentFactory<T>::template AddTo<SceneObject>;
  info->_isInstance = [](const Reflectable& object) { return dynamic_cast<const T*>(&object) != nullptr; };
  return TypeBuilder<T>(Add(std::move(info)));
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Base(std::string_view fullName) {
  _info->bases.emplace_back(TypeRegistryDetail::Trim(fullName));
  return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Interface(std::string_view fullName) {
  Base(fullName);
  _info->interfaces.push_back(_info->bases.back());
  return *this;
}

template <class T>
template <class C, class V>
void TypeBuilder<T>::AddMember(std::string name, bool isProperty, std::function<std::any(const Reflectable&)> get,
                               std::function<bool(Reflectable&, const std::any&)> set) {
  using Value = std::remove_cvref_t<V>;
  static_assert(std::is_copy_constructible_v<Value>, "a member's type is copyable");
  MemberInfo member;
  member.name = std::move(name);
  member.typeName = TypeName<Value>::Get();
  member.type = typeid(Value);
  member.kind = KindOf<Value>();
  member.readOnly = !set;
  member.isProperty = isProperty;
  if constexpr (KindOf<Value>() == ValueKind::EngineObject)
    member._referenced = [](const std::any& value) -> Reflectable* {
      auto* typed = std::any_cast<Value>(&value);
      return typed ? TypeRegistryDetail::ReferencedObject(*typed) : nullptr;
    };
  if constexpr (KindOf<Value>() == ValueKind::Enum)
    member._enumNumber = [](const std::any& value) -> std::optional<std::int64_t> {
      auto* typed = std::any_cast<Value>(&value);
      if (!typed) return std::nullopt;
      return static_cast<std::int64_t>(*typed);
    };
  member._get = std::move(get);
  member._set = std::move(set);
  _info->members.push_back(std::move(member));
}

// The accessors cast to T, not C: a member registered on T then also works on objects of
// classes derived from T in C++.
template <class T>
template <class C, class V>
  requires(!std::is_function_v<V>)
TypeBuilder<T>& TypeBuilder<T>::Member(std::string name, V C::*field) {
  static_assert(std::is_base_of_v<C, T>, "a member belongs to the registered type or one of its bases");
  using Value = std::remove_cv_t<V>;
  auto get = [field](const Reflectable& object) -> std::any {
    auto* target = dynamic_cast<const T*>(&object);
    if (!target) return {};
    return std::any(Value(target->*field));
  };
  std::function<bool(Reflectable&, const std::any&)> set;
  if constexpr (!std::is_const_v<V>)
    set = [field](Reflectable& object, const std::any& value) {
      auto* target = dynamic_cast<T*>(&object);
      auto* typed = std::any_cast<Value>(&value);
      if (!target || !typed) return false;
      target->*field = *typed;
      return true;
    };
  AddMember<C, V>(std::move(name), false, std::move(get), std::move(set));
  return *this;
}

template <class T>
template <class C, class V, class W>
TypeBuilder<T>& TypeBuilder<T>::Member(std::string name, V (C::*getter)() const, void (C::*setter)(W)) {
  static_assert(std::is_base_of_v<C, T>, "a member belongs to the registered type or one of its bases");
  using Value = std::remove_cvref_t<V>;
  static_assert(std::is_same_v<Value, std::remove_cvref_t<W>>, "getter and setter use one type");
  auto get = [getter](const Reflectable& object) -> std::any {
    auto* target = dynamic_cast<const T*>(&object);
    if (!target) return {};
    return std::any(Value((target->*getter)()));
  };
  auto set = [setter](Reflectable& object, const std::any& value) {
    auto* target = dynamic_cast<T*>(&object);
    auto* typed = std::any_cast<Value>(&value);
    if (!target || !typed) return false;
    (target->*setter)(*typed);
    return true;
  };
  AddMember<C, V>(std::move(name), true, std::move(get), std::move(set));
  return *this;
}

template <class T>
template <class C, class V>
TypeBuilder<T>& TypeBuilder<T>::Member(std::string name, V (C::*getter)() const) {
  static_assert(std::is_base_of_v<C, T>, "a member belongs to the registered type or one of its bases");
  using Value = std::remove_cvref_t<V>;
  auto get = [getter](const Reflectable& object) -> std::any {
    auto* target = dynamic_cast<const T*>(&object);
    if (!target) return {};
    return std::any(Value((target->*getter)()));
  };
  AddMember<C, V>(std::move(name), true, std::move(get), nullptr);
  return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::AddMethod(std::string name, M method) {
  MethodInfo info;
  info.name = std::move(name);
  info._invoke = [method](Reflectable& object) {
    auto* target = dynamic_cast<T*>(&object);
    if (!target) return false;
    (target->*method)();
    return true;
  };
  _info->methods.push_back(std::move(info));
  return *this;
}

template <class T>
template <class C, class R>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (C::*method)()) {
  static_assert(std::is_base_of_v<C, T>, "a method belongs to the registered type or one of its bases");
  return AddMethod(std::move(name), method);
}

template <class T>
template <class C, class R>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (C::*method)() const) {
  static_assert(std::is_base_of_v<C, T>, "a method belongs to the registered type or one of its bases");
  return AddMethod(std::move(name), method);
}

}  // namespace Platform

#define PLATFORM_TYPE_REGISTRY_CONCAT_(a, b) a##b
#define PLATFORM_TYPE_REGISTRY_CONCAT(a, b) PLATFORM_TYPE_REGISTRY_CONCAT_(a, b)

// Registers a plain type (created with Create); chain .Base(...), .Member(...), .Method(...).
#define PLATFORM_REGISTER_TYPE(Type, fullName)                                                  \
  [[maybe_unused]] static const ::Platform::TypeBuilder<Type> PLATFORM_TYPE_REGISTRY_CONCAT(   \
      platformTypeRegistration_, __COUNTER__) = ::Platform::TypeRegistry::Register<Type>(fullName)

// Registers a scene component (added with AddTo); the .cpp using it includes platform/Engine.h.
#define PLATFORM_REGISTER_COMPONENT(Type, fullName)                                             \
  [[maybe_unused]] static const ::Platform::TypeBuilder<Type> PLATFORM_TYPE_REGISTRY_CONCAT(   \
      platformTypeRegistration_, __COUNTER__) = ::Platform::TypeRegistry::RegisterComponent<Type>(fullName)
