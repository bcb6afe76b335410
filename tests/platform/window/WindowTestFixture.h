// WindowTest: a test with a real window on an Xvfb display of its own (Mesa's software OpenGL),
// on the manual clock. Frame() is the game's frame: the window's events, one engine step, a render.
//
//   TEST_F(WindowTest, ...) { DemoScene* scene = BuildDemoScene(); Frames(10); PictureCheck p(window->ReadPixels()); }
//
// Skips (with the reason) only when the Xvfb program is missing. The display is started by the
// first test of the process and ended when the process ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Device.h"
#include "platform/SceneObject.h"
#include "platform/SdkMediation.h"
#include "platform/UI.h"
#include "platform/Window.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/XvfbDisplay.h"

class WindowTest : public EngineTest {
 protected:
  void SetUp() override {
    if (!XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no window tests";
    EngineTest::SetUp();
    _engineSetUp = true;
    Platform::Device::ResetForTests();
    Platform::SdkMediation::ResetForTests();
    std::string error;
    ASSERT_TRUE(XvfbDisplay::StartShared(error)) << error;
    Platform::WindowSettings settings;
    settings.width = 720;
    settings.height = 1280;
    settings.vsync = false;
    settings.frameLimit = 0;
    window = Platform::Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override {
    window.reset();
    if (_engineSetUp) {
      EngineTest::TearDown();
      Platform::SdkMediation::ResetForTests();
      Platform::Device::ResetForTests();
    }
  }

  void Frame(double seconds = kFrame) {
    clock->Advance(seconds);
    window->PumpEvents();
    Platform::Engine::Step();
    window->Render();
  }
  void Frames(int count, double seconds = kFrame) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  // A screen point (origin lower-left) as the window's pixel (origin upper-left).
  Platform::Vector2 WindowPixel(Platform::Vector2 screen) const {
    return {screen.x, static_cast<float>(window->Height()) - screen.y};
  }
  // Where pictures of the tests go, to be looked at.
  static std::string OutputPath(const std::string& name) {
    const char* folder = std::getenv("PARVENZA_TEST_TMP");
    const std::string path = std::string(folder ? folder : "/tmp") + "/window";
    std::filesystem::create_directories(path);
    return path + "/" + name;
  }

  std::unique_ptr<Platform::Window> window;

 private:
  bool _engineSetUp = false;
};

// A window test with a screen-overlay canvas for the UI under test.
class WindowCanvasTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!window) return;
    canvas = Platform::SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
  }

  Platform::Canvas* canvas = nullptr;
};
