// ObservableProperty<T>: a value that tells its handlers when it is set. The handlers run
// before the new value is stored, so inside them Value() still reads the previous value;
// setting the same value again notifies again.
//
//   ObservableProperty<int> coins(3);
//   coins.OnValueChanged.Add([&](const int& previous, const int& current) { Animate(previous, current); });
//   coins.SetValue(5);   // handlers get (3, 5) while coins.Value() is still 3
//
// Not synchronised: set and read it on one thread.
#pragma once

#include <utility>

#include "platform/Event.h"

namespace Selvik::Tools::Class {

template <class T>
class ObservableProperty {
 public:
  // The handler type: (previous, current).
  using OnChange = Platform::Event<const T&, const T&>;

  ObservableProperty() = default;
  // The initial value, stored without a notification.
  explicit ObservableProperty(T value) : value(std::move(value)) {}
  ObservableProperty(const ObservableProperty&) = delete;
  ObservableProperty& operator=(const ObservableProperty&) = delete;

  const T& Value() const { return value; }
  void SetValue(T newValue) {
    if (OnValueChanged.Count() > 0) OnValueChanged.Invoke(value, newValue);
    value = std::move(newValue);
  }

  void NotifyChange(const T& previous, const T& current) { OnValueChanged.Invoke(previous, current); }

  operator const T&() const { return value; }

  OnChange OnValueChanged;

 private:
  T value{};
};

}  // namespace Selvik::Tools::Class
