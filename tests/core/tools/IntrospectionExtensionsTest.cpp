/*
 * Drives the reflection helpers with the registered Settings type and its base: writing fields by
 * name with conversion, looking up members under binding flags, listing them, and resolving types
 * by name. Writes have three outcomes that callers must tell apart: true for a stored value, false
 * when no matching field is found, and an exception when the field exists but can't take the
 * value. Most tests build their own Settings, so writes don't carry over, while the type registry
 * and the name cache last for the whole run. Expected lists depend on the order of registration,
 * with a type's own members before those of its base.
 */
#include "core/tools/IntrospectionExtensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/Log.h"
#include "tests/core/tools/IntrospectionTypes.h"

using IntrospectionTests::Settings;
using Platform::BindingFlags;
using ::testing::ElementsAre;

namespace {

constexpr BindingFlags kAll =
    BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public | BindingFlags::NonPublic;

// Reduces records to their names, in order, so that a whole listing can be compared at once.
std::vector<std::string> Names(const std::vector<ClassFieldsData>& records) {
  std::vector<std::string> names;
  for (const auto& record : records) names.push_back(record.name);
  return names;
}

// Kept out of the static registrations so that one test can look its name up before registering
// it. Another test that registered it earlier would spoil that order.
struct Late : Platform::Reflectable {};

}  // namespace

TEST(IntrospectionExtensions, IntFieldTakesAnIntAndUnknownNamesChangeNothing) {
  Settings settings;
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "count", 7, kAll));
  EXPECT_EQ(settings.count, 7);
  // A missing field is reported by the return value and doesn't throw, unlike a value that can't
  // be converted.
  EXPECT_FALSE(IntrospectionExtensions::SetFieldValue(&settings, "colour", 7, kAll));
  EXPECT_FALSE(IntrospectionExtensions::SetFieldValue(static_cast<Settings*>(nullptr), "count", 7));
}

TEST(IntrospectionExtensions, ValueIsConvertedToTheFieldsType) {
  Settings settings;
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "ratio", 2.25));
  // 2.25 is exact in both double and float, which is why plain equality is enough here.
  EXPECT_EQ(settings.ratio, 2.25f) << "double into float";
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "limit", 12L));
  EXPECT_EQ(settings.limit, 12) << "into the inner type of an optional";
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "precise", 3));
  EXPECT_EQ(settings.precise, 3.0);
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "flags", 9));
  EXPECT_EQ(settings.flags, 9u);

  // The value is a std::any so that one table can mix text, floating-point numbers and a bool.
  struct Case {
    const char* what;
    std::any value;
    int count;
  };
  // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where rounding half up would
  // give 3 and 4. Spaces around a number in text are ignored.
  for (const Case& c : {Case{"text", std::string(" -42 "), -42}, Case{"half down to even", 2.5, 2},
                        Case{"half up to even", 3.5f, 4}, Case{"bool", true, 1}}) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "count", c.value));
    EXPECT_EQ(settings.count, c.count);
  }
}

// Text goes through the string helpers' number reader: one sign at most, and a number too
// small for the field reads as zero, keeping its sign.
TEST(IntrospectionExtensions, TextIsReadAsTheStringHelpersReadNumbers) {
  Settings settings;
  // 1e-50 lies below the smallest positive float, and -1e-400 further down lies below the smallest
  // positive double. Both count as zero and not as a range error.
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "ratio", "1e-50"));
  EXPECT_EQ(settings.ratio, 0.0f);
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "precise", " -1e-400 "));
  EXPECT_EQ(settings.precise, 0.0);
  // Negative zero compares equal to zero, so the sign has to be checked separately.
  EXPECT_TRUE(std::signbit(settings.precise));
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "count", "+7"));
  EXPECT_EQ(settings.count, 7);

  // Values other than zero make a refused write visible if it stored a zero before throwing.
  settings.count = 5;
  settings.ratio = 0.5f;
  settings.flags = 3;
  // The doubled signs are tried on signed, unsigned, floating-point and optional fields, since
  // each kind must refuse them. The last entry is a sign with no digits after it.
  struct Case {
    const char* field;
    const char* text;
  } refused[] = {{"count", "+-5"}, {"count", "-+5"}, {"count", "--5"}, {"ratio", "+-2.5"},
                 {"flags", "+-1"}, {"limit", "+-3"}, {"count", "+"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.text);
    EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, c.field, c.text), std::invalid_argument);
  }
  EXPECT_EQ(settings.count, 5);
  EXPECT_EQ(settings.ratio, 0.5f);
  EXPECT_EQ(settings.flags, 3u);
}

