/*
 * Checks that TemplateFile fills a text resource with values, writes the result to a file and
 * returns the same text. The fixture gives each test a fresh directory holding its own resource
 * root with one template, then restores the resource paths and deletes the directory.
 */
#include "core/tools/TemplateFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

namespace fs = std::filesystem;
using Shell::Tools::Class::TemplateFile;

class TemplateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("PARVENZA_TEST_TMP");
    fs::path dir = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(dir);
    std::string pattern = (dir / "template-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real directory name
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    temp = pattern;
    fs::create_directories(temp / "resources/Templates");
    Platform::Resources::SetRoot(temp / "resources");
    std::ofstream(temp / "resources/Templates/Greeting.txt", std::ios::binary) << "Hello {{name}}, v{{version}}\n";
  }
  void TearDown() override {
    // The root set in SetUp would otherwise still point at the deleted directory in later tests.
    Platform::Resources::ResetPaths();
    std::error_code ignored;
    fs::remove_all(temp, ignored);
  }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Platform::LogCapture capture;  // the "replacement string" lines
  fs::path temp;
};

}  // namespace

TEST_F(TemplateFileTest, FillsTheResourceAndOverwritesTheOutputFile) {
  const fs::path output = temp / "greeting.txt";
  // Longer than the 16 characters written next, so a file that was not truncated would show a
  // leftover tail.
  std::ofstream(output) << "an older and much longer text that must not survive";

  std::string text = TemplateFile::replace("Templates/Greeting", output, {{"name", "Ann"}, {"version", "1.4"}});

  EXPECT_EQ(text, "Hello Ann, v1.4\n");
  EXPECT_EQ(Read(output), text);
  EXPECT_FALSE(fs::exists(temp / "greeting.txt.tmp"));
}

TEST_F(TemplateFileTest, MissingResourceAndUnwritablePathThrowAndLeaveNothingBehind) {
  const fs::path output = temp / "out.txt";
  EXPECT_THROW(TemplateFile::replace("Templates/Missing", output, {}), std::runtime_error);
  EXPECT_FALSE(fs::exists(output));

  EXPECT_THROW(TemplateFile::replace("Templates/Greeting", temp / "no-such-dir/out.txt", {}), std::runtime_error);
  // A missing parent directory counts as an error and is not created.
  EXPECT_FALSE(fs::exists(temp / "no-such-dir"));
}
