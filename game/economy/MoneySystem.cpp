/*
 * Every balance change reads the stored value, adds or subtracts in 64 bits, and goes through
 * SetCurrentMoneyCount, which clamps and writes it back. The registered kinds share all of this
 * and differ in the key they return. The pending amount stays in the component and reaches the
 * store only through CashInPending.
 */
#include "game/economy/MoneySystem.h"

#include <algorithm>
#include <limits>

#include "backoffice/requests/DataSave.h"
#include "game/economy/CoinSystem.h"
#include "game/economy/KeySystem.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Money {

PLATFORM_REGISTER_COMPONENT(MoneySystem, MoneySystem::kFullName).Member("_testCash", &MoneySystem::TestCash, &MoneySystem::SetTestCash);
PLATFORM_REGISTER_COMPONENT(CoinSystem, CoinSystem::kFullName).Base(MoneySystem::kFullName);
PLATFORM_REGISTER_COMPONENT(KeySystem, KeySystem::kFullName).Base(MoneySystem::kFullName);

using Selvik::Shell::DataSave;

int MoneySystem::Clamp(std::int64_t value) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(value, lo, hi));
}

int MoneySystem::CurrentMoneyCount() const {
  const std::string key = GetDataKey();
  if (key.empty()) return 0;
  // Read wide: a stored value past the 32-bit range is clamped rather than dropped to 0.
  return Clamp(DataSave::Get<std::int64_t>(key, 0));
}

// The single place that writes the balance. An empty key has nowhere to save to, so the change is
// logged and dropped, matching the read side, which gives 0.
void MoneySystem::SetCurrentMoneyCount(std::int64_t value) {
  const std::string key = GetDataKey();
  if (key.empty()) {
    Platform::Log::Warning("[MoneySystem] " + Name() + " has no storage key: the balance change was dropped.");
    return;
  }
  DataSave::Set(key, Clamp(value));
}

void MoneySystem::AddInstant(int value) {
  // Widening one operand first keeps the sum exact: 2147483647 + 1 becomes 2147483648, which is
  // then clamped back to 2147483647.
  SetCurrentMoneyCount(std::int64_t{CurrentMoneyCount()} + value);
}

void MoneySystem::Spend(int value) { SetCurrentMoneyCount(std::int64_t{CurrentMoneyCount()} - value); }

void MoneySystem::AddInstantTest() { AddInstant(_testCash); }

void MoneySystem::AddPending(int value) { _pendingMoneyCount = Clamp(std::int64_t{_pendingMoneyCount} + value); }

void MoneySystem::MultiplyPending(int multiplier) {
  _pendingMoneyCount = Clamp(std::int64_t{_pendingMoneyCount} * multiplier);
}

void MoneySystem::CashInPending() {
  // The sum needs the pending amount, so it is cleared only after the write.
  SetCurrentMoneyCount(std::int64_t{CurrentMoneyCount()} + _pendingMoneyCount);
  _pendingMoneyCount = 0;
}

}  // namespace Parvenza::Money
