// A replay of the offline pool cut off by SIGKILL after the back office got it, and replayed by
// the next run: the back office applies it once.
//
// The replaying run is this test executable started again with PARVENZA_POOL_REPLAY_STORE set:
// a test environment (which gtest sets up before the first test) then opens that store, flushes
// the pool against PARVENZA_POOL_REPLAY_URL and pumps frames until it is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backoffice/requests/APIRequest.h"
#include "backoffice/requests/RequestsPool.h"
#include "tests/backoffice/requests/BackOfficeFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Platform::JsonNode;
using Platform::Preferences;
using Selvik::Services::DevTools::DataLoader;
using namespace Selvik::Services::DevTools::Request;

constexpr const char* kStoreVariable = "PARVENZA_POOL_REPLAY_STORE";
constexpr const char* kUrlVariable = "PARVENZA_POOL_REPLAY_URL";
constexpr const char* kRoute = "/admin/application/update";
constexpr const char* kToken = "t-1";

// The replaying run, with the back-office test set-up of a test (its own fake back office is
// left unused: the parent's answers).
class ReplayRun : public BackOfficeTest {
 public:
  void TestBody() override {}

  [[noreturn]] void Run(const std::string& store, const std::string& url) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1) std::_Exit(2);
    SetUp();
    workspace->ProductionUrl = url;
    // The set-up's writes were made in memory, a DeleteAll among them, which Open would apply
    // over the file: drop them; the parent's run stored what this one needs.
    Preferences::Close();
    if (!Preferences::Open(store)) std::_Exit(3);
    Restart();
    OpenSession(kToken);
    if (DataLoader::REQUESTS_POOL().Count() != 1) std::_Exit(4);
    DataLoader::FlushRequestsPool();
    PumpUntil([] { return false; }, 60);  // the parent kills this run while the answer is held back
    std::_Exit(5);
  }
};

class ReplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* store = std::getenv(kStoreVariable);
    const char* url = std::getenv(kUrlVariable);
    if (store && url) ReplayRun().Run(store, url);
  }
};

[[maybe_unused]] ::testing::Environment* const kReplayEnvironment =
    ::testing::AddGlobalTestEnvironment(new ReplayEnvironment);

pid_t StartReplayRun(const fs::path& store, const std::string& url) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
  environment.push_back(std::string(kStoreVariable) + "=" + store.string());
  environment.push_back(std::string(kUrlVariable) + "=" + url);
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // Selecting only this suite keeps the child from listing or running anything else before the
  // environment takes over.
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=RequestsPoolKillTest.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

fs::path FreshStore() {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  fs::path folder = (root ? fs::path(root) : fs::temp_directory_path()) / "pool-kill";
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder / "preferences.db";
}

using RequestsPoolKillTest = BackOfficeTest;

TEST_F(RequestsPoolKillTest, ReplayKilledBeforeItsAnswerIsAppliedOnceWhenTheNextRunReplaysIt) {
  const fs::path store = FreshStore();
  ASSERT_TRUE(Preferences::Open(store));
  Restart();
  DataLoader::REQUESTS_POOL().AddRequest(APIRequest(kRoute, JsonNode::Parse(R"({"version":"1.3.0"})"), true));
  Preferences::Close();  // everything committed for the replaying run

  // The back office applies the replay at once and holds its answer back until the kill.
  backOffice.AnswerSlowly(Path(kRoute), 60);
  const pid_t run = StartReplayRun(store, backOffice.BaseUrl());
  ASSERT_GT(run, 0);
  const bool applied = backOffice.WaitForApplied(Path(kRoute), 1, kNetworkCap);
  ::kill(run, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  ASSERT_TRUE(applied) << "the replaying run ended with status " << status;
  ASSERT_TRUE(WIFSIGNALED(status));

  // The next run: the entry is still pooled, since its answer was never taken.
  backOffice.AnswerData(Path(kRoute));
  ASSERT_TRUE(Preferences::Open(store));
  Restart();
  OpenSession(kToken);
  ASSERT_EQ(DataLoader::REQUESTS_POOL().Count(), 1u);
  auto flushed = DataLoader::FlushRequestsPool();
  ASSERT_TRUE(Settle(flushed));
  ASSERT_TRUE(flushed.IsResolved()) << ErrorText(flushed.Error());
  EXPECT_EQ(DataLoader::REQUESTS_POOL().Count(), 0u);

  auto sent = backOffice.RequestsTo(Path(kRoute));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Field("version"), "1.3.0");
  EXPECT_EQ(sent[1].Field("version"), "1.3.0");
  EXPECT_EQ(sent[0].Header("Idempotency-Key"), sent[1].Header("Idempotency-Key"));
  EXPECT_EQ(backOffice.Applied(Path(kRoute)), 1);
  Preferences::Close();
}

}  // namespace
