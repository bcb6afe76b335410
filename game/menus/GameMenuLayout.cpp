#include "game/menus/GameMenuLayout.h"

#include <string>

#include "game/menus/GameMenuBehaviour.h"
#include "game/menus/MenuScreens.h"
#include "game/ui/Layout.h"
#include "game/ui/Look.h"
#include "game/ui/PoseBindings.h"
#include "game/ui/RaceHud.h"
#include "game/ui/ScreenTransition.h"
#include "platform/Animation.h"
#include "platform/Engine.h"

namespace Parvenza::Ui::GameMenuLayout {

using Platform::SceneObject;
using Platform::Vector2;
namespace Palette = Look::Palette;

namespace {

// A group of buttons of the end screen, in the lower third; hidden until SetVictoryBttns.
Platform::PanelGroup* ButtonSet(SceneObject* parent, const char* name) {
  SceneObject* object = SceneObject::Create(name, parent);
  Layout::Fill(object);
  auto* group = object->AddComponent<Platform::PanelGroup>();
  group->SetAlpha(0);
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
  return group;
}

// Hangs a piece of the header from the top centre, its centre `below` units under the counters.
void BelowCounters(SceneObject* object, float below) {
  Platform::RectTransform* rect = Layout::RectOf(object);
  rect->SetAnchorMin({0.5f, 1});
  rect->SetAnchorMax({0.5f, 1});
  rect->SetAnchoredPosition({0, -Look::kSafeTop - Look::kCounterSize.y - below});
}

// A rewarded button: an animator dims it while no ad is ready ("locked").
Platform::Animator* Rewarded(Platform::Button* button) {
  auto controller = Platform::AnimatorController::Load("Animation/RewardedButton");
  SceneObject* object = button->Owner();
  auto* animator = controller ? object->AddComponent<Platform::Animator>(controller)
                              : object->AddComponent<Platform::Animator>();
  AnimatePanel(object, animator);
  return animator;
}

void Wire(Platform::Button* button, GameMenuBehaviour* menus, void (GameMenuBehaviour::*click)()) {
  button->OnClick.AddPersistent(menus, click);
}

}  // namespace

GameMenuBehaviour* Build(SceneObject* canvas, int leaderboardRows) {
  SceneObject* root = SceneObject::Create("Menus", canvas);
  Layout::Fill(root);
  GameMenuBehaviour::Refs refs;
  refs.mainCanvas = root->AddComponent<Platform::PanelGroup>();
  // No taps until the game shows its first home screen: the shop and the world cup behind the
  // home buttons are set up only then.
  refs.mainCanvas->SetInteractable(false);
  refs.mainAnimator = root->AddComponent<Platform::Animator>(Platform::AnimatorController::Load("Animation/Menus"));
  auto* screens = root->AddComponent<MenuScreens>(refs.mainAnimator);

  // The race: the leaderboard and the score banner, under every other screen.
  SceneObject* race = Look::Screen(root, "RaceScreen");
  Leaderboard board = RaceHud::BuildLeaderboard(race, leaderboardRows);
  refs.leaderboard = board.root;
  refs.leaderboardEntries = board.rows;
  refs.scoreBanner = RaceHud::BuildScoreBanner(race);
  screens->Map(race, {"Countdown", "Race"});

  // The header the home and end screens share: race number (or world cup country), progress bar.
  SceneObject* header = Look::Screen(root, "Header");
  Look::TransitionOf(header)->SetSlide({0, 160});
  Platform::Image* regular = Look::Panel(header, "RaceHeader", {420, 96}, {0, 0});
  regular->SetRaycastTarget(false);
  BelowCounters(regular->Owner(), 100);
  refs.regularRaceHeader.push_back(regular->Owner()->AddComponent<Platform::PanelGroup>());
  refs.raceNbr = Look::Label(regular->Owner(), "RaceNumber", "RACE 1/100", Look::kFontMedium, {420, 96});
  refs.raceNbr->SetFontStyle(Platform::FontStyle::Bold);

  Platform::Image* worldCup = Look::Panel(header, "WorldCupHeader", {520, 96}, {0, 0}, Palette::kReward);
  worldCup->SetRaycastTarget(false);
  BelowCounters(worldCup->Owner(), 100);
  auto* worldCupGroup = worldCup->Owner()->AddComponent<Platform::PanelGroup>();
  worldCupGroup->SetAlpha(0);
  refs.worldCupRaceHeader.push_back(worldCupGroup);
  SceneObject* flag = Layout::Node("Flag", worldCup->Owner(), {96, 64}, {-190, 0});
  refs.currentWorldFlag = flag->AddComponent<Platform::Image>();
  refs.currentWorldFlag->SetRaycastTarget(false);
  refs.currentWorldName = Look::Label(worldCup->Owner(), "Country", "", Look::kFontMedium, {360, 96}, {50, 0});
  refs.currentWorldName->SetFontStyle(Platform::FontStyle::Bold);

  ProgressBar bar = RaceHud::BuildProgressBar(header, 0);
  BelowCounters(bar.group->Owner(), 230);
  refs.progressBar = bar.group;
  refs.progressionKeys = bar.keys;
  // The tutorial's tip takes the header's place, clear of the golfer.
  screens->Map(header, {"Home", "Victory", "Defeat"});

  // Home: the whole screen is the tap target; the prompt sits where a thumb rests.
  SceneObject* home = Look::Screen(root, "HomeScreen");
  SceneObject* tapArea = SceneObject::Create("TapArea", home);
  Layout::Fill(tapArea);
  tapArea->AddComponent<Platform::Image>()->SetColor(Platform::Color::Clear());
  auto* tap = tapArea->AddComponent<Platform::Button>();
  Platform::Image* prompt = Look::Panel(home, "TapPrompt", Look::kBigButtonSize, {0, Look::kActionY}, Palette::kAction);
  prompt->SetCornerRadius(Look::kButtonRadius);
  prompt->SetRaycastTarget(false);
  refs.tapToLabel = Look::Label(prompt->Owner(), "Label", "TAP TO START", Look::kFontMedium, Look::kBigButtonSize);
  refs.tapToLabel->SetFontStyle(Platform::FontStyle::Bold);
  refs.tapToLabel->SetOutline(Palette::kOutline, 2);
  Platform::Text* name = Look::Label(home, "NameField", "PLAYER", Look::kFontSmall, {400, 56}, {0, Look::kActionY + 120});
  name->SetOutline(Palette::kOutline, 2);
  refs.nameField = name->Owner();
  refs.inputFieldPlaceHolder = name;
  screens->Map(home, {"Home", "Tuto"});

  // The first race's tutorial: over the home screen, the pointer goes through to its tap area.
  SceneObject* tutorial = SceneObject::Create("Tutorial", root);
  Layout::Fill(tutorial);
  refs.tutoCanvas = tutorial->AddComponent<Platform::PanelGroup>();
  refs.tutoCanvas->SetAlpha(0);
  refs.tutoCanvas->SetBlocksRaycasts(false);
  // In the top of the screen, where the header was: the golfer stands in the middle.
  const Vector2 tipSize{Look::kReference.x - 2 * Look::kMargin, 190};
  Platform::Image* tip = Look::Panel(tutorial, "Tip", tipSize, {0, 0});
  tip->SetRaycastTarget(false);
  BelowCounters(tip->Owner(), tipSize.y / 2 + 16);
  // One instruction a line, each within the panel: the renderer never has to break them.
  Platform::Text* tipText = Look::Label(tip->Owner(), "Text", "HOLD, PULL BACK TO AIM\nRELEASE TO SHOOT",
                                        Look::kFontMedium, {tipSize.x - 24, tipSize.y - 20});
  tipText->SetFontStyle(Platform::FontStyle::Bold);
  tipText->SetWrapsLines(false);

  // The countdown: one big number over the course.
  SceneObject* countdown = Look::Screen(root, "CountdownScreen");
  Platform::Text* count = Look::Label(countdown, "Count", "3", 160, {400, 240}, {0, 120});
  count->SetFontStyle(Platform::FontStyle::Bold);
  count->SetOutline(Palette::kOutline, 6);
  screens->Map(countdown, {"Countdown"});

  // The end screen: a title by outcome and one button set by race mode.
  SceneObject* end = Look::Screen(root, "EndScreen");
  Look::TransitionOf(end)->SetSlide({0, -200});
  // Under the header's progress bar and its keys.
  constexpr float kEndTitleFromTop = 430;
  // A soft glow behind the victory title (made first, so drawn under it): over the whole scene
  // it would wash the scene out.
  SceneObject* fx = Layout::Node("VictoryFx", end, {600, 200}, {0, 0});
  {
    Platform::RectTransform* rect = Layout::RectOf(fx);
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
    rect->SetAnchoredPosition({0, -Look::SafeTop(end) - kEndTitleFromTop});
    auto* glow = fx->AddComponent<Platform::Image>();
    glow->SetColor({1, 0.85f, 0.3f, 0.35f});
    glow->SetCornerRadius(100);
    glow->SetRaycastTarget(false);
  }
  Platform::Text* won = Look::Title(end, "VictoryTitle", "VICTORY!", kEndTitleFromTop);
  won->SetColor(Palette::kCoin);
  Platform::Text* lost = Look::Title(end, "DefeatTitle", "SO CLOSE!", kEndTitleFromTop);
  lost->SetColor(Palette::kDanger);
  screens->Map(won->Owner(), {"Victory"});
  screens->Map(lost->Owner(), {"Defeat"});
  fx->SetActive(false);
  refs.victoryFx = fx;

  Platform::PanelGroup* chest = ButtonSet(end, "ChestButtons");
  Platform::Button* openChests = Look::BigButton(chest->Owner(), "OpenChestsButton", "OPEN CHESTS", Look::kActionY,
                                                 Palette::kReward);
  openChests->Owner()->SetTag("VictoryOnly");
  Platform::Button* chestAd = Look::BigButton(chest->Owner(), "ChestAdButton", "CHESTS  (AD)", Look::kActionY,
                                              Palette::kReward);
  chestAd->Owner()->SetTag("DefeatOnly");
  refs.freeChestRoomBttnAnimator = Rewarded(chestAd);
  Platform::Button* skip = Look::BigButton(chest->Owner(), "SkipButton", "NO THANKS", Look::kActionY - 150,
                                           Palette::kSecondary, Look::kSmallButtonSize);
  skip->Owner()->SetTag("DefeatOnly");

  Platform::PanelGroup* continueSet = ButtonSet(end, "ContinueButtons");
  Platform::Button* next = Look::BigButton(continueSet->Owner(), "ContinueButton", "", Look::kActionY - 150,
                                           Palette::kAction, Look::kSmallButtonSize);
  // The end screen's prompt is the continue button's own label.
  Platform::Text* endPrompt = Look::ButtonLabel(*next);

  Platform::PanelGroup* reviveSet = ButtonSet(end, "ReviveButtons");
  Platform::Button* revive = Look::BigButton(reviveSet->Owner(), "ReviveButton", "REVIVE  (AD)", Look::kActionY,
                                             Palette::kReward);
  revive->Owner()->SetTag("DefeatOnly");
  refs.reviveBttnAnimator = Rewarded(revive);

  Platform::PanelGroup* worldCupSet = ButtonSet(end, "WorldCupButtons");
  Platform::Button* back = Look::BigButton(worldCupSet->Owner(), "BackToWorldCupButton", "WORLD CUP", Look::kActionY,
                                           Palette::kReward);
  refs.victoryBttns = {chest, continueSet, reviveSet, worldCupSet};
  screens->Map(end, {"Victory", "Defeat"});

  auto* menus = root->AddComponent<GameMenuBehaviour>();
  menus->SetRefs(refs);
  menus->SetCountdownLabel(count);
  // The home prompt and the end prompt are two labels of one text: both follow _tapToLabel.
  menus->SetEndPromptLabel(endPrompt);
  Wire(tap, menus, &GameMenuBehaviour::ClickToContinue);
  Wire(openChests, menus, &GameMenuBehaviour::ClickToOpenFreeChestRoom);
  Wire(chestAd, menus, &GameMenuBehaviour::ClickToOpenChestRoom);
  Wire(skip, menus, &GameMenuBehaviour::ClickToContinue);
  Wire(next, menus, &GameMenuBehaviour::ClickToContinue);
  Wire(revive, menus, &GameMenuBehaviour::ClickToRevive);
  Wire(back, menus, &GameMenuBehaviour::ClickToEndWorldCup);
  return menus;
}

}  // namespace Parvenza::Ui::GameMenuLayout
