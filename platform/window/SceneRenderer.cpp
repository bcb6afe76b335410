/*
 * Draws the scene for one camera in two stages. Draw first has the Build methods turn enabled
 * renderers and blob shadows into world-space triangle lists on the CPU, then clears, paints the
 * sky and submits the lists, so each non-empty list costs one draw call. The lists are members
 * refilled on each Draw and hold nothing between cameras. Create must succeed before Draw, and the
 * caller binds the destination framebuffer, since Draw sets only the viewport. Opaque meshes write
 * depth first; shadows, transparent meshes and sprites then blend over them in that order.
 */
#include "platform/window/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "platform/window/ShaderSources.h"

namespace Platform::WindowDetail {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Red goes into the lowest byte, so on a little-endian machine memory holds r, g, b, a, the order
// the four-byte colour attribute reads. Bytes 255, 128, 0, 255 pack to 0xFF0080FF.
std::uint32_t Pack(Color c) {
  const Color32 p = Color32::From(c);
  return static_cast<std::uint32_t>(p.r) | static_cast<std::uint32_t>(p.g) << 8 |
         static_cast<std::uint32_t>(p.b) << 16 | static_cast<std::uint32_t>(p.a) << 24;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Matrix4x4 WorldMatrix(const Transform& t) { return Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale()); }

void UniformMatrix(GLint location, const Matrix4x4& m) {
  // Rows as stored: GL reads them transposed into its column-major form.
  glUniformMatrix4fv(location, 1, GL_TRUE, &m.m[0][0]);
}

// The root counts as part of its own subtree, and a null object belongs to none.
bool InSubtree(const SceneObject* object, const SceneObject* root) {
  for (const SceneObject* o = object; o; o = o->Parent())
    if (o == root) return true;
  return false;
}

// Where a ray straight down from origin meets the triangle: the distance down, or a negative
// value for a miss.
float DownHit(Vector3 origin, Vector3 a, Vector3 b, Vector3 c) {
  // The triangle's projection on the ground plane must hold the point (barycentric test).
  const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
  // d is twice the signed area of the projected triangle; near zero the triangle stands upright or
  // is tiny, and the divisions below would blow up.
  if (std::fabs(d) < 1e-9f) return -1;
  // The weights say how much each corner contributes at the point. With a (0,0,0), b (4,0,0), c
  // (0,2,4) and origin (1,5,1), d is 16, the weights are 0.5, 0.25 and 0.25, the surface height is
  // 0.5 and the result is 4.5.
  const float l1 = ((b.z - c.z) * (origin.x - c.x) + (c.x - b.x) * (origin.z - c.z)) / d;
  const float l2 = ((c.z - a.z) * (origin.x - c.x) + (a.x - c.x) * (origin.z - c.z)) / d;
  const float l3 = 1 - l1 - l2;
  // A negative weight puts the point outside the edge opposite that corner; points exactly on an
  // edge count as hits. The -1 lies below the tolerance BuildShadows applies, so it is dropped
  // there as a miss.
  if (l1 < 0 || l2 < 0 || l3 < 0) return -1;
  const float y = l1 * a.y + l2 * b.y + l3 * c.y;
  // Also negative when the surface lies above the origin, so the sign alone does not tell a miss
  // from a hit slightly overhead.
  return origin.y - y;
}

// The axes are half extents: the quad spans twice their length. It is written as two triangles
// sharing the p00 to p11 diagonal, six vertices in all, because the lists are drawn without
// indices.
void PushQuad(std::vector<SpriteVertex>& out, Vector3 center, Vector3 axisU, Vector3 axisV, std::uint32_t rgba) {
  const Vector3 p00 = center - axisU - axisV, p10 = center + axisU - axisV;
  const Vector3 p11 = center + axisU + axisV, p01 = center - axisU + axisV;
  out.push_back({p00.x, p00.y, p00.z, 0, 0, rgba});
  out.push_back({p10.x, p10.y, p10.z, 1, 0, rgba});
  out.push_back({p11.x, p11.y, p11.z, 1, 1, rgba});
  out.push_back({p00.x, p00.y, p00.z, 0, 0, rgba});
  out.push_back({p11.x, p11.y, p11.z, 1, 1, rgba});
  out.push_back({p01.x, p01.y, p01.z, 0, 1, rgba});
}

}  // namespace

