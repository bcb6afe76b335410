// RandomNames: the opponents' name pool. Names are dealt at random without repeats until the
// list is used up, then the next round begins (the last name of a round sits out the next one).
//
//   auto* names = object->AddComponent<Parvenza::RandomNames>(Parvenza::RandomNames::Load());
//   label->SetText(names->GetRand());
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/tools/Shuffler.h"
#include "platform/Component.h"

namespace Parvenza {

class RandomNames : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.RandomNames";
  static constexpr const char* kResourcePath = "Names/RandomNames";

  RandomNames() = default;
  explicit RandomNames(std::vector<std::string> names) : _names(std::move(names)) {}
  RandomNames(const RandomNames& other) : Component(other), _names(other._names) {}

  // The names of the resource; an error line and none when it is missing or malformed.
  static std::vector<std::string> Load(const std::string& resourcePath = kResourcePath);

  // The next name; empty when the pool has none.
  std::string GetRand();

 private:
  std::vector<std::string> _names;
  std::unique_ptr<Selvik::Tools::Extensions::Shuffler<std::string>> _shuffler;
};

}  // namespace Parvenza
