// GpuResources: the GPU copies of what the scene and the UI draw: textures uploaded from their
// CPU pixels (again after a change of Texture2D::Revision), and a framebuffer with a colour
// texture and a depth buffer for each render texture a camera or an image effect draws into.
//
//   GLuint icon = resources.Texture(*sprite->Texture());
//   const GpuTarget& preview = resources.Target(*renderTexture);   // bind preview.framebuffer
//   resources.EndFrame();   // frees what was not used for a while
//
// Entries are keyed by the object's address; an entry not used for kKeepFrames frames is
// freed, so a texture that went away does not hold GPU memory, and an address used again by a
// new texture gets a fresh upload (the revision or size differs, or the entry was freed).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace Platform {
class RenderTexture;
class Texture2D;
}  // namespace Platform

namespace Platform::WindowDetail {

struct GpuTarget {
  GLuint framebuffer = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
  std::uint64_t lastUsed = 0;
};

class GpuResources {
 public:
  static constexpr std::uint64_t kKeepFrames = 120;

  GpuResources() = default;
  ~GpuResources();
  GpuResources(const GpuResources&) = delete;
  GpuResources& operator=(const GpuResources&) = delete;

  void Create();
  // A 1 x 1 white texture (plain coloured quads).
  GLuint White() const { return _white; }
  GLuint Texture(const Texture2D& texture);
  const GpuTarget& Target(const RenderTexture& texture);
  // A target of its own size that is no render texture of the scene (the camera's picture before
  // its image effects), by slot.
  const GpuTarget& Scratch(int slot, int width, int height);
  void EndFrame();

 private:
  struct GpuTexture {
    GLuint name = 0;
    std::uint64_t revision = 0;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };
  static void MakeTarget(GpuTarget& target, int width, int height);
  static void FreeTarget(GpuTarget& target);

  GLuint _white = 0;
  std::uint64_t _frame = 1;
  std::unordered_map<const Texture2D*, GpuTexture> _textures;
  std::unordered_map<const RenderTexture*, GpuTarget> _targets;
  std::unordered_map<int, GpuTarget> _scratch;
};

}  // namespace Platform::WindowDetail
