/*
 * Turns the course's JSON files into reusable templates, material lists and settings, then wires
 * them into a generator in the scene. Loading starts with the materials, because every later build
 * looks its materials up in the factory they fill. Chunks, holes, obstacles and rewards become
 * templates at once, while the water plane and scenery are kept as descriptions and built when the
 * generator is created. Bad entries are logged and skipped or replaced, so loading runs to its end
 * and the handles of missing pieces stay null.
 */
#include "game/course/CourseContent.h"

#include <fmt/format.h>

#include <cmath>

#include "game/course/MeshSwapper.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace Parvenza::Map {

using Platform::Handle;
using Platform::JsonNode;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

void Complain(std::string_view what) { Platform::Log::Error(fmt::format("[Course] {}", what)); }

// The node is returned even when it is not an object. Callers go on to read keys from it and
// handle what is absent, so one bad file does not stop the load.
JsonNode LoadFile(std::string_view folder, std::string_view name) {
  const std::string path = fmt::format("{}/{}", folder, name);
  JsonNode json = Platform::Resources::LoadJson(path);
  if (!json.IsObject())
    Complain(
        fmt::format("Resource \"{}.json\" is missing or not a JSON object: its content is left out.", path));
  return json;
}

// The list under a key: an empty one when the key is missing, and when it holds something else
// (with an error).
JsonNode ListOf(const JsonNode& owner, std::string_view key, std::string_view context) {
  // A missing key is quiet because lists such as decor are optional; a value of the wrong type is
  // reported.
  JsonNode list = owner[key];
  if (list.IsArray()) return list;
  if (!list.IsAbsent())
    Complain(
        fmt::format("{}: \"{}\" should be a list, not {}: it is left out.", context, key, list.ToString()));
  return JsonNode::Array();
}

// A name that is not text counts as missing, so the fallback also serves in log messages.
std::string NameOf(const JsonNode& description, std::string_view fallback) {
  return description["name"].IsString() ? description["name"].Value() : std::string(fallback);
}

// The positions of a list of [x, y, z] (entries that are not vectors are logged and left out).
std::vector<Vector3> ReadPoints(const JsonNode& list, std::string_view context) {
  std::vector<Vector3> points;
  for (JsonNode entry : list.Children()) {
    const Vector3 missing{NAN, NAN, NAN};
    // NaN is the fallback that marks an unreadable entry. It fills all three parts, so testing x
    // is enough, and a real point at the origin is still accepted.
    const Vector3 point = PrefabFactory::ReadVector3(entry, missing, context);
    if (std::isnan(point.x)) continue;
    points.push_back(point);
  }
  return points;
}

// An unknown name gets a blank material instead of being skipped, because these lists are read by
// index. If the second of three names is unknown, the third must still be found at index 2.
std::vector<Platform::MaterialPtr> ReadMaterialList(const PrefabFactory& factory, const JsonNode& names,
                                                    std::string_view context) {
  std::vector<Platform::MaterialPtr> materials;
  for (JsonNode name : names.Children()) {
    Platform::MaterialPtr material = factory.FindMaterial(name.Value(), context);
    materials.push_back(material ? material : std::make_shared<Platform::Material>());
  }
  return materials;
}

}  // namespace

