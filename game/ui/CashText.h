// CashText: the compact amount text of the game's counters: thousands as "k" with the fraction's
// significant digits (1000 -> 1k, 1500 -> 1.5k, 1234 -> 1.234k), smaller amounts as they are.
//
//   label->SetText(Parvenza::Ui::LazyFormattedCashString(coins));
#pragma once

#include <string>

namespace Parvenza::Ui {

std::string LazyFormattedCashString(int value);

}  // namespace Parvenza::Ui
