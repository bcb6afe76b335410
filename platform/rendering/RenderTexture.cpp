/*
 * Keeps CPU pixel buffers that can be drawn into, and two pieces of process-wide state: the list
 * of temporaries handed out and the one active target. GetTemporary makes a new target and lists
 * it, and ReleaseTemporary takes it off again; nothing is pooled for reuse. SetActive chooses the
 * target that Texture2D::ReadPixels copies from, so it has to run before that read. Neither the
 * list nor the active slot is locked.
 */
#include "platform/rendering/RenderTexture.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/rendering/Texture2D.h"

namespace Platform {
namespace {

std::vector<std::shared_ptr<RenderTexture>>& Temporaries() {
  static std::vector<std::shared_ptr<RenderTexture>> taken;
  return taken;
}

std::shared_ptr<RenderTexture>& ActiveSlot() {
  static std::shared_ptr<RenderTexture> active;
  return active;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBuffer, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite)
    : _width(width), _height(height), _depthBuffer(depthBuffer), _format(format), _readWrite(readWrite) {
  // The test comes before the resize, so a refused size allocates no pixels. It also makes both
  // sides at least 1, which the clamps in GetPixel32 rely on.
  if (!Texture2D::IsValidSize(width, height))
    throw std::invalid_argument("RenderTexture: size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is outside 1.." + std::to_string(Texture2D::kMaxSize) + " a side or over " +
                                std::to_string(Texture2D::kMaxPixels) + " pixels");
  _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

Color32 RenderTexture::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  return _pixels[static_cast<std::size_t>(y) * _width + x];
}

void RenderTexture::SetPixel32(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  // Row-major index: in a target 4 wide, (1, 2) is element 2 * 4 + 1 = 9.
  _pixels[static_cast<std::size_t>(y) * _width + x] = color;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBuffer,
                                                           RenderTextureFormat format, RenderTextureReadWrite readWrite) {
  if (!Texture2D::IsValidSize(width, height)) {
    Log::Error(fmt::format("[RenderTexture] No temporary render target of {}x{}: a side is 1 to {} pixels, {} pixels in all at most.",
                           width, height, Texture2D::kMaxSize, Texture2D::kMaxPixels));
    return nullptr;
  }
  auto texture = std::make_shared<RenderTexture>(width, height, depthBuffer, format, readWrite);
  // The list shares ownership, so a temporary whose caller drops its pointer stays alive and
  // counted until ReleaseTemporary.
  Temporaries().push_back(texture);
  return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  auto& taken = Temporaries();
  // Drops the list's reference alone: a caller's pointer, or the active slot, still keeps the
  // target alive.
  if (auto found = std::find(taken.begin(), taken.end(), texture); found != taken.end()) taken.erase(found);
}

int RenderTexture::TemporaryCount() { return static_cast<int>(Temporaries().size()); }

std::shared_ptr<RenderTexture> RenderTexture::Active() { return ActiveSlot(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) { ActiveSlot() = std::move(texture); }
PARVENZA_TEST_RESET("Platform::RenderTexture", State, [] { RenderTexture::SetActive(nullptr); });

}  // namespace Platform
