/*
 * Checks the registry that maps dotted type names to C++ types, with their bases, members and
 * methods. The classes at the top are registered at namespace scope, so this happens during static
 * initialisation, before the test bodies look them up. Most tests start from Find, then create an
 * object, walk the bases, or reach members through std::any values. The registry is shared by the
 * whole program, which is why lists are checked for known names and not for an exact size.
 * Refusals show up as null, false or a logged error.
 */
#include "platform/TypeRegistry.h"

#include <gtest/gtest.h>

#include "platform/Log.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "tests/support/EngineFixture.h"

namespace Tests::Types {

class Vehicle : public Platform::Reflectable {
 public:
  int wheels = 4;
  std::string name = "vehicle";
};

// Speed is registered with a getter and a setter, Brand with a getter alone, so one is writable by
// name and the other read-only.
class Car : public Vehicle {
 public:
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  const std::string& Brand() const { return _brand; }
  void Honk() { ++honks; }
  int honks = 0;

 private:
  float _speed = 0;
  std::string _brand = "Selvik";
};

class RaceCar : public Car {
 public:
  // Being const, the field is listed as read-only and Set on it fails.
  const int seats = 1;
};

// The pure virtual method makes it impossible to construct, so the registry can describe it but
// has no way to create one.
class AbstractTool : public Platform::Reflectable {
 public:
  virtual void Use() = 0;
};

class Garage : public Platform::Reflectable {};

namespace North {
// Shares its last name segment with the class in South, which makes the short name Wheel
// ambiguous.
class Wheel : public Platform::Reflectable {};
}
namespace South {
class Wheel : public Platform::Reflectable {};
}

class Outer {
 public:
  class Inner : public Platform::Reflectable {};
};

// Not registered at namespace scope: a test tries several bad names for it and expects it to stay
// unknown.
class Refused : public Platform::Reflectable {
 public:
  int x = 0;
};
// Registered only inside a test, under two names in turn.
class Twice : public Platform::Reflectable {};

PLATFORM_REGISTER_TYPE(Vehicle, "Tests.Types.Vehicle")
    .Member("wheels", &Vehicle::wheels)
    .Member("name", &Vehicle::name);
// The base is given by its registered name, and only the type's own members are listed; wheels and
// name are reached through Vehicle.
PLATFORM_REGISTER_TYPE(Car, "Tests.Types.Car")
    .Base("Tests.Types.Vehicle")
    .Member("speed", &Car::Speed, &Car::SetSpeed)
    .Member("brand", &Car::Brand)
    .Method("Honk", &Car::Honk);
PLATFORM_REGISTER_TYPE(RaceCar, "Tests.Types.RaceCar")
    .Base("Tests.Types.Car")
    .Interface("Tests.Types.IBoostable")  // an interface that is not registered itself
    .Member("seats", &RaceCar::seats);
// The C++ class derives straight from Reflectable, yet Vehicle is declared as its base: the
// registry follows the declared names, so AbstractTool counts among Vehicle's derived types.
PLATFORM_REGISTER_TYPE(AbstractTool, "Tests.Types.AbstractTool").Base("Tests.Types.Vehicle");
PLATFORM_REGISTER_TYPE(Garage, "Tests.Types.Garage");
PLATFORM_REGISTER_TYPE(North::Wheel, "Tests.Types.North.Wheel");
PLATFORM_REGISTER_TYPE(South::Wheel, "Tests.Types.South.Wheel");
// A plus sign separates a nested class from its outer one.
PLATFORM_REGISTER_TYPE(Outer::Inner, "Tests.Types.Outer+Inner");

class Rotator : public Platform::Component {
 public:
  float speed = 90;
};
// Tests.Types.Spinner is not registered in this file; a base may be just a name that DerivedFrom
// can search for.
PLATFORM_REGISTER_COMPONENT(Rotator, "Tests.Types.Rotator")
    .Base("Tests.Types.Spinner")
    .Member("speed", &Rotator::speed);

}  // namespace Tests::Types

