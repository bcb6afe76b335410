/*
 * Creates GL textures and framebuffers on first request and hands them out from caches, so callers
 * ask again when they need one instead of keeping names. Lookups stamp the entry with _frame, and
 * EndFrame compares that stamp with the running count to drop stale textures and render targets;
 * scratch targets stay until the destructor. All of it needs the GL context to be current. An
 * upload or a rebuild changes the texture and framebuffer bindings, so callers set their own
 * afterwards.
 */
#include "platform/window/GpuResources.h"

#include "platform/rendering/RenderTexture.h"
#include "platform/rendering/Texture2D.h"

namespace Platform::WindowDetail {

GpuResources::~GpuResources() {
  for (auto& [_, texture] : _textures) glDeleteTextures(1, &texture.name);
  for (auto& [_, target] : _targets) FreeTarget(target);
  for (auto& [_, target] : _scratch) FreeTarget(target);
  if (_white) glDeleteTextures(1, &_white);
}

void GpuResources::Create() {
  const std::uint32_t white = 0xFFFFFFFFu;
  glGenTextures(1, &_white);
  glBindTexture(GL_TEXTURE_2D, _white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  // The default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint GpuResources::Texture(const Texture2D& texture) {
  // A first request inserts a zeroed entry, and name 0 marks it as having no GL texture yet.
  GpuTexture& gpu = _textures[&texture];
  // Stamped before the early return, so a cache hit also keeps the entry alive.
  gpu.lastUsed = _frame;
  const bool fresh = gpu.name == 0;
  if (!fresh && gpu.revision == texture.Revision() && gpu.width == texture.Width() &&
      gpu.height == texture.Height())
    return gpu.name;
  if (fresh) glGenTextures(1, &gpu.name);
  glBindTexture(GL_TEXTURE_2D, gpu.name);
  // CPU rows run from the bottom up, as GL's: the pixels go up as they are.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.GetPixels32().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gpu.revision = texture.Revision();
  gpu.width = texture.Width();
  gpu.height = texture.Height();
  return gpu.name;
}

void GpuResources::MakeTarget(GpuTarget& target, int width, int height) {
  // Resets the whole struct, lastUsed included, which is why Target and Scratch stamp the frame
  // after this call.
  FreeTarget(target);
  target.width = width;
  target.height = height;
  glGenTextures(1, &target.color);
  glBindTexture(GL_TEXTURE_2D, target.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &target.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &target.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  // Framebuffer 0 is left bound, so a caller must bind the returned target after asking for it,
  // not before.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GpuResources::FreeTarget(GpuTarget& target) {
  if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
  if (target.color) glDeleteTextures(1, &target.color);
  if (target.depth) glDeleteRenderbuffers(1, &target.depth);
  target = {};
}

const GpuTarget& GpuResources::Target(const RenderTexture& texture) {
  GpuTarget& target = _targets[&texture];
  // A new entry is 0 x 0, so its first request with a real size builds it; a later resize rebuilds
  // it and loses the picture.
  if (target.width != texture.Width() || target.height != texture.Height())
    MakeTarget(target, texture.Width(), texture.Height());
  target.lastUsed = _frame;
  return target;
}

const GpuTarget& GpuResources::Scratch(int slot, int width, int height) {
  GpuTarget& target = _scratch[slot];
  if (target.width != width || target.height != height) MakeTarget(target, width, height);
  target.lastUsed = _frame;
  return target;
}

void GpuResources::EndFrame() {
  for (auto it = _textures.begin(); it != _textures.end();) {
    // An entry last used in frame 10 survives the end of frame 130 (120 is not above kKeepFrames)
    // and is freed at the end of frame 131.
    if (_frame - it->second.lastUsed > kKeepFrames) {
      glDeleteTextures(1, &it->second.name);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = _targets.begin(); it != _targets.end();) {
    if (_frame - it->second.lastUsed > kKeepFrames) {
      FreeTarget(it->second);
      it = _targets.erase(it);
    } else {
      ++it;
    }
  }
  ++_frame;
}

}  // namespace Platform::WindowDetail
