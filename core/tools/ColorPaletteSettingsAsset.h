// ColorPaletteSettingsAsset: named colour palettes for designers. The palette's entries are
// materials by name; a save holds a colour per entry name, and applying a save paints each
// entry's material in its colour (a course's ground, water and sky switch biome together).
//
//   auto palette = Platform::Resources::Load<ColorPaletteSettingsAsset>("Palettes/Course");
//   palette->AddMaterial("Grass", grassMaterial);        // every save gets "Grass" in white
//   palette->CreateSave("Desert", Platform::Color{0.9f, 0.8f, 0.5f, 1});
//   palette->ApplySave("Desert");                         // grassMaterial turns sand-coloured
//
// Saves, entry names and the selected save come from the asset's JSON; materials are set in
// code (the scene's own), by the same index as their names. Bad indices and names are refused
// with an error line (or answer nothing) and change nothing. Main-thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Resources.h"
#include "platform/rendering/Color.h"
#include "platform/scene3d/Material.h"

namespace Selvik::Tools::Extensions {

class ColorPaletteSettingsAsset : public Platform::SettingsAsset {
 public:
  // One palette: a colour for each entry name, by the same index.
  class ColorPaletteSave {
   public:
    ColorPaletteSave() = default;
    // Each of the names, in the colour.
    ColorPaletteSave(std::string name, Platform::Color color, const std::vector<std::string>& names);

    std::string name;
    std::vector<std::string> materialNames;
    std::vector<Platform::Color> materialColors;

    // Appends the name in the colour when it is new (true); false when already there.
    bool AddMaterial(const std::string& materialName, Platform::Color color = Platform::Color::White());
    // Removes the name and its colour (true); false when it is not there.
    bool RemoveMaterial(std::string_view materialName);
    // The save's colour for the name; white when the save lacks it.
    Platform::Color ColorOf(std::string_view materialName) const;
    // A copy under another name.
    ColorPaletteSave Clone(std::string newName) const;
  };

  static constexpr const char* kWhiteSaveName = "White";

  // The index of the save applied last.
  int selectedSave = 0;
  std::vector<std::string> materialNames;
  // The material of each entry (same index as materialNames); nullptr where none is set.
  std::vector<Platform::MaterialPtr> materials;
  std::vector<ColorPaletteSave> saves;

  // Appends the entry (false when the name is listed already) and adds it in white to every save.
  bool AddMaterial(const std::string& name, Platform::MaterialPtr material = nullptr);
  // Removes the entry and its material, and the name from every save; false when not listed.
  bool RemoveMaterial(std::string_view name);

  // Paints each entry's material in the save's colour for its name (white when the save lacks
  // it); an entry without material is skipped with a warning. True.
  bool ApplySave(const ColorPaletteSave& save);
  // Applies the save at the index and selects it; false, with an error line, for an index
  // that holds no save.
  bool ApplySave(int index);
  // Applies the first save of that exact name (true); false when none has it.
  bool ApplySave(std::string_view name);
  bool ApplySave(const char* name) { return ApplySave(std::string_view(name ? name : "")); }
  // ApplySave(selectedSave).
  bool ApplyCurrentSave();

  // Appends a save holding each of the names (every entry name when none) in the colour.
  void CreateSave(std::string name, Platform::Color color = Platform::Color::White(),
                  const std::optional<std::vector<std::string>>& names = std::nullopt);
  // Appends a copy of the selected save under the name and selects it; nothing (an error
  // line) without a selected save.
  void DuplicateCurrentSave(std::string name);
  // Removes the selected save and selects the first; nothing (an error line) without one.
  void DeleteCurrentSave();

  const std::vector<ColorPaletteSave>& GetSaves() const { return saves; }
  const std::vector<std::string>& GetMaterialNames() const { return materialNames; }
  const std::vector<Platform::MaterialPtr>& GetMaterials() const { return materials; }
  // The material of the entry (its first index) or at the index; nullptr when none.
  Platform::MaterialPtr GetMaterial(std::string_view name) const;
  Platform::MaterialPtr GetMaterial(int index) const;

  // The selected save, first validating when there is none (which creates the "White" save);
  // nullptr, with an error line, when selectedSave still names no save.
  ColorPaletteSave* GetCurrentSave();

  // The editor's check: one material slot per entry name, a "White" save of every entry when
  // there is no save, then the selected save applied when it exists.
  void OnValidate();

  // {"selectedSave": 0, "materialNames": ["Grass"], "saves": [{"name": "Desert",
  //  "materialNames": ["Grass"], "materialColors": [{"r": 0.9, "g": 0.8, "b": 0.5, "a": 1}]}]}
  // Members that are missing or of another kind keep their defaults; a colour's missing
  // channels read as white's.
  void Read(const Platform::JsonNode& json) override;

 private:
  bool IsSaveIndex(int index) const { return index >= 0 && index < static_cast<int>(saves.size()); }
};

}  // namespace Selvik::Tools::Extensions
