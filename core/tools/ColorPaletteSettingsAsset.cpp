/*
 * Keeps entry names, a parallel list of materials and a set of saves, and paints the materials
 * from a save. Names and materials are matched by index, while a save is matched to the entries by
 * name, so its own order and extra names do not matter. Adding or removing an entry is passed on
 * to the saves. Read fills names, saves and the selected index from JSON without painting;
 * OnValidate levels the material slots, creates a save when there is none and applies the selected
 * one.
 */
#include "core/tools/ColorPaletteSettingsAsset.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Log.h"

namespace Selvik::Tools::Extensions {

using Platform::Color;
using Platform::MaterialPtr;
using Save = ColorPaletteSettingsAsset::ColorPaletteSave;

namespace {

// The first index of the name, or -1.
int IndexOf(const std::vector<std::string>& names, std::string_view name) {
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

Color ReadColor(const Platform::JsonNode& json) {
  Color color = Color::White();
  auto channel = [&](const char* key, float& value) {
    if (json[key].IsNumber()) value = json[key].AsFloat();
  };
  channel("r", color.r);
  channel("g", color.g);
  channel("b", color.b);
  channel("a", color.a);
  return color;
}

std::vector<std::string> ReadNames(const Platform::JsonNode& json) {
  std::vector<std::string> names;
  for (const Platform::JsonNode& name : json.AsArray().Children())
    if (name.IsString()) names.push_back(name.Value());
  return names;
}

}  // namespace

// ---- ColorPaletteSave ----

Save::ColorPaletteSave(std::string saveName, Color color, const std::vector<std::string>& names)
    : name(std::move(saveName)) {
  // Going through AddMaterial drops repeated names: {"Grass", "Grass"} yields one entry.
  for (const std::string& materialName : names) AddMaterial(materialName, color);
}

bool Save::AddMaterial(const std::string& materialName, Color color) {
  if (IndexOf(materialNames, materialName) >= 0) return false;
  materialNames.push_back(materialName);
  materialColors.push_back(color);
  return true;
}

bool Save::RemoveMaterial(std::string_view materialName) {
  const int index = IndexOf(materialNames, materialName);
  if (index < 0) return false;
  materialNames.erase(materialNames.begin() + index);
  // The colours may be fewer than the names in a hand-edited asset.
  if (index < static_cast<int>(materialColors.size())) materialColors.erase(materialColors.begin() + index);
  return true;
}

Color Save::ColorOf(std::string_view materialName) const {
  const int index = IndexOf(materialNames, materialName);
  if (index < 0 || index >= static_cast<int>(materialColors.size())) return Color::White();
  return materialColors[index];
}

Save Save::Clone(std::string newName) const {
  Save copy = *this;
  copy.name = std::move(newName);
  return copy;
}

// ---- ColorPaletteSettingsAsset ----

bool ColorPaletteSettingsAsset::AddMaterial(const std::string& name, MaterialPtr material) {
  if (IndexOf(materialNames, name) >= 0) return false;
  // With 3 names and 1 material the list first grows to 3, so the new material lands at index 3
  // beside its name, not at index 1.
  materials.resize(materialNames.size());  // one slot per name before appending
  materialNames.push_back(name);
  materials.push_back(std::move(material));
  // A save that already lists the name keeps its own colour for it.
  for (Save& save : saves) save.AddMaterial(name, Color::White());
  return true;
}

bool ColorPaletteSettingsAsset::RemoveMaterial(std::string_view name) {
  const int index = IndexOf(materialNames, name);
  if (index < 0) return false;
  if (index < static_cast<int>(materials.size())) materials.erase(materials.begin() + index);
  for (Save& save : saves) save.RemoveMaterial(name);
  // The name goes last because the view may point into this very string, which the saves still
  // have to compare against.
  materialNames.erase(materialNames.begin() + index);
  return true;
}

bool ColorPaletteSettingsAsset::ApplySave(const Save& save) {
  for (std::size_t i = 0; i < materialNames.size(); ++i) {
    const std::string& name = materialNames[i];
    // Materials can be fewer than names, since both lists are public; a missing slot counts as
    // null.
    const MaterialPtr& material = i < materials.size() ? materials[i] : nullptr;
    if (!material) {
      Platform::Log::Warning("Color Palette: Material `" + name + "` is null, can't apply color.");
      continue;
    }
    material->SetColor(save.ColorOf(name));
  }
  return true;
}

bool ColorPaletteSettingsAsset::ApplySave(int index) {
  if (!IsSaveIndex(index)) {
    Platform::Log::Error(fmt::format("Color Palette: there is no save {} (the palette has {}); nothing is applied.",
                                     index, saves.size()));
    return false;
  }
  ApplySave(saves[index]);
  // The overload taking a save leaves selectedSave alone, so the selection is recorded here.
  selectedSave = index;
  return true;
}

bool ColorPaletteSettingsAsset::ApplySave(std::string_view name) {
  for (const Save& save : saves)
    if (save.name == name) return ApplySave(save);
  return false;
}

bool ColorPaletteSettingsAsset::ApplyCurrentSave() { return ApplySave(selectedSave); }

void ColorPaletteSettingsAsset::CreateSave(std::string name, Color color,
                                           const std::optional<std::vector<std::string>>& names) {
  saves.emplace_back(std::move(name), color, names ? *names : materialNames);
}

void ColorPaletteSettingsAsset::DuplicateCurrentSave(std::string name) {
  if (!IsSaveIndex(selectedSave)) {
    Platform::Log::Error(fmt::format("Color Palette: no save {} to duplicate as '{}'.", selectedSave, name));
    return;
  }
  // Clone returns a finished copy before the vector grows, so a reallocation cannot pull the
  // source away from under it.
  saves.push_back(saves[selectedSave].Clone(std::move(name)));
  selectedSave = static_cast<int>(saves.size()) - 1;
}

void ColorPaletteSettingsAsset::DeleteCurrentSave() {
  if (!IsSaveIndex(selectedSave)) {
    Platform::Log::Error(fmt::format("Color Palette: no save {} to delete.", selectedSave));
    return;
  }
  saves.erase(saves.begin() + selectedSave);
  // Nothing is repainted here. After the last save goes, 0 names no save until another is added,
  // as GetCurrentSave does through OnValidate.
  selectedSave = 0;
}

MaterialPtr ColorPaletteSettingsAsset::GetMaterial(std::string_view name) const {
  return GetMaterial(IndexOf(materialNames, name));
}

MaterialPtr ColorPaletteSettingsAsset::GetMaterial(int index) const {
  if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
  return materials[index];
}

Save* ColorPaletteSettingsAsset::GetCurrentSave() {
  // Validation adds a save here and paints with it when selectedSave is 0; a selectedSave of 3
  // stays 3 and fails the check below.
  if (saves.empty()) OnValidate();
  if (!IsSaveIndex(selectedSave)) {
    Platform::Log::Error(fmt::format("Color Palette: the selected save {} is none of the {} saves.", selectedSave,
                                     saves.size()));
    return nullptr;
  }
  // The pointer goes into the vector, so adding or removing saves can leave it dangling.
  return &saves[selectedSave];
}

void ColorPaletteSettingsAsset::OnValidate() {
  materials.resize(materialNames.size());
  if (saves.empty()) CreateSave(kWhiteSaveName, Color::White(), materialNames);
  // Tested here rather than through ApplyCurrentSave, which would log an error for a bad index.
  if (IsSaveIndex(selectedSave)) ApplySave(saves[selectedSave]);
}

void ColorPaletteSettingsAsset::Read(const Platform::JsonNode& json) {
  // Taken without a range check, as the saves are read later; the methods that use the index test
  // it with IsSaveIndex.
  if (json["selectedSave"].IsNumber()) selectedSave = json["selectedSave"].AsInt();
  if (json["materialNames"].IsArray()) materialNames = ReadNames(json["materialNames"]);
  materials.resize(materialNames.size());
  // Without a saves array the present saves stay; an empty array clears them.
  if (!json["saves"].IsArray()) return;
  saves.clear();
  for (const Platform::JsonNode& item : json["saves"].AsArray().Children()) {
    if (!item.IsObject()) continue;
    Save save;
    save.name = item["name"].Value();
    save.materialNames = ReadNames(item["materialNames"]);
    for (const Platform::JsonNode& color : item["materialColors"].AsArray().Children())
      save.materialColors.push_back(ReadColor(color));
    saves.push_back(std::move(save));
  }
}

}  // namespace Selvik::Tools::Extensions
