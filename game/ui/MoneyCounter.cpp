/*
 * Polls a balance and copies it into a text through two handles. Build hangs the component on the
 * root of the counter the shared look made, and both Start and Update go through Refresh.
 */
#include "game/ui/MoneyCounter.h"

#include <string>

#include "game/economy/MoneySystem.h"
#include "game/ui/Look.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(MoneyCounter, MoneyCounter::kFullName);

MoneyCounter* MoneyCounter::Build(Platform::SceneObject* parent, std::string name, Platform::Color iconColor, int slot,
                                  Money::MoneySystem* balance) {
  Look::CounterView view = Look::Counter(parent, std::move(name), iconColor, slot);
  return view.root->AddComponent<MoneyCounter>(balance, view.digits);
}

void MoneyCounter::Refresh() {
  Platform::Text* digits = _digits.Get();
  const Money::MoneySystem* balance = _balance.Get();
  // With either handle empty, _shown stays as it was, so the number is still written once both
  // resolve.
  if (!digits || !balance) return;
  const int count = balance->CurrentMoneyCount();
  // _shown starts at -1, so a balance of 0 is written on the first pass too.
  if (count == _shown) return;
  _shown = count;
  digits->SetText(std::to_string(count));
}

}  // namespace Parvenza::Ui
