// ChunkBehaviour: one chunk of a course: its ground, its candidate hole points, one tee per
// racer and the anchor where the next chunk starts. The chunk chooses its hole point once (the
// first time SetHole, ShooterTarget or SetTarget needs it) and keeps it while it lives.
//
//   ChunkBehaviour* chunk = Platform::Instantiate(*chunkTemplate);
//   chunk->SetHole(Platform::Instantiate(*holeTemplate));
//   Platform::Vector3 tee = chunk->TeePosition(racer), hole = chunk->HolePosition();
//
// Node references (hole points, tees, end anchor, ground renderers) point into the chunk's own
// tree: a clone's references are remapped to the clone.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Rendering.h"

namespace Parvenza::Map {

class HoleBehaviour;

class ChunkBehaviour : public Platform::Component {
 public:
  // A ground part's renderer and the biome ground material it shows: 0 the turf, 1 the edges
  // (meshes have one material slot, so a chunk whose ground is made of several parts lists
  // each of them instead of one main renderer).
  struct GroundRenderer {
    Platform::Handle<Platform::Renderer> renderer;
    int materialSlot = 0;
  };

  ChunkBehaviour() = default;
  ChunkBehaviour(const ChunkBehaviour& other) = default;

  // Editor data.
  std::vector<GroundRenderer> _groundRenderers;
  std::vector<Platform::Handle<Platform::SceneObject>> holeSpawn;     // candidate hole points
  std::vector<Platform::Handle<Platform::SceneObject>> shooterSpawn;  // one tee per racer
  Platform::Handle<Platform::SceneObject> endOfChunk;                 // where the next chunk starts

  // The chosen hole point (chosen now when not yet); nullptr for a chunk without hole points.
  Platform::SceneObject* ShooterTarget();
  // Chooses the hole point by a uniform draw among holeSpawn, once: a chunk keeps its hole point
  // (the hole stands there), so a second call changes nothing.
  void SetTarget();
  bool TargetSet() const { return _targetSet; }

  // Takes the hole: chooses the hole point when not yet chosen and attaches the hole there at
  // local position zero. A chunk without hole points keeps the hole at its own origin.
  void SetHole(HoleBehaviour* hole);
  HoleBehaviour* CurrentHole() const { return _currentHole.Get(); }
  // Attaches an obstacle or a reward below the current hole at local position zero (at the
  // hole point when there is no hole yet).
  void SetObstacle(Platform::SceneObject* obstacle);
  // Plays the current hole's holed effect.
  void Hit();
  // Each ground renderer shows materials[its slot] (the last one for a slot past the end).
  void SetMat(std::span<const Platform::MaterialPtr> materials);

  // Course queries for the race. Tee of racer i: shooterSpawn[i]; a chunk with fewer tees than
  // racers wraps around (and says so once), so no racer is left without a place.
  int ShooterSpawnCount() const { return static_cast<int>(shooterSpawn.size()); }
  Platform::Vector3 TeePosition(int racer) const;
  // The chosen hole point's world position (chosen now when not yet); the chunk's origin for a
  // chunk without hole points.
  Platform::Vector3 HolePosition();
  // Where the next chunk starts (the chunk's origin when the anchor is missing).
  Platform::Vector3 EndPosition() const;
  // Whether the chunk has what a course needs: a hole point, a tee and an end anchor. Explains
  // what is missing in `problem` otherwise.
  bool IsUsable(std::string* problem = nullptr) const;

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  bool _targetSet = false;
  Platform::Handle<Platform::SceneObject> _shooterTarget;
  Platform::Handle<HoleBehaviour> _currentHole;
  mutable bool _warnedFewTees = false;
};

}  // namespace Parvenza::Map
