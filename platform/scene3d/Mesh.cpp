/*
 * Builds shapes as indexed triangles and derives bounds and normals from them. Flat-sided shapes
 * go through AddQuad, which gives each face its own vertices so edges stay sharp; round ones hand
 * a profile to Lathe, which turns it about the y axis. Lathe calls RecalculateNormals for the
 * smooth side and adds flat caps after it. Index order carries the facing: the cross product of a
 * triangle's edges points outwards, and the computed normals rely on that.
 */
#include "platform/scene3d/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Adds a flat quad a-b-c-d (counter-clockwise seen from its front) with its own vertices.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  // Only a, b and c set the normal, so d has to lie in their plane.
  Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
  for (Vector3 v : {a, b, c, d}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uv.insert(m.uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AddTriangle(Mesh& m, Vector3 a, Vector3 b, Vector3 c) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
  for (Vector3 v : {a, b, c}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uv.insert(m.uv.end(), {{0, 0}, {1, 0}, {0.5f, 1}});
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
}

// A surface of revolution about y through the profile points (radius, height), from bottom to
// top, smooth around; `caps` closes the bottom and top with flat discs.
std::shared_ptr<Mesh> Lathe(const std::vector<Vector2>& profile, int segments, bool caps,
                            std::string name) {
  segments = std::max(segments, 3);
  auto mesh = std::make_shared<Mesh>();
  Mesh& m = *mesh;
  m.name = std::move(name);
  // The profile needs at least two rows, because v divides by rows - 1.
  const int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r) {
    // Each row gets segments + 1 vertices: the last repeats the first position with u = 1 instead
    // of 0, so the texture does not run backwards across the closing strip. With 16 segments the
    // stride is 17.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float ca = std::cos(a), sa = std::sin(a);
      m.vertices.push_back({profile[r].x * ca, profile[r].y, profile[r].x * sa});
      m.uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)});
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      std::uint32_t i0 = r * stride + s, i1 = i0 + 1, j0 = i0 + stride, j1 = j0 + 1;
      // Counter-clockwise seen from outside (the angle runs from +x towards +z).
      m.triangles.insert(m.triangles.end(), {i0, j0, i1, i1, j0, j1});
    }
  // Drop degenerate triangles at poles (radius 0) so normals stay clean.
  std::vector<std::uint32_t> kept;
  for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
    Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
            c = m.vertices[m.triangles[t + 2]];
    // At a pole, one of each quad's two triangles has two equal corners and goes: a sphere of
    // radius 1 with 16 segments and 8 rings keeps 224 of 256.
    if (Vector3::Cross(b - a, c - a).SqrMagnitude() > 1e-14f)
      kept.insert(kept.end(), {m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]});
  }
  m.triangles = std::move(kept);
  // Fills one normal for every side vertex; the caps then push vertex and normal together, which
  // keeps the arrays equal in length.
  m.RecalculateNormals();
  if (caps) {
    for (bool top : {false, true}) {
      const Vector2 edge = top ? profile.back() : profile.front();
      if (edge.x <= 0) continue;
      auto center = static_cast<std::uint32_t>(m.vertices.size());
      Vector3 n = top ? Vector3::Up() : Vector3::Down();
      m.vertices.push_back({0, edge.y, 0});
      m.normals.push_back(n);
      m.uv.push_back({0.5f, 0.5f});
      // The rim is copied rather than shared with the side, so the edge stays sharp between the
      // cap's vertical normal and the side's.
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        m.vertices.push_back({edge.x * std::cos(a), edge.y, edge.x * std::sin(a)});
        m.normals.push_back(n);
        m.uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
      }
      for (int s = 0; s < segments; ++s) {
        std::uint32_t a = center + 1 + s, b = a + 1;
        // Angles run from +x towards +z, so center, a, b faces down; the top swaps a and b to face
        // up.
        if (top)
          m.triangles.insert(m.triangles.end(), {center, b, a});
        else
          m.triangles.insert(m.triangles.end(), {center, a, b});
      }
    }
  }
  return mesh;
}

}  // namespace

bool Bounds::Contains(Vector3 p) const {
  Vector3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Bounds Mesh::GetBounds() const {
  if (vertices.empty()) return {};
  Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::max()};
  // Starting inside out lets the first vertex set both corners. Vertices that no triangle uses
  // count as well.
  Vector3 hi = -lo;
  for (Vector3 v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::Zero());
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Left unnormalized: its length is twice the face's area, which gives larger faces more
    // weight. Smoothing follows indices, not positions, so vertices that merely coincide keep
    // separate normals.
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) n = n.Normalized();
}

