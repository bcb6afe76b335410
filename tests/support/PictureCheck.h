// PictureCheck: reading a rendered picture (a window's screenshot) as a player would look at it:
// the colour at a place, how much of an area is near a colour, whether an area holds text (many
// pixels of the text's colour against its ground), for screenshot tests of the window, the demo
// scenes and the game's screens.
//
//   PictureCheck picture(window->ReadPixels());          // or PictureCheck::Load("home.png")
//   EXPECT_TRUE(picture.Near({360, 1200}, skyColor, 0.12f));
//   EXPECT_GT(picture.FractionNear(buttonRect, green, 0.1f), 0.5);
//   EXPECT_TRUE(picture.HasText(counterRect, white));
//
// Points and rectangles are pixels with the origin at the lower-left corner, as the UI's.
#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/Rendering.h"
#include "platform/ui/RectTransform.h"

class PictureCheck {
 public:
  explicit PictureCheck(std::unique_ptr<Platform::Texture2D> picture) : _picture(std::move(picture)) {}
  // A PNG file; an empty 1 x 1 picture when it cannot be read.
  static PictureCheck Load(const std::string& path);

  int Width() const { return _picture->Width(); }
  int Height() const { return _picture->Height(); }
  Platform::Color At(Platform::Vector2 point) const;
  // Every channel within tolerance (0 to 1) of the colour's.
  bool Near(Platform::Vector2 point, Platform::Color color, float tolerance) const;
  // The share of the rectangle's pixels near the colour.
  double FractionNear(Platform::Rect area, Platform::Color color, float tolerance) const;
  // The pixels near the colour in an area: how many, and the box around them.
  struct Found {
    int count = 0;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    Platform::Vector2 Centre() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
  };
  Found Find(Platform::Rect area, Platform::Color color, float tolerance) const;
  // Text in the colour: at least minFraction of the area in that colour, and at most
  // maxFraction (a filled area is no text), with both the colour and other pixels on many rows.
  bool HasText(Platform::Rect area, Platform::Color color, float tolerance = 0.15f, double minFraction = 0.03,
               double maxFraction = 0.7) const;
  // The mean colour of an area.
  Platform::Color Mean(Platform::Rect area) const;
  const Platform::Texture2D& Texture() const { return *_picture; }

 private:
  std::unique_ptr<Platform::Texture2D> _picture;
};

// A rectangle's screen pixels from its world corners (screen-overlay UI).
Platform::Rect ScreenRect(const Platform::RectTransform& rect);
