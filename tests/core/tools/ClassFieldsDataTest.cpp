/*
 * Checks a record that stores one named value together with its type name. The value goes into a
 * slot chosen by its kind and is read back through the slot, the typed or untyped GetValue, or as
 * text. Some records are built directly; others come from GetAllFields, which turns the members of
 * a Settings object into records. The tests with scene objects use the engine fixture, because
 * they need frames to pass before a destroyed object is gone.
 */
#include "core/tools/ClassFieldsData.h"

#include <gtest/gtest.h>

#include "core/tools/IntrospectionExtensions.h"
#include "platform/Log.h"
#include "tests/core/tools/IntrospectionTypes.h"
#include "tests/support/EngineFixture.h"

using IntrospectionTests::Health;
using IntrospectionTests::Mode;
using IntrospectionTests::Settings;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SceneObject;

namespace {
class ClassFieldsDataTest : public EngineTest {};

// Returns a pointer into the given vector, valid only while that vector lives unchanged, or null
// if no record has the name. Callers assert on null before they dereference, or rely on the member
// being there.
const ClassFieldsData* Find(const std::vector<ClassFieldsData>& records, const std::string& name) {
  for (const auto& record : records)
    if (record.name == name) return &record;
  return nullptr;
}
}  // namespace

TEST(ClassFieldsData, ListOfStringsIsKeptWhole) {
  const std::vector<std::string> tags{"fast", "red"};
  ClassFieldsData record("tags", tags);
  EXPECT_EQ(record._type, "List<string>");
  EXPECT_TRUE(ClassFieldsData::IsList(record._type));
  ASSERT_TRUE(record._otherTypes.has_value());
  // any_cast needs the exact stored type and throws on any other, so this also proves that the
  // list was not converted.
  EXPECT_EQ(std::any_cast<std::vector<std::string>>(record._otherTypes), tags);
  EXPECT_EQ(std::any_cast<std::vector<std::string>>(record.GetValue()), tags);
  EXPECT_EQ(record.GetValue<std::vector<std::string>>(), tags);
}

TEST(ClassFieldsData, MismatchedRequestIsLoggedAndGivesTheDefault) {
  ClassFieldsData record("count", 5);
  LogCapture capture;
  // A request for the wrong type does not throw: it logs one error and returns a default-built
  // value of the requested type. The stored 5 stays readable afterwards.
  EXPECT_EQ(record.GetValue<std::string>(), "");
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{
                "[shop]: Data is of type \"int\" and the requested type is \"string\"... returning default(int)"});
  EXPECT_EQ(record.GetValue<int>(), 5);
}

TEST(ClassFieldsData, TextShowsShortTypeNameAndValue) {
  struct Case {
    ClassFieldsData record;
    const char* text;
  };
  // Enums print as their number, so Mode::Auto gives 2, and bools are capitalised. Type names
  // appear without their namespace.
  const Case cases[] = {
      {ClassFieldsData("speed", 2.5f), "float speed = 2.5"},
      {ClassFieldsData("count", -3), "int count = -3"},
      {ClassFieldsData("on", true), "bool on = True"},
      {ClassFieldsData("title", std::string("Gold")), "string title = Gold"},
      {ClassFieldsData("offset", Platform::Vector2{1, 0.5f}), "Vector2 offset = (1, 0.5)"},
      {ClassFieldsData("mode", Mode::Auto), "Mode mode = 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.record.ToString(), c.text);
  }
}

TEST(ClassFieldsData, EachKindHasItsSlot) {
  EXPECT_EQ(ClassFieldsData("a", 4)._int, 4);
  EXPECT_EQ(ClassFieldsData("b", 1.5)._double, 1.5);
  EXPECT_EQ(ClassFieldsData("c", 7u)._uint, 7u);
  EXPECT_EQ(ClassFieldsData("d", 9LL)._long, 9);
  EXPECT_EQ(ClassFieldsData("e", "text")._string, "text");
  EXPECT_EQ(ClassFieldsData("f", Platform::Vector3{1, 2, 3})._vector3, (Platform::Vector3{1, 2, 3}));
  ClassFieldsData mode("mode", Mode::On);
  // An enum is kept as its integer in _enum, and GetValue casts it back to the enum type.
  EXPECT_EQ(mode._enum, 1);
  EXPECT_EQ(mode.GetValue<Mode>(), Mode::On);
  EXPECT_EQ(mode.Kind(), Platform::ValueKind::Enum);
}

TEST(ClassFieldsData, ValueThatDoesNotFitIsRefused) {
  ClassFieldsData record("count", 1);
  LogCapture capture;
  record.SetValue(std::string("many"));
  // The refused value must leave both copies alone, the typed slot and the std::any, or the two
  // would disagree.
  EXPECT_EQ(record._int, 1);
  EXPECT_EQ(std::any_cast<int>(record._otherTypes), 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "does not fit data of type \"int\""));
}

