// SkinCatalogue: the catalogue as a designer fills it, a settings asset (resources
// "Skins/SkinCatalogue"): the four lists of skins by way of unlocking, each a list of SkinItem
// resource paths in the order the shop shows them, and the three victory objects' figures.
//
//   auto catalogue = Parvenza::Skins::SkinCatalogue::Load();       // the asset, or empty lists
//   SkinSystem::SkinList coins = SkinCatalogue::LoadItems(catalogue->coins);
//
// Keys: "coins", "rewarded", "chest", "trophee" (arrays of texts; balls belong in "trophee",
// characters and clubs in the three others); "keyFigure", "tropheeFigure", "chestFigure" (figure
// resource paths; defaults under Skins/Figures/Victory). A list that is not an array of texts
// stays empty, with an error line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/skins/SkinItem.h"
#include "platform/Resources.h"

namespace Parvenza::Skins {

class SkinCatalogue : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Skins/SkinCatalogue";

  static std::shared_ptr<SkinCatalogue> Load();
  void Read(const Platform::JsonNode& json) override;

  // The skins at those paths, in order. A path that names no readable skin is left out with an
  // error line naming it (the rest of the catalogue still works).
  static std::vector<SkinItemPtr> LoadItems(const std::vector<std::string>& paths);
  // Warnings for pairs that break the catalogue's rules: a (type, id) pair named twice (only the
  // first is ever found), a ball outside the trophy list or a character or club inside it (never
  // listed with its type), and a type without a starting skin of id 0.
  static void CheckLists(const std::vector<SkinItemPtr>& coins, const std::vector<SkinItemPtr>& rewarded,
                         const std::vector<SkinItemPtr>& chest, const std::vector<SkinItemPtr>& trophee);

  std::vector<std::string> coins;
  std::vector<std::string> rewarded;
  std::vector<std::string> chest;
  std::vector<std::string> trophee;
  std::string keyFigure = "Skins/Figures/Victory/Key";
  std::string tropheeFigure = "Skins/Figures/Victory/Trophee";
  std::string chestFigure = "Skins/Figures/Victory/Chest";
};

}  // namespace Parvenza::Skins
