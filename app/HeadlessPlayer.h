// HeadlessPlayer: plays the whole game without a window, as a player would: each frame it looks
// at what is on screen and taps at most one button, by name, through the event system (a press
// and release at the button's centre, only when the button is what a finger there would hit).
// It accepts the first-launch consent popup, starts races from the home screen, goes through
// the tutorial, takes every revive offered, opens the chests of a chest race (by an ad when the
// race was lost), spends its coins in the shop, takes the free-skin offer and plays the world cup
// whenever it is available (now and then paying an ad to end its cooldown).
// In a race it swings the player's club itself: it loads while a ball waits on the tee and
// releases at the power it reckons for the hole, learnt from where its earlier balls came down.
//
//   auto* player = object->AddComponent<HeadlessPlayer>(scene, /*races=*/4, /*seed=*/7);
//   player->SetOnRace([](const RaceLine& line) { std::puts(FormatRaceLine(line).c_str()); });
//   ... frames ...   player->Done()   // the home screen after the last race is up
//
// The jitter of its aim comes from a generator of its own, seeded apart from the game's, so the
// game's random sequence is the same with or without it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "game/flow/GameMode.h"
#include "platform/Component.h"

namespace Parvenza::App {

// One race as the headless run reports it, with the balances once its screens are left.
struct RaceLine {
  int race = 0;  // 1, 2, ...
  int level = 0;
  GameMode mode = GameMode::REGULAR;
  int rank = 0;
  bool won = false;
  int coins = 0;
  int keys = 0;
  int skinsUnlocked = 0;
};

struct RunSummary {
  int races = 0;
  int wins = 0;
  int modes[3] = {0, 0, 0};  // by GameMode
  int level = 0;             // the level the next race will be played at
  int coins = 0;
  int keys = 0;
  int skinsUnlocked = 0;
  int skinsBought = 0;
  int chestsOpened = 0;
  int consentTaps = 0;  // buttons of the first-launch consent popup tapped
};

std::string ModeName(GameMode mode);
std::string FormatRaceLine(const RaceLine& line);
std::string FormatSummary(const RunSummary& summary);

class HeadlessPlayer : public Platform::Component {
 public:
  // Game seconds between two taps: a quick thumb, and screens have faded in by then.
  static constexpr double kTapInterval = 0.3;
  // Scaled seconds from a ball on the tee to the swing that takes it: a quick player's rhythm.
  static constexpr double kSwingPause = 0.3;
  // The swing's power is aimed, in percent, within this much of what the player reckons right.
  static constexpr int kAimJitter = 1;
  // Races of other modes before the player pays an ad to end the world cup's cooldown.
  static constexpr int kRacesBetweenInstantPlays = 3;

  HeadlessPlayer(GameScene scene, int races, std::uint64_t seed);
  HeadlessPlayer(const HeadlessPlayer&) = delete;

  // Game seconds the scripted taps wait for their next button before the script is given up.
  static constexpr double kScriptPatience = 300;

  void SetOnRace(std::function<void(const RaceLine&)> onRace) { _onRace = std::move(onRace); }
  // Taps these buttons in order, by name, instead of playing (the race is still swung by the
  // autopilot): each once the services are up, the consent popup answered, no screen is fading
  // and the button is what a finger at its centre would hit. "A|B" taps the first of A and B
  // that can be tapped.
  void SetScript(std::vector<std::string> taps);
  // Called after each scripted tap with the button's name.
  void SetOnScriptTap(std::function<void(const std::string&)> onTap) { _onScriptTap = std::move(onTap); }
  bool Scripted() const { return _scripted; }
  // Every scripted tap made.
  bool ScriptDone() const { return _scripted && _nextTap >= _script.size(); }
  // The next scripted button has not been tappable for kScriptPatience game seconds.
  bool ScriptStuck() const;
  // The name of the next scripted tap (empty once the script is done).
  std::string NextTap() const { return ScriptDone() || !_scripted ? std::string() : _script[_nextTap]; }
  // Every race played and its screens left: the next home screen is up.
  bool Done() const { return _done; }
  // The races so far, with the balances and level as they stand now.
  RunSummary Summary() const;
  const std::vector<RaceLine>& Lines() const { return _lines; }
  // Where the player stands, for a run whose frame budget ran out: the screen, the overlays
  // open, and in a race its game time and every racer's hole and balls.
  std::string Where() const;
  // The screen on top and the race's mode: "Victory, mode chest", "chest room, mode chest", ...
  std::string TopScreen() const;

  void Start() override;
  void Update() override;

 private:
  // A tap at the centre of the object, when its button takes input and is what the pointer hits
  // there. True when the button took it.
  bool Tap(Platform::SceneObject* object);
  bool TapNamed(Platform::SceneObject* root, const std::string& name);

  bool AnswerConsent();
  // The world cup's popups (over every other screen).
  bool PlayPopups();
  bool PlayFreeSkinOffer();
  bool PlayShop();
  bool PlayChestRoom();
  bool PlayWorldCup();
  bool PlayMenus();
  // The player's swing in a race: it loads while a ball waits on the tee and releases at the
  // power it reckons for the hole, learnt from where its earlier balls came down.
  void Swing();
  int AimedPower(float distance);
  void WatchShot();
  // The watched ball ended at `at`: this hole's powers too weak or too strong, and the reach.
  void Judge(Platform::Vector3 at);
  void PlayScript();
  bool ScreensSettled() const;
  void FinishRace();
  int SkinsUnlocked() const;
  std::string MenuState() const;

  GameScene _scene;
  int _races = 0;
  std::mt19937_64 _random;
  std::function<void(const RaceLine&)> _onRace;
  std::vector<RaceLine> _lines;
  std::optional<RaceLine> _current;  // the race being played or whose screens are up
  RunSummary _summary;
  double _lastTap = -1e9;
  double _raceStart = 0;  // game time the race screen came up
  // The swing: loading up to _power; the next may start at _nextSwing (game time).
  bool _loading = false;
  float _lastBlend = 0;  // the blend's last value, in percent
  int _power = 0;
  double _nextSwing = 0;
  // Per hole: the powers found too weak (_low) and too strong (_high) so far.
  int _hole = -1;
  int _low = 0, _high = 100;
  // Distance to where a ball came to rest over its power squared; 0 before the first.
  float _reach = 0;
  // The ball last shot, watched until it comes to rest, is holed or falls off the course.
  struct Shot {
    Platform::Handle<Ball::BallEntity> ball;
    Platform::Vector3 tee, target;
    Platform::Vector3 last;  // where it was last seen
    int stillFrames = 0;
    float power = 0;  // as released
    int hole = 0;
  };
  std::optional<Shot> _shot;
  int _framesToConsentCheck = 0;
  // Per home screen: the shop visited, the world cup looked at.
  bool _shopVisited = false;
  bool _worldCupVisited = false;
  bool _wantsWorldCup = false;
  bool _worldCupStarting = false;
  int _worldCupAttempts = 0;
  int _racesSinceWorldCup = 0;
  // Per shop visit and chest-room visit.
  int _shopAttempts = 0;
  int _chestTaps = 0;
  bool _moreKeysTaken = false;
  std::string _lastState;
  bool _done = false;
  bool _scripted = false;
  std::vector<std::string> _script;
  std::function<void(const std::string&)> _onScriptTap;
  std::size_t _nextTap = 0;
  double _scriptProgress = 0;  // game time of the script's start or last tap
};

}  // namespace Parvenza::App
