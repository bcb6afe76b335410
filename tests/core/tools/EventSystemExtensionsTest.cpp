/*
 * Checks when the pointer counts as being over UI, on a 1000 x 1000 screen with the pointer at its
 * middle and 100 x 100 widgets on one canvas. A hit needs both an event system in the scene and a
 * button under the pointer. The fixture creates only the canvas, so a test that wants an event
 * system adds its own.
 */
#include "core/tools/EventSystemExtensions.h"

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Selvik::Tools::Extensions;
using Platform::SceneObject;

namespace {

struct Image : Platform::Graphic {};

class EventSystemExtensionsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Device::Settings().screenWidth = 1000;
    Platform::Device::Settings().screenHeight = 1000;
    canvas = SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
    Platform::EventSystem::SetPointerPosition({500, 500});
  }

  SceneObject* Widget(const char* name) {
    auto* image = SceneObject::Create(name, canvas->Owner())->AddComponent<Image>();
    image->GetRectTransform()->SetSizeDelta({100, 100});
    return image->Owner();
  }

  Platform::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(EventSystemExtensionsTest, PointerOverAButtonCounts) {
  SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
  Widget("Play")->AddComponent<Platform::Button>();
  EXPECT_TRUE(EventSystemExtensions::IsTouchOverUIObject(nullptr));
  // The button still spans only 100 x 100 around the middle, so (10, 10) lies far outside it.
  Platform::EventSystem::SetPointerPosition({10, 10});
  EXPECT_FALSE(EventSystemExtensions::IsTouchOverUIObject(nullptr));
}

TEST_F(EventSystemExtensionsTest, PointerOverAPlainImageDoesNotCount) {
  SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
  Widget("Background");
  EXPECT_FALSE(EventSystemExtensions::IsTouchOverUIObject(Platform::EventSystem::Current()));
}

TEST_F(EventSystemExtensionsTest, WithoutEventSystemNothingIsUnderThePointer) {
  // The same button counted above; the missing event system alone turns the answer to false.
  Widget("Play")->AddComponent<Platform::Button>();
  EXPECT_FALSE(EventSystemExtensions::IsTouchOverUIObject(nullptr));
}
