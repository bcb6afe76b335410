/*
 * Builds the parts of a race once, then plays races on them and boils each one down to a result
 * with a hash. RunRoutine is a coroutine that, for each race, calls BeginRace, waits frame by
 * frame on the referee's routine, reads the outcome and only then calls EndRace, which clears the
 * balls and the course. The parts are reached through handles, which are looked up and tested
 * again because an object may be gone by then. Entry 0 of the racers is treated as the player
 * throughout.
 */
#include "app/RaceRunner.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>

#include "game/course/CourseContent.h"
#include "game/presentation/IaAnimator.h"
#include "game/presentation/PlayerAnimator.h"
#include "game/presentation/RacerFactory.h"
#include "game/skins/SkinItem.h"
#include "game/skins/SkinSystem.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace Parvenza::App {
namespace {

// FNV-1a over the bytes of plain values: small, stable across runs and machines of one build.
class Fnv {
 public:
  // Hashes the value's bytes as they lie in memory, so the type counts as well as the value: 'B'
  // adds one byte, an int its full size. Pass only types without padding, whose bytes would be
  // unspecified.
  template <class T>
  void Add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      _hash ^= bytes[i];
      _hash *= 0x100000001b3ull;
    }
  }
  // Chosen over the template for a Vector3. It hashes the exact bits of each coordinate, so the
  // smallest difference in a position changes the result, and 0.0 differs from -0.0.
  void Add(Platform::Vector3 v) {
    Add(std::bit_cast<std::uint32_t>(v.x));
    Add(std::bit_cast<std::uint32_t>(v.y));
    Add(std::bit_cast<std::uint32_t>(v.z));
  }
  std::uint64_t Value() const { return _hash; }

 private:
  std::uint64_t _hash = 0xcbf29ce484222325ull;
};

}  // namespace

// ---- The scene parts -----------------------------------------------------------------------

std::vector<Animations::CharacterAnimator*> RaceScene::Opponents() const {
  // Starts at 1 to leave out the player. Views that are gone are skipped, so an index in this list
  // need not match one in racers.
  std::vector<Animations::CharacterAnimator*> opponents;
  for (std::size_t i = 1; i < racers.size(); ++i)
    if (auto* view = racers[i].view.Get()) opponents.push_back(view);
  return opponents;
}

std::vector<ShooterController*> RaceScene::Shooters() const {
  std::vector<ShooterController*> shooters;
  for (const RaceRacer& racer : racers)
    if (auto* shooter = racer.shooter.Get()) shooters.push_back(shooter);
  return shooters;
}

// Both sources drive the same InputController, so one is switched off whenever the other is
// switched on. The opponents' autopilots are left alone.
void RaceScene::SetAutopilot(bool on) {
  if (racers.empty()) return;
  RaceRacer& player = racers.front();
  if (auto* touch = player.touch.Get()) touch->SetEnabled(!on);
  if (auto* autopilot = player.autopilot.Get()) autopilot->SetEnabled(on);
}

namespace {

// The view must not be null. The InputController is made first because the shooter binds to it and
// each swing source points at it.
RaceRacer EquipRacer(Animations::CharacterAnimator* view, bool player) {
  RaceRacer racer;
  racer.view = view;
  Platform::SceneObject* object = view->Owner();
  auto* input = object->AddComponent<Input::InputController>();
  input->SetCharacterAnimator(view);
  racer.input = input;
  auto* shooter = object->AddComponent<ShooterController>(player);
  shooter->SetCharacterAnimator(view);
  shooter->BindInput(input);
  racer.shooter = shooter;
  auto* autopilot = object->AddComponent<Input::IaInput>();
  autopilot->_inputController = input;
  racer.autopilot = autopilot;
  if (player) {
    auto* touch = object->AddComponent<Input::PlayerInput>();
    touch->_inputController = input;
    racer.touch = touch;
    autopilot->SetEnabled(false);  // until the autopilot is asked for
  }
  return racer;
}

}  // namespace