// Written text has a fixed form, with a capital in "False", while reading a bool from text ignores
// case. A number becomes a bool by comparison with zero, and the field is true beforehand, so the
// final check sees a real change.
TEST(IntrospectionExtensions, TextFieldsAndBoolsReadTheInvariantForms) {
  Settings settings;
  IntrospectionExtensions::SetFieldValue(&settings, "title", 2.5f);
  EXPECT_EQ(settings.title, "2.5");
  IntrospectionExtensions::SetFieldValue(&settings, "title", false);
  EXPECT_EQ(settings.title, "False");
  IntrospectionExtensions::SetFieldValue(&settings, "enabled", "TRUE");
  EXPECT_TRUE(settings.enabled);
  IntrospectionExtensions::SetFieldValue(&settings, "enabled", 0);
  EXPECT_FALSE(settings.enabled);
}

// What "none" means depends on the field: a string becomes empty, an optional loses its value, and
// an int becomes 0. The optional is filled first because it starts out empty.
TEST(IntrospectionExtensions, NoValueStoresNone) {
  Settings settings;
  settings.limit = 5;
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "title", static_cast<const char*>(nullptr)));
  EXPECT_EQ(settings.title, "");
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "limit", nullptr));
  EXPECT_EQ(settings.limit, std::nullopt);
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "count", std::optional<int>()));
  EXPECT_EQ(settings.count, 0);
}

// The exception type tells the cause. Text that is no number, a type without a conversion and a
// const field give invalid_argument, while a number the field can't hold gives out_of_range. NaN
// falls in the second group, as does -1 for an unsigned field.
TEST(IntrospectionExtensions, FailedConversionOrStoreThrowsAndChangesNothing) {
  Settings settings;
  settings.count = 5;
  EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, "count", "five"), std::invalid_argument);
  EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, "count", 1e20), std::out_of_range);
  EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, "count", "99999999999"), std::out_of_range);
  EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, "count", std::numeric_limits<double>::quiet_NaN()),
               std::out_of_range);
  EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, "flags", -1), std::out_of_range);
  EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, "count", Platform::Vector2{1, 2}), std::invalid_argument);
  EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, "fixed", 4), std::invalid_argument);
  // A vector has no "none" form, so a null is refused here although strings and optionals accept
  // it.
  EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&settings, "offset", nullptr), std::invalid_argument);
  EXPECT_EQ(settings.count, 5);
  EXPECT_EQ(settings.fixed, 3);
}

// The field belongs to the base, so the default lookup climbs to it, while DeclaredOnly stops at
// the type itself and reports false. The level stays at 4, showing that the second call stored
// nothing.
TEST(IntrospectionExtensions, BaseFieldsAreFoundUnlessDeclaredOnly) {
  Settings settings;
  EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&settings, "level", 4));
  EXPECT_EQ(settings.level, 4);
  EXPECT_FALSE(IntrospectionExtensions::SetFieldValue(&settings, "level", 5, kAll | BindingFlags::DeclaredOnly));
  EXPECT_EQ(settings.level, 4);
}

