/*
 * Exercises a value holder that calls its handlers on each set: construction, reading through a
 * const reference, and the point at which the stored value changes relative to the handlers.
 */
#include "core/tools/ObservableProperty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Selvik::Tools::Class::ObservableProperty;
using ::testing::ElementsAre;
using ::testing::Pair;

}  // namespace

TEST(ObservableProperty, WithoutHandlersValuesAreStoredSilently) {
  ObservableProperty<int> empty;
  EXPECT_EQ(empty.Value(), 0);
  ObservableProperty<std::string> name("Ann");
  name.SetValue("Bob");
  EXPECT_EQ(name.Value(), "Bob");
  const std::string& read = name;
  EXPECT_EQ(read, "Bob");
}

TEST(ObservableProperty, HandlerGetsPreviousAndNewWhileTheValueStillReadsThePrevious) {
  ObservableProperty<int> coins(3);
  std::vector<std::pair<int, int>> changes;
  std::vector<int> readInside;
  coins.OnValueChanged.Add([&](const int& previous, const int& current) {
    changes.emplace_back(previous, current);
    readInside.push_back(coins.Value());
  });

  coins.SetValue(5);
  coins.SetValue(5);  // the same value notifies again
  // NotifyChange hands its two arguments to the handlers and stores neither, so the read inside
  // and the final value are both still 5.
  coins.NotifyChange(1, 2);

  EXPECT_THAT(changes, ElementsAre(Pair(3, 5), Pair(5, 5), Pair(1, 2)));
  EXPECT_THAT(readInside, ElementsAre(3, 5, 5));
  EXPECT_EQ(coins.Value(), 5);
}
