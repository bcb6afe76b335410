// Closing the game's window saves the player's data: the close raises focus loss and quit, and
// the cache's focus-loss flush writes its key list to the store file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/persistence/DataCache.h"
#include "platform/Preferences.h"
#include "platform/Window.h"
#include "tests/core/persistence/DataCacheFixture.h"
#include "tests/support/XvfbDisplay.h"

using Platform::Preferences;
using Selvik::Shell::DataCache;

TEST_F(DataCacheTest, ClosingTheWindowSavesThePlayersData) {
  if (!XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no window tests";
  std::string error;
  ASSERT_TRUE(XvfbDisplay::StartShared(error)) << error;
  Platform::WindowSettings settings;
  settings.vsync = false;
  settings.frameLimit = 0;
  auto window = Platform::Window::Open(settings, error);
  ASSERT_TRUE(window) << error;
  window->RunFrame();  // the display's own focus events at the start

  const auto file = TestFolder("WindowClose") / "preferences.db";
  ASSERT_TRUE(Preferences::Open(file));
  DataCache::OnGameStart();
  DataCache::SetInt("PLAYER_LEVEL", 5);
  EXPECT_FALSE(Preferences::HasKey("DataCache_Keys")) << "the key list waits for a loss of focus";

  // The player closes the window; the game's loop sees the quit and closes the store.
  window->PushClose();
  window->PumpEvents();
  ASSERT_TRUE(Platform::Engine::QuitRequested());
  window.reset();
  Preferences::Close();

  Restart();
  ASSERT_TRUE(Preferences::Open(file));
  EXPECT_EQ(Preferences::GetInt("PLAYER_LEVEL"), 5);
  EXPECT_TRUE(Preferences::HasKey("DataCache_Keys"));
  EXPECT_NE(Preferences::GetString("DataCache_Keys").find("PLAYER_LEVEL"), std::string::npos);
}