namespace {

using Platform::TypeInfo;
using Platform::TypeRegistry;
using namespace Tests::Types;

// Turns type pointers into names, keeping their order, so that a failed comparison prints
// something readable.
std::vector<std::string> NamesOf(const std::vector<const TypeInfo*>& types) {
  std::vector<std::string> names;
  for (const auto* type : types) names.push_back(type->fullName);
  return names;
}

TEST(TypeRegistry, CreatesARegisteredTypeFromItsFullName) {
  const TypeInfo* car = TypeRegistry::Find("Tests.Types.Car");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->shortName, "Car");
  EXPECT_EQ(car->bases, std::vector<std::string>{"Tests.Types.Vehicle"});
  EXPECT_FALSE(car->isComponent);
  ASSERT_TRUE(car->CanCreate());
  std::shared_ptr<Platform::Reflectable> object = car->Create();
  // Create returns a pointer to the common base, so the cast is what proves that a real Car was
  // made.
  EXPECT_NE(std::dynamic_pointer_cast<Car>(object), nullptr);
  EXPECT_TRUE(car->IsInstance(*object));
  EXPECT_EQ(TypeRegistry::TypeOf(*object), car);
  EXPECT_EQ(TypeRegistry::Of<Car>(), car);
  // Car derives from Vehicle in C++ too, so the new object can be handed out as one.
  EXPECT_NE(car->CreateAs<Vehicle>(), nullptr);
}

TEST(TypeRegistry, FindAcceptsAssemblyQualifiedNames) {
  const TypeInfo* car = TypeRegistry::Find("Tests.Types.Car");
  // What follows the first comma is ignored and spaces around the name are trimmed, so the second
  // text also comes down to "Tests.Types.Car".
  for (const char* name : {"Tests.Types.Car, Game", "  Tests.Types.Car ,Game, Version=1.0", "Tests.Types.Car,"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TypeRegistry::Find(name), car);
  }
}

// Names come from data: anything not registered under exactly that name resolves to nothing.
TEST(TypeRegistry, UnknownNamesResolveToNothing) {
  // Near misses: blank names, a difference in case, a short name, a trailing dot, a bare
  // namespace, an interface known only as a base, and a C++ spelling.
  for (const char* name : {"", "   ", ", Game", "Tests.Types.car", "Tests.Types.Unregistered", "Car",
                           "Tests.Types.Car.", "Tests.Types", "Tests.Types.IBoostable", "std::string"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TypeRegistry::Find(name), nullptr);
  }
}

TEST(TypeRegistry, ShortNameIsTheLastSegmentAndMustBeUniqueToResolve) {
  EXPECT_EQ(TypeRegistry::FindByShortName("RaceCar"), TypeRegistry::Find("Tests.Types.RaceCar"));
  const TypeInfo* inner = TypeRegistry::Find("Tests.Types.Outer+Inner");
  ASSERT_NE(inner, nullptr);
  // The last segment starts after the plus sign as well as after a dot, so the name is not
  // "Outer+Inner".
  EXPECT_EQ(inner->shortName, "Inner");
  EXPECT_EQ(TypeRegistry::FindByShortName("Inner"), inner);
  // Two types are called Wheel: picking one would depend on registration order.
  EXPECT_EQ(TypeRegistry::FindByShortName("Wheel"), nullptr);
  EXPECT_EQ(TypeRegistry::FindByShortName("Nothing"), nullptr);
}

