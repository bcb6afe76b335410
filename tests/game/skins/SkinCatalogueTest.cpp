/*
 * Checks the shipped skins and the rules for loading them. The first two tests build the real
 * catalogue through the factory and measure its models: mesh boxes give sizes and framing,
 * material colours tell skins apart. The last two feed small faulty inputs to the JSON reader and
 * the list checker. A broken required key throws, while unusable optional values, faulty lists and
 * unreadable paths only leave log entries, which the tests count through a log capture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/skins/BallSkinBody.h"
#include "game/skins/SkinCatalogue.h"
#include "game/skins/SkinItem.h"
#include "game/skins/SkinSystem.h"
#include "game/skins/SkinSystemFactory.h"
#include "platform/Animation.h"
#include "platform/JsonNode.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "tests/game/skins/SkinsTest.h"

namespace {

using Parvenza::Skins::BallSkinBody;
using Parvenza::Skins::SkinCatalogue;
using Parvenza::Skins::SkinItem;
using Parvenza::Skins::SkinSystem;
using Parvenza::Skins::SkinSystemFactory;
using Parvenza::SkinType;
using Platform::SceneObject;
using Platform::Vector3;

// The box around every mesh of an object, in world space.
Platform::Bounds WorldBox(const SceneObject& object) {
  // The limits start inverted, so the first mesh replaces both. An object without meshes would
  // keep them and yield a box with negative extents.
  Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  for (auto* renderer : object.GetComponentsInChildren<Platform::MeshRenderer>(true)) {
    const Platform::Bounds b = renderer->WorldBounds();
    const Vector3 bl = b.Min(), bh = b.Max();
    low = {std::min(low.x, bl.x), std::min(low.y, bl.y), std::min(low.z, bl.z)};
    high = {std::max(high.x, bh.x), std::max(high.y, bh.y), std::max(high.z, bh.z)};
  }
  // Bounds takes a centre and half sizes: low -1 and high 3 on an axis give centre 1 and extent 2.
  return {(low + high) * 0.5f, (high - low) * 0.5f};
}

std::array<Vector3, 8> Corners(const Platform::Bounds& box) {
  std::array<Vector3, 8> corners;
  // Each of the three low bits of i picks the side on one axis: i = 5 (binary 101) is +x, -y, +z.
  for (int i = 0; i < 8; ++i)
    corners[i] = box.center + Vector3{box.extents.x * (i & 1 ? 1 : -1), box.extents.y * (i & 2 ? 1 : -1),
                                      box.extents.z * (i & 4 ? 1 : -1)};
  return corners;
}

// Viewport x and y run from 0 to 1 across the picture, and z is the depth, which must lie between
// the clip planes. Points exactly on an edge count as visible.
bool InView(const Platform::Camera& camera, Vector3 point) {
  const Vector3 v = camera.WorldToViewportPoint(point);
  return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z >= camera.NearClipPlane() && v.z <= camera.FarClipPlane();
}

// The colours a figure is painted with, as a sorted list.
std::vector<std::string> Palette(const SceneObject& model) {
  // The set drops repeats and fixes the order, so two models painted with the same colours compare
  // equal however their meshes are arranged. The order is that of text, which is enough for
  // comparing.
  std::set<std::string> colours;
  for (auto* renderer : model.GetComponentsInChildren<Platform::MeshRenderer>(true)) {
    const Platform::Color32 c = Platform::Color32::From(renderer->SharedMaterial()->GetColor());
    colours.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a));
  }
  return {colours.begin(), colours.end()};
}

class SkinCatalogueTest : public SkinsTest {
 protected:
  // Calls the factory each time, so a test calls it once and keeps the reference.
  SkinSystem& Shipped() { return *SkinSystemFactory::Build(player, {}); }
};

TEST_F(SkinCatalogueTest, TheShippedCatalogueFillsEveryWayOfUnlockingWithSkinsThatLookDifferent) {
  SkinSystem& skins = Shipped();
  // Lower bounds rather than exact counts, so skins can be added without touching the test.
  EXPECT_GE(skins.AllCharacterSkins().size(), 8u);
  EXPECT_GE(skins.AllClubSkins().size(), 6u);
  EXPECT_GE(skins.AllBallSkins().size(), 8u);
  // The shop's pages: coins, rewarded and chest skins of both kinds; the trophy balls.
  EXPECT_FALSE(skins.AllCoinsCharacterSkins().empty() || skins.AllRewardedCharacterSkins().empty() ||
               skins.AllChestCharacterSkins().empty());
  EXPECT_FALSE(skins.AllCoinsClubSkins().empty() || skins.AllRewardedClubSkins().empty() ||
               skins.AllChestClubSkins().empty());
  // Every ball has to be in the trophy list; the list checker reports a ball that is found only
  // elsewhere.
  EXPECT_EQ(skins.AllBallSkins().size(), skins.AllTropheeSkins().size());
  for (SkinType type : {SkinType::CHARACTER, SkinType::CLUB, SkinType::BALL})
    EXPECT_NE(skins.GetSkin(type, 0), nullptr) << "the starting " << Parvenza::SkinTypeName(type);

  const auto body = BallSkinBody::Load();
  // Declared outside the loop, so a key and id pair must be unique across all three kinds: CLUB 0
  // and BALL 0 are distinct, a second CLUB 0 is not. The palettes are per kind, so a club and a
  // ball may share their colours.
  std::set<std::pair<std::string, int>> flags;
  for (const SkinList* kind : {&skins.AllCharacterSkins(), &skins.AllClubSkins(), &skins.AllBallSkins()}) {
    std::set<std::vector<std::string>> palettes;
    std::vector<Vector3> sizes;
    for (const SkinItemPtr& skin : *kind) {
      SCOPED_TRACE(skin->Describe());
      EXPECT_FALSE(skin->displayName.empty());
      EXPECT_TRUE(flags.insert({skin->PlayerPrefKey(), skin->skinId}).second) << "each skin unlocks on its own";
      SceneObject* model = skin->SkinSceneObject();
      ASSERT_NE(model, nullptr);
      EXPECT_TRUE(palettes.insert(Palette(*model)).second) << "its colours differ from every other skin of its kind";
      // Measured on an instance, not on the model itself. One size is pushed per skin, which keeps
      // sizes in step with the indices of the kind's list.
      sizes.push_back(WorldBox(*Platform::Instantiate(*model)).Size());
      switch (skin->skinType) {
        case SkinType::CHARACTER: {
          auto* animator = model->GetComponent<Platform::Animator>();
          ASSERT_NE(animator, nullptr);
          // Only the first layer is searched for the idle state that the skin camera names.
          const auto& states = animator->Controller()->layers.front().states;
          EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const Platform::AnimatorState& state) {
            return state.name == Parvenza::Skins::SkinCamera::kIdleShopState;
          }));
          // These two nodes are looked up by name, so renaming them in a character model breaks
          // this check.
          EXPECT_NE(SkinSystem::FindChild(*model, SkinSystem::kClubBaseName), nullptr);
          EXPECT_NE(SkinSystem::FindChild(*model, SkinSystem::kVictoryNodeName), nullptr);
          break;
        }
        case SkinType::CLUB:
          EXPECT_EQ(model->GetComponentInChildren<Platform::Animator>(true), nullptr);
          break;
        case SkinType::BALL: {
          auto* sphere = model->GetComponent<Platform::SphereCollider>();
          ASSERT_NE(sphere, nullptr);
          // All balls share the radius, bounciness and mass of the one loaded body, so choosing a
          // ball changes its look and not how it plays.
          EXPECT_EQ(sphere->Radius(), body->radius);
          EXPECT_EQ(sphere->Material().bounciness, body->bounciness);
          EXPECT_EQ(model->GetComponent<Platform::Rigidbody>()->Mass(), body->mass);
          SceneObject* special = model->FindChild(SkinItem::kSpecialTrailName);
          SceneObject* ordinary = model->FindChild(SkinItem::kTrailName);
          // Both trails must exist, with the ordinary one on and the special one off to begin
          // with.
          ASSERT_TRUE(special && ordinary);
          EXPECT_FALSE(special->ActiveSelf());
          EXPECT_TRUE(ordinary->ActiveSelf());
          EXPECT_EQ(ordinary->GetComponent<Platform::TrailRenderer>()->startColor, skin->trailColor);
          EXPECT_EQ(special->GetComponent<Platform::TrailRenderer>()->startColor, skin->specialTrailColor);
          break;
        }
      }
    }
    // Characters and clubs also differ in shape: no two share their overall size.
    if (kind == &skins.AllBallSkins()) continue;
    // Compares each pair once: three sizes give 0-1, 0-2 and 1-2. Balls are skipped above because
    // they share one radius.
    for (std::size_t a = 0; a < sizes.size(); ++a)
      for (std::size_t b = a + 1; b < sizes.size(); ++b)
        EXPECT_FALSE(Vector3::NearlyEqual(sizes[a], sizes[b], 0.01f)) << (*kind)[a]->Describe() << " and " << (*kind)[b]->Describe();
  }
  // The whole catalogue, including the instances made above, must load without a single warning or
  // error in the log.
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
  EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), 0);
}

TEST_F(SkinCatalogueTest, EveryShippedPreviewFramesItsOwnSkinAndNoOther) {
  SkinSystem& skins = Shipped();
  skins.Init();
  // Init comes first, then the cameras are switched on, and only then do frames run and the rigs
  // get checked.
  skins.ToggleCameras(true);
  const auto& rigs = skins.SkinCameras();
  ASSERT_EQ(rigs.size(), skins.AllCharacterSkins().size() + skins.AllClubSkins().size() + skins.AllBallSkins().size());
  // Four quarter turns of the spinning clubs and balls.
  for (int quarter = 0; quarter < 4; ++quarter) {
    StepFrames(60);
    // The boxes are taken anew in each quarter, because a turning club fills a different box
    // around its meshes at each angle.
    for (const auto& rig : rigs) {
      SCOPED_TRACE(rig->SkinItem()->Describe() + ", quarter " + std::to_string(quarter));
      const Platform::Camera& camera = *rig->GetCamera();
      for (Vector3 corner : Corners(WorldBox(*rig->Inst()))) EXPECT_TRUE(InView(camera, corner)) << "the whole skin shows";
      for (const auto& other : rigs) {
        if (other == rig) continue;
        // With n rigs, every camera is checked against the other n - 1 skins, so rigs placed too
        // close together or a view that is too wide fails here.
        for (Vector3 corner : Corners(WorldBox(*other->Inst())))
          EXPECT_FALSE(InView(camera, corner)) << "a neighbour shows: " << other->SkinItem()->Describe();
      }
    }
  }
  // The showcase camera sees from the selected skin's rig.
  skins.WriteOn(*skins.AllBallSkins().back());
  // Relies on the rigs being in catalogue order with balls last, so that the last rig belongs to
  // the last ball, the one just selected.
  EXPECT_TRUE(InView(*skins.PreviewCamera(), WorldBox(*rigs.back()->Inst()).center));
}

TEST(SkinItem, AFileThatBreaksARuleIsRefusedAsAWhole) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each text spoils one required key and leaves the others valid, so the reason found can only
  // come from that key. An id must be a whole number from 0: -1, 1.5 and the string "3" are all
  // refused.
  const std::vector<Case> cases = {
      {R"({"skinType": "CLUB", "playerPrefKey": "CLUB", "model": "M"})", "\"skinId\" is missing"},
      {R"({"skinId": -1, "skinType": "CLUB", "playerPrefKey": "CLUB", "model": "M"})", "whole number from 0"},
      {R"({"skinId": 1.5, "skinType": "CLUB", "playerPrefKey": "CLUB", "model": "M"})", "whole number from 0"},
      {R"({"skinId": "3", "skinType": "CLUB", "playerPrefKey": "CLUB", "model": "M"})", "whole number from 0"},
      {R"({"skinId": 3, "playerPrefKey": "CLUB", "model": "M"})", "\"skinType\" is missing"},
      {R"({"skinId": 3, "skinType": "HAT", "playerPrefKey": "CLUB", "model": "M"})", "CHARACTER, CLUB or BALL"},
      {R"({"skinId": 3, "skinType": 1, "playerPrefKey": "CLUB", "model": "M"})", "CHARACTER, CLUB or BALL"},
      {R"({"skinId": 3, "skinType": "CLUB", "model": "M"})", "\"playerPrefKey\" must be"},
      {R"({"skinId": 3, "skinType": "CLUB", "playerPrefKey": "", "model": "M"})", "\"playerPrefKey\" must be"},
      {R"({"skinId": 3, "skinType": "CLUB", "playerPrefKey": "CLUB"})", "\"model\" must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    SkinItem skin;
    try {
      skin.Read(Platform::JsonNode::Parse(c.json));
      // Reached only if Read returns without throwing. It records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      // Only a fragment of the message is compared, so the wording around it may change.
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }

  // Optional keys that cannot be used keep their defaults, and say so.
  Platform::LogCapture capture;
  SkinItem skin;
  // The required keys are valid here. The three optional ones are not: a size that is too large, a
  // position with two numbers instead of three, and a colour given as a word. Each costs one
  // error, hence the count of 3, and the read still succeeds.
  skin.Read(Platform::JsonNode::Parse(R"({"skinId": 3, "skinType": "BALL", "playerPrefKey": "BALL", "model": "M",
      "textureSize": 100000, "previewPosition": [0, 1], "trailColor": "blue"})"));
  EXPECT_EQ(skin.skinId, 3);
  EXPECT_EQ(skin.skinType, SkinType::BALL);
  EXPECT_EQ(skin.textureSize, SkinItem::kDefaultTextureSize);
  EXPECT_TRUE(Vector3::NearlyEqual(skin.PreviewPosition(), {}));
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 3);
}

TEST_F(SkinCatalogueTest, ListsThatBreakTheCatalogueRulesAreReported) {
  struct Case {
    const char* problem;
    SkinList coins, trophee;
    const char* warning;  // nullptr: none
  };
  auto c0 = Character(0), k0 = Club(0), b0 = Ball(0);
  // Each faulty case breaks exactly one rule. The second CLUB 0 has a different key, which shows
  // that a duplicate is judged by type and id alone. Ball 3 is reported although it is in the
  // coins list, because the trophy list is where balls have to be.
  const std::vector<Case> cases = {
      {"a sound catalogue", {c0, k0}, {b0}, nullptr},
      {"a pair named twice", {c0, k0, Club(0, "OTHER")}, {b0}, "CLUB 0 is listed twice"},
      {"a ball outside the trophy list", {c0, k0, Ball(3)}, {b0}, "BALL 3 in the coins list is never listed"},
      {"a club in the trophy list", {c0, k0}, {b0, Club(4)}, "CLUB 4 in the trophee list is never listed"},
      {"no starting ball", {c0, k0}, {Ball(2)}, "no BALL skin of id 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // The capture is shared by all cases, so without clearing it the count of one would include
    // earlier warnings.
    capture.Clear();
    SkinCatalogue::CheckLists(c.coins, {}, {}, c.trophee);
    if (!c.warning) {
      EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), 0);
      continue;
    }
    EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, c.warning));
  }

  // A listed path that names no skin is left out; the rest still loads.
  capture.Clear();
  // The bad path comes first, which shows that loading carries on after it.
  const SkinList loaded = SkinCatalogue::LoadItems({"Skins/Items/Clubs/Nothing", "Skins/Items/Clubs/ClassicIron"});
  // Stops the test if the list is empty, since front() below needs an element.
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded.front()->skinType, SkinType::CLUB);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "\"Skins/Items/Clubs/Nothing\", which is no readable skin"));
}

}  // namespace
