/*
 * Checks that Singleton makes one instance even when several threads ask for it at once, and that
 * CustomField keeps its key and value.
 */
#include "core/tools/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/tools/CustomField.h"

namespace {

using Selvik::Tools::Class::CustomField;
using Selvik::Tools::Class::Singleton;

std::atomic<int> g_constructions{0};

class Registry : public Singleton<Registry> {
 public:
  Registry() { ++g_constructions; }
  int value = 0;
};

}  // namespace

TEST(Singleton, InstanceIsMadeOnFirstReadAndTheSameObjectAfterwards) {
  std::vector<Registry*> seen(4);
  std::vector<std::thread> readers;
  // Each thread writes only its own slot, so the vector needs no lock; the joins below must finish
  // before the slots are read.
  for (int i = 0; i < 4; ++i) readers.emplace_back([&seen, i] { seen[i] = &Registry::Instance(); });
  for (auto& reader : readers) reader.join();

  Registry::Instance().value = 7;
  for (Registry* instance : seen) EXPECT_EQ(instance, &Registry::Instance());
  EXPECT_EQ(Registry::Instance().value, 7);
  EXPECT_EQ(g_constructions.load(), 1);
}

TEST(CustomField, HoldsTheKeyAndValueGivenToItsConstructor) {
  CustomField<double> field("speed", 2.5);
  EXPECT_EQ(field.Key, "speed");
  EXPECT_EQ(field.Value, 2.5);
}
