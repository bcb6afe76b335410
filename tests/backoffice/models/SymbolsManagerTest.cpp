/*
 * Checks how a manager keeps two sets of symbols, independent ones switched on or off by name and
 * dependent ones holding a value under a key, and how saving the workspace settings changes them.
 * The first tests use local managers. The last two save through the shared workspace instance and
 * read the result from the shared manager, which is why the fixture resets process-wide state
 * around each test.
 */
#include "backoffice/models/SymbolsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/persistence/WorkspaceSettings.h"
#include "platform/JsonNode.h"
#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::JsonNode;
using Selvik::Services::Brevanta::WorkspaceSettings;
using Selvik::Services::DevTools::SymbolsManager;

class SymbolsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::TestHooks::ResetAll(); }
  void TearDown() override { Platform::TestHooks::ResetAll(); }
  ScopedResourceRoot resources;  // no assets: both start from their defaults
};

TEST_F(SymbolsManagerTest, IndependentSymbolsAreSwitchedAndRemovedOnesStayOff) {
  SymbolsManager symbols;
  symbols.AddIndependentSymbol("ZTK_AB_TESTING");
  symbols.AddIndependentSymbols({"A", "B"});
  // Removing switches a symbol off and leaves its key, so "B" still appears in the key list below.
  symbols.RemoveIndependentSymbols({"B"});
  // An empty name is ignored even when it is switched on: the key list has no "" entry.
  symbols.AffectIndependentSymbol("", true);
  EXPECT_TRUE(symbols.ContainsIndependentSymbol("ZTK_AB_TESTING"));
  EXPECT_FALSE(symbols.ContainsIndependentSymbol("B"));
  EXPECT_FALSE(symbols.ContainsIndependentSymbol("never"));
  EXPECT_EQ(symbols.IndependentSymbols().Keys(), (std::vector<std::string>{"ZTK_AB_TESTING", "A", "B"}));
}

TEST_F(SymbolsManagerTest, ClearedDependentSymbolKeepsItsKey) {
  SymbolsManager symbols;
  symbols.SetDependentSymbol("ENVIRONMENT", "ZQ_LOCAL");
  symbols.SetDependentSymbol("ENVIRONMENT", "");
  EXPECT_TRUE(symbols.DependentSymbols().contains("ENVIRONMENT"));
  EXPECT_EQ(symbols.GetDependentSymbol("ENVIRONMENT"), "");
  // An unknown key reads the same as a cleared one, so the two can be told apart by contains() but
  // not by the value.
  EXPECT_EQ(symbols.GetDependentSymbol("unknown"), "");
}

TEST_F(SymbolsManagerTest, InitReadsIndependentSymbolsOnlyAsAnArrayOfNames) {
  SymbolsManager symbols;
  symbols.AddIndependentSymbol("OLD");
  // An object under "independentSymbols" is passed over and leaves the current set as it was, here
  // with "OLD" still on.
  symbols.Init(JsonNode::Parse(R"({"independentSymbols":{"X":true}})"));
  EXPECT_TRUE(symbols.ContainsIndependentSymbol("OLD"));
  EXPECT_FALSE(symbols.ContainsIndependentSymbol("X"));
  // The array form replaces the set instead of adding to it: "OLD" is gone and "X" is on.
  symbols.Init(JsonNode::Parse(R"({"independentSymbols":["X"],"dependentSymbols":{"ENVIRONMENT":"ZQ_LOCAL"}})"));
  EXPECT_EQ(symbols.IndependentSymbols().Keys(), (std::vector<std::string>{"X"}));
  EXPECT_EQ(symbols.ToString(), R"({"independentSymbols":{"X":true},"dependentSymbols":{"ENVIRONMENT":"ZQ_LOCAL"}})");
}

TEST_F(SymbolsManagerTest, WorkspaceSaveAppliesTheEnvironmentAndRetiredSymbols) {
  auto workspace = WorkspaceSettings::Instance();
  // The save itself pushes the symbols into the shared manager; the test makes no call on it
  // before reading.
  workspace->Save(JsonNode::Parse(R"({"environment":"LOCAL"})"));
  auto symbols = SymbolsManager::Get();
  EXPECT_EQ(symbols->GetDependentSymbol("ENVIRONMENT"), "ZQ_LOCAL");
  // The key is present but off, so the save switched this symbol off explicitly. For "ZQ_KINESIS"
  // a missing key would pass as well.
  EXPECT_TRUE(symbols->IndependentSymbols().contains("ZQ_AMPLITUDE"));
  EXPECT_FALSE(symbols->ContainsIndependentSymbol("ZQ_AMPLITUDE"));
  EXPECT_FALSE(symbols->ContainsIndependentSymbol("ZQ_KINESIS"));
}

TEST_F(SymbolsManagerTest, CustomSymbolsOfTheLastSaveReplaceThoseOfTheOneBefore) {
  auto workspace = WorkspaceSettings::Instance();
  auto symbols = SymbolsManager::Get();
  workspace->Save(JsonNode::Parse(R"({"customSymbols":{"B":true}})"));
  // "B" was switched on by the save before and is not named here, so it goes off while its key
  // stays.
  workspace->Save(JsonNode::Parse(R"({"customSymbols":{"A":true}})"));
  EXPECT_TRUE(symbols->ContainsIndependentSymbol("A"));
  EXPECT_FALSE(symbols->ContainsIndependentSymbol("B"));
  EXPECT_TRUE(symbols->IndependentSymbols().contains("B"));
  EXPECT_EQ(workspace->CustomSymbols, (std::vector<std::string>{"A"}));

  workspace->Save(JsonNode::Parse(R"({"customSymbols":["A"]})"));  // the array form applies none
  EXPECT_TRUE(symbols->ContainsIndependentSymbol("A"));
  EXPECT_FALSE(symbols->ContainsIndependentSymbol("B"));
}

}  // namespace
