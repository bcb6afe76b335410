/*
 * Builds small node trees and checks the transform helpers on them: partial position, rotation and
 * scale changes, resets, conversions, rescaling of rectangles, and walks over children. Parents
 * are moved or turned on purpose, since under an unmoved parent world and local values would agree
 * and a mix-up would go unseen. The search tests depend on the order in which nodes are created,
 * because that sets the child order. Every test runs on the engine fixture, and one of them counts
 * the root objects, so nodes left over from elsewhere would break it.
 */
#include "core/tools/NodeUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Selvik::Tools::Extensions;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;
using ::testing::ElementsAre;

namespace {

class NodeUtilsTest : public EngineTest {};

// Returns the transform because the helpers work on it, so callers pass Owner() to use a node as a
// parent. Without a parent the node becomes a root object.
Transform* Node(const char* name, SceneObject* parent = nullptr) {
  return &SceneObject::Create(name, parent)->Transform();
}

std::vector<std::string> Names(const std::vector<Transform*>& nodes) {
  std::vector<std::string> names;
  for (Transform* node : nodes) names.push_back(node->Owner()->Name());
  return names;
}

}  // namespace

// The parent sits at x = 10, so the node's local x of 1 is 11 in the world and must stay so. The z
// argument is left out, which keeps that component as kKeep does.
TEST_F(NodeUtilsTest, SetPositionWithOnlyYChangesOnlyTheWorldY) {
  Transform* parent = Node("Parent");
  parent->SetLocalPosition({10, 0, 0});
  Transform* node = Node("Node", parent->Owner());
  node->SetLocalPosition({1, 2, 3});

  NodeUtils::SetPosition(node, NodeUtils::kKeep, 7);

  EXPECT_TRUE(Vector3::NearlyEqual(node->Position(), {11, 7, 3}));
}

TEST_F(NodeUtilsTest, SetLocalPositionKeepsTheNanComponents) {
  Transform* node = Node("Node");
  node->SetLocalPosition({1, 2, 3});
  NodeUtils::SetLocalPosition(node, 5, NodeUtils::kKeep, 6);
  EXPECT_TRUE(Vector3::NearlyEqual(node->LocalPosition(), {5, 2, 6}));
}

// Angles are compared with a wider tolerance than positions because they are converted to a
// rotation and back.
TEST_F(NodeUtilsTest, SetLocalRotationWithOnlyZKeepsTheOtherAngles) {
  Transform* node = Node("Node");
  node->SetLocalEulerAngles({10, 20, 0});
  NodeUtils::SetLocalRotation(node, NodeUtils::kKeep, NodeUtils::kKeep, 30);
  EXPECT_TRUE(Vector3::NearlyEqual(node->LocalEulerAngles(), {10, 20, 30}, 1e-3f));
}

TEST_F(NodeUtilsTest, SetRotationWorksInWorldAngles) {
  Transform* parent = Node("Parent");
  parent->SetLocalEulerAngles({0, 90, 0});
  Transform* node = Node("Node", parent->Owner());
  NodeUtils::SetRotation(node, NodeUtils::kKeep, 45);
  EXPECT_TRUE(Vector3::NearlyEqual(node->EulerAngles(), {0, 45, 0}, 1e-3f));
  // The parent is already turned by 90, so a world angle of 45 needs a local one of 45 - 90 = -45,
  // which reads back as 315.
  EXPECT_TRUE(Vector3::NearlyEqual(node->LocalEulerAngles(), {0, 315, 0}, 1e-3f));
}

