/*
 * Checks loading from an asset bundle by name, at once or through a request that is done a frame
 * later. The returned flag tells whether the name was found, and the result itself comes back
 * through the last argument.
 */
#include "core/tools/AssetBundleExtensions.h"

#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "tests/support/EngineFixture.h"

using namespace Selvik::Tools::Extensions;

namespace {

class AssetBundleExtensionsTest : public EngineTest {};

// The two types are unrelated, so an asset stored as Sound cannot be handed out as a Skin.
struct Skin : Platform::SettingsAsset {};
struct Sound : Platform::Reflectable {};

}  // namespace

TEST_F(AssetBundleExtensionsTest, AssetOfTheArchiveIsLoadedByName) {
  Platform::AssetBundle bundle("skins");
  auto gold = std::make_shared<Skin>();
  bundle.Add("gold", gold);

  std::shared_ptr<Skin> skin;
  EXPECT_TRUE(AssetBundleExtensions::TryGetObject(&bundle, "gold", skin));
  EXPECT_EQ(skin, gold);
}

TEST_F(AssetBundleExtensionsTest, NameHeldUnderAnotherTypeGivesTrueAndNull) {
  Platform::AssetBundle bundle("skins");
  bundle.Add("jingle", std::make_shared<Sound>());
  // The pointer is filled beforehand to show that the call overwrites it with null, even though it
  // returns true. Callers must therefore check the pointer as well as the flag.
  auto skin = std::make_shared<Skin>();
  EXPECT_TRUE(AssetBundleExtensions::TryGetObject(&bundle, "jingle", skin));
  EXPECT_EQ(skin, nullptr);
}

TEST_F(AssetBundleExtensionsTest, MissingNameOrArchiveGivesFalse) {
  Platform::AssetBundle bundle("skins");
  auto skin = std::make_shared<Skin>();
  EXPECT_FALSE(AssetBundleExtensions::TryGetObject(&bundle, "silver", skin));
  EXPECT_EQ(skin, nullptr);
  EXPECT_FALSE(AssetBundleExtensions::TryGetObject(static_cast<Platform::AssetBundle*>(nullptr), "silver", skin));

  std::shared_ptr<Platform::AssetBundleRequest> request;
  EXPECT_FALSE(AssetBundleExtensions::TryGetObjectAsync(&bundle, "silver", request));
  EXPECT_EQ(request, nullptr);
}

TEST_F(AssetBundleExtensionsTest, AsynchronousLoadIsDoneAtTheNextFrame) {
  Platform::AssetBundle bundle("skins");
  auto gold = std::make_shared<Skin>();
  bundle.Add("gold", gold);

  std::shared_ptr<Platform::AssetBundleRequest> request;
  ASSERT_TRUE(AssetBundleExtensions::TryGetObjectAsync(&bundle, "gold", request));
  ASSERT_NE(request, nullptr);
  // Before the step the request exists but gives a null asset.
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Asset(), nullptr);
  Step();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Asset(), gold);
}
