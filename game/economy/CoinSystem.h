// CoinSystem: the coin balance, earned in the chest room and spent in the shop.
//
//   coins->AddInstant(reward);
//   int shown = coins->CurrentMoneyCount();
#pragma once

#include "game/economy/MoneySystem.h"

namespace Parvenza::Money {

class CoinSystem : public MoneySystem {
 public:
  static constexpr const char* kFullName = "Parvenza.Money.CoinSystem";
  static constexpr const char* kDataKey = "CURRENT_COIN_COUNT";

 protected:
  std::string GetDataKey() const override { return kDataKey; }
};

}  // namespace Parvenza::Money