// Stops at the first program that fails to build, with the reason in error and no buffers made, so
// Draw must not follow a false result.
bool SceneRenderer::Create(std::string& error) {
  if (!_lit.Build("lit", ShaderSources::kLitVertex, ShaderSources::kLitFragment, error)) return false;
  if (!_sky.Build("sky", ShaderSources::kFullScreenVertex, ShaderSources::kSkyFragment, error)) return false;
  if (!_sprite.Build("sprite", ShaderSources::kSpriteVertex, ShaderSources::kSpriteFragment, error)) return false;

  _litBuffer.Create();
  // Attribute pointers are recorded in the vertex array and from the buffer bound at this moment,
  // so each block of them has to follow its own buffer's Create. A change to LitVertex or to the
  // shader's attribute locations must be matched here.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, x)));
  glEnableVertexAttribArray(1);
  // Normalized: the bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LitVertex),
                        reinterpret_cast<void*>(offsetof(LitVertex, rgba)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, unlit)));

  _spriteBuffer.Create();
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, rgba)));

  glGenVertexArrays(1, &_emptyVao);
  glBindVertexArray(0);
  return true;
}

// Opaque meshes are written out as they are met; transparent ones are collected, sorted and
// written afterwards. Positions are baked into world space, which lets meshes with different
// transforms and colours share a draw call.
void SceneRenderer::BuildMeshes(const Camera& camera, Vector3 eye) {
  _opaque.clear();
  _transparent.clear();
  struct Far {
    float distance;
    MeshRenderer* renderer;
  };
  std::vector<Far> transparentRenderers;
  std::vector<Vector3> world;
  // Expects a renderer whose owner and mesh are not null; the loop below checks both before
  // calling it.
  auto emit = [&](MeshRenderer& renderer, std::vector<LitVertex>& out) {
    auto mesh = renderer.SharedMesh();
    const MaterialPtr material = renderer.SharedMaterial();
    const Color color = material ? material->GetColor() : Color{1, 0, 1, 1};  // magenta: no material
    const float unlit = material && material->ShaderName() == "Unlit" ? 1.0f : 0.0f;
    const std::uint32_t rgba = Pack(color);
    const Matrix4x4 m = WorldMatrix(renderer.Owner()->Transform());
    // The buffer is shared by successive calls, so its capacity is reused instead of allocated per
    // mesh.
    world.resize(mesh->vertices.size());
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) world[i] = m.MultiplyPoint3x4(mesh->vertices[i]);
    // Rounds down to whole triangles: 10 indices give 9, and the stray one is ignored.
    const std::size_t count = mesh->triangles.size() / 3 * 3;
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; i += 3) {
      const std::uint32_t a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
      // A broken index drops its triangle, not the frame.
      if (a >= world.size() || b >= world.size() || c >= world.size()) continue;
      for (std::uint32_t index : {a, b, c}) out.push_back({world[index].x, world[index].y, world[index].z, rgba, unlit});
    }
  };
  for (Renderer* renderer : Renderer::Enabled()) {
    auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
    if (!meshRenderer || !meshRenderer->Owner() || !camera.Sees(meshRenderer->Owner()->Layer())) continue;
    if (!meshRenderer->SharedMesh()) continue;
    const MaterialPtr material = meshRenderer->SharedMaterial();
    // Either the queue or an alpha below 0.999 makes a mesh transparent; the margin keeps rounding
    // in an alpha of 1 from doing so. A mesh without a material is opaque.
    const bool transparent = material && (material->renderQueue >= 3000 || material->GetColor().a < 0.999f);
    if (transparent) {
      const Vector3 at = meshRenderer->Owner()->Transform().Position();
      // Squared distance sorts the same as distance and saves the root. It is measured to the
      // object's position, so triangles within one mesh, or meshes that cross each other, are not
      // ordered among themselves.
      transparentRenderers.push_back({(at - eye).SqrMagnitude(), meshRenderer});
    } else {
      emit(*meshRenderer, _opaque);
    }
  }
  // Far to near, so nearer glass blends over farther.
  std::stable_sort(transparentRenderers.begin(), transparentRenderers.end(),
                   [](const Far& a, const Far& b) { return a.distance > b.distance; });
  for (const Far& far : transparentRenderers) emit(*far.renderer, _transparent);
}

