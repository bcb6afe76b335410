// UiRenderer: draws the UI trees of the root canvases: images (sprites, or plain rounded
// rectangles with a soft shadow), raw images (textures and render textures) and texts (glyphs
// from the atlas, aligned and wrapped in their rectangle, outlined where asked), with the
// opacity of the panel groups above them. Screen-overlay canvases go over the whole frame in
// sorting order; world-space canvases are drawn by each camera that sees them, in depth.
//
//   UiRenderer ui;
//   ui.Create(resources, error);
//   ui.DrawOverlay(width, height, counters);   // last in the frame
//
// A pressed control shrinks a little and darkens while the pointer holds it (a slider: its
// handle; an input field: nothing, it shows its caret); a control that cannot be used is drawn
// greyed. A focused input field draws its selection and blinking caret. That is drawing only: the controls' state is the UI's.
// Quads of one texture in a row go in one draw call: plain rectangles and glyphs share the
// atlas texture, so a screen of panels and texts is one or two calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/scene3d/Camera.h"
#include "platform/window/GlProgram.h"
#include "platform/window/GlyphAtlas.h"
#include "platform/window/GpuResources.h"
#include "platform/window/SceneRenderer.h"

namespace Platform {
class Canvas;
class Graphic;
class Image;
class InputField;
class RawImage;
class SceneObject;
class Text;
}  // namespace Platform

namespace Platform::WindowDetail {

struct UiVertex {
  float x, y, z;
  float u, v;
  std::uint32_t rgba;
  float shapeX, shapeY, halfWidth, halfHeight;
  float radius, softness;
};

class UiRenderer {
 public:
  bool Create(GpuResources& resources, std::string& error);
  void DrawOverlay(int width, int height, FrameCounters& counters);
  void DrawWorld(const Camera& camera, FrameCounters& counters);
  // How far the pen moves for the glyph at a pixel size: what the texts are laid out with.
  float Advance(char32_t codePoint, int pixelSize, bool bold);

 private:
  struct Batch {
    GLuint texture;
    std::size_t first;
    std::size_t count;
    // Screen pixels the batch is clipped to (RectMask); empty width: not clipped.
    Rect clip;
  };
  // The corners of a quad: lower-left, upper-left, upper-right, lower-right (world space).
  struct Quad {
    Vector3 corners[4];
  };

  void BuildCanvases(bool worldSpace, const Camera* camera);
  void Visit(const SceneObject& object, float alpha, bool worldSpace);
  void EmitImage(const Image& image, const Quad& quad, Color color, float unitScale);
  void EmitRawImage(const RawImage& image, const Quad& quad, Color color);
  void EmitText(const Text& text, const Quad& quad, Color color, float rasterScale);
  // The text of a focused input field, with its selection under the glyphs and its caret over.
  void EmitInputField(const InputField& field, const Text& text, const Quad& quad, Color color, float rasterScale);
  void PushQuad(GLuint texture, const Quad& quad, Rect uv, std::uint32_t rgba, float radius, float softness);
  void Flush(const Matrix4x4& matrix, FrameCounters& counters);

  GpuResources* _resources = nullptr;
  GlyphAtlas _atlas;
  GlProgram _program;
  StreamBuffer _buffer;
  std::vector<UiVertex> _vertices;
  std::vector<Batch> _batches;
  // The control the pointer holds down this frame, if any.
  const SceneObject* _pressed = nullptr;
  // The clip of the masks above the object being visited (overlay canvases only).
  Rect _clip;
  bool _clipped = false;
  // How soft the edges of rounded shapes are, in world units: a screen pixel for overlay canvases.
  float _softness = 1;
};

}  // namespace Platform::WindowDetail
