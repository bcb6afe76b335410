/*
 * Assembles the race UI from the shared look's panels and labels, and returns the components that
 * drive it. Animated pieces go through AnimatorOn, which adds an animator and the bindings that
 * show its pose; the driving component comes last because its constructor takes the finished
 * animator and label. The results are bare pointers into the scene under `parent`, usable only
 * while those objects exist.
 */
#include "game/ui/RaceHud.h"

#include <map>
#include <memory>
#include <string>

#include "game/ui/Layout.h"
#include "game/ui/PoseBindings.h"
#include "game/ui/LeaderboardEntry.h"
#include "game/ui/Look.h"
#include "game/ui/PerfectModeAnimator.h"
#include "game/ui/ProgressionKeyAnimator.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace Parvenza::Ui::RaceHud {

using Platform::SceneObject;
using Platform::Vector2;

namespace {

// Width and height of one leaderboard row; the panel adds 12 units on every side.
constexpr Vector2 kRowSize{300, 52};

std::shared_ptr<const Platform::AnimatorController> Controller(const char* path) {
  // Loaded once per run: every slot and banner shares the controller.
  static std::map<std::string, std::shared_ptr<const Platform::AnimatorController>> loaded;
  // A new path starts as a null entry. If the load gives null it stays null, and the next call
  // tries again.
  auto& controller = loaded[path];
  if (!controller) controller = Platform::AnimatorController::Load(path);
  return controller;
}

// With no controller the object still gets an animator, so callers have one to hold; PoseBindings
// then applies nothing and the object keeps its own look.
Platform::Animator* AnimatorOn(SceneObject* object, const char* controllerPath) {
  auto controller = Controller(controllerPath);
  auto* animator = controller ? object->AddComponent<Platform::Animator>(controller)
                              : object->AddComponent<Platform::Animator>();
  AnimatePanel(object, animator);
  return animator;
}

}  // namespace

Leaderboard BuildLeaderboard(SceneObject* parent, int rows) {
  Leaderboard board;
  // Five rows give 5 * 52 + 24 = 284.
  const float height = rows * kRowSize.y + 24;
  Platform::Image* panel = Look::Panel(parent, "Leaderboard", {kRowSize.x + 24, height});
  panel->SetRaycastTarget(false);
  board.root = panel->Owner();
  // Below the counters' row.
  Layout::Place(board.root, {0, 1}, {kRowSize.x + 24, height},
                {Look::kMargin, -Look::SafeTop(parent) - Look::kCounterSize.y - 32});

  for (int i = 0; i < rows; ++i) {
    // Offsets count from the panel's centre. With five rows, half the height is 142, so the first
    // row sits at 142 - 12 - 26 = 104, each next one 52 lower, and the last at -104.
    SceneObject* row =
        Layout::Node("Row" + std::to_string(i + 1), board.root, kRowSize, {0, height / 2 - 12 - kRowSize.y * (i + 0.5f)});
    Platform::Text* rank = Look::Label(row, "Rank", std::to_string(i + 1), Look::kFontSmall, {48, kRowSize.y},
                                       {-kRowSize.x / 2 + 24, 0});
    rank->SetFontStyle(Platform::FontStyle::Bold);
    // The rank column covers -150 to -102 and the name -90 to 146, which leaves 12 units between
    // them.
    Platform::Text* name = Look::Label(row, "Name", "", Look::kFontSmall, {kRowSize.x - 64, kRowSize.y}, {28, 0});
    name->SetAlignment(Platform::TextAnchor::MiddleLeft);
    auto* entry = row->AddComponent<LeaderboardEntry>(name, rank);
    entry->SetNameColors(Look::Palette::kCoin, Look::Palette::kPaper);
    board.rows.push_back(entry);
  }
  return board;
}

PerfectModeAnimator* BuildScoreBanner(SceneObject* parent) {
  Platform::Image* plate = Look::Panel(parent, "ScoreBanner", {520, 120}, {0, 300}, Look::Palette::kReward);
  plate->SetCornerRadius(60);
  plate->SetRaycastTarget(false);
  SceneObject* object = plate->Owner();
  // Added before AnimatorOn, whose Fade binding finds this group and uses it. The opacity of 0
  // keeps the plate hidden until a pose raises it.
  object->AddComponent<Platform::PanelGroup>()->SetAlpha(0);
  Platform::Text* label = Look::Label(object, "Label", "", Look::kFontLarge, {520, 120});
  label->SetFontStyle(Platform::FontStyle::Bold);
  label->SetOutline(Look::Palette::kOutline, 3);
  Platform::Animator* animator = AnimatorOn(object, "Animation/ScoreBanner");
  return object->AddComponent<PerfectModeAnimator>(animator, label);
}

ProgressBar BuildProgressBar(SceneObject* parent, float y) {
  ProgressBar bar;
  constexpr float kSlot = 96, kGap = 40;
  // Four slots and three gaps: 4 * 96 + 3 * 40 = 504 wide. The height of 120 leaves room for the
  // larger last slot, which is 112.
  SceneObject* root = Layout::Node("ProgressBar", parent, {kGroupSize * kSlot + (kGroupSize - 1) * kGap, kSlot + 24}, {0, y});
  bar.group = root->AddComponent<Platform::PanelGroup>();

  // A track behind the slots, so they read as one bar.
  Platform::Image* track = Look::Panel(root, "Track", {kGroupSize * kSlot + (kGroupSize - 1) * kGap, 20});
  track->SetCornerRadius(10);
  track->SetRaycastTarget(false);

  for (int i = 0; i < kGroupSize; ++i) {
    const bool chest = i == kGroupSize - 1;
    const float size = chest ? kSlot + 16 : kSlot;
    // Centres lie 136 apart around the middle: -204, -68, 68 and 204. The spacing ignores the last
    // slot's extra size, so the gap before it is 32 rather than 40.
    const float x = (i - (kGroupSize - 1) / 2.0f) * (kSlot + kGap);
    Platform::Image* slot = Look::Panel(root, "Key" + std::to_string(i + 1), {size, size}, {x, 0},
                                        chest ? Look::Palette::kReward : Look::Palette::kSecondary);
    // Half the side as radius makes the slot a disc; the key, half as large, gets a quarter for
    // the same shape.
    slot->SetCornerRadius(size / 2);
    slot->SetRaycastTarget(false);
    Platform::Animator* slotAnimator = AnimatorOn(slot->Owner(), "Animation/ProgressionSlot");
    // The key inside: its own animator, so a won race's key can pop on its own.
    Platform::Image* key = Look::Panel(slot->Owner(), "Key", {size * 0.5f, size * 0.5f}, {0, 0}, Look::Palette::kKey);
    key->SetCornerRadius(size * 0.25f);
    key->SetDropShadow(false);
    key->SetRaycastTarget(false);
    // The same controller as the slot's, but a separate animator, so a trigger on one does not
    // move the other.
    Platform::Animator* keyAnimator = AnimatorOn(key->Owner(), "Animation/ProgressionSlot");
    bar.keys.push_back(slot->Owner()->AddComponent<ProgressionKeyAnimator>(slotAnimator, keyAnimator));
  }
  return bar;
}

}  // namespace Parvenza::Ui::RaceHud
