// RenderTexture: a texture that is drawn into (Graphics::Blit) and read back from
// (Texture2D::ReadPixels while it is the active render target).
//
//   auto target = Platform::RenderTexture::GetTemporary(source.Width(), source.Height());
//   Platform::Graphics::Blit(source, *target);
//   Platform::RenderTexture::ReleaseTemporary(target);
//
// Pixels are RGBA, 8 bits per channel, rows from the bottom up. The colour space setting is kept
// for callers; no conversion ever happens here. Main-thread only (the active target is one for
// the process).
#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Reflectable.h"
#include "platform/rendering/Color.h"

namespace Platform {

namespace Detail {
// Storage from calloc: a large block comes as fresh pages of the system, zero already and not
// touched until written, so a target that is made but never drawn into (a preview of a headless
// run) costs no page faults. Value-initialisation is then a no-op: it asks for zero bytes.
template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivially_copyable_v<T>, "zero bytes must be a value of T");
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};
}  // namespace Detail

enum class RenderTextureFormat { Default, ARGB32 };
enum class RenderTextureReadWrite { Default, Linear, sRGB };

class RenderTexture : public Reflectable {
 public:
  // Width x height pixels, row after row from the bottom row up; all zero (transparent black)
  // until drawn.
  using PixelBuffer = std::vector<Color32, Detail::ZeroedAllocator<Color32>>;

  // A size outside Texture2D::IsValidSize throws std::invalid_argument.
  RenderTexture(int width, int height, int depthBuffer = 0, RenderTextureFormat format = RenderTextureFormat::Default,
                RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);

  int Width() const { return _width; }
  int Height() const { return _height; }
  int DepthBuffer() const { return _depthBuffer; }
  RenderTextureFormat Format() const { return _format; }
  RenderTextureReadWrite ReadWrite() const { return _readWrite; }

  // Clamped to the edge, as Texture2D::GetPixel32.
  Color32 GetPixel32(int x, int y) const;
  // Writes outside are ignored.
  void SetPixel32(int x, int y, Color32 color);
  const PixelBuffer& Pixels() const { return _pixels; }

  // A render target for a short use, to give back with ReleaseTemporary. nullptr, with an error
  // line, for a size outside Texture2D::IsValidSize.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBuffer = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::Default,
                                                     RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
  // Nothing for one not taken with GetTemporary (or already released).
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // How many temporaries are taken and not yet released.
  static int TemporaryCount();

  // The target that ReadPixels reads from; nullptr for none (the screen).
  static std::shared_ptr<RenderTexture> Active();
  static void SetActive(std::shared_ptr<RenderTexture> texture);

 private:
  int _width;
  int _height;
  int _depthBuffer;
  RenderTextureFormat _format;
  RenderTextureReadWrite _readWrite;
  PixelBuffer _pixels;
};

}  // namespace Platform
