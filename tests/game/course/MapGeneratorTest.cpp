// The course generator on small hand-made templates: chunk count, order and placement, one hole
// per chunk with the special one last, level-dependent obstacles on middle chunks only, the big
// reward, the biome, revival and clean-up, and the same course for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/course/MapGenerator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "tests/support/EngineFixture.h"

using namespace Parvenza::Map;
using Parvenza::GameMode;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// Builds a MapGenerator in code from tiny templates with known positions and names, so that a
// course can be checked by exact coordinates and object names. SetUp seeds the random source,
// fills the generator's fields and calls Init; the tests then adjust a field and build through
// Race, which cleans up the previous course first. Obstacles, ObstacleCount and Describe read the
// result back from the children of each chunk's hole. As the big reward also becomes a child of
// the last hole, obstacles are counted before SetBigReward is called.
class MapGeneratorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Random::Seed(1234);
    generator = SceneObject::Create("MapGenerator")->AddComponent<MapGenerator>();
    // Each template ends 10 m further along z, so with the generator at the origin chunk i starts
    // at z = 10 * i.
    for (const char* name : {"A", "B", "C", "D"})
      generator->_chunkTemplates.push_back(MakeChunk(name, 3, {0, 0, 10}));
    generator->_holeTemplate = MakeHole("Hole");
    generator->_lastHoleTemplate = MakeHole("LastHole");
    for (const char* name : {"Obstacle1", "Obstacle2", "Obstacle3", "Obstacle4"})
      generator->_obstacleTemplates.push_back(SceneObject::CreateTemplate(name));
    // Equal ends fix the count at five: indices 0 to 4, with 1 to 3 as the middle chunks. Tests
    // that use other counts set their own range.
    generator->_chunkCountRange = {5, 5};
    // Water and sky are indexed by biome (regular or chest), the ground materials by renderer
    // slot, so two of each cover both uses.
    for (int i = 0; i < 2; ++i) {
      generator->_waterMats.push_back(std::make_shared<Platform::Material>("Water"));
      generator->_skyboxes.push_back(std::make_shared<Platform::Material>("Skybox"));
      generator->_groundsMaterials.push_back(std::make_shared<Platform::Material>("Lit"));
    }
    SceneObject* water = SceneObject::Create("Water");
    water->AddComponent<Platform::MeshFilter>(Platform::Mesh::Plane(10, 10));
    generator->_waterPlane = water->AddComponent<Platform::MeshRenderer>();
    SceneObject* hill = SceneObject::Create("Hill");
    auto* swapper = hill->AddComponent<MeshSwapper>();
    swapper->_mainMesh = hill->AddComponent<Platform::MeshRenderer>();
    // The material the hill must get back once a regular course follows a world cup.
    swapper->_defaultMaterials = {std::make_shared<Platform::Material>("Lit")};
    generator->_meshSwappers.push_back(swapper);
    generator->_bigChestTemplate = SceneObject::CreateTemplate("BigChest");
    generator->_bigTropheeTemplate = SceneObject::CreateTemplate("BigTrophy");
    // Comes after the fields are filled. Later changes to the chunk templates or the count range
    // take effect without another Init, since InitChunks reads them at each build.
    generator->Init();
  }

  // A chunk template named `name` with hole points spread across, two tees, an end anchor and
  // two ground parts (turf and edge).
  static ChunkBehaviour* MakeChunk(const std::string& name, int holePoints, Vector3 end) {
    SceneObject* root = SceneObject::CreateTemplate(name);
    auto* chunk = root->AddComponent<ChunkBehaviour>();
    for (int slot = 0; slot < 2; ++slot) {
      SceneObject* part = SceneObject::Create(slot == 0 ? "Turf" : "Edge", root);
      // The slot selects the ground material: turf takes entry 0 and edge entry 1, or entries 2
      // and 3 of a world-cup set.
      chunk->_groundRenderers.push_back({part->AddComponent<Platform::MeshRenderer>(), slot});
    }
    // The points differ in x by 1 m, so a hole's x tells which point was drawn. With holePoints 0
    // the chunk has no place for a hole and is unusable, which the bad-data test relies on.
    for (int i = 0; i < holePoints; ++i) {
      SceneObject* point = SceneObject::Create("HolePoint" + std::to_string(i), root);
      point->Transform().SetLocalPosition({static_cast<float>(i), 0, 7});
      chunk->holeSpawn.push_back(point);
    }
    // Two tees are fewer than a race's racers may be, so racer 2 already has to share.
    for (int i = 0; i < 2; ++i) {
      SceneObject* tee = SceneObject::Create("Tee" + std::to_string(i), root);
      tee->Transform().SetLocalPosition({static_cast<float>(i), 0.1f, 1});
      chunk->shooterSpawn.push_back(tee);
    }
    SceneObject* anchor = SceneObject::Create("EndOfChunk", root);
    anchor->Transform().SetLocalPosition(end);
    // EndPosition reads this anchor, and the next chunk starts there.
    chunk->endOfChunk = anchor;
    return chunk;
  }

  static HoleBehaviour* MakeHole(const std::string& name) {
    return SceneObject::CreateTemplate(name)->AddComponent<HoleBehaviour>();
  }

  // The obstacles standing at each chunk's hole, by chunk index.
  static std::map<int, std::vector<std::string>> Obstacles(const std::vector<ChunkBehaviour*>& chunks) {
    // A chunk gets an entry on its first child, so bare holes are absent and size() is the number
    // of chunks with an obstacle, not the course length.
    std::map<int, std::vector<std::string>> found;
    for (std::size_t i = 0; i < chunks.size(); ++i)
      for (SceneObject* child : chunks[i]->CurrentHole()->Owner()->Children())
        found[static_cast<int>(i)].push_back(child->Name());
    return found;
  }

  static int ObstacleCount(const std::vector<ChunkBehaviour*>& chunks) {
    int count = 0;
    // Adds up the names rather than the map entries, so two obstacles stacked at one hole count as
    // two.
    for (const auto& [index, names] : Obstacles(chunks)) count += static_cast<int>(names.size());
    return count;
  }

  // A course built and cleaned up again, as a race that was not revived.
  std::vector<ChunkBehaviour*> Race(int level, GameMode mode = GameMode::REGULAR) {
    // Harmless on the first call, when there is no course yet. The step that follows lets the old
    // objects go before new ones are built.
    generator->CleanMap();
    Step();
    return generator->InitChunks(level, mode, false);
  }

  MapGenerator* generator = nullptr;
};

