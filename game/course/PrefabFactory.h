// PrefabFactory: builds scene objects from their JSON description, as a designer's prefabs are
// made of parts in the editor: each part has a mesh made by the mesh builders, a pose, a
// material, optionally a collider with its surface, a tag, a motion, a particle effect and
// child parts. The course's chunks, holes, obstacles, rewards and scenery are all made here.
//
//   PrefabFactory factory(PrefabFactory::ReadLibrary(Platform::Resources::LoadJson("Course/Materials")));
//   Platform::SceneObject* wall = factory.BuildTemplate(description, "Obstacle \"Wall\"");
//   Platform::Instantiate(*wall);   // a copy in the scene
//
// A part, every key optional (units: metres, degrees, seconds):
//   {"name": "Ramp", "mesh": "slopedBox", "size": [6, 0.5, 8], "rise": 1.2,
//    "position": [0, -0.25, 4], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//    "material": "turf" | "color": "#6BC24A",
//    "collider": "box" | "sphere" | "mesh" | "none", "trigger": false, "surface": "turf",
//    "tag": "Ground", "layer": 0, "active": true,
//    "motion": {"spin": 90, "axis": [0, 1, 0], "slide": [1.5, 0, 0], "period": 3, "phase": 0},
//    "particles": {"count": 24, "lifetime": 0.8, "speed": 3, "size": 0.08, "color": "#FFD54A",
//                  "gravity": 0.6, "angle": 35},
//    "children": [ ...parts... ]}
// Meshes: box and slopedBox (size, rise), cylinder and cone (radius, height, segments), sphere
// (radius, segments, rings), capsule (radius, height), flag (poleHeight, clothWidth,
// clothHeight, poleRadius), plane (size [width, depth]), none. A collider follows its mesh: a
// box the mesh's bounds, a sphere its radius, a mesh its triangles; without a mesh a box or
// sphere collider takes "size" or "radius" (trigger volumes). A part with a motion becomes a
// kinematic body, so its colliders (and its children's) push the balls they sweep.
//
// Bad data never stops a build: an unknown kind or name, a size that is not positive, a value of
// the wrong type is logged as an error naming the part and what it belongs to, and the part goes
// on without that piece (no mesh, the default material, no collider).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"

namespace Parvenza::Map {

class PrefabFactory {
 public:
  // Named materials and surfaces the parts refer to.
  struct Library {
    std::map<std::string, Platform::MaterialPtr, std::less<>> materials;
    std::map<std::string, Platform::PhysicsMaterial, std::less<>> surfaces;
  };
  // What a part takes when its description says nothing (per kind of prefab: ground parts are
  // tagged "Ground" with the turf surface, obstacle parts "Obstacles", and so on).
  struct Defaults {
    std::string tag = Platform::SceneObject::kUntagged;
    std::string collider = "none";
    std::string surface;  // "" : the engine's default surface
  };
  // Called for each part built, with its description, so the caller can read keys of its own
  // (a chunk's "groundSlot", a scenery piece's "swap").
  using PartHook = std::function<void(const Platform::JsonNode& part, Platform::SceneObject& built)>;

  explicit PrefabFactory(Library library = {});

  // {"materials": {"turf": {"shader": "Lit", "color": "#6BC24A", "floats": {"_Glossiness": 0.1},
  //                "renderQueue": 2000}},
  //  "surfaces": {"turf": {"friction": 0.6, "bounciness": 0.25, "rollingFriction": 0.2}}}
  static Library ReadLibrary(const Platform::JsonNode& json);
  const Library& GetLibrary() const { return _library; }
  // The named material, nullptr (with an error naming `context`) when unknown.
  Platform::MaterialPtr FindMaterial(std::string_view name, std::string_view context) const;

  // A template root named `name` (outside the scene) with the parts below it.
  Platform::SceneObject* BuildTemplate(std::string name, const Platform::JsonNode& parts,
                                       const Defaults& defaults, std::string_view context,
                                       const PartHook& hook = {}) const;
  // One part (and its children) under parent; `context` names what it belongs to in errors.
  Platform::SceneObject* BuildPart(const Platform::JsonNode& part, Platform::SceneObject* parent,
                                   const Defaults& defaults, std::string_view context,
                                   const PartHook& hook = {}) const;

  // Value readers shared with the course content (errors name `context`): a vector of three
  // numbers, a colour "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in [0, 1].
  static Platform::Vector3 ReadVector3(const Platform::JsonNode& node, Platform::Vector3 fallback,
                                       std::string_view context);
  static Platform::Color ReadColor(const Platform::JsonNode& node, Platform::Color fallback,
                                   std::string_view context);

 private:
  void AddMesh(const Platform::JsonNode& part, Platform::SceneObject& object, const Defaults& defaults,
               const std::string& context) const;
  void AddParticles(const Platform::JsonNode& description, Platform::SceneObject& object,
                    const std::string& context) const;
  static void AddMotion(const Platform::JsonNode& description, Platform::SceneObject& object,
                        const std::string& context);

  Library _library;
};

}  // namespace Parvenza::Map
