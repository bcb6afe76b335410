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

// The shop's palette and type sizes (reference canvas units).
namespace Look {
constexpr Color kBackdrop{0.11f, 0.13f, 0.24f, 0.97f};
constexpr Color kPanel{0.19f, 0.23f, 0.38f, 1};
constexpr Color kCell{0.27f, 0.32f, 0.50f, 1};
constexpr Color kText{0.97f, 0.96f, 0.92f, 1};
constexpr Color kDarkText{0.14f, 0.13f, 0.2f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.25f, 1};
constexpr Color kBuy{0.30f, 0.78f, 0.42f, 1};
constexpr Color kAd{0.38f, 0.52f, 0.96f, 1};
constexpr Color kChest{0.96f, 0.56f, 0.25f, 1};
constexpr Color kAlert{0.93f, 0.27f, 0.30f, 1};
constexpr Color kShade{0.05f, 0.06f, 0.12f, 0.55f};
constexpr int kSmall = 28, kMedium = 40, kLarge = 64;
constexpr float kMargin = 30;
constexpr float kSafeTop = 40;  // kept clear for the status bar and the notch
}  // namespace Look

SceneObject* Node(const std::string& name, SceneObject* parent) { return SceneObject::Create(name, parent); }

Platform::Text* Label(SceneObject* parent, const std::string& name, std::string text, int size, Color color,
                      Platform::TextAnchor alignment = Platform::TextAnchor::MiddleCenter) {
  SceneObject* object = Node(name, parent);
  Fill(object);
  auto* label = object->AddComponent<Platform::Text>(std::move(text));
  label->SetFontSize(size);
  label->SetFontStyle(size >= Look::kMedium ? Platform::FontStyle::Bold : Platform::FontStyle::Normal);
  label->SetAlignment(alignment);
  label->SetColor(color);
  label->SetRaycastTarget(false);
  return label;
}

std::shared_ptr<Platform::AnimatorController> Controller(const char* path) {
  static std::shared_ptr<Platform::AnimatorController> button, cell;
  auto& slot = std::string_view(path) == "Shop/ShopButton" ? button : cell;
  if (!slot) slot = Platform::AnimatorController::Load(path);
  return slot;
}

// A big rounded action button with its label, and an animator for its "locked" look.
Platform::Button* BigButton(SceneObject* parent, const std::string& name, const std::string& text, Color color,
                            Vector2 size) {
  SceneObject* object = Node(name, parent);
  Centre(object, size);
  Paint(object, color, size.y / 2, true, true);
  Label(object, "Label", text, Look::kMedium, Look::kText)->SetOutline(Look::kShade, 2);
  object->AddComponent<Platform::Animator>(Controller("Shop/ShopButton"));
  return object->AddComponent<Platform::Button>();
}

// A counter pill: an icon disc and large digits.
Platform::Text* Counter(SceneObject* parent, const std::string& name, Color icon, Vector2 anchor, float x) {
  SceneObject* pill = Node(name, parent);
  Place(pill, anchor, anchor, {anchor.x, 0.5f}, {220, 84}, {x, 0});
  Paint(pill, Look::kPanel, 42, true, true);
  SceneObject* disc = Node("Icon", pill);
  Place(disc, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {64, 64}, {10, 0});
  Paint(disc, icon, 32, false, true);
  SceneObject* digits = Node("CountArea", pill);
  Place(digits, {0, 0}, {1, 1}, {0, 0.5f}, {-90, 0}, {84, 0});
  return Label(digits, "Count", "0", Look::kMedium, Look::kText, Platform::TextAnchor::MiddleLeft);
}

