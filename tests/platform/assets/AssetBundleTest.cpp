/*
 * Checks a bundle as a named store of shared assets: what Add puts in, LoadAsset hands back as the
 * same object, but only when the type asked for fits. The first test follows two assets from Add
 * to Unload; the others take refused input and an asynchronous request for a name that was not
 * added.
 */
#include "platform/AssetBundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using ::testing::ElementsAre;

namespace {
class AssetBundleTest : public EngineTest {};
struct Clip : Reflectable {};
struct Mesh : Reflectable {};
}  // namespace

TEST_F(AssetBundleTest, AssetsAreSharedAndTypedOnLoad) {
  AssetBundle bundle("level1");
  auto clip = std::make_shared<Clip>();
  bundle.Add("jump", clip);
  bundle.Add("wall", std::make_shared<Mesh>());

  EXPECT_THAT(bundle.GetAllAssetNames(), ElementsAre("jump", "wall"));
  EXPECT_EQ(bundle.LoadAsset<Clip>("jump"), clip);
  EXPECT_EQ(bundle.LoadAsset<Clip>("wall"), nullptr) << "not a clip";
  EXPECT_EQ(bundle.LoadAsset("door"), nullptr);

  bundle.Unload();
  EXPECT_FALSE(bundle.Contains("jump"));
  // The local clip is the one reference left, so Unload must have dropped the bundle's own.
  EXPECT_EQ(clip.use_count(), 1) << "the archive let go of it";
}

TEST_F(AssetBundleTest, NamelessOrEmptyAssetIsRefused) {
  AssetBundle bundle("level1");
  LogCapture capture;
  bundle.Add("", std::make_shared<Clip>());
  bundle.Add("jump", nullptr);
  EXPECT_TRUE(bundle.GetAllAssetNames().empty());
  EXPECT_EQ(capture.Count(LogLevel::Error, "refused in archive 'level1'"), 2);
}

TEST_F(AssetBundleTest, RequestForAMissingNameEndsWithoutAsset) {
  AssetBundle bundle("level1");
  auto request = bundle.LoadAssetAsync("door");
  Step();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Asset(), nullptr);
}
