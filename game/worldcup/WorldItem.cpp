/*
 * Fills a country from its JSON and keeps its won state in the saved data. Read checks the
 * identity first, since a bad id or name throws, then takes the angles, flag and biome palette,
 * where a bad biome only falls back. The won state is never cached here: its key is built from
 * worldId at each call.
 */
#include "game/worldcup/WorldItem.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "backoffice/requests/DataSave.h"
#include "game/presentation/internal/SettingsReading.h"
#include "game/worldcup/FlagPainter.h"
#include "platform/Log.h"

namespace Parvenza::WorldCup {
namespace {

// Each slot gets a material of its own, so changing one leaves the others alone.
WorldCupBiomes::Palette PlainPalette() {
  WorldCupBiomes::Palette palette;
  for (auto& material : palette) material = std::make_shared<Platform::Material>("Lit");
  return palette;
}

}  // namespace

WorldItem::WorldItem(int id, std::string name, float yaw)
    : worldName(std::move(name)), worldId(id), y(yaw), materials(PlainPalette()) {}

void WorldItem::Read(const Platform::JsonNode& json) {
  const Platform::JsonNode id = json["worldId"];
  const double value = id.AsDouble();
  // The range is checked before the cast, as converting an out-of-range double to int is
  // undefined. 2.5 and NaN fail the floor comparison, infinity the upper bound.
  if (!id.IsNumber() || value != std::floor(value) || value < 0 || value > std::numeric_limits<int>::max())
    throw std::runtime_error("\"worldId\" must be a whole number from 0");
  worldId = static_cast<int>(value);
  if (!json["worldName"].IsString() || json["worldName"].Value().empty())
    throw std::runtime_error("\"worldName\" must be a non-empty text");
  worldName = json["worldName"].Value();

  const std::string context = "Country " + ResourcePath();
  SettingsReading::ReadFloat(json, context, "y", -360, 360, y);
  SettingsReading::ReadFloat(json, context, "latitude", -kMaxLatitude, kMaxLatitude, latitude);
  worldFlag = FlagPainter::Paint(json["flag"], context);
  ReadBiome(json, context);
}

void WorldItem::ReadBiome(const Platform::JsonNode& json, const std::string& context) {
  biome = json["biome"].IsString() ? json["biome"].Value() : "";
  auto biomes = Platform::Resources::Load<WorldCupBiomes>(WorldCupBiomes::kPath);
  if (biomes) {
    if (const auto* palette = biomes->Find(biome, context)) {
      materials = *palette;
      return;
    }
    // biome keeps the name that was asked for, even though materials now come from another
    // palette.
    if (!biomes->Palettes().empty()) {
      materials = biomes->Palettes().begin()->second;
      return;
    }
  }
  Platform::Log::Error("[WorldCup] " + context + ": no biome palette at all; its courses get plain materials.");
  materials = PlainPalette();
}

// Id 7 gives "WORLD_7_UNLOCKED", so renumbering a country detaches it from wins already saved.
std::string WorldItem::UnlockedKey() const { return "WORLD_" + std::to_string(worldId) + "_UNLOCKED"; }

bool WorldItem::IsUnlocked() const { return Selvik::Shell::DataSave::Get<bool>(UnlockedKey(), false); }

void WorldItem::SetIsUnlocked(bool unlocked) const { Selvik::Shell::DataSave::Set<bool>(UnlockedKey(), unlocked); }

}  // namespace Parvenza::WorldCup