// A new node has scale 1 on each axis, which is why the skipped y is still 1. Each later call
// builds on the scale left by the one before, and the setters take either a transform or its
// owner.
TEST_F(NodeUtilsTest, ScaleSettersReplaceTheirComponentsOnly) {
  Transform* node = Node("Node");
  NodeUtils::SetScale(node, 2, NodeUtils::kKeep, 3);
  EXPECT_EQ(node->LocalScale(), (Vector3{2, 1, 3}));
  NodeUtils::SetScaleY(node->Owner(), 4);
  NodeUtils::SetScaleX(node, 5);
  EXPECT_EQ(node->LocalScale(), (Vector3{5, 4, 3}));
  NodeUtils::SetAllScale(node, 0.5f);
  EXPECT_EQ(node->LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(NodeUtilsTest, ResetAndApplyFromWorkInWorldSpace) {
  Transform* parent = Node("Parent");
  parent->SetLocalPosition({1, 1, 1});
  Transform* node = Node("Node", parent->Owner());
  node->SetLocalPosition({4, 4, 4});
  node->SetLocalScale({2, 2, 2});

  // The world position becomes zero, so under a parent at (1, 1, 1) the local position ends up at
  // -1 on each axis. Scale is handled as a local value.
  NodeUtils::Reset(node);
  EXPECT_TRUE(Vector3::NearlyEqual(node->Position(), Vector3::Zero()));
  EXPECT_EQ(node->LocalScale(), Vector3::One());

  // The source has no parent, so its local values are also its world values and can be expected on
  // the node directly.
  Transform* source = Node("Source");
  source->SetLocalPosition({3, 0, 0});
  source->SetLocalEulerAngles({0, 90, 0});
  source->SetLocalScale({2, 3, 4});
  NodeUtils::ApplyFrom(node, source);
  EXPECT_TRUE(Vector3::NearlyEqual(node->Position(), {3, 0, 0}));
  EXPECT_TRUE(Quaternion::NearlyEqual(node->Rotation(), source->Rotation()));
  EXPECT_EQ(node->LocalScale(), (Vector3{2, 3, 4}));
}

// Angles are in degrees, counted from the positive x axis towards positive y. Going to three
// dimensions fills z with 0 unless one is given, and going to two drops it.
TEST_F(NodeUtilsTest, ConversionsBetweenVectorsAndAngles) {
  EXPECT_NEAR(NodeUtils::ToAngle({0, 1}), 90, 1e-4);
  EXPECT_NEAR(NodeUtils::ToAngle({-1, 0}), 180, 1e-4);
  EXPECT_EQ(NodeUtils::To3({1, 2}), (Vector3{1, 2, 0}));
  EXPECT_EQ(NodeUtils::To3({1, 2}, 3), (Vector3{1, 2, 3}));
  EXPECT_EQ(NodeUtils::To2({1, 2, 3}), (Vector2{1, 2}));
  EXPECT_TRUE(Vector3::NearlyEqual(NodeUtils::ToVector(NodeUtils::ToQuaternion({0, 90, 0})), {0, 90, 0}, 1e-3f));
}

// The callback moves each child away while the walk is running. Over the live list, B would slide
// into A's place and be skipped, so the walk needs a copy taken beforehand. Inner isn't visited
// because it is a grandchild.
TEST_F(NodeUtilsTest, ForAllChildrenVisitsASnapshotOfTheDirectChildren) {
  Transform* list = Node("List");
  Node("A", list->Owner());
  Transform* b = Node("B", list->Owner());
  Node("Inner", b->Owner());
  Transform* elsewhere = Node("Elsewhere");

  std::vector<std::string> visited;
  NodeUtils::ForAllChildren(list, [&](Transform* child) {
    visited.push_back(child->Owner()->Name());
    child->Owner()->SetParent(elsewhere->Owner());
  });

  EXPECT_THAT(visited, ElementsAre("A", "B"));
  EXPECT_TRUE(list->Owner()->Children().empty());
}

TEST_F(NodeUtilsTest, DestroyAllChildrenLeavesTheNode) {
  Transform* list = Node("List");
  Node("A", list->Owner());
  Node("B", list->Owner());
  NodeUtils::DestroyAllChildren(list);
  Step();
  EXPECT_TRUE(list->Owner()->Children().empty());
  // The list itself is the one remaining root, so the children were destroyed and not merely
  // detached to the top level.
  EXPECT_EQ(Platform::Engine::RootObjects().size(), 1u);
}

// The argument is the full size of a box centred on zero, so x stays within 1 and y within 2. A
// size of 0 must give exactly 0 on that axis.
TEST_F(NodeUtilsTest, RandomPointLiesInsideTheBox) {
  Platform::Random::Seed(7);
  for (int i = 0; i < 200; ++i) {
    Vector3 p = NodeUtils::RandomPointInside({2, 4, 0});
    ASSERT_LE(std::fabs(p.x), 1);
    ASSERT_LE(std::fabs(p.y), 2);
    ASSERT_EQ(p.z, 0);
  }
}

// The rectangle starts at 200 x 100. FIT takes the smaller of the two ratios and COVER the larger:
// for a 50 x 200 target they are 0.25 and 2, so COVER doubles it to 400 x 200. FIT also enlarges,
// as the 400 x 400 case shows. The anchored position must survive the change of size.
TEST_F(NodeUtilsTest, RescaleKeepsTheAspectRatio) {
  struct Case {
    RESCALE_MODE mode;
    int width, height;
    Vector2 expected;
  };
  for (Case c : {Case{RESCALE_MODE::FIT, 100, 100, {100, 50}}, Case{RESCALE_MODE::COVER, 100, 100, {200, 100}},
                 Case{RESCALE_MODE::FIT, 400, 400, {400, 200}}, Case{RESCALE_MODE::COVER, 50, 200, {400, 200}}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " " << c.width << "x" << c.height);
    auto* rect = SceneObject::Create("Media")->AddComponent<Platform::RectTransform>();
    rect->SetSizeDelta({200, 100});
    rect->SetAnchoredPosition({7, 8});
    NodeUtils::Rescale(rect, c.width, c.height, c.mode);
    EXPECT_EQ(rect->SizeDelta(), c.expected);
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{7, 8}));
  }
}

