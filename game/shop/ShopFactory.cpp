/*
 * Assembles the shop and the popup node by node, giving the controls their look, place and click
 * handlers. Build adds the ShopManager early so that the handlers can capture it, gathers the
 * controls in one References value and hands that over once the tree is complete. Small helpers
 * make labels, buttons and the cell template; Tab makes a whole category, whose pages Build then
 * picks by index. The order of categories (characters, clubs, balls) and of pages (coins,
 * rewarded, chest) is therefore a shared rule: the lists filled here line up by it.
 */
#include "game/shop/ShopFactory.h"

#include <string>
#include <vector>

#include "game/economy/CoinSystem.h"
#include "game/shop/FreeAdSkinPopup.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopToggleBttn.h"
#include "game/shop/SnappingScrollRect.h"
#include "game/skins/SkinSystem.h"
#include "game/ui/Layout.h"
#include "game/ui/Look.h"
#include "game/ui/ScreenTransition.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "platform/scene3d/Camera.h"

namespace Parvenza::Shop {
namespace {

using Platform::Color;
using Platform::SceneObject;
using Platform::Vector2;
using Ui::Layout::Centre;
using Ui::Layout::Fill;
using Ui::Layout::Place;
using Ui::Look::Paint;

namespace Look = Parvenza::Ui::Look;
namespace Palette = Parvenza::Ui::Look::Palette;

// The shop's own tints over the shared palette.
constexpr Color kCell{0.24f, 0.30f, 0.50f, 1};
constexpr Color kShopBackground{0.13f, 0.17f, 0.31f, 1};
// The alpha of 0.55 lets the skin's picture show through the lock laid over it.
constexpr Color kShade{0.05f, 0.06f, 0.12f, 0.55f};

SceneObject* Node(const std::string& name, SceneObject* parent) { return SceneObject::Create(name, parent); }

// Text stretched over its parent, bold from kFontMedium upwards. It takes no raycasts, so a tap on
// the words goes to the button or cell behind them.
Platform::Text* Label(SceneObject* parent, const std::string& name, std::string text, int size, Color color,
                      Platform::TextAnchor alignment = Platform::TextAnchor::MiddleCenter) {
  SceneObject* object = Node(name, parent);
  Fill(object);
  auto* label = object->AddComponent<Platform::Text>(std::move(text));
  label->SetFontSize(size);
  label->SetFontStyle(size >= Look::kFontMedium ? Platform::FontStyle::Bold : Platform::FontStyle::Normal);
  label->SetAlignment(alignment);
  label->SetColor(color);
  label->SetRaycastTarget(false);
  return label;
}

// Loads a controller on first use and shares it from then on, so building many buttons costs one
// load. There are two slots: "Shop/ShopButton" has the first and whatever other path is given
// shares the second, so a third controller would need a slot of its own. A load that returns null
// is tried again on the next call.
std::shared_ptr<Platform::AnimatorController> Controller(const char* path) {
  static std::shared_ptr<Platform::AnimatorController> button, cell;
  auto& slot = std::string_view(path) == "Shop/ShopButton" ? button : cell;
  if (!slot) slot = Platform::AnimatorController::Load(path);
  return slot;
}

// The shared big button, centred in its parent, with an animator for the shop's "locked" look.
Platform::Button* BigButton(SceneObject* parent, const std::string& name, const std::string& text, Color color,
                            Vector2 size) {
  Platform::Button* button = Look::BigButton(parent, name, text, 0, color, size);
  // Build fetches this animator back with GetComponent to hand it to the manager, so it has to sit
  // on the button's own object.
  button->Owner()->AddComponent<Platform::Animator>(Controller("Shop/ShopButton"));
  return button;
}

// The cell template: a rounded tile with the preview picture, a frame while selected, the lock
// shade, the "new" dot and a price pill.
ShopItem* CellTemplate() {
  SceneObject* root = SceneObject::CreateTemplate("Cell");
  Centre(root, {124, 124});
  Paint(root, kCell, 24, true, true);
  // The frame reaches 6 units beyond the cell on each side and is made before the tile, which
  // covers its middle and leaves a coin-coloured rim.
  SceneObject* frame = Node("Frame", root);
  Fill(frame, -6);
  Paint(frame, Palette::kCoin, 30);
  frame->SetActive(false);
  SceneObject* tile = Node("Tile", root);
  Fill(tile);
  Paint(tile, kCell, 24);
  SceneObject* picture = Node("Picture", root);
  Fill(picture, 8);
  auto* raw = picture->AddComponent<Platform::RawImage>();
  raw->SetRaycastTarget(false);
  // Unlike the frame, the mark and the price, the lock starts active; ShopItem::InitItem sets it
  // from the skin's state.
  SceneObject* lock = Node("Lock", root);
  Fill(lock);
  Paint(lock, kShade, 24);
  Label(lock, "Glyph", "?", Look::kFontLarge, Palette::kPaper)->SetOutline(kShade, 2);
  SceneObject* mark = Node("New", root);
  Place(mark, {1, 1}, {1, 1}, {0.5f, 0.5f}, {36, 36}, {-8, -8});
  Paint(mark, Palette::kDanger, 18);
  Label(mark, "Glyph", "!", Look::kFontSmall, Palette::kPaper);
  mark->SetActive(false);
  SceneObject* price = Node("Price", root);
  Place(price, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {96, 40}, {0, 4});
  Paint(price, Palette::kCoin, 20);
  Platform::Text* priceText = Label(price, "Count", "0", Look::kFontSmall, Palette::kInk);
  price->SetActive(false);

  auto* cell = root->AddComponent<ShopItem>();
  // The parts are given by position, so their order has to follow the fields of ShopItem's Parts.
  cell->SetParts({root->AddComponent<Platform::Animator>(Controller("Shop/ShopItem")), raw, lock, mark, price, priceText,
                  frame});
  // Bound as target and method. A lambda that captured cell would go on calling the template from
  // its copies.
  root->AddComponent<Platform::Button>()->OnClick.AddPersistent(cell, &ShopItem::OnClick);
  return cell;
}

// What Build needs of one page: the grid that takes its cells, and the group holding its buttons,
// which lies outside the scrolling view.
struct PageParts {
  SceneObject* grid = nullptr;
  Platform::PanelGroup* buttons = nullptr;
};

// What Build needs of one category. The entries of page follow the names given to Tab, so page[1]
// belongs to the second name.
struct TabParts {
  Platform::PanelGroup* group = nullptr;
  Ui::SnappingScrollRect* pages = nullptr;
  std::vector<PageParts> page;
  SceneObject* buttons = nullptr;
};

// One category: its paged view of grids (the pages side by side, the first in view), the page
// dots and each page's own buttons.
TabParts Tab(SceneObject* tabs, const std::string& name, const std::vector<std::string>& pageNames) {
  TabParts parts;
  SceneObject* tab = Node(name, tabs);
  Fill(tab);
  parts.group = tab->AddComponent<Platform::PanelGroup>();

  SceneObject* view = Node("Pages", tab);
  view->SetActive(false);  // the paged view sets its pages up when it first comes alive
  // Spans the tab's width less a margin on each side, from 740 to 1040 units below the top. That
  // leaves room for the category buttons above, which end at 726, and the dots below, which start
  // at 1050.
  Platform::RectTransform* viewRect = Place(view, {0, 1}, {1, 1}, {0.5f, 1}, {-2 * Look::kMargin, 300}, {0, -740});
  Paint(view, Palette::kPanel, 32, true, true);
  view->AddComponent<Platform::RectMask>();
  auto* scroll = view->AddComponent<Platform::ScrollRect>();
  scroll->SetVertical(false);
  parts.pages = view->AddComponent<Ui::SnappingScrollRect>();
  parts.pages->SetScrollRect(scroll);

  SceneObject* dots = Node("Dots", tab);
  // The strip is 40 units wide per page and centred, so it stays in the middle for one page (40)
  // as for three (120).
  Place(dots, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {40.0f * pageNames.size(), 24}, {0, -1050});
  parts.buttons = Node("Buttons", tab);
  Fill(parts.buttons);

  // Measured after the view is placed, because its width comes from stretching to its parents; the
  // canvas must have its size by now. Page i then starts i widths to the right: 0, one width, two
  // widths.
  const float width = viewRect->Rect().width;
  std::vector<Ui::SnappingScrollRect::ShopPage> pages;
  std::vector<SceneObject*> dotObjects;
  for (std::size_t i = 0; i < pageNames.size(); ++i) {
    SceneObject* page = Node(pageNames[i], view);
    Platform::RectTransform* pageRect = Fill(page);
    pageRect->SetAnchoredPosition({width * static_cast<float>(i), 0});
    // Four columns, centred in the page.
    SceneObject* grid = Node("Grid", page);
    // Four cells of 124 and three gaps of 12 make 532 units across. The height is the page's 300
    // less 40, which leaves 260: exactly two rows of 124 with one gap of 12.
    Place(grid, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {4 * 124 + 3 * 12, -40}, {0, 0});
    auto* layout = grid->AddComponent<Platform::GridLayoutGroup>();
    layout->SetConstraint(Platform::GridLayoutGroup::Constraint::FixedColumnCount);
    layout->SetConstraintCount(4);
    layout->SetCellSize({124, 124});
    layout->SetSpacing({12, 12});

    // Named like the page but kept under the tab's Buttons node, so the view's mask does not clip
    // these buttons and scrolling does not move them. The group goes to the paged view together
    // with the page's rect.
    SceneObject* own = Node(pageNames[i], parts.buttons);
    Fill(own);
    auto* group = own->AddComponent<Platform::PanelGroup>();
    parts.page.push_back({grid, group});
    pages.push_back({pageRect, group});

    SceneObject* slot = Node("Slot" + std::to_string(i), dots);
    // Slot centres lie at 20, 60 and 100 for three pages, so the row is symmetrical in its
    // 120-unit strip. The shaded slot is a separate object from the dot on it; only the dot is
    // handed to the paged view.
    Place(slot, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {18, 18}, {20 + 40.0f * i, 0});
    Paint(slot, kShade, 9, false, true);
    SceneObject* dot = Node("Dot", slot);
    Centre(dot, {18, 18});
    Paint(dot, Palette::kPaper, 9, false, true);
    dotObjects.push_back(dot);
  }
  parts.pages->SetPages(pages);
  parts.pages->SetDots(dotObjects);
  // Comes after SetPages and SetDots, so the paged view already has its pages and dots when it
  // comes alive.
  view->SetActive(true);
  return parts;
}

// An action button of a page, in the lower third where the thumb rests.
Platform::Button* PageButton(PageParts& page, const std::string& name, const std::string& text, Color color) {
  Platform::Button* button = BigButton(page.buttons->Owner(), name, text, color, Look::kBigButtonSize);
  // BigButton has centred the button in its parent; this moves it to the bottom edge, clear of the
  // safe area.
  Place(button->Owner(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, Look::kBigButtonSize, {0, Look::kSafeBottom + 16});
  return button;
}

// The price on a coin button: a coin disc and the digits, above its label.
Platform::Text* PriceTag(Platform::Button* button) {
  // The button must already have a "Label" child carrying a Text, since the result is used without
  // a test. The label gives way to the price by shrinking to the left 40 percent.
  auto* label = button->Owner()->FindChild("Label")->GetComponent<Platform::Text>();
  label->SetText("Buy");
  Place(label->Owner(), {0, 0}, {0.4f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  SceneObject* tag = Node("Price", button->Owner());
  Place(tag, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {220, 80}, {-24, 0});
  Paint(tag, kShade, 40, false, true);
  SceneObject* coin = Node("Coin", tag);
  Place(coin, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {52, 52}, {14, 0});
  Paint(coin, Palette::kCoin, 26, false, true);
  SceneObject* digits = Node("Digits", tag);
  // Starts at 74, past the coin, which covers 14 to 66, and is 76 narrower than the 220-unit tag.
  // The digits thus get 144 units and end at 218, just inside the tag.
  Place(digits, {0, 0}, {1, 1}, {0, 0.5f}, {-76, 0}, {74, 0});
  return Label(digits, "Count", "0", Look::kFontMedium, Palette::kCoin, Platform::TextAnchor::MiddleLeft);
}

// The chest page's button: the races towards the next chest as key icons.
SceneObject* ChestButton(PageParts& page, std::vector<SceneObject*>& keys) {
  // No click handler is attached: the button displays progress. The text is set below, once the
  // label has been found.
  Platform::Button* button = PageButton(page, "ChestBttn", "", Palette::kReward);
  auto* label = button->Owner()->FindChild("Label")->GetComponent<Platform::Text>();
  label->SetText("Next chest");
  label->SetFontSize(Look::kFontSmall);
  Place(label->Owner(), {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  for (int i = 0; i < 3; ++i) {
    SceneObject* slot = Node("KeySlot" + std::to_string(i), button->Owner());
    // Measured from the button's right edge, the slots' right sides lie at -154, -92 and -30,
    // which leaves gaps of 10 between slots 52 wide. The keys are therefore appended from left to
    // right, and the first entry is the leftmost.
    Place(slot, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {52, 52}, {-30 - 62.0f * (2 - i), 0});
    Paint(slot, kShade, 14, false, true);
    SceneObject* key = Node("Key", slot);
    Centre(key, {40, 40});
    Paint(key, Palette::kCoin, 10, false, true);
    keys.push_back(key);
  }
  return button->Owner();
}

Ui::ShopToggleBttn* CategoryButton(SceneObject* parent, int index, const char* text, ShopManager* shop) {
  SceneObject* object = Node("Category" + std::to_string(index), parent);
  // Buttons 206 wide at steps of 224 leave gaps of 18 between them.
  Place(object, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {206, 96}, {Look::kMargin + 224.0f * index, 0});
  auto* border = Paint(object, Palette::kCoin, 28, true, true);
  SceneObject* face = Node("Face", object);
  Fill(face, 5);
  Paint(face, Palette::kPanel, 24);
  SceneObject* on = Node("On", object);
  Fill(on, 5);
  Paint(on, kCell, 24);
  Label(object, "Label", text, Look::kFontSmall, Palette::kPaper);
  SceneObject* notif = Node("Notif", object);
  Place(notif, {1, 1}, {1, 1}, {0.5f, 0.5f}, {32, 32}, {-10, -10});
  Paint(notif, Palette::kDanger, 16);
  notif->SetActive(false);
  auto* toggle = object->AddComponent<Ui::ShopToggleBttn>();
  toggle->SetOnSceneObject(on);
  toggle->SetBorders({border});
  // The index that places the button is also the category it asks for, so the two cannot drift
  // apart. The manager sits on the shop's root, above these buttons in the tree.
  object->AddComponent<Platform::Button>()->OnClick.Add([shop, index] { shop->ToggleCategory(index); });
  return toggle;
}

}  // namespace

ShopManager* ShopFactory::Build(SceneObject* canvas, Skins::SkinSystem* skins, Money::CoinSystem* coins,
                                WorldCup::WorldCupManager* worldCup) {
  SceneObject* root = Node(kRootName, canvas);
  Fill(root);
  // Opaque: the home screen's counters and buttons lie where the shop's own are.
  Paint(root, kShopBackground, 0, false, true);
  auto* mainGroup = root->AddComponent<Platform::PanelGroup>();
  auto* shop = root->AddComponent<ShopManager>();
  // Filled as the controls are made and passed on in one go near the end; a control added later
  // has to be recorded before that call.
  ShopManager::References r;
  r.skinSystem = skins;
  r.coinSystem = coins;
  r.worldCupManager = worldCup;
  r.mainGroup = mainGroup;

  // Top bar: close on the left, the trophy count in the middle, the coins on the right.
  SceneObject* top = Node("TopBar", root);
  Place(top, {0, 1}, {1, 1}, {0.5f, 1}, {0, 96}, {0, -Look::kSafeTop});
  Platform::Button* close = BigButton(top, "CloseBttn", "X", Palette::kDanger, {96, 96});
  Place(close->Owner(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {96, 96}, {Look::kMargin, 0});
  close->OnClick.Add([shop] { shop->CloseShop(); });
  r.totalCoinsCountTxt = Look::Counter(root, "Coins", Palette::kCoin, 1).digits;
  r.tropheeCounter = Look::Counter(root, "Trophies", Palette::kReward, 0).digits;

  // Showcase: the selected skin large, on its shadow, with the lock when it is not owned yet.
  SceneObject* showcase = Node("Showcase", root);
  // Covers 180 to 560 units below the top. The Owned and Locked plates hang 4 below it and are 56
  // high, so they end at 620, just above the category row at 630.
  Place(showcase, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {380, 380}, {0, -180});
  // Both shadows take the same place; entry 0 is for characters and entry 1 for clubs. Balls have
  // none.
  for (const char* name : {"CharacterShadow", "ClubShadow"}) {
    SceneObject* shadow = Node(name, showcase);
    Place(shadow, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {260, 50}, {0, 40});
    Paint(shadow, kShade, 25);
    r.shadowShowcaseImgs.push_back(shadow);
  }
  SceneObject* picture = Node("Picture", showcase);
  Fill(picture);
  auto* raw = picture->AddComponent<Platform::RawImage>();
  raw->SetRaycastTarget(false);
  // Read once, here: a preview camera that is set up after Build does not reach the picture by
  // this line. Without skins the picture keeps no texture.
  if (skins && skins->PreviewCamera()) raw->SetTexture(skins->PreviewCamera()->TargetTexture());
  SceneObject* owned = Node("Owned", showcase);
  Place(owned, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {300, 56}, {0, -4});
  Paint(owned, Palette::kAction, 28, false, true);
  Label(owned, "Label", "Owned", Look::kFontSmall, Palette::kPaper);
  r.selectedSkinSceneObject = owned;
  // Shares its rect with the Owned plate, and both are left active here, so which one shows is up
  // to the manager.
  SceneObject* locked = Node("Locked", showcase);
  Place(locked, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {300, 56}, {0, -4});
  Paint(locked, kShade, 28, false, true);
  Label(locked, "Label", "Locked", Look::kFontSmall, Palette::kPaper);
  r.lockedSkinImg = locked;

  // Category buttons.
  SceneObject* categories = Node("Categories", root);
  Place(categories, {0, 1}, {1, 1}, {0.5f, 1}, {0, 96}, {0, -630});
  // The position in this list is the category index, and the list needs a name for each of the
  // kCategoryCount categories.
  const char* names[] = {"Characters", "Clubs", "Balls"};
  for (int i = 0; i < ShopManager::kCategoryCount; ++i) {
    Ui::ShopToggleBttn* toggle = CategoryButton(categories, i, names[i], shop);
    r.shopToggleBttns.push_back(toggle);
    // Found by name, so "Notif" has to match the child that CategoryButton creates.
    r.tabsNotifs.push_back(toggle->Owner()->FindChild("Notif"));
  }
  r.borderColors = {Palette::kCoin, Palette::kSecondary, Palette::kReward};

  // One panel per category.
  SceneObject* tabs = Node("Tabs", root);
  Fill(tabs);
  const std::vector<std::string> skinPages = {"CoinsPage", "RewardedPage", "ChestPage"};
  TabParts characters = Tab(tabs, "CharactersTab", skinPages);
  TabParts clubs = Tab(tabs, "ClubsTab", skinPages);
  TabParts balls = Tab(tabs, "BallsTab", {"TrophyPage"});
  // Pushed in category order, so that index 1 means clubs here just as it does in the category
  // buttons.
  for (TabParts* tab : {&characters, &clubs, &balls}) {
    r.tabs.push_back(tab->group);
    r.snappingScrollRects.push_back(tab->pages);
  }
  for (auto& page : characters.page) r.charactersShopGrids.push_back(page.grid);
  for (auto& page : clubs.page) r.clubsShopGrids.push_back(page.grid);
  // Balls have the trophy page alone, hence a single grid.
  r.ballsShopGrids.push_back(balls.page[0].grid);

  // Page buttons: buy with coins, watch an ad, the chest progress.
  Platform::Button* coinBttn = PageButton(characters.page[0], "CoinBttn", "", Palette::kAction);
  r.currentCoinPriceTxt = PriceTag(coinBttn);
  coinBttn->OnClick.Add([shop] { shop->OnClickCoinBttn(); });
  r.coinBttnAnimator = coinBttn->GetComponent<Platform::Animator>();
  Platform::Button* clubCoinBttn = PageButton(clubs.page[0], "CoinBttn", "", Palette::kAction);
  r.currentClubCoinPriceTxt = PriceTag(clubCoinBttn);
  clubCoinBttn->OnClick.Add([shop] { shop->OnClickClubCoinBttn(); });
  r.clubCoinBttnAnimator = clubCoinBttn->GetComponent<Platform::Animator>();
  // Only characters and clubs have a rewarded page. Their animators go into one list, characters
  // first, while the button objects go into separate fields.
  for (TabParts* tab : {&characters, &clubs}) {
    Platform::Button* rewarded = PageButton(tab->page[1], "RewardedBttn", "Watch ad", Palette::kSecondary);
    rewarded->OnClick.Add([shop] { shop->OnClickRewardedBttn(); });
    r.rewardedBttnAnimators.push_back(rewarded->GetComponent<Platform::Animator>());
    (tab == &characters ? r.characterRewardedBttn : r.clubRewardedBttn) = rewarded->Owner();
  }
  // Page 2 is the chest page. ChestButton returns the button's object and fills the key list
  // passed to it.
  r.characterChestBttn = ChestButton(characters.page[2], r.charactersKeysSceneObjects);
  r.clubChestBttn = ChestButton(clubs.page[2], r.clubKeysSceneObjects);
  // This page has no action button; the note stands in the same place, at the same height above
  // the bottom.
  SceneObject* trophyNote = Node("Note", balls.page[0].buttons->Owner());
  Place(trophyNote, {0, 0}, {1, 0}, {0.5f, 0}, {-2 * Look::kMargin, 120}, {0, Look::kSafeBottom + 16});
  Label(trophyNote, "Label", "Win world cups to unlock balls", Look::kFontSmall, Palette::kPaper);

  r.shopItemTemplate = CellTemplate();
  shop->SetReferences(r);

  // An alpha of 0 only makes the panel invisible. Interaction and raycasts are turned off as well,
  // or the full-size panel would catch taps meant for the home screen under it.
  mainGroup->SetAlpha(0);
  mainGroup->SetInteractable(false);
  mainGroup->SetBlocksRaycasts(false);
  return shop;
}

Ui::FreeAdSkinPopup* ShopFactory::BuildFreeSkinPopup(SceneObject* canvas, Skins::SkinSystem* skins, ShopManager* shop) {
  // The component sits on a holder that stays active: the popup's own view goes inactive once
  // it has faded out.
  SceneObject* root = Node(kPopupRootName, canvas);
  Fill(root);
  auto* popup = root->AddComponent<Ui::FreeAdSkinPopup>();
  Look::PopupView view = Look::Popup(root, "Popup", {600, 640});
  SceneObject* card = view.panel->Owner();
  Look::Label(card, "Title", "Free skin!", Look::kFontLarge, {560, 100}, {0, 220}, Palette::kCoin)
      ->SetOutline(Palette::kOutline, 3);
  Platform::Text* body =
      Look::Label(card, "Body", "Watch a short video and win a new skin", Look::kFontSmall, {500, 160}, {0, 60});
  body->SetWrapsLines(true);
  Platform::Button* watch = Look::BigButton(card, "WatchBttn", "Watch", -130, Palette::kReward);
  watch->OnClick.AddPersistent(popup, &Ui::FreeAdSkinPopup::ClickFreeSkin);
  Platform::Button* later = Look::BigButton(card, "CloseBttn", "No thanks", -260, Palette::kPanel, Look::kSmallButtonSize);
  later->OnClick.AddPersistent(popup, &Ui::FreeAdSkinPopup::Close);

  auto* animator = view.root->AddComponent<Platform::Animator>(Platform::AnimatorController::Load("Shop/FreeSkinPopup"));
  // Comes before Close, which acts through these references: with none set, it would reach neither
  // the animator nor the view.
  popup->SetReferences(skins, shop, animator, view.root);
  popup->Close();
  // Close has asked for the hidden state; this puts the view there at once, so that no fade-out is
  // seen at start-up.
  if (Ui::ScreenTransition* transition = Look::TransitionOf(view.root)) transition->HideNow();
  return popup;
}

}  // namespace Parvenza::Shop
