/*
 * Reads lists of skin paths and turns them into loaded skins. Load returns the settings asset or,
 * failing that, a default-made catalogue, and Read fills the path lists and figure paths from
 * JSON. The two static helpers work on what the caller passes in: LoadItems resolves paths to
 * items, and CheckLists only logs warnings about such items and removes nothing.
 */
#include "game/skins/SkinCatalogue.h"

#include <map>
#include <set>
#include <utility>

#include "game/presentation/internal/SettingsReading.h"
#include "platform/Log.h"

namespace Parvenza::Skins {
namespace {

constexpr const char* kAsset = "SkinCatalogue";

// All or nothing: entries collect in a local vector that replaces the field only at the end, so
// one bad entry among ten leaves the field as it was instead of half filled. A missing key returns
// without an error line.
void ReadPaths(const Platform::JsonNode& json, const char* key, std::vector<std::string>& field) {
  if (!json.HasKey(key)) return;
  const Platform::JsonNode list = json[key];
  std::vector<std::string> paths;
  bool ok = list.IsArray();
  // The flag is part of the loop condition, so reading stops at the first entry that is empty or
  // not a text. An empty array passes.
  for (int i = 0; ok && i < list.Count(); ++i) {
    ok = list[i].IsString() && !list[i].Value().empty();
    if (ok) paths.push_back(list[i].Value());
  }
  if (!ok) {
    Platform::Log::Error(std::string("[") + kAsset + "] \"" + key +
                         "\" must be an array of skin resource paths; the list stays empty.");
    return;
  }
  field = std::move(paths);
}

}  // namespace

std::shared_ptr<SkinCatalogue> SkinCatalogue::Load() {
  auto catalogue = Platform::Resources::Load<SkinCatalogue>(kResourcePath);
  if (catalogue) return catalogue;
  Platform::Log::Error(std::string("[Skins] The catalogue \"") + kResourcePath +
                       "\" is missing or unreadable: the game has no skins.");
  // Callers get a usable object in either case: empty lists, with the default figure paths from
  // the class.
  return std::make_shared<SkinCatalogue>();
}

void SkinCatalogue::Read(const Platform::JsonNode& json) {
  ReadPaths(json, "coins", coins);
  ReadPaths(json, "rewarded", rewarded);
  ReadPaths(json, "chest", chest);
  ReadPaths(json, "trophee", trophee);
  SettingsReading::ReadText(json, kAsset, "keyFigure", keyFigure);
  SettingsReading::ReadText(json, kAsset, "tropheeFigure", tropheeFigure);
  SettingsReading::ReadText(json, kAsset, "chestFigure", chestFigure);
}

std::vector<SkinItemPtr> SkinCatalogue::LoadItems(const std::vector<std::string>& paths) {
  std::vector<SkinItemPtr> items;
  for (const std::string& path : paths) {
    if (SkinItemPtr item = Platform::Resources::Load<SkinItem>(path)) {
      items.push_back(std::move(item));
      continue;
    }
    Platform::Log::Error("[Skins] The catalogue lists \"" + path + "\", which is no readable skin: it is left out.");
  }
  return items;
}

void SkinCatalogue::CheckLists(const std::vector<SkinItemPtr>& coins, const std::vector<SkinItemPtr>& rewarded,
                               const std::vector<SkinItemPtr>& chest, const std::vector<SkinItemPtr>& trophee) {
  // Both sets live outside the loops, so repeats are found across lists too. The key is the pair:
  // CLUB 2 and BALL 2 can stand together, while a second CLUB 2 is reported.
  std::set<std::pair<SkinType, int>> named;
  std::set<SkinType> starting;
  const std::pair<const char*, const std::vector<SkinItemPtr>*> lists[] = {
      {"coins", &coins}, {"rewarded", &rewarded}, {"chest", &chest}, {"trophee", &trophee}};
  for (const auto& [name, list] : lists) {
    // Compares addresses, not contents, so two lists with equal items are still told apart.
    const bool tropheeList = list == &trophee;
    // Entries are dereferenced without a check, so the lists must hold no null pointers; LoadItems
    // adds none.
    for (const SkinItemPtr& skin : *list) {
      if (!named.insert({skin->skinType, skin->skinId}).second)
        Platform::Log::Warning("[Skins] " + skin->Describe() + " is listed twice (\"" + skin->ResourcePath() +
                               "\"): only the first is ever found.");
      // The two sides differ in just the wrong cases: a ball outside the trophee list (true,
      // false) or another type inside it (false, true).
      if ((skin->skinType == SkinType::BALL) != tropheeList)
        Platform::Log::Warning("[Skins] " + skin->Describe() + " in the " + name +
                               " list is never listed with its type: balls belong in the trophee list, "
                               "characters and clubs in the others.");
      if (skin->skinId == 0) starting.insert(skin->skinType);
    }
  }
  for (SkinType type : {SkinType::CHARACTER, SkinType::CLUB, SkinType::BALL})
    if (!starting.count(type))
      Platform::Log::Warning("[Skins] The catalogue has no " + SkinTypeName(type) +
                             " skin of id 0: a new player starts without one unlocked.");
}

}  // namespace Parvenza::Skins