TEST(ClassFieldsData, RegisteredTypeIsResolvedByName) {
  ClassFieldsData record;
  record.SetType(Platform::TypeRegistry::Of<Settings>());
  EXPECT_EQ(record._type, "Tests.Introspection.Settings");
  EXPECT_EQ(record.type(), Platform::TypeRegistry::Of<Settings>());
  EXPECT_EQ(ClassFieldsData("count", 1).type(), nullptr) << "built-in types are not registered";
}

TEST(ClassFieldsData, RecordsOfMembersFillTheirSlots) {
  // The members are set before GetAllFields runs, as the records hold the values found at that
  // call.
  Settings settings;
  settings.mode = Mode::Auto;
  settings.tags = {"x"};
  settings.offset = {3, 4};
  auto fields = IntrospectionExtensions::GetAllFields(&settings, IntrospectionExtensions::kDefaultFlags);
  ASSERT_NE(Find(fields, "mode"), nullptr);
  EXPECT_EQ(Find(fields, "mode")->_enum, 2);
  EXPECT_EQ(Find(fields, "mode")->GetValue<Mode>(), Mode::Auto);
  EXPECT_EQ(Find(fields, "offset")->_vector2, (Platform::Vector2{3, 4}));
  EXPECT_EQ(Find(fields, "tags")->GetValue<std::vector<std::string>>(), settings.tags);
  EXPECT_EQ(Find(fields, "limit")->Kind(), Platform::ValueKind::Other);
}

TEST_F(ClassFieldsDataTest, EngineObjectReadsAsNoneOnceDestroyed) {
  SceneObject* ball = SceneObject::Create("Ball");
  ClassFieldsData record("target", ball);
  EXPECT_EQ(record._engineObject.Get(), ball);
  EXPECT_EQ(record.GetValue<SceneObject*>(), ball);
  // Only the end of the text is compared, which leaves the type name in front unchecked.
  EXPECT_TRUE(record.ToString().ends_with(" target = Ball"));

  Platform::Destroy(ball);
  // Destroy takes effect at the end of the frame, so the record reads as null only after this
  // step.
  Step();
  EXPECT_EQ(record.GetValue<SceneObject*>(), nullptr);
  // The untyped read gives an empty std::any, not one that holds a null pointer, so callers must
  // test has_value before casting.
  EXPECT_FALSE(record.GetValue().has_value());
  EXPECT_TRUE(record.ToString().ends_with(" target = null"));
}

TEST_F(ClassFieldsDataTest, ComponentIsReadAsAnyOfItsBases) {
  auto* health = SceneObject::Create("Hero")->AddComponent<Health>();
  ClassFieldsData record("health", health);
  // The record was made from a Health pointer, yet a request for a base class succeeds and yields
  // the same object.
  EXPECT_EQ(record.GetValue<Platform::Component*>(), health);
  EXPECT_EQ(record.GetValue<Platform::Object*>(), health);
  EXPECT_EQ(record.GetValue<Health*>(), health);
}

TEST_F(ClassFieldsDataTest, MemberReferencingASceneObjectIsHeldByHandle) {
  Settings settings;
  settings.target = SceneObject::Create("Flag");
  auto fields = IntrospectionExtensions::GetAllFields(&settings, IntrospectionExtensions::kDefaultFlags);
  const ClassFieldsData* target = Find(fields, "target");
  ASSERT_NE(target, nullptr);
  // The member is a plain pointer in Settings, but its record goes into the handle slot, which can
  // notice the object's destruction.
  EXPECT_EQ(target->Kind(), Platform::ValueKind::EngineObject);
  EXPECT_EQ(target->_engineObject.Get(), settings.target);
}
