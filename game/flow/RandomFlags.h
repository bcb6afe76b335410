// RandomFlags: the opponents' flag pool, dealt as RandomNames deals names. The flags are drawn
// at load from stripes described in the resource, so they need no image files.
//
//   auto* flags = object->AddComponent<Parvenza::RandomFlags>(Parvenza::RandomFlags::Load());
//   character->SetCharacterFlag(flags->GetRand());
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/tools/Shuffler.h"
#include "platform/Component.h"
#include "platform/rendering/Sprite.h"

namespace Parvenza {

class RandomFlags : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.RandomFlags";
  static constexpr const char* kResourcePath = "Names/RandomFlags";
  // Pixels of a drawn flag: 3:2, sharp enough for a name label.
  static constexpr int kWidth = 48;
  static constexpr int kHeight = 32;

  using FlagPtr = std::shared_ptr<Platform::Sprite>;

  RandomFlags() = default;
  explicit RandomFlags(std::vector<FlagPtr> flags) : _flags(std::move(flags)) {}
  RandomFlags(const RandomFlags& other) : Component(other), _flags(other._flags) {}

  // The flags of the resource; a flag without stripes is skipped with an error line.
  static std::vector<FlagPtr> Load(const std::string& resourcePath = kResourcePath);

  // The next flag; null when the pool has none.
  FlagPtr GetRand();

 private:
  std::vector<FlagPtr> _flags;
  std::unique_ptr<Selvik::Tools::Extensions::Shuffler<FlagPtr>> _shuffler;
};

}  // namespace Parvenza