// What a course is made of, to compare two builds.
std::string Describe(const std::vector<ChunkBehaviour*>& chunks) {
  std::string text;
  for (ChunkBehaviour* chunk : chunks) {
    const Vector3 hole = chunk->HolePosition();
    text += chunk->Owner()->Name() + "@" + std::to_string(hole.x) + "," + std::to_string(hole.z);
    for (SceneObject* child : chunk->CurrentHole()->Owner()->Children()) text += "+" + child->Name();
    text += " ";
  }
  return text;
}

}  // namespace

TEST_F(MapGeneratorTest, TheSameSeedBuildsTheSameCourses) {
  auto run = [&] {
    // Both calls are needed for a fair comparison: the seed restarts the random sequence, and Init
    // follows it so that both runs set the generator up from the same point in that sequence.
    Platform::Random::Seed(99);
    generator->Init();
    std::string courses;
    // Levels 0 to 7 pass through all three obstacle rules: none, the single new one, and the
    // random draw.
    for (int level = 0; level < 8; ++level) courses += Describe(Race(level)) + "| ";
    return courses;
  };
  const std::string first = run();
  EXPECT_EQ(first, run());
  Platform::Random::Seed(100);
  generator->Init();
  std::string other;
  for (int level = 0; level < 8; ++level) other += Describe(Race(level)) + "| ";
  EXPECT_NE(first, other) << "another seed, another course";
}