RaceScene BuildRaceScene(Animations::CharacterAnimator* player, CameraController* camera) {
  RaceScene scene;
  scene.camera = camera;
  const Map::CourseContent content = Map::CourseContent::Load();
  // Init runs once for the scene; the chunks of each race come from InitChunks in BeginRace and go
  // with CleanMap in EndRace.
  Map::MapGenerator* map = content.CreateMapGenerator();
  map->Init();
  scene.map = map;
  scene.balls = Platform::SceneObject::Create("BallGenerator")->AddComponent<Ball::BallGenerator>();
  auto* referee = Platform::SceneObject::Create("ShooterSystem")->AddComponent<ShooterSystem>();
  referee->SetBallGenerator(scene.balls.Get());
  scene.referee = referee;
  auto* pools = Platform::SceneObject::Create("RacerNames");
  scene.names = pools->AddComponent<RandomNames>(RandomNames::Load());
  scene.flags = pools->AddComponent<RandomFlags>(RandomFlags::Load());

  // The player goes in before the opponents because SetAutopilot, BeginRace and RunRoutine all
  // take entry 0 for the player.
  if (player) scene.racers.push_back(EquipRacer(player, true));
  for (int i = 0; i < RaceScene::kOpponents; ++i)
    scene.racers.push_back(EquipRacer(RacerFactory::Spawn(RacerFactory::Kind::Opponent), false));
  return scene;
}

void UseBallSkins(RaceScene& scene, Skins::SkinSystem* skins) {
  Ball::BallGenerator* balls = scene.balls.Get();
  if (!balls) return;
  // The lambda outlives this call, so it captures handles instead of raw pointers and tests them
  // each time a template is asked for. It returns null when the catalogue or generator is gone, or
  // when the racer's skin or its model is missing.
  Platform::Handle<Skins::SkinSystem> held(skins);
  Platform::Handle<Ball::BallGenerator> generator(balls);
  balls->SetTemplateSource([held, generator](const Animations::CharacterAnimator& racer) -> const Platform::SceneObject* {
    Skins::SkinSystem* catalogue = held.Get();
    if (!catalogue || !generator) return nullptr;
    const Skins::SkinItemPtr skin = catalogue->GetSkin(SkinType::BALL, racer.BallId());
    Platform::SceneObject* model = skin ? skin->SkinSceneObject() : nullptr;
    // A skin's template is its look and body; the race's ball component joins it on first use
    // (a preview copy drops it again).
    if (model && !model->GetComponent<Ball::BallEntity>()) {
      Ball::BallEntity* ball = Ball::BallGenerator::MakeRaceBall(model, generator->ConfigPtr());
      // Set only when the ball component is first made; later calls find the component on the
      // template and skip this block.
      ball->_trails[0] = Skins::SkinSystem::FindChild(*model, Skins::SkinItem::kSpecialTrailName);
      ball->_trails[1] = Skins::SkinSystem::FindChild(*model, Skins::SkinItem::kTrailName);
    }
    return model;
  });
}

// ---- One race ------------------------------------------------------------------------------

Platform::RoutineHandle BeginRace(RaceScene& scene, int level) {
  // An empty handle means that no race was started, and RunRoutine ends its run on it.
  Map::MapGenerator* map = scene.map.Get();
  ShooterSystem* referee = scene.referee.Get();
  if (!map || !referee) {
    Platform::Log::Error("[Race] The race scene has no course generator or no referee: no race.");
    return {};
  }
  const std::vector<Map::ChunkBehaviour*> chunks = map->InitChunks(level, GameMode::REGULAR, false);
  map->SetBigReward(GameMode::REGULAR);

  // New names and flags for the opponents at every race.
  for (std::size_t i = 0; i < scene.racers.size(); ++i) {
    Animations::CharacterAnimator* view = scene.racers[i].view.Get();
    if (!view) continue;
    view->Init();
    if (i == 0) {
      view->SetCharacterName(Animations::PlayerAnimator::PlayerName());
      continue;
    }
    // Each opponent draws a name and then a flag, in racer order. These draws come from the seeded
    // stream, so reordering them changes what a given seed produces.
    if (RandomNames* names = scene.names.Get()) view->SetCharacterName(names->GetRand());
    if (RandomFlags* flags = scene.flags.Get()) view->SetCharacterFlag(flags->GetRand());
    if (auto* opponent = dynamic_cast<Animations::IaAnimator*>(view)) opponent->StartFight();
  }
  // Placing needs the chunks made above, and it comes before the swings are switched on and the
  // referee starts. The handle returned at the end is the routine whose finish marks the end of
  // the race.
  referee->PlaceShooters(chunks, scene.Shooters());
  Input::InputSystem::Init();
  Input::InputSystem::Toggle(true);
  if (CameraController* camera = scene.camera.Get()) camera->StartCooldown();
  return referee->StartFight();
}