// A width of 0 leaves no ratio to scale by, so the size is kept and the warning names the object.
TEST_F(NodeUtilsTest, RescaleOfAnEmptyRectangleWarnsAndKeepsIt) {
  auto* rect = SceneObject::Create("Media")->AddComponent<Platform::RectTransform>();
  rect->SetSizeDelta({0, 100});
  Platform::LogCapture capture;
  NodeUtils::Rescale(rect, 100, 100);
  EXPECT_EQ(rect->SizeDelta(), (Vector2{0, 100}));
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "Cannot rescale 'Media'"));
}

// A direct child wins even when a deeper match comes earlier in depth-first order. The root itself
// can match too, names are case-sensitive, and a null root gives null.
TEST_F(NodeUtilsTest, FindChildWithNamePrefersADirectChild) {
  Transform* root = Node("Root");
  Transform* first = Node("First", root->Owner());
  Node("A", first->Owner());  // earlier in depth-first order
  Transform* direct = Node("A", root->Owner());

  EXPECT_EQ(NodeUtils::FindChildWithName(root, "A"), direct);
  EXPECT_EQ(NodeUtils::FindChildWithName(root, "Root"), root);
  EXPECT_EQ(NodeUtils::FindChildWithName(root, "a"), nullptr) << "names match exactly";
  EXPECT_EQ(NodeUtils::FindChildWithName(nullptr, "A"), nullptr);
}

// Without a direct match, the subtree of the first child is searched to its end before the second
// is entered. The result therefore lies three levels down under First, although Second has a match
// at two. Deep is created before Inner, so it also goes first among First's children.
TEST_F(NodeUtilsTest, FindChildWithNameSearchesSubtreesInChildOrder) {
  Transform* root = Node("Root");
  Transform* first = Node("First", root->Owner());
  Transform* second = Node("Second", root->Owner());
  Transform* deep = Node("Deep", first->Owner());
  Transform* deepTarget = Node("Target", deep->Owner());
  Node("Target", second->Owner());
  Node("Target", Node("Inner", first->Owner())->Owner());

  EXPECT_EQ(NodeUtils::FindChildWithName(root, "Target"), deepTarget);
}

// Unlike the single search, direct children get no preference: a node comes before its
// descendants, and the starting node is included when its name matches.
TEST_F(NodeUtilsTest, FindChildrenWithNameListsTheSubtreeInPreOrder) {
  Transform* root = Node("A");
  Transform* child = Node("B", root->Owner());
  Transform* grandchild = Node("A", child->Owner());
  Node("C", root->Owner());

  std::vector<Transform*> found = NodeUtils::FindChildrenWithName(root, "A");
  EXPECT_THAT(found, ElementsAre(root, grandchild));
  EXPECT_THAT(Names(NodeUtils::FindChildrenWithName(root, "C")), ElementsAre("C"));
}
