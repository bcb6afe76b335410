// MapGenerator: builds the course of a race: a chain of chunks laid end to start, one hole per
// chunk (a special one on the last), obstacles on the middle chunks from level 1 on, a big reward
// on the last hole in chest and world-cup races, and the biome's water, sky and ground.
//
//   generator->Init();                                            // once per run
//   auto chunks = generator->InitChunks(level, mode, revived);    // every race
//   Platform::Vector3 tee = generator->TeePosition(0, racer);     // where racers start
//   generator->CleanMap();                                        // after a race not revived
//
// Randomness comes from the engine's seeded source (chunk count, hole points, obstacle choice)
// and from shufflers seeded from it, so a seeded run builds the same courses.
//
// The chunks are scene objects owned by the scene; the generator holds them by handle, so the
// course answers as empty once they are destroyed.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/tools/Shuffler.h"
#include "game/course/ChunkBehaviour.h"
#include "game/course/HoleBehaviour.h"
#include "game/course/MeshSwapper.h"
#include "game/flow/GameMode.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"

namespace Parvenza::Map {

class MapGenerator : public Platform::Component {
 public:
  // Biome entries of _waterMats and _skyboxes.
  static constexpr int kChestBiome = 0;
  static constexpr int kRegularBiome = 1;
  // SetWorldCupBiome's materials: water, sky, then the two ground materials.
  static constexpr int kWorldCupMaterialCount = 4;
  // A chunk-count range beyond this is cut to it (with an error): a course is a few chunks.
  static constexpr int kMaxChunkCount = 50;

  MapGenerator() = default;
  MapGenerator(const MapGenerator& other) = default;

  // Editor data (templates live outside the scene; the water plane and scenery in it).
  std::vector<Platform::Handle<ChunkBehaviour>> _chunkTemplates;
  Platform::Handle<HoleBehaviour> _holeTemplate;      // every chunk but the last
  Platform::Handle<HoleBehaviour> _lastHoleTemplate;  // the last chunk
  // In the order in which levels 1, 2, ... introduce them.
  std::vector<Platform::Handle<Platform::SceneObject>> _obstacleTemplates;
  // Chunks per course: both truncated to integers, both ends included.
  Platform::Vector2 _chunkCountRange{3, 5};
  Platform::Handle<Platform::Renderer> _waterPlane;
  std::vector<Platform::Handle<MeshSwapper>> _meshSwappers;
  std::vector<Platform::MaterialPtr> _waterMats;         // kChestBiome, kRegularBiome
  std::vector<Platform::MaterialPtr> _skyboxes;          // kChestBiome, kRegularBiome
  std::vector<Platform::MaterialPtr> _groundsMaterials;  // turf, edges: given to every chunk
  Platform::Handle<Platform::SceneObject> _bigChestTemplate;
  Platform::Handle<Platform::SceneObject> _bigTropheeTemplate;

  // Once per run: the obstacle shuffler, whose cycles go on from course to course.
  void Init();

  // The course of a race, first chunk first. Revived: the current course untouched (a new one
  // when none is left). Otherwise a new course from the generator's position, or from the end of
  // a course not cleaned. Empty, with an error, when no chunk template is usable.
  std::vector<ChunkBehaviour*> InitChunks(int level, GameMode mode, bool revived);

  // The big reward of the mode at the last hole: the chest, the trophy, nothing in REGULAR. It
  // replaces the reward placed before on the same course, so a revived race shows one.
  void SetBigReward(GameMode mode);

  // The world cup's colours: m[0] the water, m[1] the sky, m[2] and m[3] every chunk's ground
  // and every scenery piece. Fewer than four materials are refused with an error.
  void SetWorldCupBiome(std::span<const Platform::MaterialPtr> m);

  // Destroys the course (chunks with their holes, obstacles and reward); the next course starts
  // again at the generator's position.
  void CleanMap();

  // --- The course, for the race ------------------------------------------------------------
  int ChunkCount() const;
  // Chunk i of the current course, nullptr out of range or once destroyed.
  ChunkBehaviour* GetChunk(int index) const;
  std::vector<ChunkBehaviour*> Chunks() const;
  // Tee of a racer on chunk i (racers are numbered by their place in the race).
  Platform::Vector3 TeePosition(int chunk, int racer) const;
  // The hole of chunk i.
  Platform::Vector3 HolePosition(int chunk) const;
  // The finish: the last chunk's hole. The generator's position for an empty course.
  Platform::Vector3 FinishPosition() const;
  // The reward placed by SetBigReward, nullptr when none.
  Platform::SceneObject* BigReward() const { return _bigReward.Get(); }

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  using TemplateShuffler = Selvik::Tools::Extensions::Shuffler<Platform::Handle<Platform::SceneObject>>;

  void SetBiomeColor(GameMode mode);
  void SetObstacles(int level, std::span<ChunkBehaviour* const> chunks);
  std::vector<Platform::Handle<Platform::SceneObject>> ChooseObstacles(int level);
  std::vector<ChunkBehaviour*> UsableChunkTemplates() const;
  int DrawChunkCount() const;
  Platform::Vector3 NextChunkPosition() const;

  std::vector<Platform::Handle<ChunkBehaviour>> _chunks;
  Platform::Handle<Platform::SceneObject> _lastEoc;
  Platform::Handle<Platform::SceneObject> _bigReward;
  std::optional<TemplateShuffler> _obstacleShuffler;
};

}  // namespace Parvenza::Map