// Anything wanted from the balls or the course has to be read before this call, which is why
// RunRoutine completes the hash first.
void EndRace(RaceScene& scene) {
  Input::InputSystem::Toggle(false);
  if (CameraController* camera = scene.camera.Get()) camera->EndFight();
  for (const RaceRacer& racer : scene.racers) {
    Animations::CharacterAnimator* view = racer.view.Get();
    const ShooterController* shooter = racer.shooter.Get();
    if (!view || !shooter) continue;
    if (shooter->IsWinner())
      view->PlayVictory();
    else
      view->PlayDefeat();
  }
  if (Ball::BallGenerator* balls = scene.balls.Get()) balls->CleanAllBalls();
  if (Map::MapGenerator* map = scene.map.Get()) map->CleanMap();
}

std::string FormatResult(const RaceResult& r) {
  std::string winners;
  // Shared wins are joined, so the names Ann and Bob print as "Ann & Bob".
  for (const std::string& name : r.winners) winners += (winners.empty() ? "" : " & ") + name;
  if (winners.empty()) winners = "nobody";
  char line[512];
  // A line longer than 511 characters is cut, not overrun. The hash is cast because %llx expects
  // an unsigned long long, which std::uint64_t need not be.
  std::snprintf(line, sizeof line,
                "race %d: level %d, holes %d, shots %d, rank %d, winner %s%s, race time %.2f s%s, hash %016llx", r.race,
                r.level, r.holes, r.shots, r.rank, winners.c_str(), r.playerWon ? " (the player)" : "", r.raceTime,
                r.timedOut ? " (timed out)" : "", static_cast<unsigned long long>(r.hash));
  return line;
}

// ---- The runner ----------------------------------------------------------------------------

void RaceRunner::Run(RaceScene scene, int races, int firstLevel, std::function<void(const RaceResult&)> onRace) {
  // The earlier run is stopped before its scene, callback and results are replaced, so it cannot
  // go on with the new ones.
  _routine.Stop();
  _scene = std::move(scene);
  _onRace = std::move(onRace);
  _results.clear();
  _done = false;
  _routine = StartRoutine(RunRoutine(races, firstLevel));
}