// A member registered by a data pointer is a field, and one registered by a getter is a property.
// Each lookup ignores the other kind, so a field write can't reach a setter by mistake.
TEST(IntrospectionExtensions, FieldsAndPropertiesAreToldApart) {
  Settings settings;
  EXPECT_FALSE(IntrospectionExtensions::SetFieldValue(&settings, "volume", 0.5f)) << "a property is no field";
  EXPECT_EQ(IntrospectionExtensions::GetSpecificField(&settings, "volume"), nullptr);
  ASSERT_NE(IntrospectionExtensions::GetSpecificProperty(&settings, "volume"), nullptr);
  EXPECT_EQ(IntrospectionExtensions::GetSpecificProperty(&settings, "count"), nullptr);
  ASSERT_NE(IntrospectionExtensions::GetSpecificField(&settings, "level"), nullptr);
}

// Both Instance and Public are needed for a match. The second set lacks Instance and the third
// lacks Public, and either gap is enough to hide fields and methods alike.
TEST(IntrospectionExtensions, FlagsWithoutPublicInstanceFindNothing) {
  Settings settings;
  for (BindingFlags flags : {BindingFlags::Default, BindingFlags::Static | BindingFlags::Public,
                             BindingFlags::Instance | BindingFlags::NonPublic}) {
    SCOPED_TRACE(static_cast<int>(flags));
    EXPECT_FALSE(IntrospectionExtensions::SetFieldValue(&settings, "count", 1, flags));
    EXPECT_EQ(IntrospectionExtensions::GetMethod(&settings, "Ping", flags), nullptr);
    EXPECT_TRUE(IntrospectionExtensions::GetAllFields(&settings, flags).empty());
  }
}

TEST(IntrospectionExtensions, MethodsAreFoundOnTheTypeAndItsBases) {
  Settings settings;
  const Platform::MethodInfo* reset = IntrospectionExtensions::GetMethod(&settings, "Reset", kAll);
  ASSERT_NE(reset, nullptr);
  // The level starts at 1, so a 0 afterwards proves that the base method ran on this object.
  EXPECT_TRUE(reset->Invoke(settings));
  EXPECT_EQ(settings.level, 0);
  EXPECT_NE(IntrospectionExtensions::GetMethod(&settings, "Ping"), nullptr);
  EXPECT_EQ(IntrospectionExtensions::GetMethod(&settings, "Pong"), nullptr);
  // Reset is declared on the base, so DeclaredOnly rules it out although the lookup above found
  // it.
  EXPECT_EQ(IntrospectionExtensions::GetSpecificMethod(Platform::TypeRegistry::Of<Settings>(), "Reset",
                                                       kAll | BindingFlags::DeclaredOnly),
            nullptr);

  std::vector<std::string> names;
  for (const auto* method : IntrospectionExtensions::GetAllMethods(&settings, kAll)) names.push_back(method->name);
  // Ping comes first because the type's own methods precede the inherited ones.
  EXPECT_THAT(names, ElementsAre("Ping", "Reset"));
  EXPECT_THAT(IntrospectionExtensions::GetPublicMethods(&settings, kAll, {"Ping"}).size(), 1u);
}

// The order is that of registration, not of the class body, with the base's level at the end. The
// properties volume and broken are absent because they are not fields, and pings is absent because
// it isn't registered.
TEST(IntrospectionExtensions, AllFieldsListTheTypeThenItsBasesWithoutIgnoredNames) {
  Settings settings;
  settings.count = 3;
  settings.level = 8;
  auto fields = IntrospectionExtensions::GetAllFields(&settings, kAll, {"title", "tags"});
  EXPECT_THAT(Names(fields), ElementsAre("count", "ratio", "precise", "flags", "big", "enabled", "limit", "fixed",
                                         "mode", "offset", "target", "level"));
  // Each record also carries the value read from the object, checked here at both ends of the
  // list: count from the type itself and level from its base.
  EXPECT_EQ(fields.front().GetValue<int>(), 3);
  EXPECT_EQ(fields.back().GetValue<int>(), 8);
  EXPECT_EQ(Names(IntrospectionExtensions::GetPublicFields(&settings, kAll, {"title", "tags"})), Names(fields));
  EXPECT_TRUE(IntrospectionExtensions::GetAllFields(nullptr, kAll).empty());
}

