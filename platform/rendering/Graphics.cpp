/*
 * Copies pictures into render textures and routes full-screen passes. Both render-texture
 * overloads go through Pass, which prefers the installed handler and otherwise copies pixels on
 * the CPU. The Texture2D overload writes its pixels directly and does not involve the handler.
 */
#include "platform/rendering/Graphics.h"

#include <utility>

namespace Platform {
namespace {

Graphics::PassHandler& Handler() {
  static Graphics::PassHandler handler;
  return handler;
}

// The CPU pass: the picture copied (scaled when the sizes differ). The screen has no CPU pixels.
void CopyPass(RenderTexture& source, RenderTexture* destination) {
  if (!destination || destination == &source) return;
  const int width = destination->Width(), height = destination->Height();
  // Integer scaling picks one source pixel without blending: going from 4 columns to 2, x = 0 and
  // 1 read columns 0 and 2.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      destination->SetPixel32(x, y, source.GetPixel32(x * source.Width() / width, y * source.Height() / height));
}

void Pass(RenderTexture& source, RenderTexture* destination, const Material* material) {
  // An installed handler replaces the copy entirely; without one the material is ignored.
  if (const auto& handler = Handler()) {
    handler(source, destination, material);
    return;
  }
  CopyPass(source, destination);
}

}  // namespace

void Graphics::Blit(RenderTexture& source, RenderTexture* destination, const Material& material) {
  Pass(source, destination, &material);
}

void Graphics::Blit(RenderTexture& source, RenderTexture* destination) { Pass(source, destination, nullptr); }

void Graphics::SetPassHandler(PassHandler handler) { Handler() = std::move(handler); }

void Graphics::Blit(const Texture2D& source, RenderTexture& destination) {
  const int width = destination.Width();
  const int height = destination.Height();
  // Equal sizes copy the bytes exactly, avoiding a round trip through floats. Otherwise sampling
  // uses pixel centres: a width of 2 samples at 0.25 and 0.75.
  const bool sameSize = width == source.Width() && height == source.Height();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      destination.SetPixel32(x, y, sameSize ? source.GetPixel32(x, y)
                                            : Color32::From(source.GetPixelBilinear((x + 0.5f) / width,
                                                                                    (y + 0.5f) / height)));
}

}  // namespace Platform
