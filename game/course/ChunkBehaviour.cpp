/*
 * Places a hole, its obstacle and the racers on one piece of course, and answers where the tees,
 * the hole and the next piece are. The drawn hole point is the shared state: whichever call needs
 * it first makes the draw, and later calls reuse it. A hole should be set before its obstacle,
 * which hangs below the current hole.
 */
#include "game/course/ChunkBehaviour.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/course/HoleBehaviour.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Map {

PLATFORM_REGISTER_COMPONENT(ChunkBehaviour, "Parvenza.Map.ChunkBehaviour");

Platform::SceneObject* ChunkBehaviour::ShooterTarget() {
  if (!_targetSet) SetTarget();
  return _shooterTarget.Get();
}

void ChunkBehaviour::SetTarget() {
  if (_targetSet) return;
  // The flag is set before the empty check, so a chunk without points logs its error once and
  // later calls return null quietly.
  _targetSet = true;
  if (holeSpawn.empty()) {
    Platform::Log::Error(
        fmt::format("[MapGenerator] Chunk \"{}\" has no hole point: give its template at least one.",
                    Owner() ? Owner()->Name() : std::string()));
    return;
  }
  _shooterTarget =
      holeSpawn[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(holeSpawn.size())))];
}

void ChunkBehaviour::SetHole(HoleBehaviour* hole) {
  // A null hole clears the current one and returns before a point is drawn.
  _currentHole = hole;
  if (!hole) return;
  Platform::SceneObject* point = ShooterTarget();
  Platform::SceneObject* parent = point ? point : Owner();
  hole->Owner()->SetParent(parent, false);
  hole->Transform().SetLocalPosition(Platform::Vector3::Zero());
}

void ChunkBehaviour::SetObstacle(Platform::SceneObject* obstacle) {
  if (!obstacle) return;
  // With neither hole nor hole point, the obstacle falls back to the chunk itself.
  Platform::SceneObject* parent = _currentHole ? _currentHole->Owner() : ShooterTarget();
  obstacle->SetParent(parent ? parent : Owner(), false);
  obstacle->Transform().SetLocalPosition(Platform::Vector3::Zero());
}

void ChunkBehaviour::Hit() {
  if (_currentHole) _currentHole->Hit();
}

void ChunkBehaviour::SetMat(std::span<const Platform::MaterialPtr> materials) {
  if (materials.empty()) return;
  for (const GroundRenderer& ground : _groundRenderers) {
    if (!ground.renderer) continue;
    // Clamps the slot to the list: with 2 materials, slot 5 uses index 1 and slot -1 uses index 0.
    // The early return on an empty list keeps size() - 1 from wrapping around.
    const std::size_t slot = std::min<std::size_t>(std::max(ground.materialSlot, 0), materials.size() - 1);
    ground.renderer->SetSharedMaterials({materials[slot]});
  }
}

Platform::Vector3 ChunkBehaviour::TeePosition(int racer) const {
  if (shooterSpawn.empty() || racer < 0) return Transform().Position();
  if (racer >= ShooterSpawnCount() && !_warnedFewTees) {
    _warnedFewTees = true;
    Platform::Log::Warning(
        fmt::format("[MapGenerator] Chunk \"{}\" has {} tees for racer {}: racers share tees.",
                    Owner()->Name(), shooterSpawn.size(), racer));
  }
  // With 3 tees, racer 4 shares tee 1 (4 % 3).
  const auto& tee = shooterSpawn[static_cast<std::size_t>(racer) % shooterSpawn.size()];
  return tee ? tee->Transform().Position() : Transform().Position();
}

Platform::Vector3 ChunkBehaviour::HolePosition() {
  Platform::SceneObject* point = ShooterTarget();
  return point ? point->Transform().Position() : Transform().Position();
}

Platform::Vector3 ChunkBehaviour::EndPosition() const {
  return endOfChunk ? endOfChunk->Transform().Position() : Transform().Position();
}

// Looks for a live handle in each list, so a list holding just null handles counts as missing. The
// first problem found is the one reported.
bool ChunkBehaviour::IsUsable(std::string* problem) const {
  auto missing = [&](const char* what) {
    if (problem) *problem = what;
    return false;
  };
  if (std::none_of(holeSpawn.begin(), holeSpawn.end(), [](const auto& p) { return bool(p); }))
    return missing("no hole point");
  if (std::none_of(shooterSpawn.begin(), shooterSpawn.end(), [](const auto& p) { return bool(p); }))
    return missing("no tee");
  if (!endOfChunk) return missing("no end-of-chunk anchor");
  return true;
}

// The drawn point and current hole are remapped too, since a clone copies the flag that says the
// draw is done and will not draw again.
void ChunkBehaviour::RemapReferences(const Platform::CloneMap& map) {
  for (GroundRenderer& ground : _groundRenderers) map.Remap(ground.renderer);
  for (auto& point : holeSpawn) map.Remap(point);
  for (auto& tee : shooterSpawn) map.Remap(tee);
  map.Remap(endOfChunk);
  map.Remap(_shooterTarget);
  map.Remap(_currentHole);
}

}  // namespace Parvenza::Map
