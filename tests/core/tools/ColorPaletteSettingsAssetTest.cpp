/*
 * Checks a palette that pairs material names with materials and keeps named saves, each a list of
 * colours for those names. Applying a save, by index or by name, selects it and paints the
 * palette's materials. Adding or removing a palette entry changes every save as well, so names and
 * colours have to stay in step. The remaining tests cover duplicating and deleting the selected
 * save, refused indices, and reading the asset from JSON.
 */
#include "core/tools/ColorPaletteSettingsAsset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/JsonNode.h"
#include "platform/Log.h"

namespace {

using Platform::Color;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Material;
using Selvik::Tools::Extensions::ColorPaletteSettingsAsset;
using Save = ColorPaletteSettingsAsset::ColorPaletteSave;
using Names = std::vector<std::string>;

constexpr Color kSand{0.9f, 0.8f, 0.5f, 1};
constexpr Color kNight{0.1f, 0.1f, 0.3f, 1};

// A palette of grass and water, each with its material.
class ColorPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    palette.AddMaterial("Grass", grass);
    palette.AddMaterial("Water", water);
  }
  ColorPaletteSettingsAsset palette;
  // The palette and the test share these materials, so a test sees the painting directly. Green
  // and blue differ from white and from both constants above, which makes any repaint visible.
  std::shared_ptr<Material> grass = std::make_shared<Material>("Lit", Color::Green());
  std::shared_ptr<Material> water = std::make_shared<Material>("Lit", Color::Blue());
};

TEST_F(ColorPaletteTest, ASavePaintsEachEntryAndWhiteWhereItLacksTheName) {
  palette.CreateSave("Desert", kSand);
  palette.CreateSave("Night", kNight, Names{"Water"});  // no grass colour
  EXPECT_TRUE(palette.ApplySave("Desert"));
  EXPECT_EQ(grass->GetColor(), kSand);
  EXPECT_EQ(water->GetColor(), kSand);
  // Index 1 is Night, which names only Water. Grass must turn white and not keep the sand colour
  // from the save applied before.
  EXPECT_TRUE(palette.ApplySave(1));
  EXPECT_EQ(palette.selectedSave, 1);
  EXPECT_EQ(grass->GetColor(), Color::White());
  EXPECT_EQ(water->GetColor(), kNight);
  EXPECT_FALSE(palette.ApplySave("Nowhere"));
  // The failed lookup by name leaves the earlier selection in place.
  EXPECT_EQ(palette.GetCurrentSave()->name, "Night");
}

TEST_F(ColorPaletteTest, EntriesComeAndGoInEverySave) {
  palette.CreateSave("Desert", kSand);
  palette.CreateSave("Night", kNight);
  EXPECT_FALSE(palette.AddMaterial("Grass"));  // listed already
  EXPECT_TRUE(palette.AddMaterial("Sky"));     // without material
  for (const Save& save : palette.GetSaves()) {
    SCOPED_TRACE(save.name);
    EXPECT_EQ(save.materialNames, (Names{"Grass", "Water", "Sky"}));
    EXPECT_EQ(save.ColorOf("Sky"), Color::White());
  }
  EXPECT_TRUE(palette.RemoveMaterial("Grass"));
  EXPECT_FALSE(palette.RemoveMaterial("Grass"));
  EXPECT_EQ(palette.GetMaterialNames(), (Names{"Water", "Sky"}));
  // Materials move up with their names: Water goes from index 1 to 0 and Sky from 2 to 1. Index 1
  // therefore gives null because Sky has no material, while 7 is simply out of range.
  EXPECT_EQ(palette.GetMaterial("Water"), water);
  EXPECT_EQ(palette.GetMaterial(1), nullptr);
  EXPECT_EQ(palette.GetMaterial("Grass"), nullptr);
  EXPECT_EQ(palette.GetMaterial(7), nullptr);
  EXPECT_EQ(palette.GetSaves()[1].materialNames, (Names{"Water", "Sky"}));
  // The colour is removed at the index of its name: Night held kNight, kNight and white, and loses
  // the first.
  EXPECT_EQ(palette.GetSaves()[1].materialColors, (std::vector<Color>{kNight, Color::White()}));

  // An entry without material is skipped with a warning; the others are painted.
  LogCapture capture;
  // An entry that is skipped does not make the whole call fail.
  EXPECT_TRUE(palette.ApplySave(0));
  EXPECT_EQ(water->GetColor(), kSand);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Color Palette: Material `Sky` is null, can't apply color."));
}

