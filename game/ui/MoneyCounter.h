// MoneyCounter: a counter of the shared look (an icon disc and large digits at the top of the
// screen) that shows a balance. The balance raises no event, so the digits are read once a frame
// and rewritten only when the number changed.
//
//   Parvenza::Ui::MoneyCounter::Build(header, "Coins", Look::Palette::kCoin, -1, coins);
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/UI.h"
#include "platform/rendering/Color.h"

namespace Parvenza::Money {
class MoneySystem;
}

namespace Parvenza::Ui {

class MoneyCounter : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.MoneyCounter";

  MoneyCounter() = default;
  MoneyCounter(Money::MoneySystem* balance, Platform::Text* digits) : _balance(balance), _digits(digits) {}
  MoneyCounter(const MoneyCounter&) = default;

  // A counter in `slot` (-1 left, 0 centre, 1 right) under `parent`, showing `balance`.
  static MoneyCounter* Build(Platform::SceneObject* parent, std::string name, Platform::Color iconColor, int slot,
                             Money::MoneySystem* balance);

  // Rewrites the digits when the balance differs from the number shown.
  void Refresh();

  void Start() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  Platform::Handle<Money::MoneySystem> _balance;
  Platform::Handle<Platform::Text> _digits;
  int _shown = -1;
};

}  // namespace Parvenza::Ui
