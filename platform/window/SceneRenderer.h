// SceneRenderer: draws what a camera sees: the sky, the meshes of the enabled mesh renderers in
// their materials' colours (lit, unlit or transparent), blob shadows, trails and particles.
//
//   SceneRenderer scene;
//   scene.Create(error);
//   scene.Draw(*camera, width, height, stats);   // into the bound framebuffer
//
// Meshes are batched by program, not drawn one by one: every opaque lit triangle of the frame
// goes into one vertex buffer (world space, the material's colour per vertex) and is drawn with
// one call; unlit and transparent ones likewise (transparent after, far to near); every
// particle, trail and shadow goes into one more. So a race frame costs a handful of draw calls
// whatever the number of materials.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/scene3d/Camera.h"
#include "platform/window/GlProgram.h"

namespace Platform::WindowDetail {

struct FrameCounters {
  int drawCalls = 0;
  int triangles = 0;
  double buildSeconds = 0;
  double submitSeconds = 0;
};

struct LitVertex {
  float x, y, z;
  std::uint32_t rgba;  // R in the low byte
  float unlit;
};

struct SpriteVertex {
  float x, y, z;
  float u, v;
  std::uint32_t rgba;
};

class SceneRenderer {
 public:
  bool Create(std::string& error);
  // Draws the camera's view into the bound framebuffer of width x height pixels, clearing it as
  // the camera says. The world-space canvases are the UI renderer's.
  void Draw(const Camera& camera, int width, int height, FrameCounters& counters);

 private:
  void BuildMeshes(const Camera& camera, Vector3 eye);
  void BuildSprites(const Camera& camera, Vector3 eye);
  void BuildShadows(const Camera& camera);
  void SetSceneUniforms(GlProgram& program, const Matrix4x4& viewProjection, Vector3 eye);

  GlProgram _lit;
  GlProgram _sky;
  GlProgram _sprite;
  StreamBuffer _litBuffer;
  StreamBuffer _spriteBuffer;
  GLuint _emptyVao = 0;

  std::vector<LitVertex> _opaque;
  std::vector<LitVertex> _transparent;
  std::vector<SpriteVertex> _shadows;
  std::vector<SpriteVertex> _sprites;
};

}  // namespace Platform::WindowDetail
