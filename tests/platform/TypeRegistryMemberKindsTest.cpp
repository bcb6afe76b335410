/*
 * Registers one sample type whose members cover the kinds of value the registry tells apart, then
 * looks the members up by name. The first test compares their recorded kind, type name and
 * property flag; the second fills an object and reads references and an enum back through the
 * type-erased Get.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace Tests::MemberKinds {

enum class Side { Left, Right };

class Sample : public Platform::Reflectable {
 public:
  int count = 0;
  std::vector<float> weights;
  Side side = Side::Right;
  Platform::Vector3 where;
  Platform::SceneObject* owner = nullptr;
  Platform::Handle<Platform::SceneObject> held;
  std::shared_ptr<Sample> next;
  // Registered through a getter and not a data pointer, which is what makes it count as a
  // property.
  float Speed() const { return 1; }
};

PLATFORM_REGISTER_TYPE(Sample, "Tests.MemberKinds.Sample")
    .Member("count", &Sample::count)
    .Member("weights", &Sample::weights)
    .Member("side", &Sample::side)
    .Member("where", &Sample::where)
    .Member("owner", &Sample::owner)
    .Member("held", &Sample::held)
    .Member("next", &Sample::next)
    .Member("speed", &Sample::Speed);

}  // namespace Tests::MemberKinds

using Platform::TypeRegistry;
using Platform::ValueKind;
using Tests::MemberKinds::Sample;

namespace {
class TypeRegistryMemberKinds : public EngineTest {};
}  // namespace

TEST_F(TypeRegistryMemberKinds, MembersTellTheirKindAndWhetherTheyAreProperties) {
  // Dereferenced unchecked: a failed registration would crash the test here.
  const Platform::TypeInfo& sample = *TypeRegistry::Of<Sample>();
  struct Case {
    const char* name;
    ValueKind kind;
    const char* typeName;
    bool property;
  };
  // Three ways to refer to an object, a raw pointer, a handle and a shared pointer, all report
  // EngineObject. A null type name skips that comparison.
  for (Case c : {Case{"count", ValueKind::Int, "int", false}, Case{"weights", ValueKind::List, "List<float>", false},
                 Case{"side", ValueKind::Enum, nullptr, false}, Case{"where", ValueKind::Vector3, "Vector3", false},
                 Case{"owner", ValueKind::EngineObject, nullptr, false},
                 Case{"held", ValueKind::EngineObject, nullptr, false},
                 Case{"next", ValueKind::EngineObject, nullptr, false}, Case{"speed", ValueKind::Float, "float", true}}) {
    SCOPED_TRACE(c.name);
    const Platform::MemberInfo* member = sample.FindMember(c.name);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->kind, c.kind);
    EXPECT_EQ(member->isProperty, c.property);
    if (c.typeName) {
      EXPECT_EQ(member->typeName, c.typeName);
    }
  }
}

TEST_F(TypeRegistryMemberKinds, ReferencesAndEnumerationsAreReadThroughTheMember) {
  const Platform::TypeInfo& sample = *TypeRegistry::Of<Sample>();
  Sample value;
  value.owner = Platform::SceneObject::Create("Owner");
  // Both members now refer to the same object, so the raw pointer and the handle must resolve to
  // one address.
  value.held = value.owner;
  value.next = std::make_shared<Sample>();

  const auto* owner = sample.FindMember("owner");
  const auto* held = sample.FindMember("held");
  const auto* next = sample.FindMember("next");
  const auto* side = sample.FindMember("side");
  // Get wraps the value in a std::any; ReferencedObject then unwraps whichever pointer form the
  // member has into a plain pointer.
  EXPECT_EQ(owner->ReferencedObject(owner->Get(value)), value.owner);
  EXPECT_EQ(held->ReferencedObject(held->Get(value)), value.owner);
  EXPECT_EQ(next->ReferencedObject(next->Get(value)), value.next.get());
  // Right is the second enumerator and the sample's default, hence 1.
  EXPECT_EQ(side->EnumNumber(side->Get(value)), 1);
  // An int is neither a reference nor an enum, so both questions get an empty answer, not a
  // conversion.
  EXPECT_EQ(sample.FindMember("count")->ReferencedObject(std::any(3)), nullptr);
  EXPECT_EQ(sample.FindMember("count")->EnumNumber(std::any(3)), std::nullopt);
}
