#include "core/tools/TypesGetter.h"

#include <gtest/gtest.h>

#include <algorithm>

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
