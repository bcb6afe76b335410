// UI: the screen interface of the engine: rectangles laid out against their parents, canvases
// that map them to screen pixels (scaled to the screen by a canvas scaler), graphics that take
// pointer hits (texts, images, raw images), controls (buttons, toggles, input fields, sliders,
// dropdowns), panel groups that pass opacity and interactivity down, grid layouts, scroll views
// with their masks, and the event system that ray-casts the pointer and delivers clicks. Each
// kind has its own header under platform/ui/; the screen's size and safe area are
// platform/Screen.h.
//
//   auto* canvas = Platform::SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
//   auto* panel = Platform::SceneObject::Create("Panel", canvas->Owner())->AddComponent<Platform::RectTransform>();
//   panel->SetAnchorMin({0, 0}); panel->SetAnchorMax({1, 1}); panel->SetSizeDelta({0, 0});   // fill
#pragma once

#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEvent.h"
