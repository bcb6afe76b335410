// KeySystem: the persisted key balance. The chest room counts its keys on its own (three per
// visit), so this balance is for controls of the scene.
//
//   keys->AddInstant(1);
//   bool open = keys->CanSpend(1);
#pragma once

#include "game/economy/MoneySystem.h"

namespace Parvenza::Money {

class KeySystem : public MoneySystem {
 public:
  static constexpr const char* kFullName = "Parvenza.Money.KeySystem";
  static constexpr const char* kDataKey = "CURRENT_KEY_COUNT";

 protected:
  std::string GetDataKey() const override { return kDataKey; }
};

}  // namespace Parvenza::Money