// The cell template: a rounded tile with the preview picture, a frame while selected, the lock
// shade, the "new" dot and a price pill.
ShopItem* CellTemplate() {
  SceneObject* root = SceneObject::CreateTemplate("Cell");
  Centre(root, {140, 140});
  Paint(root, Look::kCell, 24, true, true);
  SceneObject* frame = Node("Frame", root);
  Fill(frame, -6);
  Paint(frame, Look::kGold, 30);
  frame->SetActive(false);
  SceneObject* tile = Node("Tile", root);
  Fill(tile);
  Paint(tile, Look::kCell, 24);
  SceneObject* picture = Node("Picture", root);
  Fill(picture, 8);
  auto* raw = picture->AddComponent<Platform::RawImage>();
  raw->SetRaycastTarget(false);
  SceneObject* lock = Node("Lock", root);
  Fill(lock);
  Paint(lock, Look::kShade, 24);
  Label(lock, "Glyph", "?", Look::kLarge, Look::kText)->SetOutline(Look::kShade, 2);
  SceneObject* mark = Node("New", root);
  Place(mark, {1, 1}, {1, 1}, {0.5f, 0.5f}, {36, 36}, {-8, -8});
  Paint(mark, Look::kAlert, 18);
  Label(mark, "Glyph", "!", Look::kSmall, Look::kText);
  mark->SetActive(false);
  SceneObject* price = Node("Price", root);
  Place(price, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {96, 40}, {0, 4});
  Paint(price, Look::kGold, 20);
  Platform::Text* priceText = Label(price, "Count", "0", Look::kSmall, Look::kDarkText);
  price->SetActive(false);

  auto* cell = root->AddComponent<ShopItem>();
  cell->SetParts({root->AddComponent<Platform::Animator>(Controller("Shop/ShopItem")), raw, lock, mark, price, priceText,
                  frame});
  root->AddComponent<Platform::Button>()->OnClick.AddPersistent(cell, &ShopItem::OnClick);
  return cell;
}

struct PageParts {
  SceneObject* grid = nullptr;
  Platform::PanelGroup* buttons = nullptr;
};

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
  Platform::RectTransform* viewRect = Place(view, {0, 1}, {1, 1}, {0.5f, 1}, {-2 * Look::kMargin, 470}, {0, -700});
  Paint(view, Look::kPanel, 32, true, true);
  view->AddComponent<Platform::RectMask>();
  auto* scroll = view->AddComponent<Platform::ScrollRect>();
  scroll->SetVertical(false);
  parts.pages = view->AddComponent<Ui::SnappingScrollRect>();
  parts.pages->SetScrollRect(scroll);

  SceneObject* dots = Node("Dots", tab);
  Place(dots, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {40.0f * pageNames.size(), 24}, {0, -1182});
  parts.buttons = Node("Buttons", tab);
  Fill(parts.buttons);

  const float width = viewRect->Rect().width;
  std::vector<Ui::SnappingScrollRect::ShopPage> pages;
  std::vector<SceneObject*> dotObjects;
  for (std::size_t i = 0; i < pageNames.size(); ++i) {
    SceneObject* page = Node(pageNames[i], view);
    Platform::RectTransform* pageRect = Fill(page);
    pageRect->SetAnchoredPosition({width * static_cast<float>(i), 0});
    SceneObject* grid = Node("Grid", page);
    Fill(grid, 20);
    auto* layout = grid->AddComponent<Platform::GridLayoutGroup>();
    layout->SetConstraint(Platform::GridLayoutGroup::Constraint::FixedColumnCount);
    layout->SetConstraintCount(4);
    layout->SetCellSize({140, 140});
    layout->SetSpacing({14, 14});

    SceneObject* own = Node(pageNames[i], parts.buttons);
    Fill(own);
    auto* group = own->AddComponent<Platform::PanelGroup>();
    parts.page.push_back({grid, group});
    pages.push_back({pageRect, group});

    SceneObject* slot = Node("Slot" + std::to_string(i), dots);
    Place(slot, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {18, 18}, {20 + 40.0f * i, 0});
    Paint(slot, Look::kShade, 9, false, true);
    SceneObject* dot = Node("Dot", slot);
    Centre(dot, {18, 18});
    Paint(dot, Look::kText, 9, false, true);
    dotObjects.push_back(dot);
  }
  parts.pages->SetPages(pages);
  parts.pages->SetDots(dotObjects);
  view->SetActive(true);
  return parts;
}

