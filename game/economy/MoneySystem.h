// MoneySystem: a persisted integer balance (the user-data store, under the key GetDataKey gives)
// and an amount set aside in memory. CoinSystem and KeySystem are its two kinds; the component
// keeps no copy of the balance, so every reader sees the stored value.
//
//   auto* coins = object->AddComponent<Parvenza::Money::CoinSystem>();
//   coins->AddInstant(50);                                   // saved under "CURRENT_COIN_COUNT"
//   if (coins->CanSpend(price)) coins->Spend(price);
//
// Arithmetic is done in 64 bits and the result clamped to the stored 32-bit range, so a huge
// reward or a repeated multiplier saturates at INT32_MAX instead of wrapping to a negative
// balance. A stored value outside that range (an edited save) reads clamped as well. No event is
// raised on change: displays read CurrentMoneyCount when they refresh. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace Parvenza::Money {

class MoneySystem : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Money.MoneySystem";

  MoneySystem() = default;
  MoneySystem(const MoneySystem&) = default;

  // The stored balance, 0 until first written.
  int CurrentMoneyCount() const;
  // Set aside in memory, 0 at creation, never persisted.
  int PendingMoneyCount() const { return _pendingMoneyCount; }

  void AddInstant(int value);
  bool CanSpend(int value) const { return CurrentMoneyCount() >= value; }
  // No test: callers check CanSpend first (more than the balance leaves it negative).
  void Spend(int value);
  // Adds the authored test amount (a control of the scene).
  void AddInstantTest();

  void AddPending(int value);
  void MultiplyPending(int multiplier);
  // The pending amount joins the balance (written even when nothing was pending), then is 0.
  void CashInPending();
  void DiscardPending() { _pendingMoneyCount = 0; }

  int TestCash() const { return _testCash; }
  void SetTestCash(int cash) { _testCash = cash; }

  // The 64-bit value clamped to the 32-bit range the balance is stored in.
  static int Clamp(std::int64_t value);

 protected:
  // The user-data key of the balance; empty for the base, which the game does not use.
  virtual std::string GetDataKey() const { return {}; }

 private:
  void SetCurrentMoneyCount(std::int64_t value);

  int _pendingMoneyCount = 0;
  int _testCash = 0;
};

}  // namespace Parvenza::Money