TEST(TypeRegistry, AllListsEveryTypeByFullName) {
  auto names = NamesOf(TypeRegistry::All());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"Tests.Types.Vehicle", "Tests.Types.Car", "Tests.Types.Rotator"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(TypeRegistry, DerivedFromFollowsRegisteredBases) {
  // RaceCar is reached in two steps, by way of Car. The type asked about is not in its own list,
  // and the names come back sorted.
  EXPECT_EQ(NamesOf(TypeRegistry::DerivedFrom("Tests.Types.Vehicle")),
            (std::vector<std::string>{"Tests.Types.AbstractTool", "Tests.Types.Car", "Tests.Types.RaceCar"}));
  EXPECT_EQ(NamesOf(TypeRegistry::DerivedFrom("Tests.Types.Car")), std::vector<std::string>{"Tests.Types.RaceCar"});
  EXPECT_EQ(NamesOf(TypeRegistry::DerivedFrom("Tests.Types.IBoostable")),
            std::vector<std::string>{"Tests.Types.RaceCar"});
  EXPECT_TRUE(TypeRegistry::DerivedFrom("Tests.Types.Garage").empty());
  // An unknown name gives an empty list, the same as a type without descendants.
  EXPECT_TRUE(TypeRegistry::DerivedFrom("Tests.Types.Unknown").empty());

  const TypeInfo& raceCar = *TypeRegistry::Find("Tests.Types.RaceCar");
  EXPECT_TRUE(TypeRegistry::IsA(raceCar, "Tests.Types.Vehicle"));
  // Unlike DerivedFrom, IsA counts a type as itself.
  EXPECT_TRUE(TypeRegistry::IsA(raceCar, "Tests.Types.RaceCar"));
  EXPECT_FALSE(TypeRegistry::IsA(raceCar, "Tests.Types.Garage"));
}

TEST(TypeRegistry, AbstractTypeIsListedButNeverCreated) {
  const TypeInfo* tool = TypeRegistry::Find("Tests.Types.AbstractTool");
  ASSERT_NE(tool, nullptr);
  // CanCreate tells the outcome beforehand; calling Create regardless gives null.
  EXPECT_FALSE(tool->CanCreate());
  EXPECT_EQ(tool->Create(), nullptr);
  EXPECT_TRUE(tool->isAbstract);
  EXPECT_FALSE(TypeRegistry::Find("Tests.Types.Car")->isAbstract);
}

TEST(TypeRegistry, AnInterfaceIsABaseThatIsAlsoListedAsAnInterface) {
  const TypeInfo& raceCar = *TypeRegistry::Find("Tests.Types.RaceCar");
  // Bases and interfaces share one list in the order they were declared, while the second list
  // picks out the interfaces.
  EXPECT_EQ(raceCar.bases, (std::vector<std::string>{"Tests.Types.Car", "Tests.Types.IBoostable"}));
  EXPECT_EQ(raceCar.interfaces, std::vector<std::string>{"Tests.Types.IBoostable"});
  EXPECT_TRUE(TypeRegistry::IsA(raceCar, "Tests.Types.IBoostable"));
}

TEST(TypeRegistry, MembersAreListedInDeclarationOrderWithTheirTypes) {
  const TypeInfo& raceCar = *TypeRegistry::Find("Tests.Types.RaceCar");
  std::vector<std::string> listed;
  // Members come from the most derived type first: seats of RaceCar, then speed and brand of Car,
  // then wheels and name of Vehicle.
  for (const auto* member : TypeRegistry::MembersOf(raceCar))
    listed.push_back(member->name + ":" + member->typeName + (member->readOnly ? ":read-only" : ""));
  EXPECT_EQ(listed, (std::vector<std::string>{"seats:int:read-only", "speed:float", "brand:string:read-only",
                                              "wheels:int", "name:string"}));
}

TEST(TypeRegistry, MemberGetAndSetAreTyped) {
  RaceCar car;
  const TypeInfo& raceCar = *TypeRegistry::Find("Tests.Types.RaceCar");
  const auto* wheels = TypeRegistry::FindMember(raceCar, "wheels");
  const auto* speed = TypeRegistry::FindMember(raceCar, "speed");
  const auto* seats = TypeRegistry::FindMember(raceCar, "seats");
  ASSERT_TRUE(wheels && speed && seats);
  EXPECT_EQ(TypeRegistry::FindMember(raceCar, "colour"), nullptr);

  // The std::any must hold exactly the member's type; 6 is an int, as wheels is.
  EXPECT_TRUE(wheels->Set(car, std::any(6)));
  EXPECT_EQ(car.wheels, 6);
  EXPECT_EQ(std::any_cast<int>(wheels->Get(car)), 6);
  EXPECT_TRUE(speed->Set(car, std::any(2.5f)));
  EXPECT_EQ(car.Speed(), 2.5f);
  EXPECT_EQ(std::any_cast<float>(speed->Get(car)), 2.5f);

  struct Refusal {
    const char* what;
    const Platform::MemberInfo* member;
    std::any value;
  };
  // No conversion is attempted, not even a harmless one: 3.0 is a double, so it is refused for a
  // float member.
  const std::vector<Refusal> refusals = {
      {"double into a float", speed, std::any(3.0)},
      {"text into an int", wheels, std::any(std::string("8"))},
      {"empty value", wheels, std::any()},
      {"read-only member", seats, std::any(2)},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    EXPECT_FALSE(refusal.member->Set(car, refusal.value));
  }
  // A refused Set must leave the old values in place, here those set before the loop.
  EXPECT_EQ(car.wheels, 6);
  EXPECT_EQ(car.Speed(), 2.5f);
  EXPECT_EQ(car.seats, 1);

  // A member of one type on an object of another: nothing read, nothing written.
  Garage garage;
  EXPECT_FALSE(wheels->Get(garage).has_value());
  EXPECT_FALSE(wheels->Set(garage, std::any(2)));
}

TEST(TypeRegistry, MethodsAreCalledByName) {
  Car car;
  // Looked up on RaceCar but declared on Car, so the search has to follow the bases. Invoke then
  // works on a plain Car, because the method belongs to that class.
  const auto* honk = TypeRegistry::FindMethod(*TypeRegistry::Find("Tests.Types.RaceCar"), "Honk");
  ASSERT_NE(honk, nullptr);
  EXPECT_TRUE(honk->Invoke(car));
  EXPECT_EQ(car.honks, 1);
  Garage garage;
  // A Garage has no Honk, so the call is refused and nothing runs.
  EXPECT_FALSE(honk->Invoke(garage));
}

TEST(TypeRegistry, BadOrTakenNamesAreRefusedWithAnError) {
  Platform::LogCapture capture;
  // Even a refused registration returns something that Member can be chained to; the x added here
  // must not end up on the real Car.
  TypeRegistry::Register<Refused>("Tests.Types.Car").Member("x", &Refused::x);  // taken
  TypeRegistry::Register<Refused>("Tests Types Refused");
  TypeRegistry::Register<Refused>("Tests..Refused");
  TypeRegistry::Register<Refused>("");
  // One error for each of the four attempts above, counted before the Twice registrations below
  // add another.
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error, "[TypeRegistry] Type "), 4);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error,
                               "[TypeRegistry] Type \"Tests.Types.Car\" (Tests::Types::Refused) not registered: "
                               "another type is registered under it."));
  EXPECT_EQ(TypeRegistry::Of<Refused>(), nullptr);
  // Still just speed and brand, so the refused x was not added.
  EXPECT_EQ(TypeRegistry::Find("Tests.Types.Car")->members.size(), 2u);

  // One C++ type under two names would make TypeOf ambiguous.
  TypeRegistry::Register<Twice>("Tests.Types.Twice");
  // The first name stays valid and the second is refused, so order matters here.
  TypeRegistry::Register<Twice>("Tests.Types.TwiceAgain");
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "the C++ type is registered already as \"Tests.Types.Twice\""));
  EXPECT_NE(TypeRegistry::Find("Tests.Types.Twice"), nullptr);
  EXPECT_EQ(TypeRegistry::Find("Tests.Types.TwiceAgain"), nullptr);
}

