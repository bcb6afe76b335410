/*
 * Turns the stripe descriptions of a JSON resource into small textures and deals the resulting
 * sprites one at a time. Load is static and keeps nothing: its caller hands the list to the
 * constructor, and GetRand draws from that pool. A resource without a usable list gives an empty
 * pool, which GetRand answers with null.
 */
#include "game/flow/RandomFlags.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"
#include "platform/rendering/Texture2D.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(RandomFlags, RandomFlags::kFullName);

namespace {

float Channel(const Platform::JsonNode& colour, int index) {
  // Channels are fractions, not bytes: 0.5 stays 0.5, while 255 is cut to 1.
  return std::clamp(colour[index].AsFloat(), 0.0f, 1.0f);
}

}  // namespace

std::vector<RandomFlags::FlagPtr> RandomFlags::Load(const std::string& resourcePath) {
  std::vector<FlagPtr> flags;
  const Platform::JsonNode list = Platform::Resources::LoadJson(resourcePath)["flags"];
  if (!list.IsArray()) {
    Platform::Log::Error("[RandomFlags] \"" + resourcePath + "\" has no \"flags\" list: the opponents go without flags.");
    return flags;
  }
  for (const Platform::JsonNode& flag : list.Children()) {
    const Platform::JsonNode stripes = flag["stripes"];
    const int count = stripes.IsArray() ? stripes.Count() : 0;
    if (count == 0) {
      Platform::Log::Error("[RandomFlags] The flag \"" + flag["name"].Value() + "\" of \"" + resourcePath +
                           "\" has no stripes: skipped.");
      continue;
    }
    const bool vertical = flag["vertical"].AsBool();
    // Each stripe's colour read once, the pixels written in one go (not a lookup per pixel).
    std::vector<Platform::Color32> colours;
    colours.reserve(count);
    for (int i = 0; i < count; ++i) {
      const Platform::JsonNode colour = stripes[i];
      colours.push_back(Platform::Color32::From({Channel(colour, 0), Channel(colour, 1), Channel(colour, 2), 1}));
    }
    std::vector<Platform::Color32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    // Integer division shares the axis among the stripes and stays below count, so the index is in
    // range. With 3 vertical stripes, columns 0 to 15 take stripe 0, 16 to 31 stripe 1 and 32 to
    // 47 stripe 2. With 3 horizontal ones, y = 31 is the top row and gives 0, and y = 0 gives 31 *
    // 3 / 32 = 2.
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Rows count from the top, as the flag is read.
        const int stripe = vertical ? x * count / kWidth : (kHeight - 1 - y) * count / kHeight;
        pixels[static_cast<std::size_t>(y) * kWidth + x] = colours[stripe];
      }
    }
    auto texture = std::make_shared<Platform::Texture2D>(kWidth, kHeight);
    texture->SetPixels32(std::move(pixels));
    flags.push_back(Platform::Sprite::Create(texture, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}));
  }
  return flags;
}

RandomFlags::FlagPtr RandomFlags::GetRand() {
  if (_flags.empty()) return nullptr;
  // Kept between calls because it holds the progress of the round. The copy constructor takes only
  // the pool, so a copied component starts a round of its own.
  if (!_shuffler) _shuffler = std::make_unique<Selvik::Tools::Extensions::Shuffler<FlagPtr>>(_flags);
  return _shuffler->GetNext();
}

}  // namespace Parvenza
