/*
 * Parses a skin from JSON and builds its heavier parts only when they are asked for. Read throws
 * on a bad required key and leaves the optional ones to the SettingsReading helpers.
 * SkinSceneObject makes the model template, wrapping a ball's figure in a physics body with two
 * trails, and keeps it in a mutable handle; SkinRenderTexture keeps its texture in a similar way.
 * The unlocked flag is not held here: reads and writes go to DataSave under the key from
 * UnlockedKey.
 */
#include "game/skins/SkinItem.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "backoffice/requests/DataSave.h"
#include "game/presentation/FigureFactory.h"
#include "game/presentation/internal/SettingsReading.h"
#include "game/skins/BallSkinBody.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"

namespace Parvenza::Skins {
namespace {

using Platform::SceneObject;

int ReadId(const Platform::JsonNode& json) {
  if (!json.HasKey("skinId")) throw std::runtime_error("\"skinId\" is missing");
  const Platform::JsonNode id = json["skinId"];
  const double value = id.AsDouble();
  // The range is tested on the double because casting one that does not fit an int is undefined.
  // 2.5 fails the floor test, 3000000000 fails the upper limit, and NaN fails because it is
  // unequal to itself.
  if (!id.IsNumber() || value != std::floor(value) || value < 0 || value > std::numeric_limits<int>::max())
    throw std::runtime_error("\"skinId\" must be a whole number from 0");
  return static_cast<int>(value);
}

SkinType ReadType(const Platform::JsonNode& json) {
  if (!json.HasKey("skinType")) throw std::runtime_error("\"skinType\" is missing");
  const Platform::JsonNode type = json["skinType"];
  // The text must match SkinTypeName exactly, the same function that Describe uses for log lines.
  for (SkinType known : {SkinType::CHARACTER, SkinType::CLUB, SkinType::BALL})
    if (type.IsString() && type.Value() == SkinTypeName(known)) return known;
  throw std::runtime_error("\"skinType\" must be CHARACTER, CLUB or BALL");
}

std::string ReadRequiredText(const Platform::JsonNode& json, const char* key) {
  if (!json.HasKey(key) || !json[key].IsString() || json[key].Value().empty())
    throw std::runtime_error(std::string("\"") + key + "\" must be a non-empty text");
  return json[key].Value();
}

Platform::TrailRenderer* AddTrail(SceneObject* ball, const char* name, Platform::Color color, const BallSkinBody& body) {
  // Each trail gets a child object of its own, so one can be switched off without touching the
  // other or the ball.
  SceneObject* object = SceneObject::Create(name, ball);
  auto* trail = object->AddComponent<Platform::TrailRenderer>();
  trail->time = body.trailTime;
  trail->minVertexDistance = body.trailMinVertexDistance;
  trail->startWidth = body.trailWidth;
  trail->endWidth = 0;
  trail->startColor = color;
  // The tail keeps the head's red, green and blue and only loses alpha, so the trail fades out
  // without shifting its hue.
  trail->endColor = Platform::Color{color.r, color.g, color.b, 0};
  // Trails are decoration: they neither cast nor receive shadows.
  trail->SetCastShadows(false);
  trail->SetReceiveShadows(false);
  return trail;
}

// The ball's template: a body of the shared ball settings around a copy of the figure, with the
// ordinary trail shown and the special one hidden (the ball switches them at its shot).
SceneObject* BuildBall(const SkinItem& skin, const SceneObject& figure) {
  const std::shared_ptr<BallSkinBody> body = BallSkinBody::Load();
  SceneObject* ball = SceneObject::CreateTemplate(figure.Name());
  Platform::PhysicsMaterial surface;
  surface.friction = body->friction;
  surface.bounciness = body->bounciness;
  surface.rollingFriction = body->rollingFriction;
  ball->AddComponent<Platform::SphereCollider>(body->radius)->SetMaterial(surface);
  auto* rigidbody = ball->AddComponent<Platform::Rigidbody>();
  rigidbody->SetMass(body->mass);
  rigidbody->SetDrag(body->drag);
  rigidbody->SetAngularDrag(body->angularDrag);
  // The root carries the physics and the figure's name; the visible copy is a child under a fixed
  // name.
  Platform::Instantiate(figure, ball)->SetName("Model");
  // The special trail is created first because a ball's trails are told apart by position;
  // swapping these two lines would swap their roles.
  AddTrail(ball, SkinItem::kSpecialTrailName, skin.specialTrailColor, *body)->Owner()->SetActive(false);
  AddTrail(ball, SkinItem::kTrailName, skin.trailColor, *body);
  return ball;
}

}  // namespace

SkinItem::SkinItem(SkinType type, int id, std::string playerPrefKey, SceneObject* sceneObjectTemplate)
    : skinId(id), skinType(type), _playerPrefKey(std::move(playerPrefKey)) {
  // With a null template the mark stays false, and SkinSceneObject then tries to build from the
  // model path.
  if (sceneObjectTemplate) {
    _skinSceneObject = sceneObjectTemplate;
    _ownTemplate = true;
  }
}

void SkinItem::Read(const Platform::JsonNode& json) {
  // The required keys come first, so a throw from any of them leaves before the optional ones are
  // read.
  skinId = ReadId(json);
  skinType = ReadType(json);
  _playerPrefKey = ReadRequiredText(json, "playerPrefKey");
  model = ReadRequiredText(json, "model");

  using namespace SettingsReading;
  const std::string asset = "SkinItem " + ResourcePath();
  ReadText(json, asset, "name", displayName);
  ReadVector3(json, asset, "previewPosition", _previewPosition);
  ReadVector3(json, asset, "previewRotation", _previewRotation);
  // The size passes through a float because ReadFloat works on one. The cast back drops any
  // fraction, so 300.7 gives 300.
  float size = static_cast<float>(textureSize);
  ReadFloat(json, asset, "textureSize", kMinTextureSize, kMaxTextureSize, size);
  textureSize = static_cast<int>(size);
  ReadColor(json, asset, "trailColor", trailColor);
  ReadColor(json, asset, "specialTrailColor", specialTrailColor);
}

SceneObject* SkinItem::SkinSceneObject() const {
  // The handle yields null once the template has been deleted, and the code below then builds a
  // new one.
  if (SceneObject* built = _skinSceneObject.Get()) return built;
  if (_ownTemplate) return nullptr;  // made in code: there is nothing to build it from
  SceneObject* figure = FigureFactory::Load(model);
  // A failure is not remembered: the next call tries again and logs again.
  if (!figure) {
    Platform::Log::Error("[Skins] The skin " + Describe() + " has no model: its figure \"" + model +
                         "\" cannot be built.");
    return nullptr;
  }
  // Characters and clubs use the loaded figure itself as their template, with no wrapper, so
  // instantiate the result rather than change it.
  _skinSceneObject = skinType == SkinType::BALL ? BuildBall(*this, *figure) : figure;
  return _skinSceneObject.Get();
}

const std::shared_ptr<Platform::RenderTexture>& SkinItem::SkinRenderTexture() const {
  // The size is read only when the texture is made; changing textureSize afterwards has no effect
  // on it.
  if (!_skinRenderTexture) _skinRenderTexture = std::make_shared<Platform::RenderTexture>(textureSize, textureSize, 16);
  return _skinRenderTexture;
}

// This text is the address of saved progress: changing its form, a skin's id or its key part makes
// flags stored earlier unreachable, and those skins read as locked.
std::string SkinItem::UnlockedKey() const { return "SKIN" + _playerPrefKey + "_" + std::to_string(skinId) + "_UNLOCKED"; }

bool SkinItem::IsUnlocked() const { return Selvik::Shell::DataSave::Get<bool>(UnlockedKey(), false); }

// Can be const because the flag lives in the store and no member changes.
void SkinItem::SetIsUnlocked(bool unlocked) const { Selvik::Shell::DataSave::Set<bool>(UnlockedKey(), unlocked); }

std::string SkinItem::Describe() const {
  std::string text = SkinTypeName(skinType) + " " + std::to_string(skinId);
  // Without a display name the text is just type and id, such as "BALL 0", with no empty brackets.
  if (!displayName.empty()) text += " (" + displayName + ")";
  return text;
}

}  // namespace Parvenza::Skins
