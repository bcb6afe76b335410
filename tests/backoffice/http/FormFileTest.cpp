/*
 * Checks how an upload part gets its bytes, name and MIME type from raw bytes, a texture, a sprite
 * or a file on disk. The type follows from the name unless one is given, and a source that cannot
 * be read leaves Bytes empty. The picture tests send a texture of distinct pixels through
 * FormFile, decode the resulting PNG and compare it with the source block, for each entry of one
 * shared table of texture formats and readability.
 */
#include "backoffice/http/FormFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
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

// Deletes what an earlier run left under the same name before creating the folder, so two tests
// must not share a name. PARVENZA_TEST_TMP, when set, replaces the system's temporary folder.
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
  // Matching is case-sensitive and uses the text after the last dot, or the whole name when it has
  // no dot: archive.tar.json counts as json, a bare png as png, and "png." has an empty extension
  // and so no type.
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
  // Without a name there is nothing to derive a type from, so both stay empty.
  FormFile nameless({1}, std::nullopt);
  EXPECT_FALSE(nameless.Name);
  EXPECT_FALSE(nameless.MimeType);
}

// A 4x2 texture whose every pixel differs, in the given GPU format.
std::shared_ptr<Platform::Texture2D> Checkered(Platform::TextureFormat format, bool readable) {
  auto texture = std::make_shared<Platform::Texture2D>(4, 2, format);
  // Steps of 40 in red and 100 in green keep the eight pixels apart: (3, 1) becomes (120, 100, 7,
  // 255). A shifted or flipped block therefore fails the comparison.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      texture->SetPixel32(x, y, {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(100 * y), 7, 255});
  texture->SetName("checkered");
  // Set after the pixels are written, so that filling never touches a texture already marked
  // unreadable.
  texture->SetReadable(readable);
  return texture;
}

// The PNG decoded, compared pixel by pixel with the block (x, y, width, height) of the source
// (read without the checks that an unreadable texture refuses).
void ExpectPngOfBlock(const FormFile& file, const Platform::Texture2D& source, int x, int y, int width, int height) {
  // A failed ASSERT returns from this helper only and the calling test goes on. These two guard
  // the dereference of Bytes further down.
  ASSERT_TRUE(file.Bytes);
  ASSERT_FALSE(file.Bytes->empty());
  // The 1x1 size is just a start: after LoadImage the texture is expected to have the PNG's own
  // size.
  Platform::Texture2D decoded(1, 1);
  ASSERT_TRUE(decoded.LoadImage(*file.Bytes));
  ASSERT_EQ(decoded.Width(), width);
  ASSERT_EQ(decoded.Height(), height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      EXPECT_EQ(decoded.GetPixel32(column, row), source.GetPixel32(x + column, y + row)) << column << "," << row;
}

struct TextureCase {
  const char* what;
  Platform::TextureFormat format;
  bool readable;
};
const TextureCase kTextureCases[] = {
    {"readable", Platform::TextureFormat::RGBA32, true},
    {"unreadable", Platform::TextureFormat::RGBA32, false},
    {"compressed for the GPU", Platform::TextureFormat::PVRTC_RGBA4, true},
};

// A texture the CPU may not read still goes as its pixels: a readable copy is taken first.
TEST_F(FormFileTest, TextureIsSentAsThePngOfAReadableCopy) {
  for (const TextureCase& c : kTextureCases) {
    SCOPED_TRACE(c.what);
    auto texture = Checkered(c.format, c.readable);
    FormFile file = FormFile::FromTexture(texture, "icon.png");
    EXPECT_EQ(file.MimeType, "image/png");
    ExpectPngOfBlock(file, *texture, 0, 0, 4, 2);
    EXPECT_EQ(texture->IsReadable(), c.readable);  // the source is left as it was

    FormFile nameless = FormFile::FromTexture(texture);
    EXPECT_FALSE(nameless.Name);
    EXPECT_FALSE(nameless.MimeType);
  }
  Platform::LogCapture capture;
  EXPECT_FALSE(FormFile::FromTexture(nullptr, "icon.png").Bytes);  // a post refuses it
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, "icon.png"));
}

TEST_F(FormFileTest, SpriteIsSentAsThePngOfItsOwnPixels) {
  for (const TextureCase& c : kTextureCases) {
    SCOPED_TRACE(c.what);
    auto texture = Checkered(c.format, c.readable);
    auto whole = Platform::Sprite::Create(texture, {0, 0, 4, 2});
    // The rectangle is x, y, width, height, so this sprite covers columns 1 and 2 of row 1.
    // Neither a PNG of the whole texture nor one cut from row 0 would match it.
    auto part = Platform::Sprite::Create(texture, {1, 1, 2, 1});
    ASSERT_TRUE(whole && part);
    ExpectPngOfBlock(FormFile::FromSprite(whole, "whole.png"), *texture, 0, 0, 4, 2);
    FormFile file = FormFile::FromSprite(part, "part.png");
    EXPECT_EQ(file.Name, "part.png");
    EXPECT_EQ(file.MimeType, "image/png");
    ExpectPngOfBlock(file, *texture, 1, 1, 2, 1);
    EXPECT_FALSE(FormFile::FromSprite(part).Name);
  }
  EXPECT_FALSE(FormFile::FromSprite(nullptr, "none.png").Bytes);
}

TEST_F(FormFileTest, PathGivesTheBytesAndTheNameAfterTheLastSlash) {
  fs::path file = FreshFolder("read") / "session.json";
  // The explicit length of 7 keeps the zero byte and the closing brace, where a plain literal
  // would stop at the colon. The temporary stream closes at the end of the statement, so the bytes
  // are on disk before FromPath reads them.
  std::ofstream(file, std::ios::binary) << std::string("{\"a\":\0}", 7);

  FormFile read = FormFile::FromPath(file);
  EXPECT_EQ(read.Path, file.string());
  EXPECT_EQ(read.Name, "session.json");
  EXPECT_EQ(read.MimeType, "text/json");
  ASSERT_TRUE(read.Bytes);
  EXPECT_EQ(std::string(read.Bytes->begin(), read.Bytes->end()), std::string("{\"a\":\0}", 7));

  // The given name replaces the file's own for the type too: session.json sent as logs.txt has no
  // type.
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
  // The folder exists but has no contents to send, so it needs a reason other than a missing file.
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