CourseContent CourseContent::Load(std::string_view folder) {
  CourseContent content;
  // Must come first: the builds below find their materials through this factory.
  content.factory = PrefabFactory(PrefabFactory::ReadLibrary(LoadFile(folder, "Materials")));

  const JsonNode generator = LoadFile(folder, "MapGenerator");
  JsonNode range = generator["chunkCountRange"];
  // The pair is taken whole or not at all, so a file's minimum is not mixed with the default
  // maximum.
  if (range.IsArray() && range.Count() == 2 && range[0].IsNumber() && range[1].IsNumber()) {
    content.chunkCountRange = {range[0].AsFloat(), range[1].AsFloat()};
  } else if (!range.IsAbsent()) {
    Complain(fmt::format("MapGenerator: chunkCountRange {} is not [minimum, maximum]: ({}, {}) is used.",
                         range.ToString(), content.chunkCountRange.x, content.chunkCountRange.y));
  }
  content.position =
      PrefabFactory::ReadVector3(generator["position"], Vector3::Zero(), "MapGenerator position");
  JsonNode shot = generator["referenceShot"];
  ReferenceShot& reference = content.referenceShot;
  // Overwrites a field when its key holds a number; otherwise the default from ReferenceShot
  // stays, without an error.
  auto number = [&](std::string_view key, float& field) {
    if (shot[key].IsNumber()) field = shot[key].AsFloat();
  };
  number("maxHeight", reference.maxHeight);
  number("power", reference.power);
  number("ballRadius", reference.ballRadius);
  number("ballMass", reference.ballMass);
  number("ballDrag", reference.ballDrag);
  number("ballFriction", reference.ballSurface.friction);
  number("ballBounciness", reference.ballSurface.bounciness);
  number("ballRollingFriction", reference.ballSurface.rollingFriction);

  // Rejected chunks are left out of the list, so a template's index can differ from its place in
  // the file.
  for (JsonNode description : ListOf(LoadFile(folder, "Chunks"), "chunks", "Chunks").Children()) {
    Handle<ChunkBehaviour> chunk = content.BuildChunk(description);
    if (chunk) content.chunkTemplates.push_back(chunk);
  }

  const JsonNode holes = LoadFile(folder, "Holes");
  // A missing description logs an error and leaves a null handle; the two holes are built
  // independently, so one can be absent without the other.
  content.holeTemplate = content.BuildHole(holes["hole"], "Hole");
  content.lastHoleTemplate = content.BuildHole(holes["lastHole"], "Last hole");

  // Obstacles are appended in file order, which is the order in which levels introduce them;
  // reordering the file or this loop changes that progression.
  const PrefabFactory::Defaults obstacle{"Obstacles", "auto", "obstacle"};
  for (JsonNode description : ListOf(LoadFile(folder, "Obstacles"), "obstacles", "Obstacles").Children()) {
    Handle<SceneObject> built = content.BuildPlain(description, "Obstacle", obstacle);
    if (built) content.obstacleTemplates.push_back(built);
  }

  const JsonNode rewards = LoadFile(folder, "Rewards");
  const PrefabFactory::Defaults decor;
  content.bigChestTemplate = content.BuildPlain(rewards["bigChest"], "Big chest", decor);
  content.bigTrophyTemplate = content.BuildPlain(rewards["bigTrophy"], "Big trophy", decor);

  const JsonNode biomes = LoadFile(folder, "Biomes");
  content.waterMats = ReadMaterialList(content.factory, ListOf(biomes, "water", "Biomes"), "Biomes water");
  content.skyboxes = ReadMaterialList(content.factory, ListOf(biomes, "sky", "Biomes"), "Biomes sky");
  content.groundMaterials =
      ReadMaterialList(content.factory, ListOf(biomes, "ground", "Biomes"), "Biomes ground");
  // Kept as raw descriptions, since these become scene objects of each generator rather than
  // shared templates.
  content.waterPlane = biomes["waterPlane"];
  content.scenery = ListOf(biomes, "scenery", "Biomes");
  return content;
}

// Checks the required positions before creating any object, so a refused chunk leaves no
// half-built template behind. The positions become empty child objects, which lets a clone's
// references be remapped to its own copies.
Handle<ChunkBehaviour> CourseContent::BuildChunk(const JsonNode& description) const {
  const std::string name = NameOf(description, "Chunk");
  const std::string context = fmt::format("Chunk \"{}\"", name);
  const std::vector<Vector3> holePoints =
      ReadPoints(ListOf(description, "holePoints", context), context + " hole point");
  const std::vector<Vector3> tees = ReadPoints(ListOf(description, "tees", context), context + " tee");
  const Vector3 none{NAN, NAN, NAN};
  // NaN stands for a missing end, so an end at the origin remains a valid value.
  const Vector3 end = PrefabFactory::ReadVector3(description["end"], none, context + " end");
  // A chunk without these cannot take part in a course (the race needs a hole, a tee per racer
  // and the next chunk's start).
  if (holePoints.empty() || tees.empty() || std::isnan(end.x)) {
    Complain(fmt::format("{} needs \"holePoints\", \"tees\" and \"end\": it is left out.", context));
    return nullptr;
  }

  SceneObject* root = SceneObject::CreateTemplate(name);
  auto* chunk = root->AddComponent<ChunkBehaviour>();
  SceneObject* ground = SceneObject::Create("Ground", root);
  const PrefabFactory::Defaults groundDefaults{"Ground", "auto", "turf"};
  // Passed to BuildPart to record ground renderers in the chunk as the parts are built. A part
  // without a mesh renderer is not recorded, so biome materials do not reach it.
  auto registerGround = [chunk, &context](const JsonNode& part, SceneObject& built) {
    auto* renderer = built.GetComponent<Platform::MeshRenderer>();
    if (!renderer) return;
    // No slot means 0, the turf; a part with groundSlot 1 takes the edge material.
    const int slot = part["groundSlot"].IsNumber() ? part["groundSlot"].AsInt() : 0;
    if (slot < 0) return;  // keeps its own material whatever the biome
    chunk->_groundRenderers.push_back({renderer, slot});
  };
  for (JsonNode part : ListOf(description, "ground", context).Children())
    factory.BuildPart(part, ground, groundDefaults, context, registerGround);
  SceneObject* decor = SceneObject::Create("Decor", root);
  for (JsonNode part : ListOf(description, "decor", context).Children())
    factory.BuildPart(part, decor, {}, context);

  // The points hang from the root, beside Ground and Decor, so their positions are relative to the
  // chunk's origin. The list keeps file order.
  for (std::size_t i = 0; i < holePoints.size(); ++i) {
    SceneObject* point = SceneObject::Create(fmt::format("HolePoint{}", i), root);
    point->Transform().SetLocalPosition(holePoints[i]);
    chunk->holeSpawn.push_back(point);
  }
  // Order matters here: the index of a tee is the racer it belongs to.
  for (std::size_t i = 0; i < tees.size(); ++i) {
    SceneObject* tee = SceneObject::Create(fmt::format("Tee{}", i), root);
    tee->Transform().SetLocalPosition(tees[i]);
    chunk->shooterSpawn.push_back(tee);
  }
  SceneObject* anchor = SceneObject::Create("EndOfChunk", root);
  anchor->Transform().SetLocalPosition(end);
  chunk->endOfChunk = anchor;
  return chunk;
}

