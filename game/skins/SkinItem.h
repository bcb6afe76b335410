// SkinItem: one skin of the catalogue, a settings asset (resources "Skins/Items/..."): its type and
// id, the model it mounts (a figure, built into a template on first use), the texture its preview
// rig renders into, where the model sits in that rig, and the one persisted flag that says it is
// unlocked.
//
//   auto skin = Platform::Resources::Load<Parvenza::Skins::SkinItem>("Skins/Items/Clubs/Twig");
//   if (!skin->IsUnlocked()) skin->SetIsUnlocked(true);        // "SKINCLUB_2_UNLOCKED" = true
//   Platform::SceneObject* club = Platform::Instantiate(*skin->SkinSceneObject());
//
// JSON form (units: metres, degrees, pixels):
//   {"name": "Twig", "skinId": 2, "skinType": "CLUB", "playerPrefKey": "CLUB",
//    "model": "Skins/Figures/Clubs/Twig", "previewPosition": [0, 0.13, 0.8],
//    "previewRotation": [0, 0, 20], "textureSize": 256,
//    "trailColor": "#FFFFFFB0", "specialTrailColor": "#FFD166"}
// - "skinId" (a whole number, 0 or more) and "skinType" (CHARACTER, CLUB or BALL) name the skin:
//   the pair is unique in the catalogue; id 0 is the starting skin of its type.
// - "playerPrefKey" (required) is the key part of the unlocked flag. The type is not part of the
//   flag's key: two skins with the same key part and id share one flag.
// - "model": a figure (FigureDescription). A character's figure plays the character controller
//   and has the parts "clubBase" (clubs are mounted there) and "Trophee" (victory objects).
// - "previewPosition" / "previewRotation": the spinning node's place in the preview rig and the
//   model's turn inside it. "textureSize": side of the square preview texture, 16 to 2048,
//   default 256. "name": the name the shop shows.
// - Balls only: "trailColor" (ordinary shot) and "specialTrailColor" (a special shot). A ball's
//   template is the figure inside a physics body made from the ball settings (BallSkinBody), with
//   the trail objects "TrailSpecial" (element 0 of a ball's trails) and "Trail" (element 1).
// A file without a usable "skinId", "skinType", "playerPrefKey" or "model" is refused as a whole
// (Resources::Load gives null and logs why), so a broken skin never enters the catalogue; the
// optional keys fall back to their defaults with an error line.
//
// Main thread only (the template and the flag live in the scene and the user-data store).
#pragma once

#include <memory>
#include <string>

#include "game/skins/SkinType.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/rendering/Color.h"

namespace Platform {
class RenderTexture;
class SceneObject;
}  // namespace Platform

namespace Parvenza::Skins {

class SkinItem : public Platform::SettingsAsset {
 public:
  using SkinType = Parvenza::SkinType;

  static constexpr int kDefaultTextureSize = 256;
  static constexpr int kMinTextureSize = 16;
  static constexpr int kMaxTextureSize = 2048;
  // Names of the ball template's trail objects.
  static constexpr const char* kSpecialTrailName = "TrailSpecial";
  static constexpr const char* kTrailName = "Trail";

  SkinItem() = default;
  // A skin made in code around a template of its own (tests, tools).
  SkinItem(SkinType type, int id, std::string playerPrefKey, Platform::SceneObject* sceneObjectTemplate = nullptr);

  void Read(const Platform::JsonNode& json) override;

  // ---- Data ----
  int skinId = 0;
  SkinType skinType = SkinType::CHARACTER;
  std::string displayName;
  std::string model;  // resource path of the figure
  int textureSize = kDefaultTextureSize;
  Platform::Color trailColor{1, 1, 1, 0.7f};
  Platform::Color specialTrailColor{1, 0.82f, 0.4f, 1};

  const std::string& PlayerPrefKey() const { return _playerPrefKey; }
  Platform::Vector3 PreviewPosition() const { return _previewPosition; }
  void SetPreviewPosition(Platform::Vector3 position) { _previewPosition = position; }
  Platform::Vector3 PreviewRotation() const { return _previewRotation; }
  void SetPreviewRotation(Platform::Vector3 degrees) { _previewRotation = degrees; }

  // The model's template, built from the figure on first use and kept (built again once the
  // scene's templates were deleted, as tests do); nullptr, with an error line, when the figure
  // cannot be built.
  Platform::SceneObject* SkinSceneObject() const;
  // The preview texture, made on first use at textureSize and kept.
  const std::shared_ptr<Platform::RenderTexture>& SkinRenderTexture() const;

  // ---- The unlocked flag, in the user-data store only ----
  // "SKIN" + key part + "_" + id + "_UNLOCKED".
  std::string UnlockedKey() const;
  // The stored flag; false when nothing (or nothing readable) is stored.
  bool IsUnlocked() const;
  void SetIsUnlocked(bool unlocked) const;

  // "CHARACTER 3 (Sunny Sam)", for log lines.
  std::string Describe() const;

 private:
  std::string _playerPrefKey;
  Platform::Vector3 _previewPosition;
  Platform::Vector3 _previewRotation;
  // Built on first use: the asset is data, loaded before any scene exists.
  mutable Platform::Handle<Platform::SceneObject> _skinSceneObject;
  mutable bool _ownTemplate = false;  // made in code: never rebuilt from a figure
  mutable std::shared_ptr<Platform::RenderTexture> _skinRenderTexture;
};

using SkinItemPtr = std::shared_ptr<SkinItem>;

}  // namespace Parvenza::Skins