TEST_F(MapGeneratorTest, ChunksAreLaidEndToStartFromTheGeneratorWithOneHoleEachAndTheSpecialOneLast) {
  // An offset start exposes any placement that assumes the world origin.
  generator->Transform().SetPosition({2, 1, -3});
  // This template also shifts sideways and down. Placed first, from (2, 1, -3), it makes the next
  // chunk start at (5, 0, 9).
  generator->_chunkTemplates[1] = MakeChunk("Dogleg", 3, {3, -1, 12});
  const auto chunks = Race(0);
  ASSERT_EQ(chunks.size(), 5u);
  ASSERT_EQ(generator->ChunkCount(), 5);

  Vector3 expectedStart{2, 1, -3};
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    SCOPED_TRACE(i);
    ChunkBehaviour* chunk = chunks[i];
    EXPECT_EQ(generator->GetChunk(static_cast<int>(i)), chunk);
    EXPECT_TRUE(Vector3::NearlyEqual(chunk->Transform().Position(), expectedStart));
    EXPECT_EQ(chunk->Transform().Rotation(), Platform::Quaternion::Identity()) << "chunks are never turned";
    // Carries this chunk's end into the next round, so a gap or overlap anywhere fails at the
    // chunk after it.
    expectedStart = chunk->EndPosition();
    // The hole stands at the chosen hole point, and that point is one of the chunk's own.
    ASSERT_NE(chunk->CurrentHole(), nullptr);
    EXPECT_EQ(chunk->CurrentHole()->Owner()->Name(), i + 1 == chunks.size() ? "LastHole" : "Hole");
    // Parented to the chosen point with no local offset, the hole and the shooters' target cannot
    // drift apart.
    EXPECT_EQ(chunk->CurrentHole()->Owner()->Parent(), chunk->ShooterTarget());
    EXPECT_EQ(chunk->CurrentHole()->Transform().LocalPosition(), Vector3::Zero());
    EXPECT_TRUE(std::any_of(chunk->holeSpawn.begin(), chunk->holeSpawn.end(),
                            [&](const auto& p) { return p.Get() == chunk->ShooterTarget(); }));
    // Every chunk shows the generator's ground materials, each part its slot's.
    EXPECT_EQ(chunk->_groundRenderers[0].renderer->SharedMaterial(), generator->_groundsMaterials[0]);
    EXPECT_EQ(chunk->_groundRenderers[1].renderer->SharedMaterial(), generator->_groundsMaterials[1]);
  }
  // The race's view of the course.
  EXPECT_EQ(generator->TeePosition(2, 1), chunks[2]->shooterSpawn[1]->Transform().Position());
  EXPECT_EQ(generator->HolePosition(3), chunks[3]->ShooterTarget()->Transform().Position());
  EXPECT_EQ(generator->FinishPosition(), chunks[4]->ShooterTarget()->Transform().Position());

  // Cleaned up, the next course starts at the generator again.
  generator->CleanMap();
  // The count drops at once, before the step in which the old objects leave the scene.
  EXPECT_EQ(generator->ChunkCount(), 0);
  Step();
  // The loop checks the first chunk and stops; an empty course would skip it, which the object
  // count below then catches.
  for (ChunkBehaviour* chunk : generator->InitChunks(0, GameMode::REGULAR, false)) {
    EXPECT_TRUE(Vector3::NearlyEqual(chunk->Transform().Position(), {2, 1, -3}));
    break;
  }
  EXPECT_EQ(Platform::FindObjectsOfType<ChunkBehaviour>().size(), 5u) << "the old course is gone";
}

TEST_F(MapGeneratorTest, ChunkCountsCoverTheTruncatedRangeBothEndsIncluded) {
  // Truncation gives 3 and 5; rounding would give 4 and 6.
  generator->_chunkCountRange = {3.9f, 5.9f};
  std::set<int> counts;
  // With three even outcomes, sixty races would miss one of them with a chance of about (2/3)^60
  // each, and the fixed seed keeps the result the same on every run.
  for (int race = 0; race < 60; ++race) counts.insert(static_cast<int>(Race(0).size()));
  EXPECT_EQ(counts, (std::set<int>{3, 4, 5}));
}

TEST_F(MapGeneratorTest, ChunkTemplatesComeOnceEachBeforeAnyComesAgainAndNeverTwiceInARow) {
  // Seven chunks from four templates make one full cycle and three of the next. The seam between
  // the fourth and fifth chunk is where a fresh shuffle could repeat a template.
  generator->_chunkCountRange = {7, 7};
  for (int race = 0; race < 20; ++race) {
    const auto chunks = Race(0);
    std::set<std::string> firstCycle;
    for (int i = 0; i < 4; ++i) firstCycle.insert(chunks[static_cast<std::size_t>(i)]->Owner()->Name());
    EXPECT_EQ(firstCycle.size(), 4u);
    for (std::size_t i = 1; i < chunks.size(); ++i)
      EXPECT_NE(chunks[i]->Owner()->Name(), chunks[i - 1]->Owner()->Name());
  }
}