bool Mesh::IsValid() const {
  if (triangles.size() % 3 != 0) return false;
  if (!normals.empty() && normals.size() != vertices.size()) return false;
  if (!uv.empty() && uv.size() != vertices.size()) return false;
  return std::all_of(triangles.begin(), triangles.end(),
                     [&](std::uint32_t i) { return i < vertices.size(); });
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) { return SlopedBox(size, 0); }

std::shared_ptr<Mesh> Mesh::SlopedBox(Vector3 size, float rise) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = rise == 0 ? "Box" : "SlopedBox";
  Vector3 h = size * 0.5f;
  // Corners: bottom at -h.y; top at +h.y on the -z side, +h.y + rise on the +z side.
  Vector3 b0{-h.x, -h.y, -h.z}, b1{h.x, -h.y, -h.z}, b2{h.x, -h.y, h.z}, b3{-h.x, -h.y, h.z};
  // With size {4, 1, 8} and rise 1.5 the top lies at 0.5 on the -z side and 2 on the +z side. A
  // negative rise slopes the other way, and must stay above -size.y or the +z side turns inside
  // out.
  Vector3 t0{-h.x, h.y, -h.z}, t1{h.x, h.y, -h.z}, t2{h.x, h.y + rise, h.z}, t3{-h.x, h.y + rise, h.z};
  Mesh& m = *mesh;
  AddQuad(m, b0, b1, b2, b3);  // bottom, facing down
  AddQuad(m, t0, t3, t2, t1);  // top, facing up (and along the slope)
  AddQuad(m, b0, t0, t1, b1);  // -z
  AddQuad(m, b2, t2, t3, b3);  // +z
  AddQuad(m, b1, t1, t2, b2);  // +x
  AddQuad(m, b3, t3, t0, b0);  // -x
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  float h = height / 2;
  return Lathe({{radius, -h}, {radius, h}}, segments, true, "Cylinder");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
  rings = std::max(rings, 2);
  std::vector<Vector2> profile;
  for (int r = 0; r <= rings; ++r) {
    float a = -kPi / 2 + kPi * r / rings;
    profile.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  // The cosine of a rounded half pi is not exactly 0. With the radius set to 0, all points of a
  // pole row coincide and Lathe drops the empty triangles.
  profile.front().x = profile.back().x = 0;
  return Lathe(profile, segments, false, "Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings) {
  rings = std::max(rings, 2);
  // Half the length between the caps: radius 0.5 and height 2 give 0.5, so the ends reach -1 and
  // 1. A height below 2 * radius gives 0, and the result is a sphere.
  float straight = std::max(height - 2 * radius, 0.0f) / 2;
  std::vector<Vector2> profile;
  int half = (rings + 1) / 2;
  for (int r = 0; r <= half; ++r) {  // bottom cap
    float a = -kPi / 2 + (kPi / 2) * r / half;
    profile.push_back({radius * std::cos(a), -straight + radius * std::sin(a)});
  }
  // The equator appears twice, at -straight and +straight. The strip between them is the straight
  // wall, which Lathe drops when straight is 0.
  for (int r = 0; r <= half; ++r) {  // top cap
    float a = (kPi / 2) * r / half;
    profile.push_back({radius * std::cos(a), straight + radius * std::sin(a)});
  }
  profile.front().x = profile.back().x = 0;
  return Lathe(profile, segments, false, "Capsule");
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
  float h = height / 2;
  return Lathe({{radius, -h}, {0, h}}, segments, true, "Cone");
}

std::shared_ptr<Mesh> Mesh::Flag(float poleHeight, float clothWidth, float clothHeight,
                                 float poleRadius) {
  auto pole = Cylinder(poleRadius, poleHeight, 8);
  // Cylinder is centred on the origin; this puts the pole's foot at y = 0. It runs before the
  // cloth is added, whose heights are already measured from the foot.
  for (Vector3& v : pole->vertices) v.y += poleHeight / 2;
  Mesh& m = *pole;
  m.name = "Flag";
  Vector3 top{0, poleHeight, 0}, bottom{0, poleHeight - clothHeight, 0},
      tip{clothWidth, poleHeight - clothHeight / 2, 0};
  AddTriangle(m, bottom, tip, top);  // facing +z
  // The same corners in reverse, with vertices of their own, since one vertex cannot hold both
  // normals.
  AddTriangle(m, bottom, top, tip);  // facing -z
  return pole;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Plane";
  float x = width / 2, z = depth / 2;
  AddQuad(*mesh, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z});
  return mesh;
}

}  // namespace Platform
