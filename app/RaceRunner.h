// RaceRunner: the race's scene parts and a small runner that plays races on them back to back,
// for the headless game (--races N). The parts (course generator, racers with their swings and
// shot cycles, ball generator, referee, camera) are built once by BuildRaceScene and reused
// race after race; BeginRace / EndRace are the steps a game loop runs around the referee.
//
//   RaceScene race = BuildRaceScene(player, camera);        // before the skins' Init
//   race.SetAutopilot(true);                                // the player swings as the AI does
//   auto* runner = Platform::SceneObject::Create("RaceRunner")->AddComponent<RaceRunner>();
//   runner->Run(race, 3, 0, [](const RaceResult& r) { std::puts(FormatResult(r).c_str()); });
//   ... frames ...   runner->Done()
//
// Every race is deterministic from the engine's seed: the course, the opponents' names, flags
// and goals come from the one seeded stream, and the physics runs on the fixed step. Each race
// keeps a hash of its event sequence (balls handed, racers moved on, winners, by frame), its
// final positions and shot counts, so a run can be checked to repeat itself. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/course/MapGenerator.h"
#include "game/flow/RandomFlags.h"
#include "game/flow/RandomNames.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CharacterAnimator.h"
#include "game/race/BallGenerator.h"
#include "game/race/InputController.h"
#include "game/race/InputSources.h"
#include "game/race/ShooterController.h"
#include "game/race/ShooterSystem.h"
#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Routines.h"

namespace Parvenza::Skins {
class SkinSystem;
}

namespace Parvenza::App {

struct RaceRacer {
  Platform::Handle<Animations::CharacterAnimator> view;
  Platform::Handle<ShooterController> shooter;
  Platform::Handle<Input::InputController> input;
  Platform::Handle<Input::PlayerInput> touch;     // the player's only
  Platform::Handle<Input::IaInput> autopilot;     // the opponents', and the player's when it is autopiloted
};

struct RaceScene {
  // Opponents beside the player: a chunk has five tees.
  static constexpr int kOpponents = 4;

  Platform::Handle<Map::MapGenerator> map;
  Platform::Handle<Ball::BallGenerator> balls;
  Platform::Handle<ShooterSystem> referee;
  Platform::Handle<CameraController> camera;
  // The opponents' names and flags (resources Names/RandomNames, Names/RandomFlags).
  Platform::Handle<RandomNames> names;
  Platform::Handle<RandomFlags> flags;
  // The player first: racer i stands on tee i of every chunk.
  std::vector<RaceRacer> racers;

  std::vector<Animations::CharacterAnimator*> Opponents() const;
  std::vector<ShooterController*> Shooters() const;
  // The player's swing from the opponents' logic (on) or from the touch screen (off).
  void SetAutopilot(bool on);
};

// The course generator (from the course content), the opponents and their name and flag pools,
// every racer's swing and shot cycle, the ball generator and the referee. The player and the
// camera are the scene's.
RaceScene BuildRaceScene(Animations::CharacterAnimator* player, CameraController* camera);
// Balls take the racers' ball skins from the catalogue.
void UseBallSkins(RaceScene& scene, Skins::SkinSystem* skins);

// A new course for the level, the opponents renamed, every racer placed and its swing on, the
// camera on the race-start framing, and the referee's race started.
Platform::RoutineHandle BeginRace(RaceScene& scene, int level);
// Swings off, victory and defeat poses, the camera on the end framing, balls and course removed.
void EndRace(RaceScene& scene);

struct RaceResult {
  int race = 0;  // 1, 2, ...
  int level = 0;
  int holes = 0;
  int shots = 0;  // balls handed to the player
  int rank = 0;   // the player's rank at the end, 1 = first
  std::vector<std::string> winners;
  bool playerWon = false;
  double raceTime = 0;  // seconds of game time
  bool timedOut = false;
  std::uint64_t hash = 0;
};

std::string FormatResult(const RaceResult& result);

class RaceRunner : public Platform::Component {
 public:
  // A race still running after this much game time is ended as a loss (logged).
  static constexpr double kMaxRaceSeconds = 600;

  RaceRunner() = default;

  // Plays `races` races from level `firstLevel` on, one after the other; onRace is called
  // at each race's end.
  void Run(RaceScene scene, int races, int firstLevel, std::function<void(const RaceResult&)> onRace = {});
  bool Done() const { return _done; }
  const std::vector<RaceResult>& Results() const { return _results; }

 private:
  Platform::Routine RunRoutine(int races, int firstLevel);

  RaceScene _scene;
  std::function<void(const RaceResult&)> _onRace;
  std::vector<RaceResult> _results;
  Platform::RoutineHandle _routine;
  bool _done = false;
};

}  // namespace Parvenza::App