TEST_F(MapGeneratorTest, EachNewLevelIntroducesTheNextObstacleAloneOnAMiddleChunk) {
  EXPECT_EQ(ObstacleCount(Race(0)), 0) << "level 0 has no obstacles";
  // Level n brings the template at index n - 1, so level 2 shows Obstacle2. There are four
  // templates, so level 4 is the last introduction.
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE(level);
    for (int race = 0; race < 10; ++race) {
      const auto obstacles = Obstacles(Race(level));
      // Must stop the test on failure, because the next line dereferences the first entry.
      ASSERT_EQ(obstacles.size(), 1u);
      const auto& [chunk, names] = *obstacles.begin();
      EXPECT_EQ(names, std::vector<std::string>{"Obstacle" + std::to_string(level)});
      EXPECT_GE(chunk, 1);
      EXPECT_LE(chunk, 3) << "never on the first or the last chunk";
    }
  }
}

TEST_F(MapGeneratorTest, LaterLevelsDrawZeroOneOrTwoObstaclesOnDifferentMiddleChunks) {
  std::map<int, int> byCount;
  const int races = 500;
  for (int race = 0; race < races; ++race) {
    // Levels 5 to 11, all past the four introductions, so each race uses the random draw.
    const auto chunks = Race(5 + race % 7);
    const auto obstacles = Obstacles(chunks);
    // Stays 0 when no chunk has an obstacle, since such a course gives an empty map.
    int count = 0;
    for (const auto& [chunk, names] : obstacles) {
      EXPECT_GE(chunk, 1);
      EXPECT_LE(chunk, 3);
      EXPECT_EQ(names.size(), 1u) << "two obstacles never share a chunk";
      count += static_cast<int>(names.size());
    }
    ++byCount[count];
  }
  // Chances 1/5, 3/5, 1/5; 500 races keep each share within a few hundredths.
  EXPECT_NEAR(byCount[0] / double(races), 0.2, 0.06);
  // The tolerance is 30 races either way: 270 to 330 of the 500 may have one obstacle.
  EXPECT_NEAR(byCount[1] / double(races), 0.6, 0.06);
  EXPECT_NEAR(byCount[2] / double(races), 0.2, 0.06);
}

// A course of one or two chunks has no middle chunk, and a course of three has one: what cannot
// be placed is left out rather than failing the build or stacking two obstacles at one hole.
TEST_F(MapGeneratorTest, ACourseTooShortForItsObstaclesSkipsWhatCannotBePlaced) {
  struct Case {
    int chunks;
    int level;
    // The exact maximum over the races, not just an upper bound, so a generator that places
    // nothing on a three-chunk course fails too.
    int mostObstacles;
  };
  // Level 1 asks for a single new obstacle, levels 6 and 9 for up to two. With three chunks there
  // is one middle chunk, so even a draw of two leaves one standing.
  for (const Case& c :
       {Case{1, 1, 0}, Case{2, 1, 0}, Case{1, 6, 0}, Case{2, 9, 0}, Case{3, 1, 1}, Case{3, 6, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.chunks << " chunks, level " << c.level);
    generator->_chunkCountRange = {static_cast<float>(c.chunks), static_cast<float>(c.chunks)};
    int most = 0;
    for (int race = 0; race < 40; ++race) {
      // Declared outside the macro, whose statement runs in a scope of its own, so the result is
      // still there for the checks.
      std::vector<ChunkBehaviour*> chunks;
      ASSERT_NO_THROW(chunks = Race(c.level));
      ASSERT_EQ(static_cast<int>(chunks.size()), c.chunks);
      most = std::max(most, ObstacleCount(chunks));
      for (const auto& [index, names] : Obstacles(chunks)) EXPECT_EQ(names.size(), 1u);
    }
    EXPECT_EQ(most, c.mostObstacles);
  }
}

TEST_F(MapGeneratorTest, WithoutObstacleTemplatesLaterLevelsHaveNone) {
  generator->_obstacleTemplates.clear();
  // Init runs again so that nothing it derived from the old obstacle list remains. Levels 1 to 11
  // then cover both the introductions and the random draw with an empty list.
  generator->Init();
  for (int level = 1; level < 12; ++level) EXPECT_EQ(ObstacleCount(Race(level)), 0);
}

TEST_F(MapGeneratorTest, ARevivedRaceReplaysTheSameCourse) {
  // Calls InitChunks directly, because Race cleans up first and always passes false for the revive
  // flag.
  const auto chunks = generator->InitChunks(7, GameMode::CHEST, false);
  const std::string course = Describe(chunks);
  const auto replay = generator->InitChunks(7, GameMode::CHEST, true);
  // Compares pointers: the replay must return the very same chunks, not equal copies.
  EXPECT_EQ(replay, chunks);
  EXPECT_EQ(Describe(replay), course);
  EXPECT_EQ(Platform::FindObjectsOfType<ChunkBehaviour>().size(), chunks.size()) << "nothing new was built";

  // Without a course to replay (cleaned up meanwhile), a new one is built rather than none.
  Platform::LogCapture log;
  generator->CleanMap();
  Step();
  // The flag still asks for a replay, but CleanMap has discarded the course, so the generator
  // warns and builds five new chunks.
  EXPECT_EQ(generator->InitChunks(7, GameMode::CHEST, true).size(), 5u);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "no course to replay"));
}

