// CourseContent: the course's prefabs and biomes as the resources describe them (folder
// resources/Course), built once into templates, and the generator of the game scene wired to
// them as the editor would.
//
//   CourseContent content = CourseContent::Load();           // reads resources/Course/*.json
//   MapGenerator* generator = content.CreateMapGenerator();   // in the scene, every reference set
//   generator->Init();
//
// Files (each documents its keys and units):
//   Materials.json     named materials (ground, water, sky, obstacles) and collider surfaces
//   Chunks.json        chunk templates: ground parts, decor, hole points, tees, end anchor
//   Holes.json         the hole of every chunk and the special hole of the last one
//   Obstacles.json     obstacles, in the order in which levels introduce them
//   Rewards.json       the big chest and the big trophy
//   Biomes.json        water and sky per biome, ground materials, the water plane, the scenery
//   MapGenerator.json  chunks per course, and the reference shot the distances are made for
// A file or entry that is missing or wrong is logged and left out; the game goes on with what
// is left (a generator without chunk templates builds empty courses and says so).
//
// Templates stay outside the scene for the whole run and are shared by every course.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/course/ChunkBehaviour.h"
#include "game/course/HoleBehaviour.h"
#include "game/course/MapGenerator.h"
#include "game/course/PrefabFactory.h"
#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"

namespace Parvenza::Map {

class CourseContent {
 public:
  // The shot the chunk distances are chosen for: the launch of a ball (velocity change
  // (d · r + up · r · maxHeight) · power towards the hole for a swing power r in [0, 1]) and the
  // ball it launches. The ball's own settings should keep to it, or the holes move out of reach.
  struct ReferenceShot {
    float maxHeight = 0.8f;   // vertical share of the launch, relative to the horizontal
    float power = 14.0f;      // m/s at full power
    float ballRadius = 0.1f;  // m
    float ballMass = 0.045f;  // kg
    float ballDrag = 0.1f;    // per second
    Platform::PhysicsMaterial ballSurface{0.6f, 0.3f, 0.05f};
  };

  static constexpr const char* kFolder = "Course";

  // Reads and builds everything under resources/<folder>.
  static CourseContent Load(std::string_view folder = kFolder);

  // The scene's generator: an object "MapGenerator" (under parent, or a root) at `position`,
  // with the water plane and the scenery as scene objects, and every template and material set.
  MapGenerator* CreateMapGenerator(Platform::SceneObject* parent = nullptr) const;

  // Builds one chunk template from its description (public for tools and tests).
  Platform::Handle<ChunkBehaviour> BuildChunk(const Platform::JsonNode& description) const;

  PrefabFactory factory;
  std::vector<Platform::Handle<ChunkBehaviour>> chunkTemplates;
  Platform::Handle<HoleBehaviour> holeTemplate;
  Platform::Handle<HoleBehaviour> lastHoleTemplate;
  std::vector<Platform::Handle<Platform::SceneObject>> obstacleTemplates;
  Platform::Handle<Platform::SceneObject> bigChestTemplate;
  Platform::Handle<Platform::SceneObject> bigTrophyTemplate;
  std::vector<Platform::MaterialPtr> waterMats;        // chest, regular
  std::vector<Platform::MaterialPtr> skyboxes;         // chest, regular
  std::vector<Platform::MaterialPtr> groundMaterials;  // turf, edges
  Platform::JsonNode waterPlane;                       // part description
  Platform::JsonNode scenery;                          // list of part descriptions
  Platform::Vector2 chunkCountRange{3, 5};
  Platform::Vector3 position;
  ReferenceShot referenceShot;

 private:
  Platform::Handle<HoleBehaviour> BuildHole(const Platform::JsonNode& description,
                                            std::string_view what) const;
  Platform::Handle<Platform::SceneObject> BuildPlain(const Platform::JsonNode& description,
                                                     std::string_view what,
                                                     const PrefabFactory::Defaults& defaults) const;
};

}  // namespace Parvenza::Map