// An action button of a page, in the lower third where the thumb rests.
Platform::Button* PageButton(PageParts& page, const std::string& name, const std::string& text, Color color) {
  Platform::Button* button = BigButton(page.buttons->Owner(), name, text, color, {440, 120});
  Place(button->Owner(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {440, 120}, {0, 150});
  return button;
}

// The price on a coin button: a coin disc and the digits, above its label.
Platform::Text* PriceTag(Platform::Button* button) {
  auto* label = button->Owner()->FindChild("Label")->GetComponent<Platform::Text>();
  label->SetText("Buy");
  label->SetAlignment(Platform::TextAnchor::MiddleLeft);
  label->GetRectTransform()->SetOffsetMin({48, 0});
  SceneObject* tag = Node("Price", button->Owner());
  Place(tag, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {220, 80}, {-24, 0});
  Paint(tag, Look::kShade, 40, false, true);
  SceneObject* coin = Node("Coin", tag);
  Place(coin, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {52, 52}, {14, 0});
  Paint(coin, Look::kGold, 26, false, true);
  SceneObject* digits = Node("Digits", tag);
  Place(digits, {0, 0}, {1, 1}, {0, 0.5f}, {-76, 0}, {74, 0});
  return Label(digits, "Count", "0", Look::kMedium, Look::kGold, Platform::TextAnchor::MiddleLeft);
}

// The chest page's button: the races towards the next chest as key icons.
SceneObject* ChestButton(PageParts& page, std::vector<SceneObject*>& keys) {
  Platform::Button* button = PageButton(page, "ChestBttn", "", Look::kChest);
  auto* label = button->Owner()->FindChild("Label")->GetComponent<Platform::Text>();
  label->SetText("Next chest");
  label->SetAlignment(Platform::TextAnchor::MiddleLeft);
  label->GetRectTransform()->SetOffsetMin({40, 0});
  for (int i = 0; i < 3; ++i) {
    SceneObject* slot = Node("KeySlot" + std::to_string(i), button->Owner());
    Place(slot, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {52, 52}, {-30 - 62.0f * (2 - i), 0});
    Paint(slot, Look::kShade, 14, false, true);
    SceneObject* key = Node("Key", slot);
    Centre(key, {40, 40});
    Paint(key, Look::kGold, 10, false, true);
    keys.push_back(key);
  }
  return button->Owner();
}

Ui::ShopToggleBttn* CategoryButton(SceneObject* parent, int index, const char* text, ShopManager* shop) {
  SceneObject* object = Node("Category" + std::to_string(index), parent);
  Place(object, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {206, 96}, {Look::kMargin + 224.0f * index, 0});
  auto* border = Paint(object, Look::kGold, 28, true, true);
  SceneObject* face = Node("Face", object);
  Fill(face, 5);
  Paint(face, Look::kPanel, 24);
  SceneObject* on = Node("On", object);
  Fill(on, 5);
  Paint(on, Look::kCell, 24);
  Label(object, "Label", text, Look::kSmall, Look::kText);
  SceneObject* notif = Node("Notif", object);
  Place(notif, {1, 1}, {1, 1}, {0.5f, 0.5f}, {32, 32}, {-10, -10});
  Paint(notif, Look::kAlert, 16);
  notif->SetActive(false);
  auto* toggle = object->AddComponent<Ui::ShopToggleBttn>();
  toggle->SetOnSceneObject(on);
  toggle->SetBorders({border});
  object->AddComponent<Platform::Button>()->OnClick.Add([shop, index] { shop->ToggleCategory(index); });
  return toggle;
}

}  // namespace