// Casts a ray straight down from each blob's position, finds the nearest upward-facing triangle
// and lays a quad on it, tilted to the surface. The cost is blobs times the triangles of receivers
// under them, hence the bounds test before any triangle is transformed.
void SceneRenderer::BuildShadows(const Camera& camera) {
  _shadows.clear();
  const std::vector<BlobShadow*> blobs = FindObjectsOfType<BlobShadow>();
  if (blobs.empty()) return;
  struct Receiver {
    MeshRenderer* renderer;
    Bounds bounds;
  };
  // Gathered once, so the bounds are not computed again for each blob.
  std::vector<Receiver> receivers;
  for (Renderer* renderer : Renderer::Enabled()) {
    auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
    if (!meshRenderer || !meshRenderer->ReceiveShadows() || !meshRenderer->SharedMesh()) continue;
    receivers.push_back({meshRenderer, meshRenderer->WorldBounds()});
  }
  for (BlobShadow* blob : blobs) {
    if (!blob->IsActiveAndEnabled() || !camera.Sees(blob->Owner()->Layer())) continue;
    const Vector3 origin = blob->Owner()->Transform().Position();
    float best = std::numeric_limits<float>::max();
    Vector3 normal{0, 1, 0};
    for (const Receiver& receiver : receivers) {
      const Bounds& b = receiver.bounds;
      // The ray is vertical, so a receiver whose x and z range does not hold the origin cannot be
      // hit.
      if (origin.x < b.Min().x || origin.x > b.Max().x || origin.z < b.Min().z || origin.z > b.Max().z) continue;
      // Skips receivers wholly above the origin, and the blob's own object and its children, which
      // would otherwise catch their own shadow.
      if (b.Min().y > origin.y || InSubtree(receiver.renderer->Owner(), blob->Owner())) continue;
      auto mesh = receiver.renderer->SharedMesh();
      const Matrix4x4 m = WorldMatrix(receiver.renderer->Owner()->Transform());
      for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        const std::uint32_t ia = mesh->triangles[i], ib = mesh->triangles[i + 1], ic = mesh->triangles[i + 2];
        if (ia >= mesh->vertices.size() || ib >= mesh->vertices.size() || ic >= mesh->vertices.size()) continue;
        const Vector3 a = m.MultiplyPoint3x4(mesh->vertices[ia]);
        const Vector3 b2 = m.MultiplyPoint3x4(mesh->vertices[ib]);
        const Vector3 c = m.MultiplyPoint3x4(mesh->vertices[ic]);
        // The direction follows the winding, so a triangle wound to face down gives a negative y
        // and is dropped below. The 0.3 limit admits slopes up to about 72 degrees from level.
        const Vector3 n = Vector3::Cross(b2 - a, c - a).Normalized();
        if (n.y < 0.3f) continue;  // walls and undersides take no shadow from above
        const float down = DownHit(origin, a, b2, c);
        // A little above the origin still counts: a ball resting on the ground sits on it.
        if (down < -0.05f || down >= best) continue;
        best = down;
        normal = n;
      }
    }
    // best still at its starting value means nothing was hit, so there is no surface to draw on.
    if (best == std::numeric_limits<float>::max()) continue;
    const float height = std::max(best, 0.0f);
    // Fades linearly with height: at height 1 with fadeHeight 4, fade is 0.75, so opacity is
    // scaled by 0.75 and the radius grows by a factor of 1.075. The 0.01 floor avoids dividing by
    // zero.
    const float fade = 1 - std::clamp(height / std::max(blob->fadeHeight, 0.01f), 0.0f, 1.0f);
    if (fade <= 0) continue;
    const float radius = blob->radius * (1 + 0.3f * (1 - fade));
    // Builds two perpendicular axes in the surface's plane. For level ground, normal (0,1,0), they
    // point along (1,0,0) and (0,0,1).
    Vector3 axisU = Vector3::Cross(normal, {0, 0, 1});
    if (axisU.SqrMagnitude() < 1e-6f) axisU = {1, 0, 0};
    axisU = axisU.Normalized() * radius;
    const Vector3 axisV = Vector3::Cross(axisU, normal).Normalized() * radius;
    // Uses best rather than the clamped height, so the quad lands on the surface even when that is
    // slightly above the origin. The lift of 0.02 along the normal keeps it from flickering
    // against the ground.
    const Vector3 center = Vector3{origin.x, origin.y - best, origin.z} + normal * 0.02f;
    PushQuad(_shadows, center, axisU, axisV, Pack({0.06f, 0.08f, 0.16f, blob->opacity * fade}));
  }
}

