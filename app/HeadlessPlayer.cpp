#include "app/HeadlessPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/services/ServicesManager.h"
#include "game/chest/ChestBehaviour.h"
#include "game/shop/ShopFactory.h"
#include "game/ui/ScreenTransition.h"
#include "game/worldcup/TropheeSkinPopup.h"
#include "game/worldcup/WorldCupPopup.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "services/consent/SelvikGDPRPopUp.h"

namespace Parvenza::App {
namespace {

using Platform::SceneObject;

SceneObject* FindNamed(SceneObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->Name() == name) return root;
  for (SceneObject* child : root->Children())
    if (SceneObject* found = FindNamed(child, name)) return found;
  return nullptr;
}

// The consent popup's ways forward, page by page: each accepts, or confirms what was chosen.
constexpr const char* kConsentButtons[] = {"Pages/FirstOpen/Accept",     "Pages/FirstOpenSure/AcceptAll",
                                           "Pages/ConsentChoice/Confirm", "Pages/Sure/Yes",
                                           "Pages/SureSure/Ok",           "Pages/Notification/Close"};

// Frames between two looks for the consent popup (a search of the whole scene).
constexpr int kConsentCheckFrames = 15;
// Taps on a screen that does not answer before the player gives up on it and closes it.
constexpr int kMaxAttempts = 6;

}  // namespace

std::string ModeName(GameMode mode) {
  switch (mode) {
    case GameMode::REGULAR: return "regular";
    case GameMode::CHEST: return "chest";
    case GameMode::WORLD_CUP: return "world cup";
  }
  return "unknown";
}

std::string FormatRaceLine(const RaceLine& l) {
  char line[256];
  std::snprintf(line, sizeof line, "race %d: level %d, mode %s, rank %d%s, coins %d, keys %d, skins unlocked %d", l.race,
                l.level, ModeName(l.mode).c_str(), l.rank, l.won ? " (won)" : "", l.coins, l.keys, l.skinsUnlocked);
  return line;
}

std::string FormatSummary(const RunSummary& s) {
  char line[320];
  std::snprintf(line, sizeof line,
                "summary: %d races (regular %d, chest %d, world cup %d), %d won; next level %d, coins %d, keys %d, "
                "skins unlocked %d, skins bought %d, chests opened %d, consent taps %d",
                s.races, s.modes[0], s.modes[1], s.modes[2], s.wins, s.level, s.coins, s.keys, s.skinsUnlocked,
                s.skinsBought, s.chestsOpened, s.consentTaps);
  return line;
}

HeadlessPlayer::HeadlessPlayer(GameScene scene, int races, std::uint64_t seed)
    : _scene(std::move(scene)), _races(races), _random(seed ^ 0x9e3779b97f4a7c15ull) {}

void HeadlessPlayer::Start() {
  // The player's swing is this player's own (Swing): neither the touch screen nor the autopilot.
  _scene.race.SetAutopilot(true);
  if (!_scene.race.racers.empty())
    if (auto* autopilot = _scene.race.racers.front().autopilot.Get()) autopilot->SetEnabled(false);
}

