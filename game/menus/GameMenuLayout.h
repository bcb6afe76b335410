// GameMenuLayout: builds the game's screens around a race in the shared look, with the menus'
// animator and the component behind them, under a canvas of the scene:
//
//   Platform::SceneObject* canvas = Parvenza::Ui::Look::Canvas("MenusCanvas", 10);
//   Parvenza::Ui::GameMenuBehaviour* menus = Parvenza::Ui::GameMenuLayout::Build(canvas, 5);
//
// The screens and their buttons by name (tests click them so): "HomeScreen" with "TapArea" (the
// whole screen: tap to start), "Tutorial", "CountdownScreen" with "Count", "RaceScreen" with the
// "Leaderboard" and the "ScoreBanner", "Header" with the race number "RaceNumber", the
// "ProgressBar" and the "WorldCupHeader", and "EndScreen" with its four button sets:
// "ChestButtons" ("OpenChestsButton" after a win, "ChestAdButton" and "SkipButton" after a
// loss), "ContinueButtons" ("ContinueButton"), "ReviveButtons" ("ReviveButton" after a loss)
// and "WorldCupButtons" ("BackToWorldCupButton").
#pragma once

#include "platform/SceneObject.h"

namespace Parvenza::Ui {

class GameMenuBehaviour;

namespace GameMenuLayout {

// The menus under `canvas`, with `leaderboardRows` rows (at least the number of racers).
GameMenuBehaviour* Build(Platform::SceneObject* canvas, int leaderboardRows);

}  // namespace GameMenuLayout
}  // namespace Parvenza::Ui
