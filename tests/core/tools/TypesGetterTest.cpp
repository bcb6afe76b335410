#include "core/tools/TypesGetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/TypeRegistry.h"

namespace {

using Selvik::Tools::Engine::PostProcess::TypesGetter;

// Registered here: a chain of bases with a generic one in the middle, as the registry records it.
struct TgBase : Platform::Reflectable {};
struct TgSingleton : TgBase {};
struct TgShop : TgSingleton {};
struct TgPlain : Platform::Reflectable {};

PLATFORM_REGISTER_TYPE(TgBase, "Tests.TypesGetter.Base");
PLATFORM_REGISTER_TYPE(TgSingleton, "Tests.TypesGetter.Singleton`1[[Tests.TypesGetter.Shop]]").Base("Tests.TypesGetter.Base");
PLATFORM_REGISTER_TYPE(TgShop, "Tests.TypesGetter.Shop").Base("Tests.TypesGetter.Singleton`1[[Tests.TypesGetter.Shop]]");
PLATFORM_REGISTER_TYPE(TgPlain, "Tests.TypesGetter.Plain").Base("Tests.TypesGetter.Holder<Tests.TypesGetter.Plain>");

// Providers behind an interface: two plain ones, one under an abstract base, one that cannot be
// made without arguments, and a component.
struct TgProvider : Platform::Reflectable {
  virtual std::string Name() const = 0;
};
struct TgAlpha : TgProvider {
  std::string Name() const override { return "alpha"; }
};
struct TgBeta : TgProvider {
  std::string Name() const override { return "beta"; }
};
struct TgAbstractProvider : TgProvider {};
struct TgDeep : TgAbstractProvider {
  std::string Name() const override { return "deep"; }
};
struct TgNeedsArgument : TgProvider {
  explicit TgNeedsArgument(int) {}
  std::string Name() const override { return "argument"; }
};
// Generic bases and interfaces, as registered names.
struct TgCoinStore : Platform::Reflectable {};
struct TgKeyStore : Platform::Reflectable {};
struct TgHandler : Platform::Reflectable {};
struct TgNoInterfaces : Platform::Reflectable {};

PLATFORM_REGISTER_TYPE(TgProvider, "Tests.TypesGetter.IProvider");
PLATFORM_REGISTER_TYPE(TgAlpha, "Tests.TypesGetter.Alpha").Interface("Tests.TypesGetter.IProvider");
PLATFORM_REGISTER_TYPE(TgBeta, "Tests.TypesGetter.Beta").Interface("Tests.TypesGetter.IProvider");
PLATFORM_REGISTER_TYPE(TgAbstractProvider, "Tests.TypesGetter.AbstractProvider").Interface("Tests.TypesGetter.IProvider");
PLATFORM_REGISTER_TYPE(TgDeep, "Tests.TypesGetter.Deep").Base("Tests.TypesGetter.AbstractProvider");
PLATFORM_REGISTER_TYPE(TgNeedsArgument, "Tests.TypesGetter.NeedsArgument").Interface("Tests.TypesGetter.IProvider");
PLATFORM_REGISTER_TYPE(TgCoinStore, "Tests.TypesGetter.CoinStore")
    .Base("Tests.TypesGetter.Store<Tests.TypesGetter.Coin>")
    .Interface("Tests.TypesGetter.ISaved")
    .Interface("Tests.TypesGetter.ILoaded");
PLATFORM_REGISTER_TYPE(TgKeyStore, "Tests.TypesGetter.KeyStore").Base("Tests.TypesGetter.CoinStore");
PLATFORM_REGISTER_TYPE(TgHandler, "Tests.TypesGetter.Handler")
    .Interface("Tests.TypesGetter.IHandler`1[[Tests.TypesGetter.Coin]]")
    .Interface("Tests.TypesGetter.IHandler`1[[Tests.TypesGetter.Key]]")
    .Interface("Tests.TypesGetter.ISaved");
PLATFORM_REGISTER_TYPE(TgNoInterfaces, "Tests.TypesGetter.NoInterfaces").Base("Tests.TypesGetter.Store<Tests.TypesGetter.Key>");

// The names of the types of this file, in the order found.
std::vector<std::string> Ours(const std::vector<const Platform::TypeInfo*>& types) {
  std::vector<std::string> names;
  for (const Platform::TypeInfo* type : types)
    if (type->fullName.starts_with("Tests.TypesGetter.")) names.push_back(type->fullName.substr(18));
  return names;
}
using Names = std::vector<std::string>;

TEST(TypesGetter, AllTypesAreTheRegisteredOnes) {
  const auto all = TypesGetter::GetAllTypes();
  EXPECT_EQ(all, Platform::TypeRegistry::All());
  EXPECT_NE(std::find(all.begin(), all.end(), Platform::TypeRegistry::Of<TgShop>()), all.end());
}

TEST(TypesGetter, SimpleNamesDropNamespacesAndOuterTypes) {
  const std::pair<const char*, const char*> cases[] = {
      {"A.B+C", "C"},
      {"List<A.B+C>", "List<B+C>"},
      {"Parvenza.Shop.ShopItem", "ShopItem"},
      {"Plain", "Plain"},
      {"List<int>", "List<int>"},
      {"Selvik::Tools::Shuffler", "Shuffler"},
      {"Tests.Holder<Tests.Item.Price>", "Holder<Tests.Item.Price>"},
      {"", ""},
  };
  for (const auto& [name, simple] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TypesGetter::GetSimpleName(name), simple);
  }
  EXPECT_EQ(TypesGetter::GetSimpleName(*Platform::TypeRegistry::Of<TgShop>()), "Shop");
}