// Builds the parts first, then adds the hole component and looks through the finished tree for
// what it needs: a particle system for the holed effect and a tagged trigger that detects the
// ball.
Handle<HoleBehaviour> CourseContent::BuildHole(const JsonNode& description, std::string_view what) const {
  if (!description.IsObject()) {
    Complain(fmt::format("{} is not described: courses go without it.", what));
    return nullptr;
  }
  const std::string context = fmt::format("{} \"{}\"", what, NameOf(description, what));
  SceneObject* root =
      factory.BuildTemplate(NameOf(description, std::string(what)), description["parts"], {}, context);
  auto* hole = root->AddComponent<HoleBehaviour>();
  hole->_onHitFx = root->GetComponentInChildren<Platform::ParticleSystem>(true);
  bool holeTrigger = false;
  // One collider that is both a trigger and tagged is enough; a tag on a solid collider does not
  // count. When none is found the template is still returned, so the course keeps its hole after
  // the error.
  for (Platform::Collider* collider : root->GetComponentsInChildren<Platform::Collider>(true))
    holeTrigger =
        holeTrigger || (collider->IsTrigger() && collider->Owner()->CompareTag(HoleBehaviour::kHoleTag));
  if (!holeTrigger)
    Complain(fmt::format("{} has no trigger tagged \"Hole\": no ball can be holed in it.", context));
  return hole;
}

// Serves obstacles and rewards, which need no component of their own. A description that is not an
// object gives a null handle, which the obstacle loop skips and the reward fields keep.
Handle<SceneObject> CourseContent::BuildPlain(const JsonNode& description, std::string_view what,
                                              const PrefabFactory::Defaults& defaults) const {
  if (!description.IsObject()) {
    Complain(fmt::format("{} {} is not a JSON object: it is left out.", what, description.ToString()));
    return nullptr;
  }
  const std::string name = NameOf(description, what);
  return factory.BuildTemplate(name, description["parts"], defaults, fmt::format("{} \"{}\"", what, name));
}

// Copies the template handles and material lists into a new generator, then builds the water plane
// and scenery below it. The content is not changed, so it can wire more than one generator.
// Starting the generator with Init is left to the caller.
MapGenerator* CourseContent::CreateMapGenerator(SceneObject* parent) const {
  SceneObject* object = SceneObject::Create("MapGenerator", parent);
  object->Transform().SetPosition(position);
  auto* generator = object->AddComponent<MapGenerator>();
  generator->_chunkTemplates = chunkTemplates;
  generator->_holeTemplate = holeTemplate;
  generator->_lastHoleTemplate = lastHoleTemplate;
  generator->_obstacleTemplates = obstacleTemplates;
  generator->_chunkCountRange = chunkCountRange;
  generator->_waterMats = waterMats;
  generator->_skyboxes = skyboxes;
  generator->_groundsMaterials = groundMaterials;
  generator->_bigChestTemplate = bigChestTemplate;
  generator->_bigTropheeTemplate = bigTrophyTemplate;

  // The water plane is optional: without a description the generator's water renderer is left
  // unset.
  if (waterPlane.IsObject()) {
    SceneObject* water = factory.BuildPart(waterPlane, object, {}, "Water plane");
    generator->_waterPlane = water->GetComponent<Platform::MeshRenderer>();
  }
  SceneObject* sceneryRoot = SceneObject::Create("Scenery", object);
  // Adds a swapper to scenery that has both a mesh renderer and a numeric "swap"; other parts keep
  // their look in every biome. The current materials are saved as defaults here, while the
  // renderer still shows the ones it was built with.
  auto registerSwapper = [generator](const JsonNode& part, SceneObject& built) {
    auto* renderer = built.GetComponent<Platform::MeshRenderer>();
    if (!renderer || !part["swap"].IsNumber()) return;
    auto* swapper = built.AddComponent<MeshSwapper>();
    swapper->_mainMesh = renderer;
    swapper->_defaultMaterials = renderer->SharedMaterials();
    swapper->_materialSlot = part["swap"].AsInt();
    generator->_meshSwappers.push_back(swapper);
  };
  for (JsonNode part : scenery.Children())
    factory.BuildPart(part, sceneryRoot, {}, "Scenery", registerSwapper);
  return generator;
}

}  // namespace Parvenza::Map
