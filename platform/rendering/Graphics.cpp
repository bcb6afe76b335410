#include "platform/rendering/Graphics.h"

namespace Platform {

void Graphics::Blit(const Texture2D& source, RenderTexture& destination) {
  const int width = destination.Width();
  const int height = destination.Height();
  const bool sameSize = width == source.Width() && height == source.Height();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      destination.SetPixel32(x, y, sameSize ? source.GetPixel32(x, y)
                                            : Color32::From(source.GetPixelBilinear((x + 0.5f) / width,
                                                                                    (y + 0.5f) / height)));
}

}  // namespace Platform
