#include "backoffice/http/FormFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Rendering.h"
#include "tests/core/runtime/RuntimeTest.h"

namespace {

namespace fs = std::filesystem;
using Selvik::Services::DevTools::Request::FormFile;
using FormFileTest = RuntimeTest;

fs::path FreshFolder(const std::string& name) {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  fs::path folder = (root ? fs::path(root) : fs::temp_directory_path()) / "formfile" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(FormFileMimeType, ComesFromTheExactExtensionOrTheWholeName) {
  struct Case {
    std::string name;
    std::optional<std::string> type;
  };
  const std::vector<Case> cases = {
      {"icon.png", "image/png"},     {"data.json", "text/json"}, {"level.assetbundle", "text"},
      {"icon.PNG", std::nullopt},    {"notes.txt", std::nullopt}, {"archive.tar.json", "text/json"},
      {"png", "image/png"},          {"json", "text/json"},      {"png.", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormFile::MimeTypeFor(c.name), c.type);
  }
}

TEST(FormFileBytes, GivenTypeWinsOverTheName) {
  FormFile guessed({1, 2, 3}, "data.json");
  EXPECT_EQ(guessed.MimeType, "text/json");
  EXPECT_FALSE(guessed.Path);
  FormFile given({1, 2, 3}, "data.json", "application/json");
  EXPECT_EQ(given.MimeType, "application/json");
  FormFile nameless({1}, std::nullopt);
  EXPECT_FALSE(nameless.Name);
  EXPECT_FALSE(nameless.MimeType);
}

TEST(FormFileTexture, IsSentAsPngBytes) {
  Platform::Texture2D texture(2, 1);
  texture.SetPixel(1, 0, Platform::Color::Red());
  FormFile file = FormFile::FromTexture(texture, "icon.png");
  ASSERT_TRUE(file.Bytes);
  EXPECT_EQ(file.MimeType, "image/png");
  Platform::Texture2D decoded(1, 1);
  ASSERT_TRUE(decoded.LoadImage(*file.Bytes));
  EXPECT_EQ(decoded.GetPixel(1, 0), Platform::Color::Red());

  FormFile nameless = FormFile::FromTexture(texture);
  EXPECT_FALSE(nameless.Name);
  EXPECT_FALSE(nameless.MimeType);
}

TEST_F(FormFileTest, PathGivesTheBytesAndTheNameAfterTheLastSlash) {
  fs::path file = FreshFolder("read") / "session.json";
  std::ofstream(file, std::ios::binary) << std::string("{\"a\":\0}", 7);

  FormFile read = FormFile::FromPath(file);
  EXPECT_EQ(read.Path, file.string());
  EXPECT_EQ(read.Name, "session.json");
  EXPECT_EQ(read.MimeType, "text/json");
  ASSERT_TRUE(read.Bytes);
  EXPECT_EQ(std::string(read.Bytes->begin(), read.Bytes->end()), std::string("{\"a\":\0}", 7));

  FormFile renamed = FormFile::FromPath(file, "logs.txt");
  EXPECT_EQ(renamed.Name, "logs.txt");
  EXPECT_FALSE(renamed.MimeType);
}

TEST_F(FormFileTest, UnreadableFileHasNoBytesAndIsLogged) {
  fs::path folder = FreshFolder("unreadable");
  struct Case {
    fs::path path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {folder / "missing.png", "missing.png"},
      {folder, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    Platform::LogCapture capture;
    FormFile file = FormFile::FromPath(c.path);
    EXPECT_FALSE(file.Bytes);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, "[shell]: Could not read the file '" + c.path.string()));
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, c.reason));
  }
}

}  // namespace
