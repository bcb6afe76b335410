// Mesh: triangles of a 3D shape (positions, normals, texture coordinates, indices), and the
// builders of the shapes the game's scenery is made of.
//
//   auto ramp = Platform::Mesh::SlopedBox({4, 1, 8}, 1.5f);  // top rises 1.5 towards +z
//   filter->SetSharedMesh(ramp);
//   collider->SetSharedMesh(ramp);
//
// Triangles wind counter-clockwise seen from outside; normals point outwards. Units: metres.
// A mesh is plain data; share one between renderers and colliders with std::shared_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Platform {

// An axis-aligned box by its centre and half size.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2; }
  bool Contains(Vector3 p) const;
};

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // one per vertex, or empty
  std::vector<Vector2> uv;       // one per vertex, or empty
  std::vector<std::uint32_t> triangles;  // three indices per triangle

  std::size_t TriangleCount() const { return triangles.size() / 3; }
  Bounds GetBounds() const;
  // Normals from the triangles (area-weighted average of the faces around each vertex).
  void RecalculateNormals();
  // Whether every index is inside vertices, the index count a multiple of 3 and the normals
  // (when any) one per vertex.
  bool IsValid() const;

  // Builders. Sizes are full extents, centred on the origin unless said otherwise; `segments`
  // is the number of sides around the y axis (at least 3), `rings` the bands from pole to pole.
  static std::shared_ptr<Mesh> Box(Vector3 size);
  // A box whose top face rises by `rise` from its -z edge to its +z edge (a ramp when the
  // bottom is flat): the bottom is at -size.y / 2, the top at +size.y / 2 on the -z side and
  // size.y / 2 + rise on the +z side.
  static std::shared_ptr<Mesh> SlopedBox(Vector3 size, float rise);
  static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);
  static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 8);
  // height is the whole length, caps included (at least 2 · radius).
  static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16, int rings = 8);
  // Base on y = -height / 2, tip on y = +height / 2.
  static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 16);
  // A golf flag: a pole of `poleHeight` from the origin up and a triangular cloth of
  // clothWidth x clothHeight at its top, pointing towards +x, seen from both sides.
  static std::shared_ptr<Mesh> Flag(float poleHeight, float clothWidth, float clothHeight,
                                    float poleRadius = 0.02f);
  // A flat square of `size` on the xz plane, facing up (water, ground).
  static std::shared_ptr<Mesh> Plane(float width, float depth);
};

}  // namespace Platform
