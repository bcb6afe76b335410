// TypesGetter: type discovery for the developer tools, over the type registry: every registered
// type, short type names for display, and whether a type derives from an instance of a generic
// type.
//
//   for (const Platform::TypeInfo* type : TypesGetter::GetAllTypes()) Show(TypesGetter::GetSimpleName(*type));
//   TypesGetter::GetSimpleName("List<Parvenza.Shop.ShopItem+Price>");   // "List<ShopItem+Price>"
//   TypesGetter::IsSubclassOfRawGeneric(*type, "Selvik.Tools.Class.SceneSingleton`1");
//   for (auto provider : TypesGetter::GetClassesThatImplementsInterface<IAnalyticsProvider>()) ...
//
// Only what the registry knows takes part: registered types, and the base names they declare
// (a base that is not registered ends the walk up). A generic type's name carries its type
// arguments, as "Name<Args>" or "Name`N[[Args]]"; its generic definition is the name without
// them ("Name", "Name`N"), and a generic definition may be given in any of these forms
// ("Name<>", "Name`1", "Name"). Names separate namespaces with '.' (or '::' in C++ names) and
// nested types with '+'; separators inside type arguments are not cut. Interfaces are the bases
// registered with TypeBuilder::Interface; a type's base class is its first other base. Lists
// follow the registry's order (by full name). Safe from any thread once registration is over.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Engine::PostProcess {

class TypesGetter {
 public:
  TypesGetter() = delete;

  // Every registered type, ordered by full name.
  static std::vector<const Platform::TypeInfo*> GetAllTypes();

  // Every registered type that is the given type or derives from it (through registered bases),
  // leaving out abstract types (interfaces among them).
  static std::vector<const Platform::TypeInfo*> GetTypesThatImplementsInterface(std::string_view typeName);
  template <class T>
  static std::vector<const Platform::TypeInfo*> GetTypesThatImplementsInterface() {
    return GetTypesThatImplementsInterface(FullNameOf<T>());
  }
  template <class T>
  static std::vector<const Platform::TypeInfo*> GetTypesThatInheritFrom() {
    return GetTypesThatImplementsInterface(FullNameOf<T>());
  }
  // Every registered type whose base class is an instance of the generic type (the definition
  // in any form: "Name`1", "Name<>", "Name"; the arguments of a closed name are ignored).
  static std::vector<const Platform::TypeInfo*> GetTypesThatImplementsGenericClass(std::string_view openGeneric);
  template <class T>
  static std::vector<const Platform::TypeInfo*> GetTypesThatImplementsGenericClass() {
    return GetTypesThatImplementsGenericClass(FullNameOf<T>());
  }
  // For every type x and every interface z that x implements (its own and those of its
  // registered bases and interfaces), x is listed when its base class or z is an instance of the
  // generic type. So x is listed once per interface that passes, possibly several times, and a
  // type without interfaces never.
  static std::vector<const Platform::TypeInfo*> GetAllTypesImplementingOpenGenericInterface(
      std::string_view openGeneric);

  // One new instance of each type the matching operation above finds, made with its default
  // constructor, as a T, in the same order. Types that cannot be created alone (components,
  // types without a default constructor) or that are not a T are left out; what a constructor
  // throws propagates.
  template <class T>
  static std::vector<std::shared_ptr<T>> GetClassesThatImplementsInterface() {
    return CreateEach<T>(GetTypesThatImplementsInterface<T>());
  }
  template <class T>
  static std::vector<std::shared_ptr<T>> GetClassesThatInheritFrom() {
    return CreateEach<T>(GetTypesThatInheritFrom<T>());
  }
  template <class T>
  static std::vector<std::shared_ptr<T>> GetClassesThatImplementsGenericClass() {
    return CreateEach<T>(GetTypesThatImplementsGenericClass<T>());
  }

  // The registered full name of T, else its C++ name with '.' between namespaces.
  template <class T>
  static std::string FullNameOf() {
    if (const Platform::TypeInfo* type = Platform::TypeRegistry::Of<T>()) return type->fullName;
    return DottedName(Platform::TypeRegistryDetail::Demangle(typeid(T)));
  }

  // A list type ("List<...>") gives "List<" + its element's name after the element's last
  // namespace separator + ">"; any other name gives the part after its last namespace
  // separator, then after its last '+'.
  static std::string GetSimpleName(std::string_view typeName);
  static std::string GetSimpleName(const Platform::TypeInfo& type);

  // Whether toCheck, or one of its bases (going up through registered bases), is an instance of
  // the generic type `generic` (has type arguments and the same generic definition).
  static bool IsSubclassOfRawGeneric(const Platform::TypeInfo& toCheck, std::string_view generic);
  // The same for a type known by name (registered or not).
  static bool IsSubclassOfRawGeneric(std::string_view toCheck, std::string_view generic);

  // The name without its type arguments; the name itself when it has none.
  static std::string GetGenericDefinition(std::string_view typeName);
  // Whether the name carries type arguments.
  static bool IsGenericType(std::string_view typeName);

 private:
  static std::string DottedName(std::string cppName);
  template <class T>
  static std::vector<std::shared_ptr<T>> CreateEach(const std::vector<const Platform::TypeInfo*>& types) {
    std::vector<std::shared_ptr<T>> instances;
    for (const Platform::TypeInfo* type : types) {
      if (!type->CanCreate()) continue;
      if (std::shared_ptr<T> instance = type->template CreateAs<T>()) instances.push_back(std::move(instance));
    }
    return instances;
  }
};

}  // namespace Selvik::Tools::Engine::PostProcess
