// TypesGetter: type discovery for the developer tools, over the type registry: every registered
// type, short type names for display, and whether a type derives from an instance of a generic
// type.
//
//   for (const Platform::TypeInfo* type : TypesGetter::GetAllTypes()) Show(TypesGetter::GetSimpleName(*type));
//   TypesGetter::GetSimpleName("List<Parvenza.Shop.ShopItem+Price>");   // "List<ShopItem+Price>"
//   TypesGetter::IsSubclassOfRawGeneric(*type, "Selvik.Tools.Class.SceneSingleton`1");
//
// Only what the registry knows takes part: registered types, and the base names they declare
// (a base that is not registered ends the walk up). A generic type's name carries its type
// arguments, as "Name<Args>" or "Name`N[[Args]]"; its generic definition is the name without
// them ("Name", "Name`N"), and a generic definition may be given in any of these forms
// ("Name<>", "Name`1", "Name"). Names separate namespaces with '.' (or '::' in C++ names) and
// nested types with '+'; separators inside type arguments are not cut. Safe from any thread.
#pragma once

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
};

}  // namespace Selvik::Tools::Engine::PostProcess