TEST_F(ColorPaletteTest, CurrentSavesAreDuplicatedAndDeleted) {
  palette.CreateSave("Desert", kSand);
  palette.DuplicateCurrentSave("Desert copy");
  // The copy goes to the end of the list and becomes the selected save.
  EXPECT_EQ(palette.selectedSave, 1);
  ASSERT_EQ(palette.GetSaves().size(), 2u);
  EXPECT_EQ(palette.GetSaves()[1].materialColors, palette.GetSaves()[0].materialColors);
  palette.saves[1].materialColors[0] = kNight;  // the copy has lists of its own
  EXPECT_EQ(palette.GetSaves()[0].ColorOf("Grass"), kSand);
  palette.DeleteCurrentSave();
  // Deleting the last save in the list moves the selection back to one that exists.
  EXPECT_EQ(palette.selectedSave, 0);
  EXPECT_EQ(palette.GetSaves().size(), 1u);
  EXPECT_TRUE(palette.ApplyCurrentSave());
  EXPECT_EQ(grass->GetColor(), kSand);
}

TEST_F(ColorPaletteTest, WithoutSavesTheWhiteSaveIsMade) {
  palette.selectedSave = 0;
  // With no saves and index 0 selected, this getter changes the palette: it adds a white save
  // covering all entries and paints the materials.
  Save* current = palette.GetCurrentSave();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->name, "White");
  EXPECT_EQ(current->materialNames, (Names{"Grass", "Water"}));
  EXPECT_EQ(grass->GetColor(), Color::White());  // validation applies it
}

TEST_F(ColorPaletteTest, IndicesThatHoldNoSaveAreRefusedAndChangeNothing) {
  LogCapture capture;
  EXPECT_FALSE(palette.ApplySave(0));
  EXPECT_FALSE(palette.ApplyCurrentSave());
  palette.DuplicateCurrentSave("copy");
  palette.DeleteCurrentSave();
  EXPECT_TRUE(palette.GetSaves().empty());
  palette.CreateSave("Desert", kSand);
  // Index 4 lies beyond the single save. The refused calls below neither clamp it nor fall back to
  // the save that exists.
  palette.selectedSave = 4;
  EXPECT_FALSE(palette.ApplySave(-1));
  EXPECT_EQ(palette.GetCurrentSave(), nullptr);
  palette.DeleteCurrentSave();
  EXPECT_EQ(palette.GetSaves().size(), 1u);
  EXPECT_EQ(palette.selectedSave, 4);
  EXPECT_EQ(grass->GetColor(), Color::Green());
  // Seven calls are refused, four before Desert is created and three after it.
  EXPECT_EQ(capture.Count(LogLevel::Error), 7);
}

TEST(ColorPaletteSave, NamesAreHeldOnceWithTheirColours) {
  // The repeated name is dropped along with its colour, which keeps both lists the same length.
  Save save("Autumn", kSand, Names{"Leaves", "Trunk", "Leaves"});
  EXPECT_EQ(save.materialNames, (Names{"Leaves", "Trunk"}));
  EXPECT_FALSE(save.AddMaterial("Trunk", kNight));
  EXPECT_TRUE(save.AddMaterial("Sky"));
  EXPECT_EQ(save.ColorOf("Sky"), Color::White());
  EXPECT_TRUE(save.RemoveMaterial("Leaves"));
  EXPECT_FALSE(save.RemoveMaterial("Leaves"));
  // Trunk still has kSand, so the refused AddMaterial above did not overwrite its colour with
  // kNight.
  EXPECT_EQ(save.materialColors, (std::vector<Color>{kSand, Color::White()}));
  const Save clone = save.Clone("Winter");
  EXPECT_EQ(clone.name, "Winter");
  EXPECT_EQ(clone.materialNames, save.materialNames);
}

TEST(ColorPaletteSettingsAsset, SavesAndNamesAreReadFromTheAssetJson) {
  ColorPaletteSettingsAsset palette;
  // Entries of the wrong kind, the 3 among the names and the string among the saves, are skipped
  // without failing the read. A colour without alpha gets 1.
  palette.Read(Platform::JsonNode::Parse(R"({
    "selectedSave": 1, "materialNames": ["Grass", 3, "Water"],
    "saves": [{"name": "Desert", "materialNames": ["Grass"], "materialColors": [{"r": 0.5, "g": 0.25, "b": 0}]},
              {"name": "Short", "materialNames": ["Grass", "Water"], "materialColors": []},
              "not a save"]})"));
  EXPECT_EQ(palette.selectedSave, 1);
  EXPECT_EQ(palette.materialNames, (Names{"Grass", "Water"}));
  // The JSON holds no materials, but the list gets one place per name so that indices match.
  EXPECT_EQ(palette.materials.size(), 2u);
  ASSERT_EQ(palette.saves.size(), 2u);
  EXPECT_EQ(palette.saves[0].ColorOf("Grass"), (Color{0.5f, 0.25f, 0, 1}));
  // Names without colours read as white.
  EXPECT_EQ(palette.saves[1].ColorOf("Water"), Color::White());
  palette.materials[1] = std::make_shared<Material>();
  // Red first, so that the white painted by the selected save, Short, shows as a change.
  palette.materials[1]->SetColor(Color::Red());
  LogCapture capture;  // Grass has no material yet
  EXPECT_TRUE(palette.ApplyCurrentSave());
  EXPECT_EQ(palette.materials[1]->GetColor(), Color::White());
}

}  // namespace