TEST_F(MapGeneratorTest, TheBigRewardOfTheModeStandsAtTheLastHoleOnceWhateverTheStarts) {
  struct Case {
    GameMode mode;
    const char* reward;  // nullptr: none
  };
  for (const Case& c : {Case{GameMode::REGULAR, nullptr}, Case{GameMode::CHEST, "BigChest"},
                        Case{GameMode::WORLD_CUP, "BigTrophy"}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Level 3 puts its obstacle on a middle chunk, so the last hole holds nothing but the reward.
    const auto chunks = Race(3, c.mode);
    // Every race start places it, also the start after a revive.
    generator->SetBigReward(c.mode);
    generator->SetBigReward(c.mode);
    // Lets anything the second call removed disappear before the children are counted.
    Step();
    HoleBehaviour* lastHole = chunks.back()->CurrentHole();
    int rewards = 0;
    for (SceneObject* child : lastHole->Owner()->Children())
      if (child->Name() == "BigChest" || child->Name() == "BigTrophy") ++rewards;
    if (!c.reward) {
      EXPECT_EQ(rewards, 0);
      EXPECT_EQ(generator->BigReward(), nullptr);
      continue;
    }
    EXPECT_EQ(rewards, 1) << "one reward after two starts";
    ASSERT_NE(generator->BigReward(), nullptr);
    EXPECT_EQ(generator->BigReward()->Name(), c.reward);
    EXPECT_EQ(generator->BigReward()->Parent(), lastHole->Owner());
    EXPECT_EQ(generator->BigReward()->Transform().LocalPosition(), Vector3::Zero());
  }
  // A revived chest race started from the world-cup button swaps the chest for the trophy.
  Race(3, GameMode::CHEST);
  generator->SetBigReward(GameMode::CHEST);
  generator->SetBigReward(GameMode::WORLD_CUP);
  Step();
  // Chunk 4 is the last of five. One child means the chest was removed, not merely joined by the
  // trophy.
  ASSERT_EQ(generator->GetChunk(4)->CurrentHole()->Owner()->Children().size(), 1u);
  EXPECT_EQ(generator->GetChunk(4)->CurrentHole()->Owner()->Children()[0]->Name(), "BigTrophy");
}

TEST_F(MapGeneratorTest, TheModeChoosesWaterAndSkyAndTheWorldCupBringsItsOwnColours) {
  // Reads the material afresh at each call, as the generator replaces it between checks.
  const auto water = [&] { return generator->_waterPlane->SharedMaterial(); };
  // Chest comes before regular, so the regular check proves a switch back rather than an untouched
  // starting state.
  Race(0, GameMode::CHEST);
  EXPECT_EQ(water(), generator->_waterMats[MapGenerator::kChestBiome]);
  EXPECT_EQ(Platform::RenderSettings::Skybox(), generator->_skyboxes[MapGenerator::kChestBiome]);
  Race(0, GameMode::REGULAR);
  EXPECT_EQ(water(), generator->_waterMats[MapGenerator::kRegularBiome]);
  EXPECT_EQ(Platform::RenderSettings::Skybox(), generator->_skyboxes[MapGenerator::kRegularBiome]);

  // The order matters: water, sky, then the ground materials for slots 0 and 1. Scenery takes
  // entry 2, the same as the turf.
  std::vector<Platform::MaterialPtr> country;
  for (int i = 0; i < 4; ++i) country.push_back(std::make_shared<Platform::Material>());
  generator->SetWorldCupBiome(country);
  EXPECT_EQ(water(), country[0]);
  EXPECT_EQ(Platform::RenderSettings::Skybox(), country[1]);
  // The colours reach chunks that are already standing, without a rebuild.
  for (ChunkBehaviour* chunk : generator->Chunks()) {
    EXPECT_EQ(chunk->_groundRenderers[0].renderer->SharedMaterial(), country[2]);
    EXPECT_EQ(chunk->_groundRenderers[1].renderer->SharedMaterial(), country[3]);
  }
  EXPECT_EQ(generator->_meshSwappers[0]->_mainMesh->SharedMaterial(), country[2]);

  // A world-cup course keeps the country's colours; the next regular one gives the scenery back.
  Race(0, GameMode::WORLD_CUP);
  // Race has rebuilt the course here without another SetWorldCupBiome call, so the generator
  // itself remembers the country's colours.
  EXPECT_EQ(water(), country[0]);
  Race(0, GameMode::REGULAR);
  // Compares the whole material list, so a renderer with several materials would have to get all
  // of them back.
  EXPECT_EQ(generator->_meshSwappers[0]->_mainMesh->SharedMaterials(),
            generator->_meshSwappers[0]->_defaultMaterials);

  // Too few materials change nothing, and say so.
  Platform::LogCapture log;
  // One material short. The water keeps the regular look of the last race, which shows that the
  // set is refused as a whole and not applied as far as it goes.
  generator->SetWorldCupBiome(std::span(country).first(3));
  EXPECT_EQ(water(), generator->_waterMats[MapGenerator::kRegularBiome]);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "needs 4 materials"));
}

