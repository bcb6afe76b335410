/*
 * Checks which URLs may be opened and how they reach the program that opens them. Device::OpenURL
 * passes an accepted URL to the installed opener and records it, and logs an error for a refused
 * one. OpenWith is tried with a real child process, a small script that writes down its arguments.
 */
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Log.h"

namespace {

using Platform::Device;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::UrlOpener;
using Strings = std::vector<std::string>;

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override { Device::ResetForTests(); }
  void TearDown() override { Device::ResetForTests(); }
};

TEST_F(UrlOpenerTest, OnlyWebAndStoreUrlsAreOpenable) {
  // The scheme is matched without regard to case and must stand at the very start, followed by
  // "://" and something more. Control characters are refused, the line break and 0x7F among them,
  // while a space is accepted.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/privacy", true},
      {"http://example.org", true},
      {"market://details?id=com.selvik.kart", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"https://example.org/a b", true},  // no shell reads it: a space is harmless
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan#Intent;end", false},
      {"--help", false},
      {"-https://example.org", false},
      {" https://example.org", false},
      {"https:example.org", false},
      {"https://example.org/\nInjected log line", false},
      {"https://example.org/\x7F", false},
      {"", false},
  };
  for (const auto& [url, openable] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(UrlOpener::IsOpenable(url), openable);
  }
}

TEST_F(UrlOpenerTest, DeviceHandsAcceptedUrlsToTheInstalledOpenerAndRefusesTheRest) {
  Strings handed;
  // The lambda writes into a local list, so it must not be called once the test body has ended.
  UrlOpener::Install([&](const std::string& url) {
    handed.push_back(url);
    return true;
  });
  LogCapture capture;
  Device::OpenURL("https://example.org/news");
  Device::OpenURL("file:///home/player/.ssh/id_rsa");
  Device::OpenURL("market://details?id=com.selvik.kart");
  EXPECT_EQ(handed, (Strings{"https://example.org/news", "market://details?id=com.selvik.kart"}));
  // Refused URLs are missing from the record too, not only from what the opener got.
  EXPECT_EQ(Device::OpenedURLs(), handed);
  EXPECT_TRUE(capture.Contains(
      LogLevel::Error, "[Device] URL 'file:///home/player/.ssh/id_rsa' not opened: only http, https and market URLs are."));

  // A refused URL's control characters do not reach the log as such.
  Device::OpenURL("ftp://x\n[Device] Open URL: https://fake");
  // The line break arrives in the log as "?", so the rest of the URL cannot pass for a log line of
  // its own.
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[Device] URL 'ftp://x?[Device] Open URL: https://fake' not opened"));
  EXPECT_EQ(handed.size(), 2u);
}

TEST_F(UrlOpenerTest, WithoutAnOpenerUrlsAreOnlyRecorded) {
  // Open returns false with no opener installed and leaves no record: the list below holds the URL
  // once, from OpenURL.
  EXPECT_FALSE(UrlOpener::Open("https://example.org"));
  Device::OpenURL("https://example.org");
  EXPECT_EQ(Device::OpenedURLs(), Strings{"https://example.org"});
}

// The desktop opener, played by a script that writes down the arguments it was given: the URL
// arrives as one argument, exactly as given, with no shell reading it on the way.
TEST_F(UrlOpenerTest, TheDesktopOpenerGetsTheUrlAsOneArgumentWithoutAShell) {
  const char* base = std::getenv("PARVENZA_TEST_TMP");
  const std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "url-opener";
  // Files left by an earlier run could otherwise satisfy or spoil the checks below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "fake-opener";
  const std::filesystem::path written = dir / "arguments";
  const std::filesystem::path pwned = dir / "pwned";
  {
    // The inner scope closes the script before it is started. Its text must be written out by
    // then, and Linux refuses to run a file that is still open for writing.
    std::ofstream out(script);
    // The script prints the number of its arguments and then the first one, each on its own line,
    // so a URL split at its spaces would show as a count above 1.
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << written.string() << "'\n";
  }
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);

  // A shell that read this URL would run one of the touch commands and create the pwned file.
  const std::string url = "https://example.org/?q=$(touch " + pwned.string() + ");touch " + pwned.string() + "&a=`id`";
  ASSERT_TRUE(UrlOpener::OpenWith(script.string(), url, true));
  // The file is read as soon as OpenWith returns, so the test relies on the script having finished
  // by then.
  std::ifstream in(written);
  std::stringstream arguments;
  arguments << in.rdbuf();
  EXPECT_EQ(arguments.str(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(pwned));

  // A refused URL starts nothing; a program that is not there fails with an error line.
  std::filesystem::remove(written);
  EXPECT_FALSE(UrlOpener::OpenWith(script.string(), "file:///etc/passwd", true));
  EXPECT_FALSE(std::filesystem::exists(written));
  LogCapture capture;
  EXPECT_FALSE(UrlOpener::OpenWith((dir / "no-such-opener").string(), "https://example.org", true));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "to open a URL"));
}

}  // namespace
