/*
 * Runs image-effect passes as one full-screen triangle with a program chosen by the material's
 * shader name. Create compiles the programs and keeps a pointer to the GpuResources, which must
 * outlive this object; it has to run before Pass. Pass gets its pictures and framebuffers from
 * those resources, or draws to the framebuffer given to SetScreen, and counts consecutive passes
 * into one destination until TakePassCount reads the count.
 */
#include "platform/window/PostProcess.h"

#include <variant>

#include "platform/ImageEffects.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/window/ShaderSources.h"

namespace Platform::WindowDetail {

std::vector<EffectProgram> PostProcess::BuiltInPrograms() {
  return {
      {ImageEffectShaders::kDissolve, ShaderSources::kDissolveFragment},
      {ImageEffectShaders::kDeform, ShaderSources::kDeformFragment},
      {ImageEffectShaders::kShockWave, ShaderSources::kShockWaveFragment},
      {ImageEffectShaders::kDirectionalBlur, ShaderSources::kDirectionalBlurFragment},
      {ImageEffectShaders::kInverter, ShaderSources::kInverterFragment},
  };
}

void PostProcess::Create(GpuResources& resources, const std::vector<EffectProgram>& programs) {
  _resources = &resources;
  // A core-profile context refuses to draw without a bound vertex array, even when the vertex
  // shader reads no attributes.
  glGenVertexArrays(1, &_emptyVao);
  std::string error;
  if (!_copy.Build("copy", ShaderSources::kFullScreenVertex, ShaderSources::kCopyFragment, error))
    Log::Error("[Window] The copy pass did not compile: " + error);
  for (const EffectProgram& effect : programs) {
    auto program = std::make_unique<GlProgram>();
    if (!program->Build(effect.name, ShaderSources::kFullScreenVertex, effect.fragment.c_str(), error)) {
      Log::Error("[Window] Image effect " + effect.name + " did not compile, it is not supported: " + error);
      // The failed program never enters _programs, so Compiled answers false and Pass falls back
      // to the copy.
      continue;
    }
    _programs.emplace(effect.name, std::move(program));
  }
}

bool PostProcess::Compiled(const std::string& shaderName) const { return _programs.count(shaderName) > 0; }

void PostProcess::SetScreen(GLuint framebuffer, int width, int height) {
  _screen = framebuffer;
  _screenWidth = width;
  _screenHeight = height;
}

// Reading clears the count even when the destination asked for is not the last one drawn, in which
// case the answer is 0.
int PostProcess::TakePassCount(const RenderTexture* destination) {
  const int count = _lastDestination == destination ? _passCount : 0;
  _passCount = 0;
  _lastDestination = nullptr;
  return count;
}

void PostProcess::Pass(RenderTexture& source, RenderTexture* destination, const Material* material) {
  // Sampling a texture while it is attached to the framebuffer being drawn is undefined in GL.
  if (destination == &source) {
    Log::Warning("[Window] An image-effect pass drew a picture into itself: skipped.");
    return;
  }
  // Looked up before the destination is bound, because building a target leaves framebuffer 0
  // bound.
  const GLuint sourceTexture = _resources->Target(source).color;
  int width = _screenWidth, height = _screenHeight;
  if (destination) {
    const GpuTarget& target = _resources->Target(*destination);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    width = target.width;
    height = target.height;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, _screen);
  }
  glViewport(0, 0, width, height);
  // The pass replaces the destination's pixels, so depth and blend state left by earlier drawing
  // must not affect it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);

  GlProgram* program = &_copy;
  if (material)
    if (auto it = _programs.find(material->ShaderName()); it != _programs.end()) program = it->second.get();
  program->Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sourceTexture);
  glUniform1i(program->Uniform("_MainTex"), 0);
  glUniform2f(program->Uniform("uScreenSize"), static_cast<float>(width), static_cast<float>(height));
  // The copy program takes no material properties, so they are skipped when it stands in for a
  // missing effect.
  if (material && program != &_copy) {
    int unit = 1;
    for (const auto& [name, value] : material->Properties()) {
      const GLint location = program->Uniform(name.c_str());
      if (const float* f = std::get_if<float>(&value)) {
        glUniform1f(location, *f);
      } else if (const Color* c = std::get_if<Color>(&value)) {
        glUniform4f(location, c->r, c->g, c->b, c->a);
      } else if (const Vector4* v = std::get_if<Vector4>(&value)) {
        glUniform4f(location, v->x, v->y, v->z, v->w);
      } else if (const auto* texture = std::get_if<Material::Texture>(&value)) {
        GLuint name2 = 0;
        if (const auto* picture = std::get_if<std::shared_ptr<Texture2D>>(texture); picture && *picture)
          name2 = _resources->Texture(**picture);
        else if (const auto* target = std::get_if<std::shared_ptr<RenderTexture>>(texture); target && *target)
          name2 = _resources->Target(**target).color;
        // The leading underscore is dropped before joining: "_Noise" sets "_HasNoise". The flag is
        // written as 0 for an empty texture too, since uniforms keep their value from the previous
        // pass.
        glUniform1f(program->Uniform(("_Has" + name.substr(1)).c_str()), name2 ? 1.0f : 0.0f);
        if (!name2) continue;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, name2);
        glUniform1i(location, unit);
        ++unit;
      }
    }
    glActiveTexture(GL_TEXTURE0);
  }
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // A change of destination starts a new run: passes into A, A, then B leave a count of 1 for B.
  if (_lastDestination != destination) _passCount = 0;
  _lastDestination = destination;
  ++_passCount;
}

}  // namespace Platform::WindowDetail
