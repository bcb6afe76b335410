/*
 * Checks how the world cup's data is loaded and what the manager counts from it. Some tests point
 * the resource root at the shipped files and check that countries, flags, palettes and milestones
 * fit together; others write small faulty files and check what is kept and what is logged. Flags
 * are compared pixel by pixel with expected colours. The last tests give the manager countries or
 * milestones directly and check its answers against the stored unlock flags.
 */
#include <algorithm>
#include <set>

#include "game/presentation/FigureDescription.h"
#include "game/worldcup/FlagPainter.h"
#include "game/worldcup/WorldCupBiomes.h"
#include "game/worldcup/WorldCupContent.h"
#include "game/worldcup/WorldCupManager.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "tests/game/worldcup/WorldCupTest.h"

using namespace Parvenza::WorldCup;
using Platform::Color;
using Platform::LogLevel;

namespace {

// Sums the differences of red, green and blue and ignores alpha. With channels from 0 to 1 the
// result runs from 0 for equal colours to 3 for black against white, which is the scale of the
// thresholds below.
float Distance(Color a, Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The country must have its flag, as the pointer is followed without a check; callers that load a
// country check the country first.
Color Pixel(const WorldItem& country, int x, int y) { return country.worldFlag->Texture()->GetPixel(x, y); }

}  // namespace

TEST_F(WorldCupTest, ShippedCountriesHaveFlagsBiomesAndEnoughMilestones) {
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  const WorldCupContent content = WorldCupContent::Load();
  ASSERT_GE(content.countries.size(), 12u);
  EXPECT_EQ(content.countries.front()->worldId, 0) << "a new player starts on worldId 0";
  std::set<std::string> biomes;
  for (const auto& country : content.countries) {
    SCOPED_TRACE(country->worldName);
    ASSERT_NE(country->worldFlag, nullptr);
    // A missing material is caught here by name of the country, through the trace, before the
    // palettes are counted.
    for (const auto& material : country->materials) ASSERT_NE(material, nullptr);
    biomes.insert(country->biome);
  }
  // The set drops repeats, so this counts different biomes and not countries.
  EXPECT_EQ(biomes.size(), 4u) << "every palette is played";

  // Every trophy skin of the catalogue has a milestone, and they never go down.
  const Platform::JsonNode catalogue = Platform::Resources::LoadJson("Skins/SkinCatalogue");
  EXPECT_GE(static_cast<int>(content.tropheeMilestones.size()), catalogue["trophee"].Count());
  // Sorted order is also what makes back() below the highest milestone. With 12 countries, for
  // example, a last milestone of 13 could not be reached by winning them all.
  EXPECT_TRUE(std::is_sorted(content.tropheeMilestones.begin(), content.tropheeMilestones.end()));
  EXPECT_LE(content.tropheeMilestones.back(), static_cast<int>(content.countries.size()))
      << "the last trophy can be earned";
  // The text after the check is evaluated just when the check fails, and then there is at least
  // one error for front() to return.
  EXPECT_EQ(capture.Count(LogLevel::Error), 0) << capture.Texts(LogLevel::Error).front();
}

TEST_F(WorldCupTest, BiomePalettesDifferFromEachOtherAndFromTheCourseBiomes) {
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  auto biomes = Platform::Resources::Load<WorldCupBiomes>(WorldCupBiomes::kPath);
  ASSERT_NE(biomes, nullptr);
  ASSERT_EQ(biomes->Palettes().size(), 4u);

  // The course's own: water and sky of the chest and regular biomes, and the regular ground.
  const Platform::JsonNode course = Platform::Resources::LoadJson("Course/Materials")["materials"];
  auto courseColor = [&](const char* name) { return *Parvenza::ParseHexColor(course[name]["color"].Value()); };
  // Each row is in the order water, sky, turf, edge, and the checks below rely on the palettes
  // using the same order: index 1 is the sky and index 2 the turf. Both course rows share turf and
  // edge.
  const std::vector<std::vector<Color>> others = {
      {courseColor("waterRegular"), courseColor("skyRegular"), courseColor("turf"), courseColor("edge")},
      {courseColor("waterChest"), courseColor("skyChest"), courseColor("turf"), courseColor("edge")}};

  // Clearly different: the sky or the turf, which fill most of the picture, is far from the
  // other palette's, and the four colours together are.
  std::vector<std::vector<Color>> seen = others;
  for (const auto& [name, palette] : biomes->Palettes()) {
    SCOPED_TRACE(name);
    std::vector<Color> colors;
    for (const auto& material : palette) colors.push_back(material->GetColor());
    for (const auto& other : seen) {
      // One of the two large areas has to differ by more than 0.5. A sky 0.6 away with a turf 0.1
      // away passes here, but water and edge must then add more than 0.5 to get the total over
      // 1.2.
      EXPECT_GT(std::max(Distance(colors[1], other[1]), Distance(colors[2], other[2])), 0.5f);
      float total = 0;
      for (int i = 0; i < 4; ++i) total += Distance(colors[i], other[i]);
      EXPECT_GT(total, 1.2f);
    }
    // Added after its own comparison, so a palette is not compared with itself. The four palettes
    // meet 2, 3, 4 and 5 earlier rows, 14 comparisons in all, which covers each pair once.
    seen.push_back(colors);
  }
}

TEST_F(WorldCupTest, ContentLeavesOutBrokenCountriesDuplicatesAndBadMilestones) {
  // Of the four materials only "w" has a colour, which is the one checked further down. "Short"
  // names one material where four are needed, so that biome is refused.
  resources.Write("WorldCup/Biomes.json", R"({"materials": {"w": {"color": "#102030"}, "s": {}, "t": {}, "e": {}},
    "biomes": {"Only": ["w", "s", "t", "e"], "Short": ["w"]}})");
  // A is the one country to survive, in spite of its unknown biome. B repeats its worldId 3, C has
  // a negative id and D has no name.
  resources.Write("WorldCup/Countries/A.json", R"({"worldId": 3, "worldName": "A", "biome": "Nowhere"})");
  resources.Write("WorldCup/Countries/B.json", R"({"worldId": 3, "worldName": "B"})");
  resources.Write("WorldCup/Countries/C.json", R"({"worldId": -1, "worldName": "C"})");
  resources.Write("WorldCup/Countries/D.json", R"({"worldId": 1})");
  // The list also holds a file that does not exist, a path leading out of the folder and a number,
  // none of which may become a country. Of the milestones, 2.5, -1 and the text "3" are refused,
  // which leaves 0 and 4 in their order and three logged errors.
  resources.Write("WorldCup/WorldCup.json", R"({"countries": ["WorldCup/Countries/A", "WorldCup/Countries/B",
    "WorldCup/Countries/C", "WorldCup/Countries/D", "WorldCup/Countries/Missing", "../../etc/passwd", 7],
    "tropheeMilestones": [0, 2.5, -1, "3", 4]})");

  const WorldCupContent content = WorldCupContent::Load();
  ASSERT_EQ(content.countries.size(), 1u);
  const WorldItem& a = *content.countries[0];
  EXPECT_EQ(a.worldName, "A");
  // An unknown biome takes the file's first palette: the course is still recoloured.
  EXPECT_EQ(a.materials[0]->GetColor(), *Parvenza::ParseHexColor("#102030"));
  EXPECT_EQ(content.tropheeMilestones, (std::vector<int>{0, 4}));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"Short\" must name 4 materials"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "biome \"Nowhere\""));
  // The earlier country wins a clash of ids, so the order of the list decides which one is kept.
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "worldId 3 of an earlier country"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"worldId\" must be a whole number"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"worldName\" must be a non-empty text"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"WorldCup/Countries/Missing\" cannot be loaded"));
  EXPECT_EQ(capture.Count(LogLevel::Error, "trophy milestone"), 3);
}

