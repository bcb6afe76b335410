// PostProcess: the GPU side of image effects. It compiles one program per built-in effect and
// runs the passes that effects ask for through Graphics::Blit: the source's picture drawn over
// the destination through the material's program, each float, colour and vector property of the
// material written to the uniform of the same name, each texture bound with "_Has<name>" = 1.
//
//   PostProcess post;
//   post.Create(resources);                        // a program that fails to compile is left out
//   post.SetScreen(0, width, height);              // where a null destination draws
//   post.Pass(source, nullptr, &material);
//
// A material whose program is missing or did not compile draws a plain copy, so the picture is
// never lost; the effect itself has said so at its creation (Shader::IsSupported).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/GlProgram.h"
#include "platform/window/GpuResources.h"

namespace Platform {
class Material;
class RenderTexture;
}  // namespace Platform

namespace Platform::WindowDetail {

// An image-effect program: the shader name materials give and its fragment stage.
struct EffectProgram {
  std::string name;
  std::string fragment;
};

class PostProcess {
 public:
  // The five effects' programs.
  static std::vector<EffectProgram> BuiltInPrograms();

  // Builds the programs; each failure is logged with the compiler's words and leaves that
  // shader unsupported.
  void Create(GpuResources& resources, const std::vector<EffectProgram>& programs = BuiltInPrograms());
  bool Compiled(const std::string& shaderName) const;
  void SetScreen(GLuint framebuffer, int width, int height);
  void Pass(RenderTexture& source, RenderTexture* destination, const Material* material);
  // Passes that drew into this destination since the count was last taken.
  int TakePassCount(const RenderTexture* destination);

 private:
  GpuResources* _resources = nullptr;
  GlProgram _copy;
  std::map<std::string, std::unique_ptr<GlProgram>, std::less<>> _programs;
  GLuint _emptyVao = 0;
  GLuint _screen = 0;
  int _screenWidth = 0, _screenHeight = 0;
  const RenderTexture* _lastDestination = nullptr;
  int _passCount = 0;
};

}  // namespace Platform::WindowDetail
