// Every hole of the shipped course can be reached with the reference shot: swept over the
// whole range of swing power, a fair share of shots drops in (so an opponent's random power
// holes out in one to four swings on average) and the powers that hole form a window a player
// can aim for. Obstacles make holes harder, never impossible.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "game/course/CourseContent.h"
#include "game/course/HoleBehaviour.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "tests/game/course/CourseBall.h"
#include "tests/support/EngineFixture.h"

using namespace Parvenza::Map;
using CourseTests::CourseBall;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

constexpr int kShots = 50;         // swing powers swept, evenly over (0, 1)
constexpr double kStep = 0.02;     // one fixed step per frame
constexpr int kSettleFrames = 10;  // the ball rests on its tee before the swing
constexpr int kMaxFrames = 450;    // 9 s: every shot has stopped, dropped or drowned by then

struct Sweep {
  std::vector<bool> holed;  // per power, lowest first
  double Share() const {
    int n = 0;
    for (bool h : holed) n += h;
    return static_cast<double>(n) / static_cast<double>(holed.size());
  }
  // The widest run of consecutive holing powers, as a share of the range.
  double WidestWindow() const {
    int best = 0, run = 0;
    for (bool h : holed) {
      run = h ? run + 1 : 0;
      best = std::max(best, run);
    }
    return static_cast<double>(best) / static_cast<double>(holed.size());
  }
  std::string Picture() const {
    std::string s;
    for (bool h : holed) s += h ? '#' : '.';
    return s;
  }
};

class CourseReachTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content = CourseContent::Load();
  }

  // One chunk of the course with its hole at hole point `point` and, optionally, an obstacle at
  // the hole; shots of every power from the chunk's tees.
  Sweep Shoot(const ChunkBehaviour& chunkTemplate, int point, const SceneObject* obstacle) {
    ChunkBehaviour* chunk = Platform::Instantiate(chunkTemplate);
    HoleBehaviour* hole = Platform::Instantiate(*content.holeTemplate);
    SceneObject* spot = chunk->holeSpawn[static_cast<std::size_t>(point)].Get();
    hole->Owner()->SetParent(spot, false);
    hole->Transform().SetLocalPosition(Vector3::Zero());
    if (obstacle) {
      SceneObject* placed = Platform::Instantiate(*obstacle);
      placed->SetParent(hole->Owner(), false);
      placed->Transform().SetLocalPosition(Vector3::Zero());
    }
    const Vector3 target = spot->Transform().Position();

    std::vector<CourseBall*> balls;
    for (int i = 0; i < kShots; ++i)
      balls.push_back(
          CourseBall::Create(chunk->TeePosition(i % chunk->ShooterSpawnCount()), content.referenceShot));
    StepFrames(kSettleFrames, kStep);
    for (int i = 0; i < kShots; ++i) balls[static_cast<std::size_t>(i)]->Launch(target, (i + 0.5f) / kShots);
    StepFrames(kMaxFrames, kStep);

    Sweep sweep;
    for (CourseBall* ball : balls) sweep.holed.push_back(ball->holed);
    Platform::Destroy(chunk->Owner());
    for (CourseBall* ball : balls) Platform::Destroy(ball->Owner());
    Step(kStep);
    return sweep;
  }

  CourseContent content;
};

}  // namespace

TEST_F(CourseReachTest, EveryHolePointTakesAFairShareOfShotsAndAnAimableWindow) {
  ASSERT_FALSE(content.chunkTemplates.empty());
  const bool report = std::getenv("PARVENZA_COURSE_REPORT") != nullptr;
  double swings = 0;  // expected swings at a uniform power, summed over the hole points
  int holes = 0;
  for (const auto& chunk : content.chunkTemplates) {
    for (int point = 0; point < static_cast<int>(chunk->holeSpawn.size()); ++point) {
      const std::string where = fmt::format("{} hole point {}", chunk->Owner()->Name(), point);
      SCOPED_TRACE(where);
      const Sweep sweep = Shoot(*chunk, point, nullptr);
      if (report)
        std::cout << fmt::format("{:<22} {:.2f} {:.2f} {}\n", where, sweep.Share(), sweep.WidestWindow(),
                                 sweep.Picture());
      // The hardest holes (a carry onto a plateau or an island) take five swings on average at
      // a random power; none drops nearly every shot; a player who aims has a tenth of the
      // power range that holes.
      EXPECT_GE(sweep.Share(), 0.18) << sweep.Picture();
      EXPECT_LE(sweep.Share(), 0.75) << sweep.Picture();
      EXPECT_GE(sweep.WidestWindow(), 0.1) << sweep.Picture();
      swings += sweep.Share() > 0 ? 1 / sweep.Share() : 1e9;
      ++holes;
    }
  }
  // Over the course, a hole takes at most four swings on average (the opponents' random power).
  EXPECT_LE(swings / holes, 4.0);
}

TEST_F(CourseReachTest, EveryObstacleLeavesEveryChunkHoleReachable) {
  ASSERT_FALSE(content.obstacleTemplates.empty());
  const bool report = std::getenv("PARVENZA_COURSE_REPORT") != nullptr;
  for (const auto& obstacle : content.obstacleTemplates) {
    for (const auto& chunk : content.chunkTemplates) {
      const std::string where = fmt::format("{} on {}", obstacle->Name(), chunk->Owner()->Name());
      SCOPED_TRACE(where);
      const Sweep sweep = Shoot(*chunk, 0, obstacle.Get());
      if (report)
        std::cout << fmt::format("{:<22} {:.2f} {:.2f} {}\n", where, sweep.Share(), sweep.WidestWindow(),
                                 sweep.Picture());
      EXPECT_GE(sweep.Share(), 0.1) << sweep.Picture();
      EXPECT_GE(sweep.WidestWindow(), 0.06) << sweep.Picture();
    }
  }
}
