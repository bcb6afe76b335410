/*
 * Follows the device identifier through its sources: a value in the settings, a keyed hash of the
 * machine id, or a random id kept in the data folder. The fixture points Device at a machine-id
 * file in a temporary folder. NewRun plays a restart by clearing what Device remembers while the
 * files stay, so a test changes the files, calls NewRun and asks again.
 */
#include "platform/Device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

namespace fs = std::filesystem;
using Platform::Device;

constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Stream-buffer iterators keep white space, so the closing line break can be compared too. A
  // missing file reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The temporary stream closes at the end of the statement, so the text is on file before the next
// line runs.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool IsHexId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A device of its own: a machine-id file and a data folder in a temporary folder.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::TestHooks::ResetAll();
    NewRun();
  }
  void TearDown() override { Platform::TestHooks::ResetAll(); }

  // The next start of the program: the facts in memory are forgotten, the files stay.
  void NewRun() {
    Device::ResetForTests();
    // Set after the reset, so that each run reads the test's own file.
    Device::Settings().machineIdPath = machineIdFile.string();
  }
  fs::path StoredIdFile() const { return Platform::Resources::PersistentDataPath() / Device::kStoredDeviceIdFile; }

  ScopedResourceRoot resources;
  // Members are initialised in the order they are declared, so resources must stay above this
  // line, which uses its root.
  fs::path machineIdFile = resources.Root().parent_path() / "machine-id";
  Platform::LogCapture capture;
};

TEST_F(DeviceTest, TheIdentifierIsAKeyedHashOfTheMachineIdNeverTheIdItself) {
  WriteFile(machineIdFile, std::string(kMachineId) + "\n");
  const std::string id = Device::DeviceUniqueIdentifier();

  const std::string key = Device::ApplicationIdentifier();
  const auto mac = Platform::Crypto::HmacSha256(
      {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()},
      {reinterpret_cast<const std::uint8_t*>(kMachineId), 32});
  std::string expected;
  // Half of the 32-byte hash is used: 16 bytes make an identifier of 32 hex digits.
  for (int i = 0; i < 16; ++i) {
    expected += "0123456789abcdef"[mac[i] >> 4];
    expected += "0123456789abcdef"[mac[i] & 15];
  }
  EXPECT_EQ(id, expected);
  EXPECT_NE(id, kMachineId);

  NewRun();
  EXPECT_EQ(Device::DeviceUniqueIdentifier(), id) << "the same on every run";
  EXPECT_FALSE(fs::exists(StoredIdFile())) << "nothing to keep: it is derived again";

  NewRun();
  Device::Settings().applicationIdentifier = "com.example.other";
  EXPECT_NE(Device::DeviceUniqueIdentifier(), id) << "another application sees another id";
}

TEST_F(DeviceTest, WithoutAUsableMachineIdARandomIdIsKeptInTheDataFolder) {
  struct Case {
    const char* name;
    bool writeFile;
    std::string content;
  };
  // The last two contents have the full 32 characters, so length alone cannot rule them out: one
  // ends in X, the other is nothing but zeros.
  const std::vector<Case> cases = {
      {"no file", false, ""},
      {"empty file", true, ""},
      {"not yet initialised", true, "uninitialized\n"},
      {"too short", true, "0123abcd\n"},
      {"not hex", true, "0123456789abcdef0123456789abcdeX\n"},
      {"all zeros", true, std::string(32, '0') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(machineIdFile);
    // Without this, the id stored by the case before would be read back and no new one made.
    fs::remove(StoredIdFile());
    if (c.writeFile) WriteFile(machineIdFile, c.content);
    NewRun();

    const std::string id = Device::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(ReadFile(StoredIdFile()), id + "\n");

    NewRun();
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id) << "read back on the next run";
  }
}

TEST_F(DeviceTest, AStoredIdThatIsNoIdIsReplaced) {
  // An output stream creates no folders, so the data folder must exist before the file is written.
  // No machine-id file is written in this test, which makes Device turn to the stored id.
  fs::create_directories(StoredIdFile().parent_path());
  WriteFile(StoredIdFile(), "not an id; rm -rf /\n");
  const std::string id = Device::DeviceUniqueIdentifier();
  EXPECT_TRUE(IsHexId(id)) << id;
  EXPECT_EQ(ReadFile(StoredIdFile()), id + "\n");
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "[Device] The stored device id"));
}

TEST_F(DeviceTest, ADataFolderThatCannotBeWrittenStillGivesAnIdForTheRun) {
  // A file where the folder should be: nothing can be created in it.
  const fs::path blocked = resources.Root().parent_path() / "blocked";
  WriteFile(blocked, "x");
  Platform::Resources::SetPersistentDataPath(blocked);
  NewRun();

  const std::string id = Device::DeviceUniqueIdentifier();
  EXPECT_TRUE(IsHexId(id)) << id;
  // No NewRun comes between the two calls, so the id can come from memory although no file holds
  // it.
  EXPECT_EQ(Device::DeviceUniqueIdentifier(), id) << "kept for the run";
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "[Device] The device id could not be kept"));
}

TEST_F(DeviceTest, AnIdGivenInTheSettingsIsUsedAsItIs) {
  // The machine id is usable here, so the test shows that the setting goes before it. The value
  // set is not in hex form and still comes back unchanged.
  WriteFile(machineIdFile, kMachineId);
  Device::Settings().deviceUniqueIdentifier = "set-by-the-build";
  EXPECT_EQ(Device::DeviceUniqueIdentifier(), "set-by-the-build");
}

}  // namespace
