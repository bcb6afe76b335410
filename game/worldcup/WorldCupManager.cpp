/*
 * Runs the world cup: which country is played for, when a race may start and what the screen
 * shows. Init restores the state, ClickPlay starts the cooldown, RecordVictory marks the country
 * won and picks the next, and OpenAfterFight presents the outcome. The current country's id and
 * the cooldown's start are saved through DataSave; SetStatus derives _currentStatus from them and
 * the victories, and SetStat and SetTriggers turn it into buttons and animator triggers. A spin is
 * split over callbacks: SpinTo stores them, then Boom and EndSpin run them when the animation gets
 * there.
 */
#include "game/worldcup/WorldCupManager.h"

#include <fmt/format.h>

#include "ads/manager/AdsManager.h"
#include "backoffice/requests/DataSave.h"
#include "core/runtime/Sequence.h"
#include "core/services/ServicesManager.h"
#include "core/tools/PromiseExtensions.h"
#include "core/tools/Shuffler.h"
#include "game/glue/AdsManager.h"
#include "game/glue/Analparvenza.h"
#include "game/worldcup/PlanetController.h"
#include "game/worldcup/TropheeSkinPopup.h"
#include "game/worldcup/WorldCupPopup.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::WorldCup {

PLATFORM_REGISTER_COMPONENT(WorldCupManager, WorldCupManager::kFullName);

namespace {

using Selvik::Shell::DataSave;

constexpr std::int64_t kSecondsPerDay = 86400;

void Complain(const std::string& what) { Platform::Log::Error("[WorldCup] " + what); }

}  // namespace

// ---- Content and references ----

void WorldCupManager::SetWorldCups(std::vector<WorldItemPtr> worldCups) {
  // Null countries are dropped here, which lets the loops over _worldCups use each entry without a
  // test.
  _worldCups.clear();
  for (auto& country : worldCups) {
    if (country) _worldCups.push_back(std::move(country));
    else Complain("A country of the list is missing: left out.");
  }
}

// The position in this list is the worldId that CountryMesh looks up, so the order matters and a
// missing mesh must keep its place as null.
void WorldCupManager::SetCountriesMeshRenderers(std::vector<Platform::MeshRenderer*> renderers) {
  _countriesMeshRenderers.assign(renderers.begin(), renderers.end());
}

void WorldCupManager::SetScreen(const ScreenReferences& s) {
  _mainAnimator = s.mainAnimator;
  _mainGroup = s.mainGroup;
  _homeBttnAnimator = s.homeBttnAnimator;
  _cupCountTxt = s.cupCountTxt;
  _worldNameGroup = s.worldNameGroup;
  _currentWorldNameTxt = s.currentWorldNameTxt;
  _currentWorldFlagImg = s.currentWorldFlagImg;
  _wonWorldNameTxt = s.wonWorldNameTxt;
  _wonWorldFlagImg = s.wonWorldFlagImg;
  _remainingTimeTxts.assign(s.remainingTimeTxts.begin(), s.remainingTimeTxts.end());
  _changeCountryBttnAnimator = s.changeCountryBttnAnimator;
  _instantPlayBttnAnimator = s.instantPlayBttnAnimator;
  for (std::size_t i = 0; i < _bttns.size(); ++i) _bttns[i] = s.bttns[i];
}

void WorldCupManager::SetPresentation(PlanetController* planet, WorldCupPopup* popup,
                                      Ui::TropheeSkinPopup* tropheePopup) {
  _planetController = planet;
  _worldCupPopup = popup;
  _tropheeSkinPopup = tropheePopup;
}

// ---- Counts ----

int WorldCupManager::GetCupCount() const {
  int won = 0;
  for (const auto& country : _worldCups)
    if (country->IsUnlocked()) ++won;
  return won;
}

int WorldCupManager::CountLeft() const { return static_cast<int>(_worldCups.size()) - GetCupCount(); }

bool WorldCupManager::IsAnyWorldLeft() const { return CountLeft() >= 1; }

bool WorldCupManager::IsOneWorldLeft() const { return CountLeft() == 1; }

// Takes the first larger milestone in list order, so the list has to ascend to give the nearest
// one. With 0, 1, 2, 4 a count of 2 gives 4, and a count of 4 gives 0, meaning that none is left.
int WorldCupManager::GetNextTropheeMilestone(int currentTropheeCount) const {
  for (int milestone : _levelToUnlockTropheeSkin)
    if (milestone > currentTropheeCount) return milestone;
  return 0;
}

