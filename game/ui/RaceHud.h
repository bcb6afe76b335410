// RaceHud: builders of the race's own UI in the shared look: the live leaderboard (one row per
// racer, rank texts fixed), the score banner over the course, and the progress bar of the group
// of four races with its key slots. The menus hold what these return and drive it.
//
//   Parvenza::Ui::Leaderboard board = Parvenza::Ui::RaceHud::BuildLeaderboard(screen, 5);
//   board.rows[0]->SetCharacterName("ALICE");
//   Parvenza::Ui::PerfectModeAnimator* banner = Parvenza::Ui::RaceHud::BuildScoreBanner(screen);
#pragma once

#include <vector>

#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

class LeaderboardEntry;
class PerfectModeAnimator;
class ProgressionKeyAnimator;

struct Leaderboard {
  Platform::SceneObject* root = nullptr;
  std::vector<LeaderboardEntry*> rows;
};

struct ProgressBar {
  Platform::PanelGroup* group = nullptr;
  std::vector<ProgressionKeyAnimator*> keys;  // four, left to right
};

namespace RaceHud {

inline constexpr int kGroupSize = 4;

// Rows "Row1".."RowN" from the top, under the counters on the left; the rank texts read 1..N.
Leaderboard BuildLeaderboard(Platform::SceneObject* parent, int rows);
// "ScoreBanner", in the upper third over the course; hidden until a hit.
PerfectModeAnimator* BuildScoreBanner(Platform::SceneObject* parent);
// "ProgressBar" of four slots "Key1".."Key4", the last one (the chest race) larger.
ProgressBar BuildProgressBar(Platform::SceneObject* parent, float y);

}  // namespace RaceHud
}  // namespace Parvenza::Ui
