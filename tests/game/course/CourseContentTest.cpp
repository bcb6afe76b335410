// The course content shipped in resources/Course, and the generator the scene gets from it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/course/CourseContent.h"
#include "game/course/MapGenerator.h"
#include "game/course/ObstacleMotion.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedResourceRoot.h"

using namespace Parvenza::Map;
using Parvenza::GameMode;
using Platform::SceneObject;

namespace {

// Loads the shipped course content and checks it in three stages: the loaded templates by
// themselves, the generator that CreateMapGenerator fills from them, and the behaviour when the
// resource files are missing or malformed. Problems in the data surface as log entries, so a
// LogCapture is opened before CourseContent::Load and read afterwards. The generator stage then
// runs twelve levels through build, reward, hole completion and clean-up, in the order a race uses
// them.
class CourseContentTest : public EngineTest {};

bool HasTaggedCollider(const SceneObject& root, const char* tag, bool trigger) {
  // Tag and trigger flag must match on the same collider; a tagged solid part plus an untagged
  // trigger does not count.
  for (Platform::Collider* collider : root.GetComponentsInChildren<Platform::Collider>(true))
    if (collider->Owner()->CompareTag(tag) && collider->IsTrigger() == trigger) return true;
  return false;
}

}  // namespace

TEST_F(CourseContentTest, TheShippedContentLoadsWithoutAnErrorAndEveryTemplateIsComplete) {
  Platform::LogCapture log;
  CourseContent content = CourseContent::Load();
  EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0)
      << ::testing::PrintToString(log.Texts(Platform::LogLevel::Error));
  EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 0)
      << ::testing::PrintToString(log.Texts(Platform::LogLevel::Warning));

  ASSERT_GE(content.chunkTemplates.size(), 8u);
  // A set drops duplicates, so two chunks sharing a name leave it smaller than the template list:
  // eight templates with one repeated name give seven entries.
  std::set<std::string> names;
  for (const auto& chunk : content.chunkTemplates) {
    SCOPED_TRACE(chunk->Owner()->Name());
    names.insert(chunk->Owner()->Name());
    // IsUsable writes its reason here, so a failing chunk prints what it lacks.
    std::string problem;
    EXPECT_TRUE(chunk->IsUsable(&problem)) << problem;
    EXPECT_GE(chunk->ShooterSpawnCount(), 6) << "a tee for the player and five opponents";
    EXPECT_TRUE(HasTaggedCollider(*chunk->Owner(), "Ground", false));
    EXPECT_FALSE(chunk->_groundRenderers.empty());
  }
  EXPECT_EQ(names.size(), content.chunkTemplates.size()) << "names tell the chunks apart";

  for (const auto& hole : {content.holeTemplate, content.lastHoleTemplate}) {
    ASSERT_TRUE(hole);
    SCOPED_TRACE(hole->Owner()->Name());
    EXPECT_TRUE(HasTaggedCollider(*hole->Owner(), "Hole", true));
    EXPECT_TRUE(hole->_onHitFx);
    // A hole stands on the turf without blocking it: only its trigger collides.
    EXPECT_EQ(hole->Owner()->GetComponentsInChildren<Platform::Collider>(true).size(), 1u);
  }
  // Tests tell the last hole from the ordinary ones by owner name, so the two templates may not
  // share one.
  EXPECT_NE(content.holeTemplate->Owner()->Name(), content.lastHoleTemplate->Owner()->Name());

  ASSERT_GE(content.obstacleTemplates.size(), 5u);
  for (const auto& obstacle : content.obstacleTemplates) {
    SCOPED_TRACE(obstacle->Name());
    EXPECT_TRUE(HasTaggedCollider(*obstacle, "Obstacles", false));
  }
  for (const auto& reward : {content.bigChestTemplate, content.bigTrophyTemplate}) {
    ASSERT_TRUE(reward);
    EXPECT_TRUE(reward->GetComponentsInChildren<Platform::Collider>(true).empty())
        << reward->Name() << " never stops a ball";
    EXPECT_FALSE(reward->GetComponentsInChildren<Platform::MeshRenderer>(true).empty());
  }
  EXPECT_EQ(content.waterMats.size(), 2u);
  EXPECT_EQ(content.skyboxes.size(), 2u);
  EXPECT_EQ(content.groundMaterials.size(), 2u);
  EXPECT_NE(content.waterMats[0], content.waterMats[1]) << "the chest biome looks its own";
  EXPECT_NE(content.skyboxes[0], content.skyboxes[1]);
}

