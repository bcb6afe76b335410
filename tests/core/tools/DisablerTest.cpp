/*
 * Checks a component that removes its object unless the flag for Android is set. The iOS and WebGL
 * flags make no difference here: Everywhere stays because of its Android flag, and Ios and Web go.
 */
#include "core/tools/Disabler.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::Handle;
using Platform::SceneObject;
using Selvik::Tools::Extensions::Disabler;

using DisablerTest = EngineTest;

// Flags are set before the object's first activation, as the editor sets them.
Handle<SceneObject> WithDisabler(const char* name, bool ios, bool android, bool webgl) {
  auto* object = SceneObject::Create(name);
  object->SetActive(false);
  auto* disabler = object->AddComponent<Disabler>();
  disabler->showOnIOS = ios;
  disabler->showOnAndroid = android;
  disabler->showOnWebGL = webgl;
  object->SetActive(true);
  // Returned as a handle, which turns false once the object is destroyed; a plain pointer would
  // dangle.
  return object;
}

TEST_F(DisablerTest, OnlyObjectsShownOnAndroidStay) {
  auto kept = WithDisabler("Android", false, true, false);
  auto everywhere = WithDisabler("Everywhere", true, true, true);
  auto ios = WithDisabler("Ios", true, false, false);
  auto web = WithDisabler("Web", false, false, true);
  auto nowhere = WithDisabler("Nowhere", false, false, false);
  Step();
  EXPECT_TRUE(kept);
  EXPECT_TRUE(everywhere);
  EXPECT_FALSE(ios);
  EXPECT_FALSE(web);
  EXPECT_FALSE(nowhere);
}

}  // namespace
