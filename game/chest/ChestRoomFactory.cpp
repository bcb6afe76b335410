/*
 * Builds the chest room's object tree in code and returns the component that runs it, still
 * hidden. Small helpers add text, panel groups, animators and the coin and key drawings; one
 * builds a single chest cell. The main build loads settings and animator controllers, lays out
 * counters, best prize, chest grid and lower buttons, then hands the created objects to the room.
 * Animators reach the picture through pose bindings that link named values to an object's scale or
 * opacity. A tap goes from a button to a chest or to the room, so no game rule is decided here.
 */
#include "game/chest/ChestRoomFactory.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/Layout.h"
#include "game/ui/Look.h"
#include "game/ui/PoseBindings.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace Parvenza::Chest {
namespace {

using Platform::Color;
using Platform::SceneObject;
using Platform::Vector2;

namespace Look = Ui::Look;
namespace Palette = Ui::Look::Palette;
using Ui::PoseBindings;
using Ui::Layout::Box;
using Ui::Layout::Fill;
using Ui::Look::Paint;
using Property = Ui::PoseBindings::Property;

// The room's own colours beside the shared palette: warm wooden chests.
constexpr Color kWood{0.66f, 0.38f, 0.18f, 1};
constexpr Color kWoodDark{0.45f, 0.24f, 0.11f, 1};
constexpr Color kOpenedInside{0.99f, 0.91f, 0.62f, 1};
constexpr Color kPill{0.11f, 0.13f, 0.27f, 1};
constexpr Color kSoftText{0.78f, 0.82f, 0.95f, 1};
// Opaque: the room is a screen of its own, and the home header would show through a dimmed one.
constexpr Color kRoomBackdrop{0.07f, 0.09f, 0.20f, 1};
constexpr Color kLockedCover{0.30f, 0.32f, 0.40f, 0.97f};
constexpr Color kFlash{1.0f, 0.97f, 0.85f, 1};

// Adds centred, single-line text that takes no hits, so a label lying on a button leaves the tap
// to the button. Callers that need another alignment change it on the returned text.
Platform::Text* Label(SceneObject* object, std::string text, int size, bool bold, Color color = Palette::kPaper) {
  auto* label = object->AddComponent<Platform::Text>(std::move(text));
  label->SetFontSize(size);
  label->SetFontStyle(bold ? Platform::FontStyle::Bold : Platform::FontStyle::Normal);
  label->SetAlignment(Platform::TextAnchor::MiddleCenter);
  label->SetColor(color);
  label->SetRaycastTarget(false);
  label->SetWrapsLines(false);
  return label;
}

// Sets opacity, input and hit blocking together. A hidden group stays active but is neither seen
// nor tapped, and it lets taps through to what lies behind it.
Platform::PanelGroup* Group(SceneObject* object, bool shown) {
  auto* group = object->AddComponent<Platform::PanelGroup>();
  group->SetAlpha(shown ? 1.0f : 0.0f);
  group->SetInteractable(shown);
  group->SetBlocksRaycasts(shown);
  return group;
}

// The animator is added even when the controller did not load, so callers can pass the pointer on
// without checking it; it then simply has no controller set.
Platform::Animator* Animate(SceneObject* object, const std::shared_ptr<Platform::AnimatorController>& controller) {
  auto* animator = object->AddComponent<Platform::Animator>();
  if (controller) animator->SetController(controller);
  return animator;
}

// A round gold coin with a darker rim.
void CoinIcon(SceneObject* parent, Vector2 position, float size) {
  SceneObject* coin = Box("Icon", parent, {0, 0.5f}, {size, size}, position);
  Paint(coin, kWoodDark, size / 2);
  // The face is 8 smaller than the coin, which leaves a rim of 4 all round. Half the size as
  // corner radius makes a circle: a 56 coin gets a 48 face with radius 24.
  SceneObject* face = Box("Face", coin, {0.5f, 0.5f}, {size - 8, size - 8}, {0, 0});
  Paint(face, Palette::kCoin, (size - 8) / 2);
}

// A key: a round bow and a shaft with a bit.
SceneObject* KeyIcon(const std::string& name, SceneObject* parent, Vector2 position) {
  SceneObject* key = Box(name, parent, {0, 0.5f}, {64, 40}, position);
  SceneObject* bow = Box("Bow", key, {0, 0.5f}, {32, 32}, {0, 0});
  Paint(bow, Palette::kCoin, 16);
  SceneObject* hole = Box("Hole", bow, {0.5f, 0.5f}, {12, 12}, {0, 0});
  // Painted in the colour of the pill the keys lie on, so it looks like a hole through the bow. A
  // change of the key row's colour has to be made here too.
  Paint(hole, kPill, 6);
  // The shaft begins at 28 while the bow is 32 wide, so the two overlap by 4 and read as one
  // shape. It ends at 62, inside the key's width of 64.
  SceneObject* shaft = Box("Shaft", key, {0, 0.5f}, {34, 10}, {28, 0});
  Paint(shaft, Palette::kCoin, 3);
  SceneObject* bit = Box("Bit", key, {0, 0.5f}, {8, 16}, {52, -8});
  Paint(bit, Palette::kCoin, 2);
  return key;
}

// Builds one chest cell: the cell object carries the button, animator and behaviour, and the body
// inside it carries the drawing. Closed and opened drawings both stay in the body and are swapped
// by opacity, so neither has to be created when the chest opens.
ChestBehaviour* BuildChest(SceneObject* grid, int index, Vector2 position,
                           const std::shared_ptr<Platform::AnimatorController>& controller) {
  const float size = ChestRoomFactory::kChestSize;
  SceneObject* object = Box("Chest" + std::to_string(index), grid, {0, 1}, {size, size}, position);
  // The whole cell takes the tap, even where the chest's shape leaves space.
  object->AddComponent<Platform::Image>()->SetColor({0, 0, 0, 0});
  auto* button = object->AddComponent<Platform::Button>();
  Platform::Animator* animator = Animate(object, controller);

  SceneObject* body = Box("Body", object, {0.5f, 0.5f}, {size - 16, size - 24}, {0, 0});
  Paint(body, kWood, 28, true);

  SceneObject* closed = SceneObject::Create("Closed", body);
  Fill(closed);
  auto* closedGroup = Group(closed, true);
  SceneObject* lid = Box("Lid", closed, {0.5f, 1}, {size - 16, 58}, {0, 0});
  Paint(lid, kWoodDark, 28);
  SceneObject* band = Box("Band", closed, {0.5f, 0.5f}, {26, size - 24}, {0, 0});
  Paint(band, Palette::kCoin, 6);
  SceneObject* lock = Box("Lock", closed, {0.5f, 0.5f}, {48, 56}, {0, 6});
  Paint(lock, Palette::kCoin, 12);
  SceneObject* keyhole = Box("Keyhole", lock, {0.5f, 0.5f}, {12, 22}, {0, -4});
  Paint(keyhole, kWoodDark, 6);

  SceneObject* opened = SceneObject::Create("Opened", body);
  Fill(opened);
  auto* openedGroup = Group(opened, false);
  // Groups of the chest's own drawing take no hits: the cell's button does.
  openedGroup->SetBlocksRaycasts(false);
  closedGroup->SetBlocksRaycasts(false);
  // This is 20 smaller than the body in both directions, so 10 of the body's wood stays visible
  // around it as the rim of an open chest.
  SceneObject* inside = Box("Inside", opened, {0.5f, 0.5f}, {size - 36, size - 44}, {0, 0});
  Paint(inside, kOpenedInside, 20);
  SceneObject* cash = Box("Cash", opened, {0.5f, 0.5f}, {size - 36, 64}, {0, -30});
  // The placeholder text stands here until the chest is given a reward amount.
  auto* cashText = Label(cash, ChestBehaviour::kUnsetCash, Look::kFontMedium, true, kWoodDark);
  // The coin above the amount belongs to the coin reward: it shows and hides with the text.
  SceneObject* cashCoin = Box("Coin", cash, {0.5f, 0.5f}, {56, 56}, {0, 58});
  CoinIcon(cashCoin, {0, 0}, 56);
  SceneObject* skin = Box("Skin", opened, {0.5f, 0.5f}, {size - 40, size - 48}, {0, 0});
  auto* skinImage = skin->AddComponent<Platform::RawImage>();
  skinImage->SetRaycastTarget(false);
  // The skin picture fills nearly the same area as the coin amount, so it starts deactivated to
  // keep the two from being drawn over each other.
  skin->SetActive(false);

  auto* view = object->AddComponent<PoseBindings>(animator);
  // The scale acts on the body and not on the cell, so the tap area keeps its size while the chest
  // is animated.
  view->Bind("Scale", body, Property::Scale);
  view->Bind("Closed", closed, Property::Fade);
  view->Bind("Opened", opened, Property::Fade);

  auto* chest = object->AddComponent<ChestBehaviour>();
  chest->SetReferences(animator, cashText, skinImage);
  button->OnClick.AddPersistent(chest, &ChestBehaviour::ClickOpen);
  return chest;
}

}  // namespace