namespace {

float Flat(Platform::Vector3 from, Platform::Vector3 to) {
  const float dx = to.x - from.x, dz = to.z - from.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

int HeadlessPlayer::AimedPower(float distance) {
  // The flight grows with the power squared; the first ball of a run tries two thirds.
  int power = _reach > 0 ? static_cast<int>(std::lround(100 * std::sqrt(distance / _reach))) : 66;
  power += std::uniform_int_distribution<int>(-kAimJitter, kAimJitter)(_random);
  // Within what this hole's earlier balls told: stronger than a short one, weaker than a long one.
  if (_high - _low >= 2) power = std::clamp(power, _low + 1, _high - 1);
  return std::clamp(power, 1, 99);
}

void HeadlessPlayer::Judge(Platform::Vector3 at) {
  // How far along the line from the tee to the hole the ball ended: short of the hole or past it.
  const Platform::Vector3 line{_shot->target.x - _shot->tee.x, 0, _shot->target.z - _shot->tee.z};
  const float wanted = Flat(_shot->tee, _shot->target);
  const float along = wanted > 1e-3f ? ((at.x - _shot->tee.x) * line.x + (at.z - _shot->tee.z) * line.z) / wanted : 0;
  const float power = _shot->power / 100.0f;
  if (power > 0.01f && along > 0.5f) _reach = along / (power * power);
  const float miss = along - wanted;
  if (miss < 0) _low = std::max(_low, static_cast<int>(std::floor(_shot->power)));
  if (miss > 0) _high = std::min(_high, static_cast<int>(std::ceil(_shot->power)));
  _shot.reset();
}

void HeadlessPlayer::WatchShot() {
  if (!_shot) return;
  Ball::BallEntity* ball = _shot->ball.Get();
  if (_shot->hole != _hole) {  // holed: the hole is done
    _shot.reset();
    return;
  }
  if (!ball) {
    // Gone: into the hole (next to it when last seen), or off the course.
    if (Flat(_shot->last, _shot->target) < 1.0f) {
      _shot.reset();
      return;
    }
    Judge(_shot->last);
    return;
  }
  const Platform::Vector3 at = ball->Transform().Position();
  _shot->last = at;
  const Platform::Rigidbody* body = ball->Body();
  // At rest once shot (it waits on the tee, still, until the swing strikes).
  const bool still = body && ball->CurrentStatus() != Ball::BallEntity::Status::IDLE && body->Velocity().Magnitude() < 0.05f;
  _shot->stillFrames = still ? _shot->stillFrames + 1 : 0;
  if (_shot->stillFrames >= 10) Judge(at);
}

void HeadlessPlayer::Swing() {
  ShooterSystem* referee = _scene.race.referee.Get();
  if (_scene.race.racers.empty() || !referee || !referee->FightRunning() || !referee->RaceInProgress()) {
    _loading = false;
    _shot.reset();
    _hole = -1;
    return;
  }
  const RaceRacer& racer = _scene.race.racers.front();
  Input::InputController* input = racer.input.Get();
  ShooterController* shooter = racer.shooter.Get();
  if (!input || !shooter) return;
  const std::vector<ShooterSystem::Shooter> shooters = referee->GetShooters();
  const int hole = shooters.empty() ? 0 : shooters.front().currentChunkIndex;
  if (hole != _hole) {
    _hole = hole;
    _low = 0;
    _high = 100;
  }
  WatchShot();
  const double now = Platform::Time::Time();
  if (_loading) {
    // The swing's power is where the blend stands at the release: let go on the frame closest
    // to the power wanted, this one or (by the last frame's step) the next.
    const float now100 = std::fabs(input->Blend() * 100);
    const float next100 = now100 + (now100 - _lastBlend);
    _lastBlend = now100;
    const float wanted = static_cast<float>(_power);
    const bool release = now100 >= wanted || (next100 > wanted && next100 - wanted > wanted - now100);
    if (!release) {
      input->Loading();
      return;
    }
    input->ReleaseShot();
    if (_shot) _shot->power = now100;
    _loading = false;
    _nextSwing = now + kSwingPause;
    return;
  }
  // A ball on the tee, and the last one seen down (or a while passed): the next swing.
  Ball::BallEntity* ball = shooter->CurrentBall();
  const Platform::SceneObject* target = shooter->CurrentTarget();
  if (!ball || !shooter->HasUnshotBall() || !target || now < _nextSwing) return;
  if (_shot) {
    // Still rolling a while after: judged where it is.
    if (now < _nextSwing + 4.0) return;
    Judge(_shot->last);
  }
  const Platform::Vector3 tee = ball->Transform().Position();
  const Platform::Vector3 hole3 = target->Transform().Position();
  _power = AimedPower(Flat(tee, hole3));
  _shot = Shot{.ball = ball, .tee = tee, .target = hole3, .last = tee, .power = static_cast<float>(_power), .hole = _hole};
  input->StartLoading();
  input->Loading();
  _loading = true;
  _lastBlend = std::fabs(input->Blend() * 100);
}

std::string HeadlessPlayer::MenuState() const {
  const Ui::GameMenuBehaviour* menus = _scene.menus.Get();
  Platform::Animator* animator = menus ? menus->References().mainAnimator : nullptr;
  return animator ? animator->GetCurrentAnimatorStateInfo(0).name : std::string();
}

int HeadlessPlayer::SkinsUnlocked() const {
  Skins::SkinSystem* skins = _scene.skins.Get();
  if (!skins) return 0;
  int count = 0;
  for (const Skins::SkinItemPtr& skin : skins->AllSkins())
    if (skin && skin->IsUnlocked()) ++count;
  return count;
}

bool HeadlessPlayer::Tap(SceneObject* object) {
  if (!object || !object->ActiveInHierarchy()) return false;
  auto* button = object->GetComponent<Platform::Button>();
  auto* rect = object->GetComponent<Platform::RectTransform>();
  Platform::EventSystem* events = _scene.events.Get();
  if (!button || !button->IsInteractable() || !rect || !events) return false;
  const auto corners = rect->GetWorldCorners();
  const Platform::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  // A finger hits what lies on top: a button under another screen or still fading in is left alone.
  if (events->ClickTargetAt(centre) != object) return false;
  events->Click(centre);
  _lastTap = Platform::Time::Time();
  return true;
}

bool HeadlessPlayer::TapNamed(SceneObject* root, const std::string& name) { return Tap(FindNamed(root, name)); }

void HeadlessPlayer::Update() {
  if (_done) return;
  const std::string state = MenuState();
  const GameRoutine* routine = _scene.routine.Get();
  ShooterSystem* referee = _scene.race.referee.Get();

  if (state == "Countdown" && !_current) {
    _current = RaceLine{};
    _current->race = static_cast<int>(_lines.size()) + 1;
    _current->level = GameRoutine::CurrentLevel();
    _current->mode = routine ? routine->CurrentGameMode() : GameMode::REGULAR;
  }
  if (state == "Race" && _lastState != "Race") _raceStart = Platform::Time::Time();
  if ((state == "Victory" || state == "Defeat") && _current && _current->rank == 0 && referee) {
    const std::vector<ShooterSystem::Shooter> shooters = referee->GetShooters();
    _current->rank = shooters.empty() ? 0 : shooters.front().CurrentRank;
    _current->won = state == "Victory";
  }
  if (state == "Home" && _lastState != "Home") {
    _shopVisited = false;
    _worldCupVisited = false;
  }
  _lastState = state;

  const bool overlay = (_scene.shop && _scene.shop->IsOpen()) || (_scene.chestRoom && _scene.chestRoom->IsOpen()) ||
                       (_scene.worldCup.manager && _scene.worldCup.manager->IsOpen()) ||
                       (_scene.freeSkinPopup && _scene.freeSkinPopup->IsOpen()) ||
                       (_scene.worldCup.tropheePopup && _scene.worldCup.tropheePopup->IsOpen()) ||
                       (_scene.worldCup.popup && _scene.worldCup.popup->IsOpen());
  if (state == "Home" && !overlay) {
    // The race's screens are left: its line, with what the chest room or world cup gave.
    if (_current && _current->rank != 0) FinishRace();
    if (!_current && routine && routine->RacesPlayed() >= _races) {
      _done = true;
      return;
    }
  }

  Swing();
  if (Platform::Time::Time() - _lastTap < kTapInterval) return;
  if (_scripted) {
    PlayScript();
    return;
  }
  // The screen on top first: a screen under another one cannot be tapped. The world cup draws
  // over everything, the chest room over the free-skin offer and the shop (the home screen under
  // the chest room may open the offer or the world cup's popup).
  if (AnswerConsent() || PlayPopups() || PlayWorldCup() || PlayChestRoom() || PlayFreeSkinOffer() || PlayShop()) return;
  PlayMenus();
}

void HeadlessPlayer::SetScript(std::vector<std::string> taps) {
  _scripted = true;
  _script = std::move(taps);
  _nextTap = 0;
  _scriptProgress = Platform::Time::Time();
}

bool HeadlessPlayer::ScriptStuck() const {
  return _scripted && !ScriptDone() && Platform::Time::Time() - _scriptProgress > kScriptPatience;
}

bool HeadlessPlayer::ScreensSettled() const {
  for (const Ui::ScreenTransition* transition : Platform::FindObjectsOfType<Ui::ScreenTransition>())
    if (transition->IsAnimating()) return false;
  const Ui::GameMenuBehaviour* menus = _scene.menus.Get();
  const Platform::Animator* animator = menus ? menus->References().mainAnimator : nullptr;
  return !animator || !animator->IsInTransition(0);
}

void HeadlessPlayer::PlayScript() {
  if (AnswerConsent() || ScriptDone()) return;
  auto* registry = Selvik::Services::ServicesManager::Instance();
  if (!registry || !registry->IsInitialized() || !ScreensSettled()) return;
  // "A|B": the first of the names that can be tapped now.
  const std::string& names = _script[_nextTap];
  const std::vector<Platform::Button*> buttons = Platform::FindObjectsOfType<Platform::Button>();
  for (std::size_t from = 0; from <= names.size();) {
    const std::size_t bar = std::min(names.find('|', from), names.size());
    const std::string name = names.substr(from, bar - from);
    from = bar + 1;
    for (Platform::Button* button : buttons)
      if (!name.empty() && button->Owner()->Name() == name && Tap(button->Owner())) {
        ++_nextTap;
        _scriptProgress = Platform::Time::Time();
        if (_onScriptTap) _onScriptTap(name);
        return;
      }
  }
}

RunSummary HeadlessPlayer::Summary() const {
  RunSummary summary = _summary;
  summary.level = GameRoutine::CurrentLevel();
  summary.coins = _scene.coins ? _scene.coins->CurrentMoneyCount() : 0;
  summary.keys = _scene.keys ? _scene.keys->CurrentMoneyCount() : 0;
  summary.skinsUnlocked = SkinsUnlocked();
  return summary;
}

namespace {

// The overlays over the menus, the last on top.
std::vector<std::pair<const char*, bool>> Overlays(const GameScene& scene) {
  return {{"shop", scene.shop && scene.shop->IsOpen()},
          {"chest room", scene.chestRoom && scene.chestRoom->IsOpen()},
          {"world cup", scene.worldCup.manager && scene.worldCup.manager->IsOpen()},
          {"free-skin offer", scene.freeSkinPopup && scene.freeSkinPopup->IsOpen()},
          {"trophy popup", scene.worldCup.tropheePopup && scene.worldCup.tropheePopup->IsOpen()},
          {"world-cup popup", scene.worldCup.popup && scene.worldCup.popup->IsOpen()}};
}

}  // namespace

std::string HeadlessPlayer::TopScreen() const {
  std::string screen = MenuState();
  for (const auto& [name, open] : Overlays(_scene))
    if (open) screen = name;
  const GameRoutine* routine = _scene.routine.Get();
  return screen + ", mode " + ModeName(routine ? routine->CurrentGameMode() : GameMode::REGULAR);
}

std::string HeadlessPlayer::Where() const {
  std::string where = "screen " + MenuState();
  const GameRoutine* routine = _scene.routine.Get();
  if (routine) where += ", mode " + ModeName(routine->CurrentGameMode());
  for (const auto& [name, open] : Overlays(_scene))
    if (open) where += std::string(", ") + name + " open";
  if (ShooterSystem* referee = _scene.race.referee.Get(); referee && referee->FightRunning()) {
    char text[96];
    std::snprintf(text, sizeof text, ", race of %d holes running for %.0f s:", referee->ChunkCount(),
                  Platform::Time::Time() - _raceStart);
    where += text;
    if (Ball::BallGenerator* balls = _scene.race.balls.Get()) {
      int resting = 0;
      const std::vector<Ball::BallEntity*> all = balls->Balls();
      for (const Ball::BallEntity* ball : all)
        if (const Platform::Rigidbody* body = ball->Body();
            body && ball->CurrentStatus() == Ball::BallEntity::Status::IN_AIR && body->Velocity().Magnitude() < 0.05f)
          ++resting;
      std::snprintf(text, sizeof text, " %zu balls on the course, %d shot and at rest;", all.size(), resting);
      where += text;
    }
    for (const ShooterSystem::Shooter& shooter : referee->GetShooters()) {
      const ShooterController* controller = shooter.shooterController.Get();
      if (!controller) continue;
      std::snprintf(text, sizeof text, " [%s hole %d, %d balls%s]", controller->IsPlayer() ? "player" : "opponent",
                    shooter.currentChunkIndex, static_cast<int>(controller->CurrentBalls().size()), controller->CanGetBall() ? ", may take one" : "");
      where += text;
    }
  }
  return where;
}

void HeadlessPlayer::FinishRace() {
  RaceLine line = *_current;
  _current.reset();
  line.coins = _scene.coins ? _scene.coins->CurrentMoneyCount() : 0;
  line.keys = _scene.keys ? _scene.keys->CurrentMoneyCount() : 0;
  line.skinsUnlocked = SkinsUnlocked();
  ++_summary.races;
  if (line.won) ++_summary.wins;
  ++_summary.modes[static_cast<int>(line.mode)];
  _racesSinceWorldCup = line.mode == GameMode::WORLD_CUP ? 0 : _racesSinceWorldCup + 1;
  _lines.push_back(line);
  if (_onRace) _onRace(line);
}

bool HeadlessPlayer::AnswerConsent() {
  // The popup comes before the services that need consent; once they are up it is not looked for.
  auto* registry = Selvik::Services::ServicesManager::Instance();
  if (registry && registry->IsInitialized()) return false;
  if (--_framesToConsentCheck > 0) return false;
  _framesToConsentCheck = kConsentCheckFrames;
  namespace GDPR = Selvik::Services::ExternalServices::GDPR;
  auto* popup = Platform::FindObjectOfType<GDPR::SelvikGDPRPopUp>();
  if (!popup) return false;
  for (const char* path : kConsentButtons)
    if (Tap(popup->Owner()->FindChild(path))) {
      ++_summary.consentTaps;
      break;
    }
  _framesToConsentCheck = 0;  // look again next frame while it is up
  return true;
}

bool HeadlessPlayer::PlayPopups() {
  if (auto* trophee = _scene.worldCup.tropheePopup; trophee && trophee->IsOpen()) {
    TapNamed(_scene.worldCup.tropheeRoot, "CloseButton");
    return true;
  }
  if (auto* popup = _scene.worldCup.popup; popup && popup->IsOpen()) {
    // The world cup is announced: the player wants to see it.
    if (TapNamed(_scene.worldCup.popupRoot, "GoButton")) _wantsWorldCup = true;
    return true;
  }
  return false;
}

bool HeadlessPlayer::PlayFreeSkinOffer() {
  Ui::FreeAdSkinPopup* offer = _scene.freeSkinPopup.Get();
  if (!offer || !offer->IsOpen()) return false;
  TapNamed(offer->Owner(), "WatchBttn");
  return true;
}

bool HeadlessPlayer::PlayChestRoom() {
  Chest::ChestManager* room = _scene.chestRoom.Get();
  if (!room || !room->IsOpen()) {
    _moreKeysTaken = false;
    return false;
  }
  if (room->CurrentKeyCount() > 0 && room->RewardCount() > 0) {
    for (const auto& chest : room->ChestBehaviours())
      if (chest && !chest->clicked) {
        if (Tap(chest->Owner())) ++_summary.chestsOpened;
        return true;
      }
  }
  SceneObject* rootObject = room->Owner();
  if (room->IsMoreKeysOffered() && room->IsRewardedReady() && !_moreKeysTaken) {
    if (Tap(rootObject->FindChild("Content/MoreKeys/Button"))) _moreKeysTaken = true;
    return true;
  }
  if (room->CanClose()) Tap(rootObject->FindChild("Content/Close/Button"));
  return true;
}

bool HeadlessPlayer::PlayShop() {
  Shop::ShopManager* shop = _scene.shop.Get();
  if (!shop || !shop->IsOpen()) {
    _shopAttempts = 0;
    return false;
  }
  if (shop->IsHighlighting()) return true;  // the show of the skin just won
  SceneObject* root = shop->Owner();
  using Shop::ShopFactory;
  if (_shopAttempts < kMaxAttempts && (shop->CanSpendCoins() || shop->CanSpendClubCoins())) {
    const bool character = shop->CanSpendCoins();
    if (Tap(root->FindChild(character ? ShopFactory::kCoinBttn : ShopFactory::kClubCoinBttn))) {
      ++_summary.skinsBought;
      _shopAttempts = 0;
      return true;
    }
    // Its category is not on show: pick it first.
    ++_shopAttempts;
    Tap(root->FindChild(std::string(ShopFactory::kCategoryPrefix) + (character ? "0" : "1")));
    return true;
  }
  Tap(root->FindChild(ShopFactory::kCloseBttn));
  return true;
}

bool HeadlessPlayer::PlayWorldCup() {
  WorldCup::WorldCupManager* cup = _scene.worldCup.manager;
  if (!cup || !cup->IsOpen()) {
    _worldCupStarting = false;
    return false;
  }
  // Play was tapped: the cup starts the race a second later and closes itself.
  if (_worldCupStarting) return true;
  SceneObject* screen = _scene.worldCup.screen;
  // Opened over a chest-room visit: the visit first; the world cup waits for the home screen.
  const bool visitUnder = _scene.chestRoom && _scene.chestRoom->IsOpen();
  if (_wantsWorldCup && !visitUnder) {
    if (cup->IsAvailable()) {
      if (TapNamed(screen, "PlayButton")) {
        _wantsWorldCup = false;
        _worldCupStarting = true;
      }
      return true;
    }
    if (cup->CurrentStatus() == WorldCup::WorldCupManager::Status::COOLDOWN && _worldCupAttempts < kMaxAttempts) {
      ++_worldCupAttempts;
      TapNamed(screen, "InstantPlayButton");
      return true;
    }
  }
  if (visitUnder) {
    _worldCupVisited = false;  // looked at again from the home screen
  } else {
    _wantsWorldCup = false;
  }
  _worldCupAttempts = 0;
  TapNamed(screen, "CloseButton");
  return true;
}

bool HeadlessPlayer::PlayMenus() {
  const std::string state = MenuState();
  Ui::GameMenuBehaviour* menus = _scene.menus.Get();
  if (!menus) return false;
  SceneObject* root = menus->Owner();
  if (state == "Home") {
    Shop::ShopManager* shop = _scene.shop.Get();
    if (!_shopVisited && shop && (shop->CanSpendCoins() || shop->CanSpendClubCoins())) {
      if (Tap(_scene.shopButton.Get())) _shopVisited = true;
      return true;
    }
    WorldCup::WorldCupManager* cup = _scene.worldCup.manager;
    if (!_worldCupVisited && cup && GameRoutine::CurrentLevel() >= WorldCup::WorldCupManager::LEVEL_TO_UNLOCK &&
        cup->IsAnyWorldLeft()) {
      _worldCupVisited = true;
      // Available: played. Cooling down: after a few other races the player watches an ad to
      // play it now.
      _wantsWorldCup = cup->IsAvailable() || _racesSinceWorldCup >= kRacesBetweenInstantPlays;
      if (_wantsWorldCup && Tap(_scene.worldCupButton.Get())) return true;
      _wantsWorldCup = false;
    }
    return TapNamed(root, "TapArea");
  }
  if (state == "Tuto") return TapNamed(root, "TapArea");
  if (state != "Victory" && state != "Defeat") return false;
  const bool won = state == "Victory";
  const GameMode mode = _scene.routine ? _scene.routine->CurrentGameMode() : GameMode::REGULAR;
  switch (mode) {
    case GameMode::CHEST:
      // A lost chest race: revived when offered, or the room opened by an ad.
      if (won) return TapNamed(root, "OpenChestsButton");
      if (TapNamed(root, "ReviveButton") || TapNamed(root, "ChestAdButton")) return true;
      return TapNamed(root, "SkipButton");
    case GameMode::WORLD_CUP:
      return TapNamed(root, "BackToWorldCupButton");
    case GameMode::REGULAR:
      // Every revive offered is taken (the ad is watched), so the run keeps climbing.
      if (!won && TapNamed(root, "ReviveButton")) return true;
      return TapNamed(root, "ContinueButton");
  }
  return false;
}

}  // namespace Parvenza::App
