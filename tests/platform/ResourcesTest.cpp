/*
 * Exercises loading of settings assets, JSON and text from a folder tree, along with the streaming
 * and persistent-data folders. The paths and the asset cache are state shared by the whole
 * process, so the fixture points them at a fresh temporary folder before a test and resets them
 * afterwards. Tests write files below that root, load them by relative path, and compare either
 * the result or the captured log lines. The small settings types stand for a normal reader, a
 * second type on the same path, and a reader that throws.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Resources;

// A settings asset as the framework writes them: fields with defaults, Read fills what is there.
struct TagSettings : Platform::SettingsAsset {
  bool customTagsEnabled = true;  // default: custom tags print
  std::vector<std::string> enabled;
  int reads = 0;

  // Counts its calls, so a test can tell a cached asset from one that was read again. The tags are
  // appended, which is right only because a new instance is filled once.
  void Read(const JsonNode& json) override {
    ++reads;
    // The key is checked first because the default is true: a file without it must leave the field
    // alone.
    if (json.HasKey("CustomTagsEnabled")) customTagsEnabled = json["CustomTagsEnabled"].AsBool();
    for (JsonNode tag : json["TagsEnabled"].Children()) enabled.push_back(tag.Value());
  }
};

struct OtherSettings : Platform::SettingsAsset {
  void Read(const JsonNode&) override {}
};

struct ThrowingSettings : Platform::SettingsAsset {
  void Read(const JsonNode&) override { throw std::runtime_error("bad field"); }
};

// Sets and restores one environment variable (nullptr: unset).
class ScopedEnv {
 public:
  // The old value is copied into a string before the variable changes, since setenv may invalidate
  // the pointer getenv returned. Only the name's pointer is kept, so the name must outlive the
  // object; the tests pass literals.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // An empty optional means the variable did not exist before, which is restored by unsetting it,
  // not by setting it to an empty text.
  ~ScopedEnv() {
    if (_old)
      setenv(_name, _old->c_str(), 1);
    else
      unsetenv(_name);
  }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("PARVENZA_TEST_TMP");
    // An unset or empty variable falls back to the system's temporary folder.
    fs::path dir = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(dir);
    std::string pattern = (dir / "resources-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
    // afterwards the pattern holds the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _temp = pattern;
    _root = _temp / "resources";
    fs::create_directories(_root);
    Resources::SetRoot(_root);
    // The data folder is only named here, not created, because one test checks that asking for it
    // creates it.
    Resources::SetPersistentDataPath(_temp / "data");
  }

  // The paths are reset first, so the process-wide settings no longer point into the folder about
  // to go. The error code overload keeps a failed removal from throwing.
  void TearDown() override {
    Resources::ResetPaths();
    std::error_code ec;
    fs::remove_all(_temp, ec);
  }

  // Creates the parent folders as needed. The stream is a temporary, so the file is flushed and
  // closed before the method returns and a Load right after it sees the whole text.
  void Write(const fs::path& relative, const std::string& text) {
    const fs::path file = _root / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path _temp;
  fs::path _root;
};

TEST_F(ResourcesTest, SettingsAssetIsReadFromItsJsonFileByPath) {
  Write("Console/ConsoleTagEnablerObject.json", R"({"TagsEnabled":["ads","shell"],"CustomTagsEnabled":false})");
  auto settings = Resources::Load<TagSettings>("Console/ConsoleTagEnablerObject");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->enabled, (std::vector<std::string>{"ads", "shell"}));
  EXPECT_FALSE(settings->customTagsEnabled);
  EXPECT_EQ(settings->ResourcePath(), "Console/ConsoleTagEnablerObject");
}

TEST_F(ResourcesTest, FieldsMissingFromTheFileKeepTheirDefaults) {
  Write("Console/Tags.json", R"({"TagsEnabled":["ads"]})");
  auto settings = Resources::Load<TagSettings>("Console/Tags");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->customTagsEnabled);
}

TEST_F(ResourcesTest, MissingAssetGivesNullptrSilentlySoTheCallerMakesTheDefault) {
  LogCapture capture;
  EXPECT_EQ(Resources::Load<TagSettings>("Console/Nothing"), nullptr);
  EXPECT_TRUE(Resources::LoadJson("Console/Nothing").IsAbsent());
  EXPECT_EQ(Resources::LoadText("Console/Nothing"), std::nullopt);
  EXPECT_TRUE(capture.Lines().empty());
  Write("Console/Nothing.json", "{}");  // a miss is not cached: the file is found once it exists
  EXPECT_NE(Resources::Load<TagSettings>("Console/Nothing"), nullptr);
}

TEST_F(ResourcesTest, LoadedAssetIsCachedPerPathAndTypeUntilUnloaded) {
  Write("Ads/AdsConfig.json", "{}");
  auto first = Resources::Load<TagSettings>("Ads/AdsConfig");
  auto second = Resources::Load<TagSettings>("Ads/AdsConfig.json");  // the same file
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // One read for two loads shows that the second came from the cache, with or without the
  // extension in the path.
  EXPECT_EQ(first->reads, 1);
  auto other = Resources::Load<OtherSettings>("Ads/AdsConfig");
  // The two types are unrelated, so their pointers are compared through the common base.
  EXPECT_NE(static_cast<Platform::SettingsAsset*>(other.get()), static_cast<Platform::SettingsAsset*>(first.get()));

  Resources::UnloadAll();
  auto reloaded = Resources::Load<TagSettings>("Ads/AdsConfig");
  // The first instance is still held here, so its address cannot be reused and differing pointers
  // do prove a new object.
  EXPECT_NE(reloaded, first);
  EXPECT_EQ(first->reads, 1);  // the old instance stays valid for whoever holds it
}

TEST_F(ResourcesTest, ChangingTheRootUnloadsAssetsOfTheOldRoot) {
  Write("A.json", "{}");
  auto first = Resources::Load<TagSettings>("A");
  // Setting the very same folder again is enough to drop the cache.
  Resources::SetRoot(_root);
  EXPECT_NE(Resources::Load<TagSettings>("A"), first);
}

TEST_F(ResourcesTest, ConcurrentLoadsShareOneInstance) {
  Write("Shared.json", R"({"TagsEnabled":["x"]})");
  std::vector<std::shared_ptr<TagSettings>> results(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, and the vector is sized beforehand so that the slots
  // never move.
  for (auto& result : results) threads.emplace_back([&result] { result = Resources::Load<TagSettings>("Shared"); });
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, results.front());
  EXPECT_NE(results.front(), nullptr);
}

TEST_F(ResourcesTest, BadAssetFilesAreLoggedAndGiveNullptr) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  } cases[] = {
      {"not JSON", "{\"TagsEnabled\":[", "is not JSON: "},
      {"empty file", "", "is not JSON: "},
      {"an array", "[1]", "must be a JSON object, not array"},
      {"null", "null", "must be a JSON object, not null"},
  };
  // The same file name is rewritten for each case, so a failed load must not be remembered: every
  // round has to log its own error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("Bad.json", c.text);
    LogCapture capture;
    EXPECT_EQ(Resources::Load<TagSettings>("Bad"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"Bad\""));
  }
  Write("Throws.json", "{}");
  LogCapture capture;
  // The exception from Read must end inside Load, turned into a log line that carries its message.
  EXPECT_EQ(Resources::Load<ThrowingSettings>("Throws"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "The settings asset \"Throws\" could not be read: bad field"));
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefusedWithAClearError) {
  // A real file just outside the root: without it, an escaping path would give nullptr merely
  // because nothing was there.
  std::ofstream(_temp / "secret.json") << R"({"TagsEnabled":["stolen"]})";
  // The explicit length of 7 keeps the NUL and what follows it; built from the plain literal, the
  // string would stop at "se".
  const std::string cases[] = {
      "../secret",        "resources/../../secret", "..",          "a/..",   "/etc/passwd",
      "..\\secret",       "a\\b",                   std::string("se\0cret", 7), "",
  };
  for (const auto& path : cases) {
    SCOPED_TRACE(path);
    LogCapture capture;
    EXPECT_EQ(Resources::Load<TagSettings>(path), nullptr);
    EXPECT_TRUE(Resources::LoadJson(path).IsAbsent());
    EXPECT_EQ(Resources::LoadText(path), std::nullopt);
    // Three loaders were asked, and each must log its own refusal.
    EXPECT_EQ(capture.Count(LogLevel::Error, "Refused the resource path"), 3);
    EXPECT_FALSE(Resources::IsSafeRelativePath(path));
  }
  // Dots matter only when ".." is a whole segment, so "a..b" and "..a" are ordinary names, and
  // "./x" stays inside the root.
  for (const char* path : {"a/b", "a..b/c", "..a", "a/.b", "./x"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(Resources::IsSafeRelativePath(path));
  }
}

TEST_F(ResourcesTest, TextIsFoundAsGivenThenWithTxtThenWithJson) {
  Write("Texts/exact.md", "exact");
  Write("Texts/notes.txt", "notes");
  Write("Texts/data.json", R"({"a":1})");
  EXPECT_EQ(Resources::LoadText("Texts/exact.md"), "exact");
  EXPECT_EQ(Resources::LoadText("Texts/notes"), "notes");
  // There is no data.txt, so the search goes on to data.json and returns its raw text.
  EXPECT_EQ(Resources::LoadText("Texts/data"), R"({"a":1})");
  EXPECT_EQ(Resources::LoadJson("Texts/data")["a"].AsInt(), 1);
  EXPECT_EQ(Resources::LoadJson("Texts/data.json")["a"].AsInt(), 1);
  EXPECT_EQ(Resources::LoadText("Texts"), std::nullopt);  // a folder is not a text
}

TEST_F(ResourcesTest, BadJsonResourceIsAbsentWithAnError) {
  Write("Broken.json", "{\"a\":");
  LogCapture capture;
  EXPECT_TRUE(Resources::LoadJson("Broken").IsAbsent());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "The resource \"Broken\""));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "unexpected end of input"));
}

TEST_F(ResourcesTest, StreamingAssetsFollowTheRootUnlessSet) {
  EXPECT_EQ(Resources::StreamingAssetsPath(), _root / "StreamingAssets");
  EXPECT_EQ(Resources::StreamingAssetFile("PubSubGCP/key.p12"), _root / "StreamingAssets/PubSubGCP/key.p12");
  Resources::SetStreamingAssetsPath(_temp / "streaming");
  EXPECT_EQ(Resources::StreamingAssetsPath(), _temp / "streaming");
  LogCapture capture;
  EXPECT_EQ(Resources::StreamingAssetFile("../key.p12"), std::nullopt);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Refused the streaming-assets path \"../key.p12\""));
}

TEST_F(ResourcesTest, PersistentDataFolderIsCreatedWhenAskedFor) {
  EXPECT_FALSE(fs::exists(_temp / "data"));
  EXPECT_EQ(Resources::PersistentDataPath(), _temp / "data");
  EXPECT_TRUE(fs::is_directory(_temp / "data"));
  EXPECT_EQ(Resources::PersistentDataFile("CrossPromoMedias/a$b$c.mp4"), _temp / "data/CrossPromoMedias/a$b$c.mp4");
  LogCapture capture;
  // From data/CrossPromoMedias, two steps up would land beside the data folder.
  EXPECT_EQ(Resources::PersistentDataFile("CrossPromoMedias/../../escape.mp4"), std::nullopt);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Refused the persistent-data path"));
}

TEST_F(ResourcesTest, PersistentDataThatCannotBeCreatedIsLoggedOnce) {
  // A plain file stands where a parent folder is needed, so creation fails whatever rights the
  // test runs with.
  std::ofstream(_temp / "file") << "x";
  Resources::SetPersistentDataPath(_temp / "file/data");
  LogCapture capture;
  Resources::PersistentDataPath();
  Resources::PersistentDataPath();
  EXPECT_EQ(capture.Count(LogLevel::Error, "Could not create the data folder"), 1);
}

TEST_F(ResourcesTest, DefaultFoldersComeFromTheEnvironment) {
  {
    ScopedEnv resources("PARVENZA_RESOURCES", (_temp / "env-root").c_str());
    ScopedEnv xdg("XDG_DATA_HOME", (_temp / "xdg").c_str());
    // The reset comes after the variables are set and the queries come before they are restored,
    // so the defaults are worked out from these values.
    Resources::ResetPaths();
    EXPECT_EQ(Resources::Root(), _temp / "env-root");
    EXPECT_EQ(Resources::PersistentDataPath(), _temp / "xdg/parvenza");
    EXPECT_TRUE(fs::is_directory(_temp / "xdg/parvenza"));
  }
  {
    ScopedEnv resources("PARVENZA_RESOURCES", nullptr);
    // A relative XDG_DATA_HOME does not count, so the folder is built from HOME instead:
    // home/.local/share/parvenza.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
    ScopedEnv home("HOME", (_temp / "home").c_str());
    Resources::ResetPaths();
    EXPECT_EQ(Resources::Root(), fs::path(PARVENZA_RESOURCES_DIR));
    EXPECT_EQ(Resources::PersistentDataPath(), _temp / "home/.local/share/parvenza");
  }
}

TEST_F(ResourcesTest, RegisteredAssetsAreLoadedAndFoundByType) {
  EXPECT_EQ(Resources::FindLoaded<TagSettings>(), nullptr);
  auto made = std::make_shared<TagSettings>();
  Resources::Register("ShellData/TagSettings", made);
  // No such file exists below the root, so only the registered object can be the answer.
  EXPECT_EQ(Resources::Load<TagSettings>("ShellData/TagSettings"), made);
  EXPECT_EQ(made->ResourcePath(), "ShellData/TagSettings");
  Write("Other.json", "{}");
  // The returned pointer is dropped at once; the cache alone keeps the asset alive for FindLoaded
  // below.
  Resources::Load<OtherSettings>("Other");
  EXPECT_EQ(Resources::FindLoaded<TagSettings>(), made);
  EXPECT_NE(Resources::FindLoaded<OtherSettings>(), nullptr);
  // Asking for the base type matches a loaded asset of a derived type.
  EXPECT_NE(Resources::FindLoaded<Platform::SettingsAsset>(), nullptr);
}

}  // namespace