Platform::Routine RaceRunner::RunRoutine(int races, int firstLevel) {
  for (int r = 0; r < races; ++r) {
    RaceResult result;
    // With 3 races from level 5, the races are numbered 1, 2, 3 and played at levels 5, 6, 7.
    result.race = r + 1;
    result.level = firstLevel + r;
    const Platform::RoutineHandle fight = BeginRace(_scene, result.level);
    ShooterSystem* referee = _scene.referee.Get();
    // Leaving the loop here still sets _done below, so Done() can be true with fewer results than
    // races asked for.
    if (fight.IsEmpty() || !referee) break;
    result.holes = referee->ChunkCount();

    const std::size_t n = _scene.racers.size();
    // chunk and given hold what was last hashed for each racer. startGiven is the ball counter at
    // the start, taken off every later reading: a counter that went from 12 to 15 counts as 3
    // balls in this race.
    std::vector<int> chunk(n, 0), given(n, 0), startGiven(n, 0);
    for (std::size_t i = 0; i < n; ++i)
      if (const ShooterController* shooter = _scene.racers[i].shooter.Get()) startGiven[i] = shooter->BallsGiven();
    // Frames are hashed relative to this one, so the hash does not depend on how long the game had
    // been running before the race.
    const std::int64_t firstFrame = Platform::Time::FrameCount();
    const double start = Platform::Time::Time();
    Fnv hash;
    hash.Add(result.holes);
    // The event sequence: hand-outs and moves, racer by racer, by frame of the race.
    auto record = [&] {
      // Only changes are hashed, each as frame, racer, tag and new value: racer 2 getting a third
      // ball at frame 90 adds 90, 2, 'B', 3. When both change in one frame, the ball goes in
      // before the move. The order of these calls is part of the hash, so altering it alters every
      // result.
      const std::vector<ShooterSystem::Shooter> shooters = referee->GetShooters();
      const std::int64_t frame = Platform::Time::FrameCount() - firstFrame;
      for (std::size_t i = 0; i < n && i < shooters.size(); ++i) {
        const ShooterController* shooter = shooters[i].shooterController.Get();
        const int balls = shooter ? shooter->BallsGiven() - startGiven[i] : 0;
        if (balls != given[i]) {
          given[i] = balls;
          hash.Add(frame);
          hash.Add(static_cast<int>(i));
          hash.Add('B');
          hash.Add(balls);
        }
        if (shooters[i].currentChunkIndex != chunk[i]) {
          chunk[i] = shooters[i].currentChunkIndex;
          hash.Add(frame);
          hash.Add(static_cast<int>(i));
          hash.Add('C');
          hash.Add(chunk[i]);
        }
      }
    };
    record();
    while (fight.IsRunning()) {
      // A timeout does not leave the loop: after InstantLose it keeps waiting for the referee's
      // routine to finish, so the outcome is gathered below as for any other race.
      if (Platform::Time::Time() - start > kMaxRaceSeconds && referee->RaceInProgress()) {
        Platform::Log::Error("[Race] Race " + std::to_string(result.race) + " has no winner after " +
                             std::to_string(static_cast<int>(kMaxRaceSeconds)) + " s: ended as a loss.");
        result.timedOut = true;
        referee->InstantLose();
      }
      co_await Platform::NextFrame{};
      // Recording after the wait catches the changes of the frame in which the fight ended, before
      // the loop condition stops the race.
      record();
    }

    // Measured up to the end of the referee's routine, as seen by this loop.
    result.raceTime = Platform::Time::Time() - start;
    result.playerWon = referee->DidPlayerWin();
    const std::vector<ShooterSystem::Shooter> shooters = referee->GetShooters();
    for (std::size_t i = 0; i < shooters.size(); ++i) {
      const ShooterController* shooter = shooters[i].shooterController.Get();
      if (!shooter) continue;
      if (i == 0) result.rank = shooters[i].CurrentRank;
      if (shooter->IsWinner()) result.winners.push_back(shooter->CharacterAnimator()->CharacterName());
      // The final state goes in for each shooter as well, so two runs with the same events but
      // different end positions still get different hashes.
      hash.Add(shooter->Transform().Position());
      hash.Add(shooters[i].currentChunkIndex);
      hash.Add(shooter->BallsGiven() - startGiven[i]);
      hash.Add(shooter->IsWinner());
    }
    // The player's count as last recorded, already relative to the start of the race.
    result.shots = given.empty() ? 0 : given[0];
    // Where every ball of the race came to rest, in the order they were made.
    if (Ball::BallGenerator* balls = _scene.balls.Get())
      for (const Ball::BallEntity* ball : balls->Balls()) {
        hash.Add(ball->Transform().Position());
        hash.Add(static_cast<int>(ball->CurrentStatus()));
      }
    result.hash = hash.Value();

    EndRace(_scene);
    // Stored before the callback runs, so a callback that reads Results() finds this race in it.
    _results.push_back(result);
    if (_onRace) _onRace(result);
    co_await Platform::NextFrame{};  // the course and the balls go at the end of that frame
  }
  _done = true;
}

}  // namespace Parvenza::App
