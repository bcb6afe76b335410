// The game executable as a player starts it with a display: `--screenshot FILE` renders frames in
// its window and writes the picture. Runs the built executable on a display of the test's own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Rendering.h"
#include "tests/app/GameProcess.h"
#include "tests/support/PictureCheck.h"
#include "tests/support/XvfbDisplay.h"

namespace {

std::string TestFolder(const std::string& name) {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  auto folder = std::filesystem::path(root ? root : "/tmp") / "app" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

// Runs the game with the arguments; its exit status (-1 when it did not exit normally).
int RunGame(std::vector<std::string> arguments, bool withDisplay) {
  const pid_t pid = fork();
  if (pid == 0) ExecGame(std::move(arguments), PARVENZA_APP_RESOURCES, withDisplay);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(GameScreenshot, WritesThePictureOfItsWindowAfterTheFrames) {
  if (!XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no window tests";
  std::string error;
  ASSERT_TRUE(XvfbDisplay::StartShared(error)) << error;
  const std::string folder = TestFolder("Screenshot");
  const std::string file = folder + "/frame.png";
  ASSERT_EQ(RunGame({"--screenshot", file, "--frames", "20", "--seed", "3", "--data-dir", folder + "/data"}, true), 0);
  PictureCheck picture = PictureCheck::Load(file);
  ASSERT_EQ(picture.Width(), 720);
  ASSERT_EQ(picture.Height(), 1280);
  // The home screen over the course: the sky, blue, at the top; the green tap prompt in the lower
  // third. Picture coordinates start at the bottom left.
  const Platform::Color sky = picture.At({710, 1270});
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, sky.g);
  const Platform::Color prompt = picture.At({160, 240});  // left of its label
  EXPECT_GT(prompt.g, prompt.r + 0.2f) << "the tap prompt is the action green";
  EXPECT_GT(prompt.g, prompt.b + 0.2f);
}

TEST(GameScreenshot, WithoutADisplayIsRefusedWithAReason) {
  const std::string folder = TestFolder("NoDisplay");
  EXPECT_EQ(RunGame({"--screenshot", folder + "/frame.png", "--data-dir", folder + "/data"}, false), 2);
  EXPECT_FALSE(std::filesystem::exists(folder + "/frame.png"));
}