TEST_F(WorldCupTest, MissingContentGivesAnEmptyWorldCup) {
  // No file has been written in this test, so loading has to return empty lists and log an error
  // instead of failing.
  const WorldCupContent content = WorldCupContent::Load();
  EXPECT_TRUE(content.countries.empty());
  EXPECT_TRUE(content.tropheeMilestones.empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "no country"));

  // With no countries at all, "any left" must be false, just as when all have been won.
  auto* cup = Platform::SceneObject::Create("WorldCup")->AddComponent<WorldCupManager>();
  EXPECT_EQ(cup->GetCupCount(), 0);
  EXPECT_FALSE(cup->IsAnyWorldLeft());
  EXPECT_FALSE(cup->IsOneWorldLeft());
}

TEST_F(WorldCupTest, FlagsAreDrawnFromTheirDescription) {
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  auto load = [](const char* name) { return Platform::Resources::Load<WorldItem>(std::string("WorldCup/Countries/") + name); };
  constexpr int W = FlagPainter::kWidth, H = FlagPainter::kHeight;
  struct Case {
    const char* country;
    int x, y;  // from the bottom-left
    const char* color;
  } cases[] = {
      {"France", 2, H / 2, "#0055A4"},      {"France", W - 2, H / 2, "#EF4135"},
      {"Germany", W / 2, H - 2, "#2B2B2B"}, {"Germany", W / 2, 2, "#FFCE00"},
      {"Spain", W / 2, H - 4, "#AA151B"},   {"Spain", W / 2, H * 2 / 3, "#F1BF00"},  // 1:2:1
      {"Japan", W / 2, H / 2, "#BC002D"},   {"Japan", 2, 2, "#F4F4F4"},
      {"Sweden", W * 3 / 8, 2, "#FECC00"},  {"Sweden", W - 2, H / 2, "#FECC00"}, {"Sweden", W - 2, 2, "#006AA7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    auto country = load(c.country);
    ASSERT_NE(country, nullptr);
    // The margin allows for rounding to 8 bits: one step is 1/255, about 0.004, so one step on all
    // three channels is about 0.012.
    EXPECT_LT(Distance(Pixel(*country, c.x, c.y), *Parvenza::ParseHexColor(c.color)), 0.02f);
  }
}

TEST_F(WorldCupTest, BadFlagDescriptionsGiveThePlaceholderAndAnError) {
  // In turn: no description, an empty colour list, a colour that is not in hex form, and a text
  // where an object is expected.
  for (const char* description : {R"(null)", R"({"colors": []})", R"({"colors": ["red"]})", R"("France")"}) {
    SCOPED_TRACE(description);
    // Clearing makes the error checked below belong to this row; otherwise the first row's message
    // would satisfy all of them.
    capture.Clear();
    auto sprite = FlagPainter::Paint(Platform::JsonNode::Parse(description), "Country X");
    ASSERT_NE(sprite, nullptr);
    // Points near two opposite corners share one colour on the placeholder.
    EXPECT_EQ(sprite->Texture()->GetPixel(1, 1), sprite->Texture()->GetPixel(FlagPainter::kWidth - 1, FlagPainter::kHeight - 1));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Country X: flag"));
  }
}

TEST_F(WorldCupTest, CountsReadTheWonFlagsAtEveryCall) {
  auto countries = Countries(3);
  auto* cup = Platform::SceneObject::Create("WorldCup")->AddComponent<WorldCupManager>();
  cup->SetWorldCups(countries);
  // "One left" means exactly one: with three countries it is true at two wins, and false again at
  // three, when "any left" turns false too.
  struct Case {
    std::vector<int> won;
    int count;
    bool anyLeft, oneLeft;
  } cases[] = {{{}, 0, true, false}, {{0}, 1, true, false}, {{0, 2}, 2, true, true}, {{0, 1, 2}, 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The store outlives a row, so the flags are cleared before this row's wins are set.
    for (const auto& country : countries) Selvik::Shell::DataSave::Clear(country->UnlockedKey());
    for (int i : c.won) countries[i]->SetIsUnlocked(true);
    EXPECT_EQ(cup->GetCupCount(), c.count);
    EXPECT_EQ(cup->IsAnyWorldLeft(), c.anyLeft);
    EXPECT_EQ(cup->IsOneWorldLeft(), c.oneLeft);
  }
  // The flags live in the store: a new run sees them, and a cleared one is seen at once.
  ForgetMemory();
  // All three countries are still won from the last row. After the memory is dropped the count has
  // to come from the store, and clearing the key of country 1 directly must bring it from 3 to 2
  // without any call that tells the manager.
  EXPECT_EQ(cup->GetCupCount(), 3);
  EXPECT_TRUE(Selvik::Shell::DataSave::Get<bool>("WORLD_1_UNLOCKED", false));
  Selvik::Shell::DataSave::Clear("WORLD_1_UNLOCKED");
  EXPECT_EQ(cup->GetCupCount(), 2);
  EXPECT_TRUE(cup->IsOneWorldLeft());
}

TEST_F(WorldCupTest, NextTropheeMilestoneIsTheFirstAboveTheCount) {
  auto* cup = Platform::SceneObject::Create("WorldCup")->AddComponent<WorldCupManager>();
  cup->SetLevelToUnlockTropheeSkin({1, 3, 5});
  EXPECT_EQ(cup->GetTropheeMilestones(), (std::vector<int>{1, 3, 5}));
  // The milestone has to be strictly above the count: a count of 3 gives 5, not 3. From 5 on
  // nothing is left and the answer is 0.
  for (auto [count, next] : {std::pair{0, 1}, {1, 3}, {3, 5}, {4, 5}, {5, 0}, {99, 0}}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(cup->GetNextTropheeMilestone(count), next);
  }
}