TEST_F(CourseContentTest, TheSceneGeneratorHasEveryReferenceAndBuildsRaces) {
  // Fixes the random draws, so a failure at some level comes back on the next run.
  Platform::Random::Seed(3);
  Platform::LogCapture log;
  CourseContent content = CourseContent::Load();
  MapGenerator* generator = content.CreateMapGenerator();
  ASSERT_TRUE(generator->_waterPlane);
  auto* water = dynamic_cast<Platform::MeshRenderer*>(generator->_waterPlane.Get());
  ASSERT_NE(water, nullptr);
  EXPECT_GT(water->WorldBounds().Size().x, 100) << "under the whole course";
  EXPECT_EQ(generator->_chunkTemplates.size(), content.chunkTemplates.size());
  EXPECT_EQ(generator->_obstacleTemplates.size(), content.obstacleTemplates.size());
  // The generator needs scenery whose original materials are recorded, because a later regular
  // course restores them after a world cup.
  EXPECT_GE(generator->_meshSwappers.size(), 4u);
  for (const auto& swapper : generator->_meshSwappers) EXPECT_FALSE(swapper->_defaultMaterials.empty());

  generator->Init();
  for (int level = 0; level < 12; ++level) {
    SCOPED_TRACE(level);
    // Levels 3, 7 and 11 are chest races, the other nine are regular, so the reward check sees
    // both outcomes and the change between them.
    const GameMode mode = level % 4 == 3 ? GameMode::CHEST : GameMode::REGULAR;
    const auto chunks = generator->InitChunks(level, mode, false);
    // Asserted rather than expected, because chunks 0 and 1 are indexed below.
    ASSERT_GE(chunks.size(), 3u);
    ASSERT_LE(chunks.size(), 5u);
    generator->SetBigReward(mode);
    EXPECT_EQ(generator->BigReward() != nullptr, mode == GameMode::CHEST);
    StepFrames(3, 0.02);
    // A racer completes the first hole: its effect plays, the others' wait.
    chunks[0]->Hit();
    EXPECT_TRUE(chunks[0]->CurrentHole()->_onHitFx->IsPlaying());
    EXPECT_FALSE(chunks[1]->CurrentHole()->_onHitFx->IsPlaying());
    // The step after CleanMap lets the old course leave the scene before the next level is built.
    generator->CleanMap();
    Step();
  }
  EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0)
      << ::testing::PrintToString(log.Texts(Platform::LogLevel::Error));
}

TEST_F(CourseContentTest, MissingContentIsReportedAndTheGeneratorBuildsNothingRatherThanFailing) {
  // Resources are now read from a temporary root holding just the two files written below, so
  // Materials.json is absent while the other two are present but malformed.
  ScopedResourceRoot resources;
  // Valid JSON with an object where a list belongs, which tests the type check rather than the
  // parser.
  resources.Write("Course/Chunks.json", R"({"chunks": {"name": "NotAList"}})");
  resources.Write("Course/MapGenerator.json", R"({"chunkCountRange": "many"})");
  Platform::LogCapture log;
  CourseContent content = CourseContent::Load();
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "\"Course/Materials.json\" is missing"));
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "\"chunks\" should be a list"));
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "chunkCountRange \"many\" is not [minimum, maximum]"));
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Hole is not described"));
  EXPECT_TRUE(content.chunkTemplates.empty());

  // A generator is still created from empty content, and the calls below follow a race's order to
  // show that none of them needs a chunk, a reward or a material to exist.
  MapGenerator* generator = content.CreateMapGenerator();
  generator->Init();
  EXPECT_TRUE(generator->InitChunks(4, GameMode::CHEST, false).empty());
  generator->SetBigReward(GameMode::CHEST);
  generator->SetWorldCupBiome({});
  generator->CleanMap();
  StepFrames(2);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "No usable chunk template"));
}
