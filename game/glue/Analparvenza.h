// Analparvenza: the game's analytics vocabulary. Each operation reports the menu it belongs to
// and the event of the race or the shop through the analytics services.
//
//   Analparvenza::StartGame(level, GameMode::REGULAR, characterSkinId, clubSkinId);  // "game", "start game"
//   Analparvenza::EndGame(true, 2.0f / 3.0f);                                        // completion 66
//   Analparvenza::UnlockSkin(*skin);                                                 // "skin_BALL_12"
//
// A component of the game scene without state of its own (its Init does nothing); the
// operations are static so that every screen reaches them without a reference. They need the
// service registry's analytics center: call them once the services are initialised. Main
// thread only.
#pragma once

#include <string>

#include "game/flow/GameMode.h"
#include "game/skins/SkinItem.h"
#include "game/skins/SkinType.h"
#include "platform/Component.h"

namespace Parvenza {

class Analparvenza : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Analparvenza";
  // Mode names of the start event.
  static constexpr const char* kWorldCupModeName = "world cup";
  static constexpr const char* kClassicModeName = "classic";

  Analparvenza() = default;
  Analparvenza(const Analparvenza&) = default;

  void Init() {}

  static void OpenMenu(const std::string& name);
  // "skin_<TYPE>_<id>" as the unlocked skin's name.
  static void UnlockSkin(const Skins::SkinItem& skin);
  static void UnlockSkin(SkinType skinType, int id);
  // Opens the menu "game", then the start event of the mode ("world cup" or "classic") with
  // the skin "skin_<character>_<club>" and the custom parameters "played skin" and
  // "played club".
  static void StartGame(int level, GameMode mode, int characterSkinId, int clubSkinId);
  // Opens the menu "end game", then the end event: COMPLETE on victory, FAIL otherwise, score 0,
  // no death item, completion = ratio x 100 truncated towards zero. `ratio` is the player's
  // share of completed holes, 0 to 1; a value that is not a number counts as 0.
  static void EndGame(bool victory, float ratio);

  // The completion an end event reports for a ratio (the rule above).
  static int CompletionRate(float ratio);
  static std::string SkinName(SkinType skinType, int id);
};

}  // namespace Parvenza