TEST_F(EngineTest, RegisteredComponentIsAddedToASceneObjectNotCreatedAlone) {
  const TypeInfo* rotator = TypeRegistry::Find("Tests.Types.Rotator, Framework");
  ASSERT_NE(rotator, nullptr);
  EXPECT_TRUE(rotator->isComponent);
  // A component belongs to a scene object, so the route to a new one is AddTo and not Create.
  EXPECT_FALSE(rotator->CanCreate());
  EXPECT_EQ(rotator->Create(), nullptr);
  EXPECT_EQ(NamesOf(TypeRegistry::DerivedFrom("Tests.Types.Spinner")), std::vector<std::string>{"Tests.Types.Rotator"});

  auto* object = Platform::SceneObject::Create("Holder");
  Platform::Component* added = rotator->AddTo(*object);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Owner(), object);
  EXPECT_TRUE(rotator->IsInstance(*added));
  // Car is a registered type as well, but the added object is not one, so the check looks at the
  // object's real type.
  EXPECT_FALSE(TypeRegistry::Find("Tests.Types.Car")->IsInstance(*added));
  EXPECT_EQ(std::any_cast<float>(rotator->FindMember("speed")->Get(*added)), 90.0f);

  // A plain type is never added as a component.
  EXPECT_EQ(TypeRegistry::Find("Tests.Types.Car")->AddTo(*object), nullptr);
}

}  // namespace