// The scene objects own everything made here, and the returned pointer is only a reference to the
// room's component. The room gets its first references right after the root exists and the rest at
// the end, once those objects are built; call Open or Resume only after this returns.
ChestManager* ChestRoomFactory::Build(SceneObject* parent, Skins::SkinSystem* skins, Money::CoinSystem* coins,
                                      ChestManager::ShopLink shop, std::shared_ptr<const ChestRoomSettings> settings) {
  // Without settings from the caller they are loaded here, before the layout, because the numbers
  // of key icons and chests are read from them below.
  if (!settings) settings = ChestRoomSettings::Load();
  // Each controller is loaded once; the chest one is shared by all cells, while each cell has an
  // animator of its own.
  const auto chestController = Platform::AnimatorController::Load(kChestAnimator);
  const auto roomController = Platform::AnimatorController::Load(kRoomAnimator);
  const auto moreKeysController = Platform::AnimatorController::Load(kMoreKeysAnimator);

  SceneObject* root = SceneObject::Create("ChestRoom", parent);
  Fill(root);
  // The backdrop dims what lies behind and takes every tap that misses a control.
  Paint(root, kRoomBackdrop, 0, false, true);
  // The root starts invisible and without input but active, so the room's routine and per-frame
  // update can run before the first visit.
  auto* mainGroup = Group(root, false);
  Platform::Animator* roomAnimator = Animate(root, roomController);
  auto* room = root->AddComponent<ChestManager>();
  room->SetSettings(settings);
  room->SetMainGroup(mainGroup);
  room->SetMainAnimator(roomAnimator);
  room->SetSkinSystem(skins);
  room->SetCoinSystem(coins);
  room->SetShopManager(std::move(shop));

  // What the room shows fades in when it opens; the input switch of the room is at once.
  SceneObject* content = SceneObject::Create("Content", root);
  Fill(content);
  // This second group lets the animator fade the content while the root's group is left to the
  // room as its switch. With a single group both would write the same opacity.
  content->AddComponent<Platform::PanelGroup>();

  // ---- Counters, below the top safe area ----
  Look::CounterView coinCounter = Look::Counter(content, "Coins", Palette::kCoin, -1);
  // Keys from an ad are offered only when none is left, so the two grants never add up and the
  // larger one is enough: 3 per visit and 2 per ad need 3 icons.
  const int keyIcons = std::max(settings->keysPerVisit, settings->keysPerAd);
  // Each key takes 64, with 18 of padding at both ends. Three keys give 36 + 192 = 228, placed at
  // 18, 82 and 146; a shorter row is widened to the size of the other counters.
  const float keyRowWidth = std::max(36 + 64.0f * static_cast<float>(keyIcons), Look::kCounterSize.x);
  SceneObject* keyRow = Box("Keys", content, {1, 1}, {keyRowWidth, Look::kCounterSize.y},
                            {-Look::kMargin, -Look::kSafeTop - 4});
  Paint(keyRow, kPill, Look::kCounterSize.y / 2, true);
  auto* keysGroup = Group(keyRow, false);
  std::vector<SceneObject*> keys;
  for (int i = 0; i < keyIcons; ++i)
    keys.push_back(KeyIcon("Key" + std::to_string(i), keyRow, {18 + 64.0f * static_cast<float>(i), 0}));

  // ---- Title and best reward ----
  Look::Title(content, "Title", "Chest Room", 130);
  Look::Label(content, "Hint", "Each key opens a chest of your choice", Look::kFontSmall, {656, 40},
              {0, Look::kReference.y / 2 - Look::kSafeTop - 190}, kSoftText);

  SceneObject* best = Box("Best", content, {0.5f, 1}, {560, 156}, {0, -Look::kSafeTop - 222});
  Paint(best, Palette::kPanel, Look::kPanelRadius, true);
  SceneObject* bestLabel = Box("Label", best, {0, 1}, {240, 40}, {24, -10});
  Label(bestLabel, "BEST PRIZE", Look::kFontSmall, true, Palette::kReward)->SetAlignment(Platform::TextAnchor::MiddleLeft);
  SceneObject* bestSkin = Box("Skin", best, {0.5f, 0.5f}, {144, 144}, {0, 0});
  auto* bestImage = bestSkin->AddComponent<Platform::RawImage>();
  bestImage->SetRaycastTarget(false);
  // The picture shows the preview camera's target texture, so whatever that camera renders appears
  // here without further copying. Without a skin system or camera the image is left without a
  // texture.
  if (skins && skins->PreviewCamera()) bestImage->SetTexture(skins->PreviewCamera()->TargetTexture());
  SceneObject* bestCoins = Box("Coins", best, {0.5f, 0.5f}, {300, 90}, {0, -8});
  CoinIcon(bestCoins, {0, 0}, 72);
  // The amount takes the right 210 of 300 and the coin the left 72, which leaves a gap of 18
  // between them.
  SceneObject* bestAmount = Box("Amount", bestCoins, {1, 0.5f}, {210, 90}, {0, 0});
  auto* bestAmountText = Label(bestAmount, "0", Look::kFontLarge, true, Palette::kCoin);
  bestAmountText->SetAlignment(Platform::TextAnchor::MiddleLeft);
  bestAmountText->SetOutline(Palette::kOutline, 2);
  SceneObject* tick = Box("Tick", best, {1, 0.5f}, {72, 72}, {-24, 0});
  Paint(tick, Palette::kAction, 36, true);
  Label(Box("Mark", tick, {0.5f, 0.5f}, {72, 72}, {0, 0}), "\u2713", Look::kFontMedium, true);
  tick->SetActive(false);

  // ---- Chests ----
  const int count = settings->chestCount;
  // Rounds up, so a partly filled row still counts: 7 chests in 3 columns give (7 + 2) / 3 = 3
  // rows.
  const int rows = (count + kColumns - 1) / kColumns;
  const float gridWidth = kColumns * kChestSize + (kColumns - 1) * kChestGap;
  const float gridHeight = static_cast<float>(rows) * kChestSize + static_cast<float>(rows - 1) * kChestGap;
  SceneObject* grid = Box("Chests", content, {0.5f, 1}, {gridWidth, gridHeight}, {0, -Look::kSafeTop - 404});
  std::vector<ChestBehaviour*> chests;
  for (int i = 0; i < count; ++i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    // A last row that is not full is centred.
    const int inRow = std::min(kColumns, count - row * kColumns);
    // Half the width of the missing cells, gaps included. With 7 chests in 3 columns the last row
    // holds 1, so it moves right by (3 - 1) / 2 = 1 cell and its gap, into the middle column; full
    // rows get 0.
    const float rowOffset = static_cast<float>(kColumns - inRow) * (kChestSize + kChestGap) / 2;
    const Vector2 position{rowOffset + static_cast<float>(column) * (kChestSize + kChestGap),
                           -static_cast<float>(row) * (kChestSize + kChestGap)};
    chests.push_back(BuildChest(grid, i, position, chestController));
  }

  // ---- Lower third: more keys and close, above the bottom safe area ----
  const float buttonsY = Look::kSafeBottom + 20;
  const Vector2 moreKeysSize{400, Look::kBigButtonSize.y};
  SceneObject* moreKeys = Box("MoreKeys", content, {0, 0}, moreKeysSize, {Look::kMargin, buttonsY});
  // The group sits on the holder, so the room shows or hides the whole offer with it, while the
  // locked look is a separate state driven by the button's animator.
  auto* moreKeysGroup = Group(moreKeys, false);
  Platform::Button* moreKeysButton = Look::BigButton(moreKeys, "Button", "+" + std::to_string(settings->keysPerAd) + " KEYS",
                                                     0, Palette::kReward, moreKeysSize);
  SceneObject* moreKeysObject = moreKeysButton->Owner();
  // The caption moves up by 18 to make room for the second line at -30; a button without a label
  // is left as it is.
  if (Platform::Text* label = Look::ButtonLabel(*moreKeysButton)) {
    label->GetRectTransform()->SetAnchoredPosition({0, 18});
  }
  Look::Label(moreKeysObject, "Sub", "Watch a video", Look::kFontSmall, {380, 40}, {0, -30});
  SceneObject* locked = Box("Locked", moreKeysObject, {0.5f, 0.5f}, moreKeysSize, {0, 0});
  Paint(locked, kLockedCover, Look::kButtonRadius);
  auto* lockedGroup = locked->AddComponent<Platform::PanelGroup>();
  // The cover lies on top of the button, so it must not take hits, or it could still swallow taps
  // after it has faded out. Taps therefore reach the button in the locked state too, and
  // ClickGetKeys decides what they do.
  lockedGroup->SetBlocksRaycasts(false);
  Label(Box("Label", locked, {0.5f, 0.5f}, {380, 56}, {0, 0}), "Video loading...", Look::kFontSmall, true, kSoftText);
  Platform::Animator* moreKeysAnimator = Animate(moreKeysObject, moreKeysController);
  // The pulse moves the holder, so the button's own pop on a tap stays its own.
  auto* moreKeysView = moreKeysObject->AddComponent<PoseBindings>(moreKeysAnimator);
  moreKeysView->Bind("Scale", moreKeys, Property::Scale);
  moreKeysView->Bind("Dim", locked, Property::Fade);
  moreKeysButton->OnClick.AddPersistent(room, &ChestManager::ClickGetKeys);

  const Vector2 closeSize{220, Look::kBigButtonSize.y};
  SceneObject* close = Box("Close", content, {1, 0}, closeSize, {-Look::kMargin, buttonsY});
  // Starts hidden and without input; the room turns it on when the visit may be ended.
  auto* closeGroup = Group(close, false);
  Platform::Button* closeButton = Look::BigButton(close, "Button", "DONE", 0, Palette::kSecondary, closeSize);
  closeButton->OnClick.AddPersistent(room, &ChestManager::Close);

  // The flash lies over everything and lets every tap through.
  SceneObject* flash = SceneObject::Create("Flash", root);
  Fill(flash);
  Paint(flash, kFlash, 0);
  auto* flashGroup = flash->AddComponent<Platform::PanelGroup>();
  flashGroup->SetAlpha(0);
  // The flash stays active at full screen size even at opacity 0, so with hit blocking on it would
  // take the taps meant for the chests and buttons.
  flashGroup->SetBlocksRaycasts(false);
  flashGroup->SetInteractable(false);
  auto* roomView = root->AddComponent<PoseBindings>(roomAnimator);
  roomView->Bind("Flash", flash, Property::Fade);
  roomView->Bind("Fade", content, Property::Fade);

  room->SetCloseBttn(closeGroup);
  room->SetKeysHolder(keysGroup);
  room->SetBttnHolder(moreKeysGroup);
  room->SetKeysSceneObjects(keys);
  room->SetFoundSkinTick(tick);
  // The list keeps the order in which the grid was filled, row by row. An opening records its
  // chest as a number, so this order should stay stable for visits that are already saved.
  room->SetChestBehaviours(chests);
  room->SetMoreKeysAnimator(moreKeysAnimator);
  // The order matters: the skin picture goes first and the coin prize second. Both are still
  // active here and lie in the same place, and the room chooses which one to show.
  room->SetRewardsSceneObjects(bestSkin, bestCoins);
  room->SetTotalCoinsCountTxt(coinCounter.digits);
  room->SetBestCoinRewardTxt(bestAmountText);
  return room;
}

}  // namespace Parvenza::Chest