ShopManager* ShopFactory::Build(SceneObject* canvas, Skins::SkinSystem* skins, Money::CoinSystem* coins) {
  SceneObject* root = Node(kRootName, canvas);
  Fill(root);
  Paint(root, Look::kBackdrop, 0, false, true);
  auto* mainGroup = root->AddComponent<Platform::PanelGroup>();
  auto* shop = root->AddComponent<ShopManager>();
  ShopManager::References r;
  r.skinSystem = skins;
  r.coinSystem = coins;
  r.mainGroup = mainGroup;

  // Top bar: close on the left, trophies and coins on the right.
  SceneObject* top = Node("TopBar", root);
  Place(top, {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, -Look::kSafeTop});
  Platform::Button* close = BigButton(top, "CloseBttn", "X", Look::kAlert, {96, 96});
  Place(close->Owner(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {96, 96}, {Look::kMargin, 0});
  close->OnClick.Add([shop] { shop->CloseShop(); });
  r.totalCoinsCountTxt = Counter(top, "Coins", Look::kGold, {1, 0.5f}, -Look::kMargin);
  r.tropheeCounter = Counter(top, "Trophies", Look::kChest, {1, 0.5f}, -Look::kMargin - 240);

  // Showcase: the selected skin large, on its shadow, with the lock when it is not owned yet.
  SceneObject* showcase = Node("Showcase", root);
  Place(showcase, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {420, 420}, {0, -150});
  for (const char* name : {"CharacterShadow", "ClubShadow"}) {
    SceneObject* shadow = Node(name, showcase);
    Place(shadow, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {260, 50}, {0, 40});
    Paint(shadow, Look::kShade, 25);
    r.shadowShowcaseImgs.push_back(shadow);
  }
  SceneObject* picture = Node("Picture", showcase);
  Fill(picture);
  auto* raw = picture->AddComponent<Platform::RawImage>();
  raw->SetRaycastTarget(false);
  if (skins && skins->PreviewCamera()) raw->SetTexture(skins->PreviewCamera()->TargetTexture());
  SceneObject* owned = Node("Owned", showcase);
  Place(owned, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {300, 56}, {0, -4});
  Paint(owned, Look::kBuy, 28, false, true);
  Label(owned, "Label", "Owned", Look::kSmall, Look::kText);
  r.selectedSkinSceneObject = owned;
  SceneObject* locked = Node("Locked", showcase);
  Place(locked, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {300, 56}, {0, -4});
  Paint(locked, Look::kShade, 28, false, true);
  Label(locked, "Label", "Locked", Look::kSmall, Look::kText);
  r.lockedSkinImg = locked;

  // Category buttons.
  SceneObject* categories = Node("Categories", root);
  Place(categories, {0, 1}, {1, 1}, {0.5f, 1}, {0, 96}, {0, -594});
  const char* names[] = {"Characters", "Clubs", "Balls"};
  for (int i = 0; i < ShopManager::kCategoryCount; ++i) {
    Ui::ShopToggleBttn* toggle = CategoryButton(categories, i, names[i], shop);
    r.shopToggleBttns.push_back(toggle);
    r.tabsNotifs.push_back(toggle->Owner()->FindChild("Notif"));
  }
  r.borderColors = {Look::kGold, Look::kAd, Look::kChest};

  // One panel per category.
  SceneObject* tabs = Node("Tabs", root);
  Fill(tabs);
  const std::vector<std::string> skinPages = {"CoinsPage", "RewardedPage", "ChestPage"};
  TabParts characters = Tab(tabs, "CharactersTab", skinPages);
  TabParts clubs = Tab(tabs, "ClubsTab", skinPages);
  TabParts balls = Tab(tabs, "BallsTab", {"TrophyPage"});
  for (TabParts* tab : {&characters, &clubs, &balls}) {
    r.tabs.push_back(tab->group);
    r.snappingScrollRects.push_back(tab->pages);
  }
  for (auto& page : characters.page) r.charactersShopGrids.push_back(page.grid);
  for (auto& page : clubs.page) r.clubsShopGrids.push_back(page.grid);
  r.ballsShopGrids.push_back(balls.page[0].grid);

  // Page buttons: buy with coins, watch an ad, the chest progress.
  Platform::Button* coinBttn = PageButton(characters.page[0], "CoinBttn", "", Look::kBuy);
  r.currentCoinPriceTxt = PriceTag(coinBttn);
  coinBttn->OnClick.Add([shop] { shop->OnClickCoinBttn(); });
  r.coinBttnAnimator = coinBttn->GetComponent<Platform::Animator>();
  Platform::Button* clubCoinBttn = PageButton(clubs.page[0], "CoinBttn", "", Look::kBuy);
  r.currentClubCoinPriceTxt = PriceTag(clubCoinBttn);
  clubCoinBttn->OnClick.Add([shop] { shop->OnClickClubCoinBttn(); });
  r.clubCoinBttnAnimator = clubCoinBttn->GetComponent<Platform::Animator>();
  for (TabParts* tab : {&characters, &clubs}) {
    Platform::Button* rewarded = PageButton(tab->page[1], "RewardedBttn", "Watch ad", Look::kAd);
    rewarded->OnClick.Add([shop] { shop->OnClickRewardedBttn(); });
    r.rewardedBttnAnimators.push_back(rewarded->GetComponent<Platform::Animator>());
    (tab == &characters ? r.characterRewardedBttn : r.clubRewardedBttn) = rewarded->Owner();
  }
  r.characterChestBttn = ChestButton(characters.page[2], r.charactersKeysSceneObjects);
  r.clubChestBttn = ChestButton(clubs.page[2], r.clubKeysSceneObjects);
  SceneObject* trophyNote = Node("Note", balls.page[0].buttons->Owner());
  Place(trophyNote, {0, 0}, {1, 0}, {0.5f, 0}, {-2 * Look::kMargin, 120}, {0, 150});
  Label(trophyNote, "Label", "Win world cups to unlock balls", Look::kSmall, Look::kText);

  r.shopItemTemplate = CellTemplate();
  shop->SetReferences(r);

  mainGroup->SetAlpha(0);
  mainGroup->SetInteractable(false);
  mainGroup->SetBlocksRaycasts(false);
  return shop;
}

Ui::FreeAdSkinPopup* ShopFactory::BuildFreeSkinPopup(SceneObject* canvas, Skins::SkinSystem* skins, ShopManager* shop) {
  SceneObject* root = Node(kPopupRootName, canvas);
  Fill(root);
  Paint(root, Look::kShade, 0, false, true);  // dims what lies behind and takes the taps meant for it
  auto* group = root->AddComponent<Platform::PanelGroup>();
  SceneObject* card = Node("Card", root);
  Centre(card, {600, 640});
  Paint(card, Look::kPanel, 40, true, true);
  SceneObject* title = Node("Title", card);
  Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, -30});
  Label(title, "Label", "Free skin!", Look::kLarge, Look::kGold)->SetOutline(Look::kShade, 3);
  SceneObject* body = Node("Body", card);
  Place(body, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-80, 160}, {0, 40});
  Label(body, "Label", "Watch a short video and win a new skin", Look::kSmall, Look::kText)->SetWrapsLines(true);

  auto* popup = root->AddComponent<Ui::FreeAdSkinPopup>();
  Platform::Button* watch = BigButton(card, "WatchBttn", "Watch", Look::kAd, {400, 120});
  Place(watch->Owner(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {400, 120}, {0, 130});
  watch->OnClick.AddPersistent(popup, &Ui::FreeAdSkinPopup::ClickFreeSkin);
  SceneObject* later = Node("CloseBttn", card);
  Place(later, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 70}, {0, 40});
  Label(later, "Label", "No thanks", Look::kSmall, Look::kText)->SetRaycastTarget(true);
  later->AddComponent<Platform::Button>()->OnClick.AddPersistent(popup, &Ui::FreeAdSkinPopup::Close);

  auto* animator = root->AddComponent<Platform::Animator>(Platform::AnimatorController::Load("Shop/FreeSkinPopup"));
  popup->SetReferences(skins, shop, animator, group);
  popup->Close();
  return popup;
}

}  // namespace Parvenza::Shop
