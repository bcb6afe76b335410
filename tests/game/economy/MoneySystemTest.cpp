/*
 * Checks how balances are kept, spent and limited. The fixture puts a coin and a key component on
 * one object over an emptied store, and the tests then compare what the components answer with
 * what DataSave holds. A balance is read from the store, while a pending amount stays in its
 * component until it is cashed in. Sums stop at the ends of the int range instead of wrapping.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "backoffice/requests/DataSave.h"
#include "core/persistence/DataCache.h"
#include "game/economy/CoinSystem.h"
#include "game/economy/KeySystem.h"
#include "platform/SceneObject.h"
#include "tests/game/glue/GameServicesTest.h"

using Parvenza::Money::CoinSystem;
using Parvenza::Money::KeySystem;
using Parvenza::Money::MoneySystem;
using Selvik::Shell::DataSave;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class MoneySystemTest : public GameServicesTest {
 protected:
  void SetUp() override {
    // Has to come first: it starts from an emptied store, before the components exist.
    GameServicesTest::SetUp();
    auto* wallet = Platform::SceneObject::Create("Wallet");
    coins = wallet->AddComponent<CoinSystem>();
    keys = wallet->AddComponent<KeySystem>();
  }

  CoinSystem* coins = nullptr;
  KeySystem* keys = nullptr;
};

TEST_F(MoneySystemTest, FreshInstallReadsZeroAndEachKindHasItsOwnKey) {
  EXPECT_EQ(coins->CurrentMoneyCount(), 0);
  EXPECT_EQ(keys->CurrentMoneyCount(), 0);

  coins->AddInstant(130);
  keys->AddInstant(2);
  EXPECT_EQ(DataSave::Get<int>("CURRENT_COIN_COUNT"), 130);
  EXPECT_EQ(DataSave::Get<int>("CURRENT_KEY_COUNT"), 2);

  // The balance lives in the store, not in the component: a second component and a restart see it.
  auto* other = Platform::SceneObject::Create("Other")->AddComponent<CoinSystem>();
  EXPECT_EQ(other->CurrentMoneyCount(), 130);
  // With both in-memory layers dropped, the 130 read next has to come from what was saved.
  DataSave::ResetForTests();
  Selvik::Shell::DataCache::ResetForTests();
  EXPECT_EQ(coins->CurrentMoneyCount(), 130);
}

TEST_F(MoneySystemTest, SpendingExactlyTheBalanceLeavesZero) {
  coins->AddInstant(260);
  EXPECT_TRUE(coins->CanSpend(260));
  EXPECT_FALSE(coins->CanSpend(261));
  coins->Spend(260);
  EXPECT_EQ(coins->CurrentMoneyCount(), 0);
  // No test in Spend itself: callers check CanSpend first.
  coins->Spend(5);
  EXPECT_EQ(coins->CurrentMoneyCount(), -5);
}

TEST_F(MoneySystemTest, PendingStaysInMemoryUntilCashedIn) {
  coins->AddInstant(10);
  coins->AddPending(7);
  // 7 x 3 is 21, and cashing in on top of the 10 gives 31.
  coins->MultiplyPending(3);
  EXPECT_EQ(coins->PendingMoneyCount(), 21);
  EXPECT_EQ(coins->CurrentMoneyCount(), 10);

  coins->CashInPending();
  EXPECT_EQ(coins->CurrentMoneyCount(), 31);
  EXPECT_EQ(coins->PendingMoneyCount(), 0);

  coins->AddPending(5);
  coins->DiscardPending();
  coins->CashInPending();  // nothing pending: the unchanged balance is written again
  EXPECT_EQ(coins->CurrentMoneyCount(), 31);

  coins->SetTestCash(1000);
  coins->AddInstantTest();
  EXPECT_EQ(coins->CurrentMoneyCount(), 1031);
}

TEST_F(MoneySystemTest, ArithmeticSaturatesAtTheStoredRange) {
  struct Case {
    const char* name;
    int start;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*change)(MoneySystem&);
    int expected;
  };
  const Case cases[] = {
      {"add past the top", kMax - 5, [](MoneySystem& m) { m.AddInstant(100); }, kMax},
      {"spend past the bottom", kMin + 5, [](MoneySystem& m) { m.Spend(100); }, kMin},
      {"spend a negative amount past the top", kMax - 1, [](MoneySystem& m) { m.Spend(kMin); }, kMax},
      {"cash in a pending amount past the top", kMax / 2,
       [](MoneySystem& m) {
         m.AddPending(kMax);
         m.CashInPending();
       },
       kMax},
      {"repeated multiplier", 0,
       [](MoneySystem& m) {
         m.AddPending(1000);
         // 1000 multiplied eight times by 1000 is 10^27, beyond even 64 bits, so the pending
         // amount must be limited at each step and not just when it is cashed in.
         for (int i = 0; i < 8; ++i) m.MultiplyPending(1000);
         m.CashInPending();
       },
       kMax},
      {"negative multiplier", 0,
       [](MoneySystem& m) {
         m.AddPending(kMax);
         m.MultiplyPending(-4);
         m.CashInPending();
       },
       kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting balance is written straight to the store, and pending money is dropped next
    // because all the cases share one component.
    DataSave::Set(CoinSystem::kDataKey, c.start);
    coins->DiscardPending();
    c.change(*coins);
    EXPECT_EQ(coins->CurrentMoneyCount(), c.expected);
    // Read as 64 bits, so that a stored value outside the int range would show instead of being
    // clamped on reading.
    EXPECT_EQ(DataSave::Get<std::int64_t>(CoinSystem::kDataKey), c.expected);
  }
}

TEST_F(MoneySystemTest, StoredValueOutsideTheRangeReadsClamped) {
  DataSave::Set<std::int64_t>(CoinSystem::kDataKey, std::int64_t{1} << 40);
  EXPECT_EQ(coins->CurrentMoneyCount(), kMax);
  // Spending starts from the clamped balance. Taken from the stored 2^40 instead, the result would
  // still read as kMax.
  coins->Spend(1);
  EXPECT_EQ(coins->CurrentMoneyCount(), kMax - 1);
}

// Without a key of its own a kind has nowhere to save: the 50 is dropped with a warning and no
// entry is made.
TEST_F(MoneySystemTest, BaseKindHasNoBalance) {
  auto* bare = Platform::SceneObject::Create("Bare")->AddComponent<MoneySystem>();
  bare->AddInstant(50);
  EXPECT_EQ(bare->CurrentMoneyCount(), 0);
  EXPECT_TRUE(DataSave::Keys().empty());
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "has no storage key"));
}

}  // namespace