// Listing reads each property's value, so a getter that throws would otherwise end the whole
// listing. The exception's text goes to the log as an error and the remaining properties are still
// returned. Naming the property in the ignore list gives the same result.
TEST(IntrospectionExtensions, UnreadablePropertyIsLoggedAndSkipped) {
  Settings settings;
  // Must exist before the listing runs, or the error would be logged without being captured.
  Platform::LogCapture capture;
  auto properties = IntrospectionExtensions::GetAllProperties(&settings, kAll);
  EXPECT_THAT(Names(properties), ElementsAre("volume"));
  EXPECT_EQ(properties.front().GetValue<float>(), 1.0f);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "the broken getter broke"));
  EXPECT_EQ(Names(IntrospectionExtensions::GetPublicProperties(&settings, kAll, {"broken"})), Names(properties));
}

// The lookup wants the full registered name. A suffix after a comma, as in an assembly-qualified
// name, is dropped before the search.
TEST(IntrospectionExtensions, TypesResolveByRegisteredName) {
  const Platform::TypeInfo* settings = Platform::TypeRegistry::Of<Settings>();
  EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Tests.Introspection.Settings"), settings);
  EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Tests.Introspection.Settings, Core"), settings);
  EXPECT_EQ(IntrospectionExtensions::GetTypeFromString(""), nullptr);
  EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Settings"), nullptr) << "a short name is not enough";
}

// Attention: a name that resolved to nothing stays unresolved for the run, even once a type of
// that name is registered. Types register in static initialisers, before any lookup.
TEST(IntrospectionExtensions, UnknownNameIsNoneAndTheSecondAnswerComesFromTheCache) {
  EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Tests.Introspection.Late"), nullptr);
  Platform::TypeRegistry::Register<Late>("Tests.Introspection.Late");
  // Shows that the registry itself now knows the name, so the null that follows can only come from
  // the remembered answer.
  ASSERT_NE(Platform::TypeRegistry::Find("Tests.Introspection.Late"), nullptr);
  EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Tests.Introspection.Late"), nullptr);
}

// Four threads mix one name that resolves with seven that don't, since i % 7 runs from 0 to 6.
// Repeating them makes first lookups and cached answers overlap between threads. Wrong answers are
// added up in an atomic and checked after the joins, which also keep the captured locals alive
// long enough.
TEST(IntrospectionExtensionsConcurrency, TypeLookupsFromManyThreadsAgree) {
  const Platform::TypeInfo* settings = Platform::TypeRegistry::Of<Settings>();
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        if (IntrospectionExtensions::GetTypeFromString("Tests.Introspection.Settings") != settings) ++wrong;
        if (IntrospectionExtensions::GetTypeFromString("Tests.Introspection.Nothing" + std::to_string(i % 7))) ++wrong;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

// The name needs the complete form with an element type, so "List<" fails despite its beginning.
// For a member, the declared type decides, and a std::vector field such as tags counts as a list.
TEST(IntrospectionExtensions, ListsAreConstructedListTypesOnly) {
  struct Case {
    const char* name;
    bool list;
  };
  for (Case c : {Case{"List<string>", true}, Case{"List<List<int>>", true}, Case{"Dictionary<string, int>", false},
                 Case{"int", false}, Case{"List<", false}, Case{"", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IntrospectionExtensions::IsList(c.name), c.list);
  }
  Settings settings;
  EXPECT_TRUE(IntrospectionExtensions::IsList(IntrospectionExtensions::GetSpecificField(&settings, "tags")));
  EXPECT_FALSE(IntrospectionExtensions::IsList(IntrospectionExtensions::GetSpecificField(&settings, "count")));
  // The cast picks the member overload, as a bare nullptr wouldn't say which one is meant.
  EXPECT_FALSE(IntrospectionExtensions::IsList(static_cast<const Platform::MemberInfo*>(nullptr)));
}