// ---- Persisted values ----

int WorldCupManager::CurrentWorldId() { return DataSave::Get<int>(kCurrentWorldIdKey, 0); }

void WorldCupManager::SetCurrentWorldId(int worldId) { DataSave::Set<int>(kCurrentWorldIdKey, worldId); }

// When the cooldown started, in seconds as GetTime gives them; 0, also the default, means that
// none is running.
std::int64_t WorldCupManager::WorldCupTime() { return DataSave::Get<std::int64_t>(kWorldCupTimeKey, 0); }

void WorldCupManager::SetWorldCupTime(std::int64_t seconds) { DataSave::Set<std::int64_t>(kWorldCupTimeKey, seconds); }

// For example, -1 ms gives -1, where plain division would give 0, and -1000 ms gives -1 as well.
std::int64_t WorldCupManager::GetTime() {
  const std::int64_t ms = Platform::Time::UtcNowMilliseconds();
  // Whole seconds, rounded down also before 1970 (a clock set far back).
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// ---- The game routine and the menus ----

void WorldCupManager::Init(int level) {
  CheckLists();
  // Run at start too, so skins whose milestone the saved victories already reach are unlocked.
  CheckTropheeSkins();
  // Has to come before the popup test below, which reads the _justAvailable set here.
  SetStatus();
  SetupCountries();
  if (auto* home = _homeBttnAnimator.Get()) {
    home->SetBool(kLockedBool, level < LEVEL_TO_UNLOCK);
    home->SetBool(kUnderLevelBool, level < LEVEL_TO_UNLOCK);
  }
  // At level 8 the game routine opens the popup itself.
  if (level > LEVEL_TO_UNLOCK && _justAvailable) OpenPopup();

  // The saved country is taken up again if it is still to be won, otherwise the first unwon one in
  // list order. That fallback does not change the saved id, and with every country won
  // _lockedWorld stays null.
  _lockedWorld = nullptr;
  const int current = CurrentWorldId();
  for (const auto& country : _worldCups)
    if (country->worldId == current && !country->IsUnlocked()) {
      _lockedWorld = country;
      break;
    }
  if (!_lockedWorld)
    for (const auto& country : _worldCups)
      if (!country->IsUnlocked()) {
        _lockedWorld = country;
        break;
      }
}

// Authored lists are checked once, so a list that is short is said and never read out of range.
void WorldCupManager::CheckLists() {
  for (const auto& country : _worldCups) {
    if (!CountryMesh(country->worldId))
      Complain(fmt::format("Country \"{}\" (worldId {}) has no mesh on the globe ({} meshes): it is not coloured.",
                           country->worldName, country->worldId, _countriesMeshRenderers.size()));
  }
  if (auto* skins = _skinSystem.Get()) {
    const std::size_t trophies = skins->AllTropheeSkins().size();
    if (_levelToUnlockTropheeSkin.size() < trophies)
      Complain(fmt::format("{} trophy milestones for {} trophy skins: the skins without one are never earned.",
                           _levelToUnlockTropheeSkin.size(), trophies));
  }
  for (std::size_t i = 0; i < _countryMaterials.size(); ++i)
    if (!_countryMaterials[i]) Complain(fmt::format("Country material {} is missing: the globe keeps its colours.", i));
}

void WorldCupManager::OpenPopup() {
  if (auto* popup = _worldCupPopup.Get()) popup->Open();
}

void WorldCupManager::Unlock() {
  if (auto* home = _homeBttnAnimator.Get()) {
    home->SetBool(kLockedBool, false);
    home->SetBool(kUnderLevelBool, false);
  }
}

void WorldCupManager::ToggleMenuBttn(bool toggle) {
  if (auto* home = _homeBttnAnimator.Get()) home->SetBool(kLockedBool, !toggle);
}

// The span only views the current country's materials, so it must not be kept longer than that
// country.
std::span<const Platform::MaterialPtr> WorldCupManager::GetCurrentCountryColors() const {
  if (!_lockedWorld) {
    Complain("No current country: the course keeps its own colours.");
    return {};
  }
  return _lockedWorld->materials;
}

std::string WorldCupManager::GetCurrentWorldName() const { return _lockedWorld ? _lockedWorld->worldName : ""; }

std::shared_ptr<Platform::Sprite> WorldCupManager::GetCurrentWorldFlag() const {
  return _lockedWorld ? _lockedWorld->worldFlag : nullptr;
}

bool WorldCupManager::RecordVictory() {
  // Without a current country there was no country to win.
  if (!_lockedWorld || _lockedWorld->IsUnlocked()) return false;
  // Kept apart because PickRandomWorld moves _lockedWorld on to the next country, while
  // OpenAfterFight still has to show this one.
  _wonWorld = _lockedWorld;
  // Cleared before CheckTropheeSkins, so that afterwards it holds a skin only if this victory
  // earned one.
  _justUnlockedSkin = nullptr;
  // Must precede the next two steps: the trophy check counts this victory, and the pick must no
  // longer find this country.
  _wonWorld->SetIsUnlocked(true);
  CheckTropheeSkins();
  // After the last country _lockedWorld stays on the won one, and the test at the top then turns
  // further victories away.
  if (IsAnyWorldLeft()) PickRandomWorld();
  return true;
}

void WorldCupManager::OpenAfterFight(bool victory) {
  Open();
  // The victory may have been recorded already; a waiting _wonWorld shows that, and it is not
  // recorded a second time.
  if (victory && !_wonWorld) RecordVictory();
  // Also reached by a victory that had no country to win: there is nothing to celebrate, so the
  // screen is only refreshed.
  if (!victory || !_wonWorld) {
    _justUnlockedSkin = nullptr;
    SetStat();
    SetStatus();
    UpdateUi();
    return;
  }
  // Gives the country just won its WON material before the victory animation shows the globe.
  SetupCountries();
  PlayVictoryAnim(_wonWorld);
  // The victory is now used up, so the next fight does not present it again.
  _wonWorld = nullptr;
}

// ---- Status ----

void WorldCupManager::SetStatus() {
  // An empty list counts as MAX too, since 0 equals 0.
  if (GetCupCount() == static_cast<int>(_worldCups.size())) {
    _currentStatus = Status::MAX;
  } else if (const std::int64_t start = WorldCupTime(); start != 0) {
    // A clock set back behind the start gives a negative difference, which still counts as cooling
    // down.
    if (GetTime() - start < WORLD_CUP_COOLDOWN) {
      _currentStatus = Status::COOLDOWN;
    } else {
      // The cooldown has run out. The saved start is cleared, so later calls take the branch
      // without a cooldown.
      _currentStatus = Status::AVAILABLE;
      _justAvailable = true;
      SetWorldCupTime(0);
    }
  } else {
    _currentStatus = Status::AVAILABLE;
    // Until the first country is won, the world cup counts as newly available, so it is introduced
    // again on the next run.
    _justAvailable = GetCupCount() == 0;
  }
  const bool showTime = _currentStatus == Status::COOLDOWN && IsAnyWorldLeft();
  for (auto& label : _remainingTimeTxts)
    if (auto* text = label.Get()) text->Owner()->SetActive(showTime);
}

void WorldCupManager::SetStat() {
  SetTriggers();
  const bool anyLeft = IsAnyWorldLeft();
  const bool available = _currentStatus == Status::AVAILABLE && anyLeft;
  // In button order: the first shows while a race can start, the second also needs at least two
  // countries left, and the third shows during the cooldown.
  const bool shown[3] = {available, available && !IsOneWorldLeft(), _currentStatus == Status::COOLDOWN && anyLeft};
  for (std::size_t i = 0; i < _bttns.size(); ++i)
    if (auto* button = _bttns[i].Get()) button->SetActive(shown[i]);
}

void WorldCupManager::SetTriggers() {
  // While the screen is closed no status trigger is set; Open sets _isOpen before it calls SetStat
  // for this reason.
  if (!_isOpen) return;
  if (!IsAnyWorldLeft()) Trigger(kMaxTrigger);
  else if (_currentStatus == Status::COOLDOWN) Trigger(kCooldownTrigger);
  else if (_currentStatus == Status::AVAILABLE) Trigger(kAvailableTrigger);
}

// False as well while the services are not initialised or have no ads manager; UpdateUi then shows
// both ad buttons as locked.
bool WorldCupManager::AdReady() {
  auto* registry = Selvik::Services::ServicesManager::Instance();
  if (!registry || !registry->IsInitialized()) return false;
  auto* ads = registry->GetService<Selvik::Services::Monetization::Ads::AdsManager>();
  return ads && ads->IsRewardedReady();
}

void WorldCupManager::UpdateUi() {
  const bool locked = !AdReady();
  if (auto* button = _changeCountryBttnAnimator.Get()) button->SetBool(kLockedBool, locked);
  if (auto* button = _instantPlayBttnAnimator.Get()) button->SetBool(kLockedBool, locked);
  if (auto* home = _homeBttnAnimator.Get()) home->SetBool(kAvailableBool, _currentStatus != Status::COOLDOWN);
  if (_lockedWorld) {
    if (auto* name = _currentWorldNameTxt.Get()) name->SetText(_lockedWorld->worldName);
    if (auto* flag = _currentWorldFlagImg.Get()) flag->SetSprite(_lockedWorld->worldFlag);
  }
  if (auto* count = _cupCountTxt.Get()) count->SetText(fmt::format("{} / {}", GetCupCount(), _worldCups.size()));
}

void WorldCupManager::Update() {
  if (_currentStatus == Status::COOLDOWN) UpdateTime();
  // Repeated with each update because an ad can become ready, or stop being ready, without any
  // call to this class.
  UpdateUi();
}

void WorldCupManager::UpdateTime() {
  // The time left is the start plus the cooldown minus now: a start at 1000 with a cooldown of 600
  // leaves 500 at 1100.
  _remaining = WorldCupTime() - GetTime() + WORLD_CUP_COOLDOWN;
  // At exactly 0 the labels still show 00:00:00; the change of status follows when the difference
  // turns negative.
  if (_remaining < 0) {
    SetStatus();
    SetStat();
    UpdateUi();
    // A player who waits with the screen open sees the country introduced at once.
    if (_isOpen) SpinToCurrent();
    return;
  }
  const std::string text = GetRemainingTimeFormattedStr();
  for (auto& label : _remainingTimeTxts)
    if (auto* t = label.Get()) t->SetText(text);
}

std::string WorldCupManager::GetRemainingTimeFormattedStr() const {
  // Hours, minutes and seconds of a day: a clock set back shows the remainder modulo one day.
  const std::int64_t ofDay = ((_remaining % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
  // 3725 seconds give 01:02:05; 90000 seconds are a day and an hour and give 01:00:00.
  return fmt::format("{:02}:{:02}:{:02}", ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
}

// ---- Trophies and countries ----

void WorldCupManager::CheckTropheeSkins() {
  auto* skins = _skinSystem.Get();
  if (!skins) return;
  const int won = GetCupCount();
  const auto& trophies = skins->AllTropheeSkins();
  // Skin i belongs to milestone i, so only the positions present in both lists are looked at.
  const std::size_t checked = std::min(trophies.size(), _levelToUnlockTropheeSkin.size());
  for (std::size_t i = 0; i < checked; ++i) {
    const Skins::SkinItemPtr& skin = trophies[i];
    if (!skin || won < _levelToUnlockTropheeSkin[i]) continue;
    // Only a skin that was still locked is announced. If several unlock in one pass, each goes to
    // addJustUnlockedSkin, but _justUnlockedSkin keeps the last one.
    if (!skin->IsUnlocked()) {
      if (_neighbours.addJustUnlockedSkin) _neighbours.addJustUnlockedSkin(skin);
      _justUnlockedSkin = skin;
    }
    skin->SetIsUnlocked(true);
  }
}

Platform::MeshRenderer* WorldCupManager::CountryMesh(int worldId) const {
  if (worldId < 0 || worldId >= static_cast<int>(_countriesMeshRenderers.size())) return nullptr;
  return _countriesMeshRenderers[worldId].Get();
}

// Repaints every country that has a mesh and a material, which also takes away the CURRENT
// material that SelectCountry gave one of them.
void WorldCupManager::SetupCountries() {
  for (const auto& country : _worldCups) {
    auto* mesh = CountryMesh(country->worldId);
    const auto& material = _countryMaterials[country->IsUnlocked() ? WON : NOT_WON];
    if (mesh && material) mesh->SetSharedMaterial(material);
  }
}

void WorldCupManager::SelectCountry(int meshIndex) {
  auto* mesh = CountryMesh(meshIndex);
  if (mesh && _countryMaterials[CURRENT]) mesh->SetSharedMaterial(_countryMaterials[CURRENT]);
}

void WorldCupManager::PickRandomWorld() {
  std::vector<WorldItemPtr> candidates;
  for (const auto& country : _worldCups)
    if (!country->IsUnlocked()) candidates.push_back(country);
  // With nothing left to win, the current country and the saved id stay as they are.
  if (candidates.empty()) return;
  _lockedWorld = Selvik::Tools::Extensions::Shuffler<WorldItemPtr>(candidates).GetNext();
  // Saved at once, so that Init finds the same country on the next run.
  SetCurrentWorldId(_lockedWorld->worldId);
}

void WorldCupManager::PickAnotherWorld() {
  // Removes the highlight from the country shown so far; the spin highlights the new one when Boom
  // runs.
  SetupCountries();
  // Never the country on show: that may differ from the stored id when the stored one was won.
  const int shown = _lockedWorld ? _lockedWorld->worldId : CurrentWorldId();
  const int stored = CurrentWorldId();
  std::vector<WorldItemPtr> candidates;
  for (const auto& country : _worldCups)
    if (!country->IsUnlocked() && country->worldId != stored && country->worldId != shown) candidates.push_back(country);
  if (candidates.empty()) {
    Platform::Log::Warning("[WorldCup] No other country left to change to.");
    return;
  }
  _lockedWorld = Selvik::Tools::Extensions::Shuffler<WorldItemPtr>(candidates).GetNext();
  SetCurrentWorldId(_lockedWorld->worldId);
  SpinToCurrent();
}

// ---- The screen ----

void WorldCupManager::Trigger(const char* trigger) {
  if (auto* animator = _mainAnimator.Get()) animator->SetTrigger(trigger);
}

void WorldCupManager::ResetTrigger(const char* trigger) {
  if (auto* animator = _mainAnimator.Get()) animator->ResetTrigger(trigger);
}

void WorldCupManager::SetGroup(Platform::PanelGroup* group, bool shown, bool blocking) {
  if (!group) return;
  group->SetAlpha(shown ? 1.0f : 0.0f);
  group->SetInteractable(blocking);
  group->SetBlocksRaycasts(blocking);
}

void WorldCupManager::SpinTo(const WorldItemPtr& lockedWorld, std::function<void()> endSpineAction) {
  // Status triggers still waiting are cleared, so that they do not pull the animator out of the
  // spin; EndSpin sets the fitting one again.
  ResetTrigger(kCooldownTrigger);
  ResetTrigger(kMaxTrigger);
  ResetTrigger(kAvailableTrigger);
  Trigger(kMaxTrigger);
  Trigger(kSpinTrigger);
  const float yaw = lockedWorld ? lockedWorld->y : 0.0f;
  // The callbacks run later, from animation events, so they hold a handle and test it instead of
  // relying on this object still being there.
  Platform::Handle<WorldCupManager> self(this);
  // Stored until Boom runs it. Another spin started before then replaces it, and only the later
  // country is shown.
  _boomSpineAction = [self, yaw, endSpineAction = std::move(endSpineAction)] {
    if (!self) return;
    if (auto* planet = self->_planetController.Get()) planet->Show(yaw);
    if (endSpineAction) endSpineAction();
  };
  // The status is read when the spin ends, not now, so a change during the spin is taken into
  // account.
  _endSpineAction = [self] {
    if (self) self->SetTriggers();
  };
  if (auto* planet = _planetController.Get()) {
    // The player cannot turn the globe while it spins; EndSpin gives the control back.
    planet->ToggleRotator(false);
    planet->Spin();
  }
}

void WorldCupManager::SpinToCurrent() {
  if (!_lockedWorld) return;
  Platform::Handle<WorldCupManager> self(this);
  // Copied now, so that the highlight matches the country of this spin even if _lockedWorld
  // changes before Boom.
  const int worldId = _lockedWorld->worldId;
  SpinTo(_lockedWorld, [self, worldId] {
    if (self) self->SelectCountry(worldId);
  });
}

void WorldCupManager::Boom() {
  if (_boomSpineAction) _boomSpineAction();
}

void WorldCupManager::EndSpin() {
  // ClickChangeCountry hides the name for the change, so it has to be visible again by the end of
  // the spin.
  if (auto* group = _worldNameGroup.Get()) group->SetAlpha(1);
  if (auto* planet = _planetController.Get()) planet->ToggleRotator(true);
  if (_endSpineAction) _endSpineAction();
}

void WorldCupManager::Open() {
  Analparvenza::OpenMenu("world cup");
  _isOpen = true;
  if (_lockedWorld)
    if (auto* planet = _planetController.Get()) planet->Show(_lockedWorld->y);
  SetGroup(_mainGroup.Get(), true, true);
  UpdateUi();
  SetStat();
  // Without an introduction the current country is highlighted directly and the globe can be
  // turned at once; otherwise both wait for the spin.
  if (!_justAvailable || _openedOnce) {
    if (_currentStatus == Status::AVAILABLE && _lockedWorld) SelectCountry(_lockedWorld->worldId);
    if (auto* planet = _planetController.Get()) planet->ToggleRotator(true);
    return;
  }
  // The first opening of the run after the world cup became available introduces the country.
  _openedOnce = true;
  // _justAvailable can become true again later in the run, but _openedOnce keeps Open from
  // repeating the introduction.
  _justAvailable = false;
  SpinToCurrent();
}

void WorldCupManager::Close() {
  Analparvenza::OpenMenu("main menu");
  _isOpen = false;
  Trigger(kIdleTrigger);
  SetGroup(_mainGroup.Get(), false, false);
  if (auto* planet = _planetController.Get()) planet->ToggleRotator(false);
}

void WorldCupManager::ClickPlay() {
  // Only an available world cup starts a race: a second tap finds it cooling down already.
  if (_currentStatus != Status::AVAILABLE || !_lockedWorld) return;
  Trigger(kPlayTrigger);
  Trigger(kMaxTrigger);
  // The start is saved before SetStatus, which reads it to move to the cooldown.
  SetWorldCupTime(GetTime());
  SetStatus();
  Platform::Handle<WorldCupManager> self(this);
  // The race is started through clickWorldCup before the screen closes, and the handle covers this
  // object being gone by then.
  Selvik::Shell::Sequence::Run(
      [self] {
        if (!self) return;
        if (self->_neighbours.clickWorldCup) self->_neighbours.clickWorldCup();
        self->Close();
      },
      1.0f);
}

void WorldCupManager::ClickChangeCountry() {
  if (auto* group = _worldNameGroup.Get()) group->SetAlpha(0);
  Platform::Handle<WorldCupManager> self(this);
  Platform::Promise<void> shown;
  Parvenza::Ads::AdsManager::DisplayRewarded(
      kChangeCountryLocation,
      [self] {
        if (self) self->WatchedChangeCountryRewarded();
      },
      shown);
  // Brings the name back when the ad's promise settles, so it does not stay hidden if no reward
  // was given and no spin follows.
  Selvik::Tools::Extensions::PromiseExtensions::FinallyInMainThread(shown, [self] {
    if (!self) return;
    if (auto* group = self->_worldNameGroup.Get()) group->SetAlpha(1);
  });
}

void WorldCupManager::ClickInstantPlay() {
  Platform::Handle<WorldCupManager> self(this);
  Parvenza::Ads::AdsManager::DisplayRewarded(
      kInstantPlayLocation,
      [self] {
        if (self) self->WatchedInstantPlayRewarded();
      },
      Platform::Promise<void>());
}

void WorldCupManager::WatchedInstantPlayRewarded() {
  // A start of 0 ends the cooldown: SetStatus then finds the world cup available, if a country is
  // left, and the spin introduces the current one.
  SetWorldCupTime(0);
  SetStatus();
  SetStat();
  SetTriggers();
  SpinToCurrent();
}

// The won country is passed in because _lockedWorld may already be the next one.
void WorldCupManager::PlayVictoryAnim(const WorldItemPtr& won) {
  if (won) {
    if (auto* name = _wonWorldNameTxt.Get()) name->SetText(won->worldName);
    if (auto* flag = _wonWorldFlagImg.Get()) flag->SetSprite(won->worldFlag);
  }
  ResetTrigger(kCooldownTrigger);
  ResetTrigger(kMaxTrigger);
  ResetTrigger(kAvailableTrigger);
  Trigger(kWinTrigger);
  Trigger(kMaxTrigger);
  if (auto* planet = _planetController.Get()) planet->Win();
}

void WorldCupManager::EndVictoryAnim() {
  SetStat();
  SetStatus();
  UpdateUi();
  Trigger(kCooldownTrigger);
  // The trophy popup waits for the end of the victory animation, and opens only if RecordVictory
  // left a newly unlocked skin.
  if (_justUnlockedSkin)
    if (auto* popup = _tropheeSkinPopup.Get()) popup->Open(_justUnlockedSkin);
}

}  // namespace Parvenza::WorldCup