// Particles become quads facing the camera and trails become ribbons turned to the eye, all in one
// list. They are kept in renderer order and not sorted by distance.
void SceneRenderer::BuildSprites(const Camera& camera, Vector3 eye) {
  _sprites.clear();
  const Transform& view = camera.Owner()->Transform();
  // Quads spanned by the camera's own axes stay parallel to the picture plane, whatever way the
  // camera turns.
  const Vector3 right = view.Right(), up = view.Up();
  for (Renderer* renderer : Renderer::Enabled()) {
    if (!renderer->Owner() || !camera.Sees(renderer->Owner()->Layer())) continue;
    const MaterialPtr material = renderer->SharedMaterial();
    const Color tint = material ? material->GetColor() : Color::White();
    if (auto* particles = dynamic_cast<ParticleSystem*>(renderer)) {
      for (const Particle& p : particles->Particles()) {
        const float half = p.size * 0.5f;
        // Written as a negation so that a NaN size is rejected along with zero and negative ones.
        if (!(half > 0)) continue;
        PushQuad(_sprites, p.position, right * half, up * half, Pack(Multiply(p.color, tint)));
      }
    } else if (auto* trail = dynamic_cast<TrailRenderer*>(renderer)) {
      std::vector<Vector3> points;
      for (const auto& point : trail->Points()) points.push_back(point.position);
      // The ribbon reaches the object itself, not only the last point laid.
      const Vector3 head = trail->Owner()->Transform().Position();
      // The empty test must come first, as back() on an empty vector is undefined. A last point
      // within 0.001 of the head is near enough and adds no sliver segment.
      if (points.empty() || (points.back() - head).SqrMagnitude() > 1e-6f) points.push_back(head);
      // Two points at least also keep n - 1 above zero in the divisions below.
      if (points.size() < 2) continue;
      const std::size_t n = points.size();
      // Points run from the oldest to the head, so startWidth belongs to the last index. With
      // three points, startWidth 1 and endWidth 0, the widths are 0, 0.5 and 1.
      auto width = [&](std::size_t i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);  // 0 tail, 1 head
        return trail->endWidth + (trail->startWidth - trail->endWidth) * t;
      };
      auto color = [&](std::size_t i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        return Pack(Multiply(Mix(trail->endColor, trail->startColor, t), tint));
      };
      for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector3 a = points[i], b = points[i + 1];
        // Perpendicular to both the segment and the line to the eye, so the ribbon shows its full
        // width. It vanishes when the segment has no length or points at the eye, and that segment
        // is skipped.
        Vector3 side = Vector3::Cross(b - a, eye - a);
        if (side.SqrMagnitude() < 1e-12f) continue;
        side = side.Normalized();
        const Vector3 a0 = a - side * (width(i) * 0.5f), a1 = a + side * (width(i) * 0.5f);
        const Vector3 b0 = b - side * (width(i + 1) * 0.5f), b1 = b + side * (width(i + 1) * 0.5f);
        const std::uint32_t ca = color(i), cb = color(i + 1);
        // u runs across the ribbon while v stays at 0.5, so the sprite's pattern varies only from
        // side to side, not along the trail.
        _sprites.push_back({a0.x, a0.y, a0.z, 0, 0.5f, ca});
        _sprites.push_back({a1.x, a1.y, a1.z, 1, 0.5f, ca});
        _sprites.push_back({b1.x, b1.y, b1.z, 1, 0.5f, cb});
        _sprites.push_back({a0.x, a0.y, a0.z, 0, 0.5f, ca});
        _sprites.push_back({b1.x, b1.y, b1.z, 1, 0.5f, cb});
        _sprites.push_back({b0.x, b0.y, b0.z, 0, 0.5f, cb});
      }
    }
  }
}

