/*
 * Checks that two counters on one canvas each show the balance of the system they were built with,
 * both at the start and after the balances change.
 */
#include "game/ui/MoneyCounter.h"

#include <gtest/gtest.h>

#include "game/economy/CoinSystem.h"
#include "game/economy/KeySystem.h"
#include "platform/Engine.h"
#include "tests/game/support/UiProbe.h"
#include "tests/support/EngineFixture.h"

namespace {

class MoneyCounterTest : public EngineTest {};

TEST_F(MoneyCounterTest, TheDigitsFollowTheirOwnBalance) {
  UiProbe::Screen screen = UiProbe::PortraitScreen();
  Platform::SceneObject* money = Platform::SceneObject::Create("Money");
  auto* coins = money->AddComponent<Parvenza::Money::CoinSystem>();
  auto* keys = money->AddComponent<Parvenza::Money::KeySystem>();
  coins->AddInstant(120);
  Parvenza::Ui::MoneyCounter::Build(screen.canvas, "Coins", Parvenza::Ui::Look::Palette::kCoin, -1, coins);
  Parvenza::Ui::MoneyCounter::Build(screen.canvas, "Keys", Parvenza::Ui::Look::Palette::kKey, 0, keys);
  auto digits = [&](const char* name) {
    return screen.canvas->FindChild(std::string(name) + "/Digits")->GetComponent<Platform::Text>()->GetText();
  };
  // The digits are read after a frame has run, here and below, so the checks do not depend on a
  // text that changes within the call.
  Step();
  EXPECT_EQ(digits("Coins"), "120");
  EXPECT_EQ(digits("Keys"), "0");

  // Both balances change before the same frame, 120 - 45 = 75 and 0 + 2 = 2, so a swapped source
  // would show up in either counter.
  coins->Spend(45);
  keys->AddInstant(2);
  Step();
  EXPECT_EQ(digits("Coins"), "75");
  EXPECT_EQ(digits("Keys"), "2");
}

}  // namespace