TEST_F(MapGeneratorTest, BadEditorDataIsReportedAndTheCourseIsBuiltFromWhatIsUsable) {
  Platform::LogCapture log;
  // Joins four good templates, so the course can still be built once this one is left out.
  generator->_chunkTemplates.push_back(MakeChunk("NoHole", 0, {0, 0, 10}));
  generator->_chunkCountRange = {0, 0};
  // Ten races of a single chunk give an unusable template repeated chances to be picked.
  for (int race = 0; race < 10; ++race) {
    const auto chunks = Race(0);
    ASSERT_EQ(chunks.size(), 1u) << "a range of no chunk builds one";
    EXPECT_NE(chunks[0]->Owner()->Name(), "NoHole");
  }
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "\"NoHole\" is left out: no hole point"));
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "_chunkCountRange (0, 0)"));

  // Now no usable template is left, and the result is an empty course rather than a chunk without
  // a hole.
  generator->_chunkTemplates = {MakeChunk("NoHole", 0, {0, 0, 10})};
  EXPECT_TRUE(Race(0).empty());
  EXPECT_EQ(generator->ChunkCount(), 0);
  // Without a last chunk the finish falls back to the generator's own position, so callers still
  // get a valid point.
  EXPECT_EQ(generator->FinishPosition(), generator->Transform().Position());
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "No usable chunk template"));
}

TEST_F(MapGeneratorTest, AChunkChoosesItsHolePointOnceAndSharesTeesWhenRacersOutnumberThem) {
  // Cloned without the generator, so no hole point has been chosen yet.
  ChunkBehaviour* chunk = Platform::Instantiate(*generator->_chunkTemplates[0]);
  EXPECT_FALSE(chunk->TargetSet());
  // The first request for the target makes the choice; later ones return the same point.
  SceneObject* target = chunk->ShooterTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Parent(), chunk->Owner()) << "a point of the clone, not of the template";
  // With three points, twenty fresh draws would all land on the same one with a chance of
  // (1/3)^20, so a repeated choice would show.
  for (int i = 0; i < 20; ++i) chunk->SetTarget();
  EXPECT_EQ(chunk->ShooterTarget(), target);

  Platform::LogCapture log;
  // Racers wrap around the two tees: 3 % 2 = 1, and below 2 % 2 = 0.
  EXPECT_EQ(chunk->TeePosition(3), chunk->TeePosition(1));
  EXPECT_EQ(log.Count(Platform::LogLevel::Warning, "racers share tees"), 1);
  // A second racer beyond the tees shares one as well, but the warning count stays at one, so a
  // crowded race does not fill the log.
  EXPECT_EQ(chunk->TeePosition(2), chunk->TeePosition(0));
  EXPECT_EQ(log.Count(Platform::LogLevel::Warning, "racers share tees"), 1) << "said once";
}