// Shared by the lit and sprite programs. Use comes first because glUniform writes to the program
// in use.
void SceneRenderer::SetSceneUniforms(GlProgram& program, const Matrix4x4& viewProjection, Vector3 eye) {
  program.Use();
  UniformMatrix(program.Uniform("uViewProjection"), viewProjection);
  // These values light the scene when it has no main light.
  Vector3 direction{0.35f, -0.8f, 0.5f};
  Color light{1, 0.96f, 0.88f, 1};
  float intensity = 1;
  if (Light* sun = Light::Main()) {
    direction = sun->Direction();
    light = sun->LightColor();
    intensity = sun->Intensity();
  }
  direction = direction.Normalized();
  glUniform3f(program.Uniform("uLightDirection"), direction.x, direction.y, direction.z);
  // The sun lights a face turned to it by about half its colour; the ambient term does the rest,
  // so a top in full sun shows the material's colour and no side falls below the ambient.
  const float sunShare = 0.55f * intensity;
  glUniform3f(program.Uniform("uLightColor"), light.r * sunShare, light.g * sunShare, light.b * sunShare);
  const Color ambient = RenderSettings::AmbientLight();
  glUniform3f(program.Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
  glUniform3f(program.Uniform("uCameraPosition"), eye.x, eye.y, eye.z);
  const Color fog = RenderSettings::FogColor();
  glUniform3f(program.Uniform("uFogColor"), fog.r, fog.g, fog.b);
  // The third component is a switch: 0 when fog is off, with the distances still sent.
  glUniform3f(program.Uniform("uFog"), RenderSettings::FogStartDistance(), RenderSettings::FogEndDistance(),
              RenderSettings::Fog() ? 1.0f : 0.0f);
}

// The two timers split CPU work into building lists and issuing GL calls. GL runs commands
// asynchronously, so submitSeconds is not the time the GPU takes.
void SceneRenderer::Draw(const Camera& camera, int width, int height, FrameCounters& counters) {
  Clock::time_point start = Clock::now();
  const Vector3 eye = camera.Owner()->Transform().Position();
  BuildMeshes(camera, eye);
  BuildShadows(camera);
  BuildSprites(camera, eye);
  counters.buildSeconds += SecondsSince(start);

  start = Clock::now();
  const Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  glViewport(0, 0, width, height);
  // glClear obeys the depth mask, so with writes left off the depth buffer would keep its old
  // contents.
  glDepthMask(GL_TRUE);
  switch (camera.ClearFlags()) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: {
      const Color c = camera.ClearFlags() == CameraClearFlags::Skybox ? RenderSettings::SkyColor()
                                                                       : camera.BackgroundColor();
      // A preview keeps its clear colour's alpha, so the UI image showing it lets its ground
      // show around the model; the screen is always opaque.
      const float alpha = camera.TargetTexture() && camera.ClearFlags() == CameraClearFlags::SolidColor ? c.a : 1;
      glClearColor(c.r, c.g, c.b, alpha);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glDisable(GL_CULL_FACE);
  // With the depth test off GL writes no depth either, so the buffer stays cleared and the scene
  // draws over the sky.
  if (camera.ClearFlags() == CameraClearFlags::Skybox) {
    // The sky: its colour above, fading into the fog colour at the horizon.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    _sky.Use();
    UniformMatrix(_sky.Uniform("uInverseViewProjection"), viewProjection.Inverse());
    const Color sky = RenderSettings::SkyColor();
    // Without fog both colours are equal and the sky has no gradient.
    const Color horizon = RenderSettings::Fog() ? RenderSettings::FogColor() : sky;
    glUniform3f(_sky.Uniform("uSkyColor"), sky.r, sky.g, sky.b);
    glUniform3f(_sky.Uniform("uHorizonColor"), horizon.r, horizon.g, horizon.b);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++counters.drawCalls;
    ++counters.triangles;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (!_opaque.empty()) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    SetSceneUniforms(_lit, viewProjection, eye);
    // No vertex array is bound here, so Upload has to leave the buffer's own one bound for the
    // draw.
    _litBuffer.Upload(_opaque.data(), _opaque.size() * sizeof(LitVertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_opaque.size()));
    ++counters.drawCalls;
    counters.triangles += static_cast<int>(_opaque.size() / 3);
  }

  glEnable(GL_BLEND);
  // Alpha gets its own factors so that coverage adds up in a target with a transparent background:
  // alpha 0.5 over 0 stores 0.5, where the colour factors would store 0.25. A preview shown in the
  // UI depends on this.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Shadows, glass, then particles and trails, each in one call; all read depth, none writes it.
  auto drawSprites = [&](const std::vector<SpriteVertex>& vertices, bool offset) {
    if (vertices.empty()) return;
    if (offset) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Negative offsets pull the shadow's depth towards the viewer, so it passes the test against
      // the ground it lies on. It is switched off after the draw so that other geometry is not
      // shifted.
      glPolygonOffset(-1, -4);
    }
    SetSceneUniforms(_sprite, viewProjection, eye);
    _spriteBuffer.Upload(vertices.data(), vertices.size() * sizeof(SpriteVertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++counters.drawCalls;
    counters.triangles += static_cast<int>(vertices.size() / 3);
    if (offset) glDisable(GL_POLYGON_OFFSET_FILL);
  };
  drawSprites(_shadows, true);
  if (!_transparent.empty()) {
    SetSceneUniforms(_lit, viewProjection, eye);
    // Refills the buffer the opaque meshes used, which works because their draw was issued before
    // this upload.
    _litBuffer.Upload(_transparent.data(), _transparent.size() * sizeof(LitVertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_transparent.size()));
    ++counters.drawCalls;
    counters.triangles += static_cast<int>(_transparent.size() / 3);
  }
  drawSprites(_sprites, false);
  // Depth writes go back on for whatever draws next, since GL state outlives this call.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  counters.submitSeconds += SecondsSince(start);
}

}  // namespace Platform::WindowDetail