TEST(TypesGetter, ATypeDerivesFromAGenericWhenItOrABaseIsOneOfItsInstances) {
  const auto& shop = *Platform::TypeRegistry::Of<TgShop>();
  for (const char* definition :
       {"Tests.TypesGetter.Singleton`1", "Tests.TypesGetter.Singleton<>", "Tests.TypesGetter.Singleton"}) {
    SCOPED_TRACE(definition);
    EXPECT_TRUE(TypesGetter::IsSubclassOfRawGeneric(shop, definition));
  }
  // The generic instance itself counts; its non-generic base and unrelated generics do not.
  EXPECT_TRUE(TypesGetter::IsSubclassOfRawGeneric(*Platform::TypeRegistry::Of<TgSingleton>(), "Tests.TypesGetter.Singleton`1"));
  EXPECT_FALSE(TypesGetter::IsSubclassOfRawGeneric(*Platform::TypeRegistry::Of<TgBase>(), "Tests.TypesGetter.Singleton`1"));
  EXPECT_FALSE(TypesGetter::IsSubclassOfRawGeneric(shop, "Tests.TypesGetter.Holder<>"));
  EXPECT_FALSE(TypesGetter::IsSubclassOfRawGeneric(shop, "Tests.TypesGetter.Base"));  // not generic
  // An unregistered generic base is still known by its name.
  EXPECT_TRUE(TypesGetter::IsSubclassOfRawGeneric(*Platform::TypeRegistry::Of<TgPlain>(), "Tests.TypesGetter.Holder<>"));
  // Names the registry does not know are only themselves.
  EXPECT_TRUE(TypesGetter::IsSubclassOfRawGeneric("Elsewhere.Box<int>", "Elsewhere.Box`1"));
  EXPECT_FALSE(TypesGetter::IsSubclassOfRawGeneric("Elsewhere.Crate", "Elsewhere.Box`1"));
  EXPECT_FALSE(TypesGetter::IsSubclassOfRawGeneric("Elsewhere.Box<int>", ""));
}

TEST(TypesGetter, GenericDefinitionsAreNamesWithoutTheirArguments) {
  EXPECT_EQ(TypesGetter::GetGenericDefinition("A.Box`2[[A.B],[A.C]]"), "A.Box`2");
  EXPECT_EQ(TypesGetter::GetGenericDefinition("A.Box<A.B>"), "A.Box");
  EXPECT_EQ(TypesGetter::GetGenericDefinition("A.Crate"), "A.Crate");
  EXPECT_TRUE(TypesGetter::IsGenericType("A.Box<A.B>"));
  EXPECT_TRUE(TypesGetter::IsGenericType("A.Box`1[[A.B]]"));
  EXPECT_FALSE(TypesGetter::IsGenericType("A.Box<>"));
  EXPECT_FALSE(TypesGetter::IsGenericType("A.Box`1"));
  EXPECT_FALSE(TypesGetter::IsGenericType("A.Crate"));
}

}  // namespace

