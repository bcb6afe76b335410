// Look: the one style every screen of the game shares: the palette, the three font sizes, the
// spacing of the 720 x 1280 reference canvas with its safe areas, and builders for the pieces
// screens are made of (rounded panels with a shadow, big rounded action buttons that react when
// pressed, counters of an icon and large digits, titles, popups over a dimmed backdrop).
//
//   namespace Look = Parvenza::Ui::Look;
//   Platform::SceneObject* canvas = Look::Canvas("HomeCanvas", 10);
//   Platform::SceneObject* screen = Look::Screen(canvas, "Home");   // fades and slides in and out
//   Platform::Button* play = Look::BigButton(screen, "PlayButton", "Play", Look::kActionY);
//
// Positions are in reference units. Builders anchor what they make to the parent's centre unless
// they say otherwise; counters hang from the top edge below the safe area, action buttons sit in
// the lower third. Builders work on templates as on scene objects: wiring they add is persistent,
// so a clone keeps it.
#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "platform/rendering/Color.h"

namespace Parvenza::Ui {

class ScreenTransition;

namespace Look {

// The palette: saturated and friendly, no pure black or white.
namespace Palette {
inline constexpr Platform::Color kInk{0.11f, 0.13f, 0.22f, 1};         // dark text on light panels
inline constexpr Platform::Color kPaper{0.98f, 0.97f, 0.93f, 1};       // light text on dark panels
inline constexpr Platform::Color kPanel{0.16f, 0.21f, 0.38f, 0.94f};   // dark panel
inline constexpr Platform::Color kPanelLight{0.93f, 0.94f, 0.98f, 1};  // light card
inline constexpr Platform::Color kAction{0.25f, 0.78f, 0.36f, 1};      // the screen's main action
inline constexpr Platform::Color kSecondary{0.22f, 0.55f, 0.95f, 1};   // other actions
inline constexpr Platform::Color kReward{0.98f, 0.67f, 0.12f, 1};      // ads, rewards, chests
inline constexpr Platform::Color kDanger{0.93f, 0.32f, 0.30f, 1};      // decline, lose
inline constexpr Platform::Color kCoin{1.0f, 0.82f, 0.18f, 1};
inline constexpr Platform::Color kKey{0.62f, 0.86f, 1.0f, 1};
inline constexpr Platform::Color kLevel{0.72f, 0.52f, 1.0f, 1};
inline constexpr Platform::Color kOutline{0.08f, 0.09f, 0.16f, 1};    // text over the 3D scene
inline constexpr Platform::Color kBackdrop{0.05f, 0.06f, 0.12f, 0.6f};  // dims what a popup covers
inline constexpr Platform::Color kDisabled{0.55f, 0.57f, 0.62f, 1};
}  // namespace Palette

// Font sizes in reference units: body, heading, title.
inline constexpr int kFontSmall = 28;
inline constexpr int kFontMedium = 40;
inline constexpr int kFontLarge = 64;

inline constexpr Platform::Vector2 kReference{720, 1280};
// Kept free of controls at the top (status bar, notch) and bottom (home indicator), in units,
// at the least: a phone whose safe area leaves more gets more (SafeTop, SafeBottom).
inline constexpr float kSafeTop = 72;
inline constexpr float kSafeBottom = 48;
inline constexpr float kMargin = 32;
inline constexpr float kPanelRadius = 28;
inline constexpr float kButtonRadius = 40;
// The big action button: wide enough for a thumb anywhere on it.
inline constexpr Platform::Vector2 kBigButtonSize{440, 128};
inline constexpr Platform::Vector2 kSmallButtonSize{280, 96};
// Centre height of the main action, from the canvas centre: in the lower third.
inline constexpr float kActionY = -400;
inline constexpr Platform::Vector2 kCounterSize{200, 72};
// Seconds of a screen's fade or slide.
inline constexpr float kTransitionSeconds = 0.25f;

// Units kept free at the top and at the bottom of the screen now: the margins the screen's safe
// area leaves (Platform::Screen), in the units of the canvas above `under` (of a canvas made
// by Canvas() when `under` is a template), and never less than kSafeTop and kSafeBottom. Read
// when a builder places something: a safe area that changes later moves nothing already built.
float SafeTop(const Platform::SceneObject* under);
float SafeBottom(const Platform::SceneObject* under);

// A root canvas scaled from the reference canvas to the screen, drawn over canvases of a lower
// sorting order.
Platform::SceneObject* Canvas(std::string name, int sortingOrder = 0);
// A screen: a rectangle filling its parent, with a panel group and a transition. Starts shown.
Platform::SceneObject* Screen(Platform::SceneObject* parent, std::string name);

// A rounded rectangle painted on an object whose rectangle is placed already: with a soft
// shadow or flat, taking pointer hits or letting them through.
Platform::Image* Paint(Platform::SceneObject* object, Platform::Color color, float radius, bool shadow = false,
                       bool hits = false);
// A rounded panel with a soft shadow, centred at `position`.
Platform::Image* Panel(Platform::SceneObject* parent, std::string name, Platform::Vector2 size,
                       Platform::Vector2 position = {0, 0}, Platform::Color color = Palette::kPanel);
// A line of text; the pointer goes through it.
Platform::Text* Label(Platform::SceneObject* parent, std::string name, std::string text, int fontSize,
                      Platform::Vector2 size, Platform::Vector2 position = {0, 0},
                      Platform::Color color = Palette::kPaper);
// A title in the large bold size with an outline, centred `fromTop` units below the safe area.
Platform::Text* Title(Platform::SceneObject* parent, std::string name, std::string text, float fromTop = 160);
// A rounded button with a bold label, centred at (0, y) unless `x` says otherwise; it pops when
// clicked and the window shades it while it is held.
Platform::Button* BigButton(Platform::SceneObject* parent, std::string name, std::string text, float y,
                            Platform::Color color = Palette::kAction, Platform::Vector2 size = kBigButtonSize,
                            float x = 0);
// The label a BigButton carries.
Platform::Text* ButtonLabel(const Platform::Button& button);

// A counter at the top of the screen, below the safe area: an icon disc and large digits.
// `slot` is -1 (left), 0 (centre) or 1 (right).
struct CounterView {
  Platform::SceneObject* root = nullptr;
  Platform::Image* icon = nullptr;
  Platform::Text* digits = nullptr;
};
CounterView Counter(Platform::SceneObject* parent, std::string name, Platform::Color iconColor, int slot);

// A popup: a backdrop that dims and blocks the whole parent, with a panel in its centre. The
// popup's root holds a panel group and a transition, as a screen.
struct PopupView {
  Platform::SceneObject* root = nullptr;
  Platform::Image* backdrop = nullptr;
  Platform::Image* panel = nullptr;
};
PopupView Popup(Platform::SceneObject* parent, std::string name, Platform::Vector2 panelSize);

// The transition of a screen or popup built here.
ScreenTransition* TransitionOf(const Platform::SceneObject* screen);

}  // namespace Look
}  // namespace Parvenza::Ui
