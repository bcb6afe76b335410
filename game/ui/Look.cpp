/*
 * Builds the shared pieces of the game's screens on top of the Layout helpers. A canvas comes
 * first, screens and popups fill their parent, and panels, labels, buttons and counters are placed
 * inside. Larger pieces are made from smaller ones, which are then adjusted: a button is a Panel
 * with a Label on it, and a title is a Label moved to the top edge. Safe area margins are worked
 * out from the canvas above the parent, so parents should be in place before titles and counters
 * are built.
 */
#include "game/ui/Look.h"

#include <algorithm>
#include <utility>

#include "game/ui/Layout.h"
#include "game/ui/PressReaction.h"
#include "game/ui/ScreenTransition.h"
#include "platform/Engine.h"
#include "platform/Screen.h"

namespace Parvenza::Ui::Look {

using Platform::SceneObject;
using Platform::Vector2;
using Layout::Fill;

namespace {

// How far a counter's icon disc reaches past its plate on the left and above and below it.
constexpr float kCounterOverhang = 4;
// A blend: a taller phone keeps the width, a desktop window keeps the height in view.
constexpr float kMatchWidthOrHeight = 0.5f;

// Screen pixels per unit of the canvas above the object; a template has none yet, so the scale
// a canvas of Canvas() would take on this screen.
float PixelsPerUnit(const SceneObject* under) {
  // The root canvas is asked because a nested canvas may sit in between. A null object, or one
  // with no canvas above it, takes the fallback, which must use the same reference size and match
  // value as Canvas() or templates would get different margins from live screens.
  if (const auto* canvas = under ? under->GetComponentInParent<Platform::Canvas>() : nullptr)
    return canvas->RootCanvas()->ScaleFactor();
  Platform::CanvasScaler scaler;
  scaler.referenceResolution = kReference;
  scaler.matchWidthOrHeight = kMatchWidthOrHeight;
  return scaler.ScaleFor(Platform::Screen::Width(), Platform::Screen::Height());
}

void AddTransition(SceneObject* object) {
  object->AddComponent<Platform::PanelGroup>();
  object->AddComponent<ScreenTransition>();
}

}  // namespace

float SafeTop(const SceneObject* under) {
  // Screen y grows upwards, so the top margin is the height less the safe area's upper edge. On a
  // screen 2340 high with that edge at 2208, 132 pixels remain; at 1.5 pixels per unit that is 88
  // units, which beats the minimum of 72.
  const float pixels = static_cast<float>(Platform::Screen::Height()) - Platform::Screen::SafeArea().YMax();
  return std::max(kSafeTop, pixels / PixelsPerUnit(under));
}

float SafeBottom(const SceneObject* under) {
  return std::max(kSafeBottom, Platform::Screen::SafeArea().YMin() / PixelsPerUnit(under));
}

SceneObject* Canvas(std::string name, int sortingOrder) {
  SceneObject* object = SceneObject::Create(std::move(name));
  auto* canvas = object->AddComponent<Platform::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  auto* scaler = object->AddComponent<Platform::CanvasScaler>();
  scaler->referenceResolution = kReference;
  scaler->matchWidthOrHeight = kMatchWidthOrHeight;
  // Applied at once because SafeTop and SafeBottom read this canvas's scale while the screen is
  // still being built.
  scaler->Apply();
  return object;
}

SceneObject* Screen(SceneObject* parent, std::string name) {
  SceneObject* object = SceneObject::Create(std::move(name), parent);
  Fill(object);
  AddTransition(object);
  return object;
}

Platform::Image* Paint(SceneObject* object, Platform::Color color, float radius, bool shadow, bool hits) {
  auto* image = object->AddComponent<Platform::Image>();
  image->SetColor(color);
  image->SetCornerRadius(radius);
  image->SetDropShadow(shadow);
  image->SetRaycastTarget(hits);
  return image;
}

Platform::Image* Panel(SceneObject* parent, std::string name, Vector2 size, Vector2 position, Platform::Color color) {
  return Paint(Layout::Node(std::move(name), parent, size, position), color, kPanelRadius, true, true);
}

Platform::Text* Label(SceneObject* parent, std::string name, std::string text, int fontSize, Vector2 size,
                      Vector2 position, Platform::Color color) {
  SceneObject* object = Layout::Node(std::move(name), parent, size, position);
  auto* label = object->AddComponent<Platform::Text>(std::move(text));
  label->SetFontSize(fontSize);
  label->SetAlignment(Platform::TextAnchor::MiddleCenter);
  label->SetColor(color);
  label->SetRaycastTarget(false);
  return label;
}

Platform::Text* Title(SceneObject* parent, std::string name, std::string text, float fromTop) {
  Platform::Text* title = Label(parent, std::move(name), std::move(text), kFontLarge,
                                {kReference.x - 2 * kMargin, 96}, {0, 0});
  // Label centred the rectangle, and only the anchors move to the top edge. The pivot stays in the
  // middle, so the offset measures to the title's centre: with the minimum margin of 72 and
  // fromTop 160, that is 232 units below the top.
  auto* rect = title->GetRectTransform();
  rect->SetAnchorMin({0.5f, 1});
  rect->SetAnchorMax({0.5f, 1});
  rect->SetAnchoredPosition({0, -SafeTop(parent) - fromTop});
  title->SetFontStyle(Platform::FontStyle::Bold);
  title->SetOutline(Palette::kOutline, 3);
  return title;
}

Platform::Button* BigButton(SceneObject* parent, std::string name, std::string text, float y, Platform::Color color,
                            Vector2 size, float x) {
  Platform::Image* face = Panel(parent, std::move(name), size, {x, y}, color);
  // Replaces the smaller radius Panel has just set. Panel also made the face take pointer hits,
  // which the button needs, since its label lets them through.
  face->SetCornerRadius(kButtonRadius);
  SceneObject* object = face->Owner();
  auto* button = object->AddComponent<Platform::Button>();
  auto* pop = object->AddComponent<PressReaction>();
  button->OnClick.AddPersistent(pop, &PressReaction::Pop);
  // A height of 128 or more gets the medium font, so the 96 high small button gets the small one.
  // The name "Label" is what ButtonLabel searches for, so the two must change together.
  Platform::Text* label = Label(object, "Label", std::move(text), size.y >= kBigButtonSize.y ? kFontMedium : kFontSmall,
                                size, {0, 0});
  label->SetFontStyle(Platform::FontStyle::Bold);
  label->SetOutline(Palette::kOutline, 2);
  return button;
}

Platform::Text* ButtonLabel(const Platform::Button& button) {
  SceneObject* label = button.Owner()->FindChild("Label");
  // Null for a button without a "Label" child, or whose child holds no text.
  return label ? label->GetComponent<Platform::Text>() : nullptr;
}

CounterView Counter(SceneObject* parent, std::string name, Platform::Color iconColor, int slot) {
  CounterView view;
  Platform::Image* plate = Panel(parent, std::move(name), kCounterSize, {0, 0});
  plate->SetCornerRadius(kCounterSize.y / 2);
  plate->SetRaycastTarget(false);
  view.root = plate->Owner();
  // Side counters hang from the screen's corners, so a narrow screen never pushes them off it.
  const float side = slot < 0 ? 0.0f : slot > 0 ? 1.0f : 0.5f;
  // The left counter moves in by the overhang as well, because its disc sticks out there: the
  // plate starts at 36 and the disc at 32, exactly on the margin. On the right nothing sticks out,
  // so the plate itself ends at the margin.
  const float inset = slot < 0 ? kMargin + kCounterOverhang : slot > 0 ? -kMargin : 0.0f;
  auto* rect = plate->GetRectTransform();
  rect->SetAnchorMin({side, 1});
  rect->SetAnchorMax({side, 1});
  rect->SetPivot({side, 1});
  // Lowered by the overhang so that the top of the disc, not of the plate, meets the safe line.
  rect->SetAnchoredPosition({inset, -SafeTop(parent) - kCounterOverhang});

  // The icon disc overlaps the plate's left end, as casual games show their currencies.
  const float disc = kCounterSize.y + 2 * kCounterOverhang;
  // With a 200 x 72 plate the disc is 80 across and its centre lies at -100 + 40 - 4 = -64, so it
  // reaches from -104 to -24, 4 units past the plate's left end at -100.
  SceneObject* iconObject =
      Layout::Node("Icon", view.root, {disc, disc}, {-kCounterSize.x / 2 + disc / 2 - kCounterOverhang, 0});
  view.icon = iconObject->AddComponent<Platform::Image>();
  view.icon->SetColor(iconColor);
  view.icon->SetCornerRadius(disc / 2);
  view.icon->SetDropShadow(true);
  view.icon->SetRaycastTarget(false);

  // The digits take the width the disc leaves: 120 units centred at 36, from the disc's right edge
  // at -24 to 96, just inside the plate's end at 100.
  view.digits = Label(view.root, "Digits", "0", kFontMedium, {kCounterSize.x - disc, kCounterSize.y},
                      {disc / 2 - 4, 0});
  view.digits->SetFontStyle(Platform::FontStyle::Bold);
  return view;
}

PopupView Popup(SceneObject* parent, std::string name, Vector2 panelSize) {
  PopupView view;
  view.root = SceneObject::Create(std::move(name), parent);
  Fill(view.root);
  // Fades only: a slide would carry the backdrop along and uncover what it dims.
  AddTransition(view.root);

  // The backdrop takes the pointer: nothing behind a popup can be clicked.
  SceneObject* backdrop = SceneObject::Create("Backdrop", view.root);
  // The backdrop covers only the popup's parent, so a popup meant to block a whole screen needs a
  // parent that fills it.
  Fill(backdrop);
  view.backdrop = backdrop->AddComponent<Platform::Image>();
  view.backdrop->SetColor(Palette::kBackdrop);

  view.panel = Panel(view.root, "Panel", panelSize, {0, 0});
  return view;
}

ScreenTransition* TransitionOf(const SceneObject* screen) {
  // Null for a null screen, and for an object that has no transition, such as a plain panel.
  return screen ? screen->GetComponent<ScreenTransition>() : nullptr;
}

}  // namespace Parvenza::Ui::Look