namespace {

TEST(TypesGetter, ImplementationsAreTheConcreteTypesDerivingFromTheInterface) {
  const Names concrete{"Alpha", "Beta", "Deep", "NeedsArgument"};
  EXPECT_EQ(Ours(TypesGetter::GetTypesThatImplementsInterface("Tests.TypesGetter.IProvider")), concrete);
  EXPECT_EQ(Ours(TypesGetter::GetTypesThatImplementsInterface<TgProvider>()), concrete);
  EXPECT_EQ(Ours(TypesGetter::GetTypesThatInheritFrom<TgProvider>()), concrete);
  // A concrete type counts as implementing itself.
  EXPECT_EQ(Ours(TypesGetter::GetTypesThatInheritFrom<TgAlpha>()), Names{"Alpha"});
  EXPECT_TRUE(TypesGetter::GetTypesThatImplementsInterface("").empty());
  EXPECT_TRUE(TypesGetter::GetTypesThatImplementsInterface("Tests.TypesGetter.Nothing").empty());

  // One new instance of each type that can be made alone, in the same order.
  std::vector<std::string> made;
  for (const auto& provider : TypesGetter::GetClassesThatImplementsInterface<TgProvider>()) made.push_back(provider->Name());
  EXPECT_EQ(made, (Names{"alpha", "beta", "deep"}));
  EXPECT_EQ(TypesGetter::GetClassesThatInheritFrom<TgProvider>().size(), 3u);
}

TEST(TypesGetter, GenericClassesAreFoundByTheirBaseClassOnly) {
  EXPECT_EQ(Ours(TypesGetter::GetTypesThatImplementsGenericClass("Tests.TypesGetter.Store`1")),
            (Names{"CoinStore", "NoInterfaces"}));
  EXPECT_EQ(Ours(TypesGetter::GetTypesThatImplementsGenericClass("Tests.TypesGetter.Store<>")),
            (Names{"CoinStore", "NoInterfaces"}));
  EXPECT_EQ(Ours(TypesGetter::GetTypesThatImplementsGenericClass("Tests.TypesGetter.Singleton`1")), Names{"Shop"});
  // Generic interfaces are not base classes; a grandchild's base class is not generic.
  EXPECT_TRUE(Ours(TypesGetter::GetTypesThatImplementsGenericClass("Tests.TypesGetter.IHandler`1")).empty());
}

// Attention: a type is listed once per interface that passes, and only types with interfaces
// take part, so a matching base class without interfaces lists nothing.
TEST(TypesGetter, OpenGenericInterfacesListATypeOncePerPassingInterface) {
  EXPECT_EQ(Ours(TypesGetter::GetAllTypesImplementingOpenGenericInterface("Tests.TypesGetter.IHandler`1")),
            (Names{"Handler", "Handler"}));
  // CoinStore's base class is a Store: listed for each of its two interfaces. KeyStore inherits
  // the interfaces but its base class is CoinStore. NoInterfaces has no interface at all.
  EXPECT_EQ(Ours(TypesGetter::GetAllTypesImplementingOpenGenericInterface("Tests.TypesGetter.Store<>")),
            (Names{"CoinStore", "CoinStore"}));
  EXPECT_TRUE(Ours(TypesGetter::GetAllTypesImplementingOpenGenericInterface("Tests.TypesGetter.ISaved")).empty());
}

TEST(TypesGetter, FullNamesOfTypesComeFromTheRegistryElseFromCpp) {
  EXPECT_EQ(TypesGetter::FullNameOf<TgAlpha>(), "Tests.TypesGetter.Alpha");
  EXPECT_EQ(TypesGetter::FullNameOf<Platform::Vector2>(), "Platform.Vector2");
}

}  // namespace
