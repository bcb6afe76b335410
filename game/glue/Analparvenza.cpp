/*
 * Translates game moments into calls to the analytics services, building the names and numbers
 * they report. The start and end of a game each report a menu first and then the game event.
 * Nothing is stored between calls, so pairing a start with its end is up to the caller.
 */
#include "game/glue/Analparvenza.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "services/analytics/COMPLETION_STATUS.h"
#include "services/analytics/CommonEvents.h"
#include "services/analytics/HyperCasualGameEvents.h"
#include "services/analytics/ParameterMap.h"
#include "services/analytics/ShopEvents.h"

namespace Parvenza {

namespace Analytics = Selvik::Services::ExternalServices::Analytics;

PLATFORM_REGISTER_COMPONENT(Analparvenza, Analparvenza::kFullName);

void Analparvenza::OpenMenu(const std::string& name) { Analytics::CommonEvents::OpenMenu(name); }

// Used for unlocks only; StartGame builds its own form from two ids, without a type.
std::string Analparvenza::SkinName(SkinType skinType, int id) {
  return "skin_" + SkinTypeName(skinType) + "_" + std::to_string(id);
}

void Analparvenza::UnlockSkin(const Skins::SkinItem& skin) { UnlockSkin(skin.skinType, skin.skinId); }

void Analparvenza::UnlockSkin(SkinType skinType, int id) { Analytics::ShopEvents::UnlockSkin(SkinName(skinType, id)); }

void Analparvenza::StartGame(int level, GameMode mode, int characterSkinId, int clubSkinId) {
  Analytics::CommonEvents::OpenMenu("game");
  // Every mode other than WORLD_CUP is reported as "classic", including one added to the enum
  // later.
  const char* modeName = mode == GameMode::WORLD_CUP ? kWorldCupModeName : kClassicModeName;
  // The skin name pairs the two ids: "skin_<character>_<club>".
  const std::string skinName = "skin_" + std::to_string(characterSkinId) + "_" + std::to_string(clubSkinId);
  Analytics::HyperCasualGameEvents::StartGame(modeName, level, skinName,
                                              {{"played skin", characterSkinId}, {"played club", clubSkinId}});
}

// Truncates instead of rounding: 2/3 gives 66.67 and so 66. The ratio is not limited to 0 to 1, so
// 1.5 gives 150.
int Analparvenza::CompletionRate(float ratio) {
  // In float, as the ratio is: 7/10 gives 70 (in double 0.7f x 100 is 69.99999...).
  const float percent = ratio * 100.0f;
  // Tested before the clamp, which would let a NaN through to the int conversion.
  if (std::isnan(percent)) return 0;
  // Clamped first: converting a float beyond int's range is undefined behaviour.
  const double clamped = std::clamp(static_cast<double>(percent), static_cast<double>(std::numeric_limits<int>::min()),
                                    static_cast<double>(std::numeric_limits<int>::max()));
  return static_cast<int>(clamped);  // truncation towards zero
}

void Analparvenza::EndGame(bool victory, float ratio) {
  Analytics::CommonEvents::OpenMenu("end game");
  const auto status = victory ? Analytics::COMPLETION_STATUS::COMPLETE : Analytics::COMPLETION_STATUS::FAIL;
  // The 0 is the score and the empty string the death item, neither of which this game reports.
  Analytics::HyperCasualGameEvents::EndGame(status, 0, "", CompletionRate(ratio), Analytics::ParameterMap{});
}

}  // namespace Parvenza
