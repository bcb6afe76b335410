/*
 * Turns JSON descriptions into template objects with meshes, materials, colliders, particles and
 * motion. ReadLibrary first reads the named materials and surfaces, which the factory then keeps;
 * BuildTemplate makes a root and BuildPart fills it, calling itself for nested parts. The Read
 * helpers share one policy: an absent key quietly gives the fallback, a wrong one gives the
 * fallback and a logged error. A faulty description therefore still yields an object, and the
 * context text passed down tells which part the error belongs to.
 */
#include "game/course/PrefabFactory.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/course/ObstacleMotion.h"
#include "platform/Log.h"

namespace Parvenza::Map {

using Platform::JsonNode;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

void Complain(std::string_view context, std::string_view what) {
  Platform::Log::Error(fmt::format("[Course] {}: {}", context, what));
}

// One finite test on the sum is enough: NaN already fails the comparisons, and an infinite
// component makes the sum infinite.
bool Positive(Vector3 v) { return v.x > 0 && v.y > 0 && v.z > 0 && std::isfinite(v.x + v.y + v.z); }

// A number of the description, or the fallback (with an error when the key holds something else).
float ReadFloat(const JsonNode& node, std::string_view key, float fallback, std::string_view context) {
  JsonNode value = node[key];
  if (value.IsAbsent()) return fallback;
  if (!value.IsNumber() || !std::isfinite(value.AsDouble())) {
    Complain(context,
             fmt::format("\"{}\" should be a number, not {}: {} is used", key, value.ToString(), fallback));
    return fallback;
  }
  return value.AsFloat();
}

int ReadInt(const JsonNode& node, std::string_view key, int fallback, std::string_view context) {
  // Goes through ReadFloat, so a fraction is accepted and rounded, halves away from zero: 2.5
  // gives 3. Whole numbers beyond 16777216 may lose their last digits in the float.
  return static_cast<int>(std::lround(ReadFloat(node, key, static_cast<float>(fallback), context)));
}

// A text that is present but empty is returned as it is and does not bring in the fallback.
std::string ReadString(const JsonNode& node, std::string_view key, std::string fallback,
                       std::string_view context) {
  JsonNode value = node[key];
  if (value.IsAbsent()) return fallback;
  if (!value.IsString()) {
    Complain(context,
             fmt::format("\"{}\" should be a text, not {}: \"{}\" is used", key, value.ToString(), fallback));
    return fallback;
  }
  return value.Value();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Missing values keep the defaults of PhysicsMaterial. Values out of range are cut without an
// error: a bounciness of 1.4 becomes 1 and a negative friction 0.
Platform::PhysicsMaterial ReadSurface(const JsonNode& json, std::string_view context) {
  Platform::PhysicsMaterial surface;
  surface.friction = std::max(0.0f, ReadFloat(json, "friction", surface.friction, context));
  surface.bounciness = std::clamp(ReadFloat(json, "bounciness", surface.bounciness, context), 0.0f, 1.0f);
  surface.rollingFriction =
      std::max(0.0f, ReadFloat(json, "rollingFriction", surface.rollingFriction, context));
  return surface;
}

}  // namespace

PrefabFactory::PrefabFactory(Library library) : _library(std::move(library)) {}

// The vector is taken whole or not at all: [1, 2] or one non-number gives the complete fallback,
// never a mix of both.
Vector3 PrefabFactory::ReadVector3(const JsonNode& node, Vector3 fallback, std::string_view context) {
  if (node.IsAbsent()) return fallback;
  bool numbers = node.IsArray() && node.Count() == 3;
  for (int i = 0; numbers && i < 3; ++i) numbers = node[i].IsNumber() && std::isfinite(node[i].AsDouble());
  if (!numbers) {
    Complain(context, fmt::format("{} is not a vector of three numbers: ({}, {}, {}) is used",
                                  node.ToString(), fallback.x, fallback.y, fallback.z));
    return fallback;
  }
  return {node[0].AsFloat(), node[1].AsFloat(), node[2].AsFloat()};
}

// Accepts hex text or an array of channels. Every form that fails, including text of the wrong
// length, falls through to the one error at the end.
Platform::Color PrefabFactory::ReadColor(const JsonNode& node, Platform::Color fallback,
                                         std::string_view context) {
  if (node.IsAbsent()) return fallback;
  if (node.IsString()) {
    const std::string text = node.Value();
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
      // Alpha starts at 1, so the short form without it is opaque.
      float channels[4] = {0, 0, 0, 1};
      bool ok = true;
      // Two digits make one channel: "#FF8000" reads 255, 128 and 0, giving about 1, 0.5 and 0. A
      // bad digit yields a meaningless number here, but ok is then false and the channels are not
      // used.
      for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) ok = false;
        channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
      }
      if (ok) return {channels[0], channels[1], channels[2], channels[3]};
    }
  } else if (node.IsArray() && (node.Count() == 3 || node.Count() == 4)) {
    float channels[4] = {0, 0, 0, 1};
    bool ok = true;
    for (int i = 0; i < node.Count(); ++i) {
      ok = ok && node[i].IsNumber();
      // Array channels run from 0 to 1, not to 255, and are cut to that range without an error:
      // [255, 128, 0] becomes (1, 1, 0).
      channels[i] = std::clamp(node[i].AsFloat(), 0.0f, 1.0f);
    }
    if (ok) return {channels[0], channels[1], channels[2], channels[3]};
  }
  Complain(context,
           fmt::format("{} is not a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]): the default is used",
                       node.ToString()));
  return fallback;
}

PrefabFactory::Library PrefabFactory::ReadLibrary(const JsonNode& json) {
  Library library;
  for (auto [name, description] : json["materials"].Members()) {
    const std::string context = fmt::format("Material \"{}\"", name);
    auto material = std::make_shared<Platform::Material>(
        ReadString(description, "shader", "Lit", context),
        ReadColor(description["color"], Platform::Color::White(), context));
    material->name = name;
    // The fallback is the queue the material was constructed with, so leaving the key out changes
    // nothing.
    material->renderQueue = ReadInt(description, "renderQueue", material->renderQueue, context);
    for (auto [property, value] : description["floats"].Members())
      material->SetFloat(property, ReadFloat(description["floats"], property, 0, context));
    for (auto [property, value] : description["colors"].Members())
      material->SetColor(property, ReadColor(value, Platform::Color::White(), context));
    // Parts that name this material share the one instance, so a later change to it shows on all
    // of them.
    library.materials[name] = std::move(material);
  }
  for (auto [name, description] : json["surfaces"].Members())
    library.surfaces[name] = ReadSurface(description, fmt::format("Surface \"{}\"", name));
  return library;
}

// Returns nullptr for an unknown name after logging it; AddMesh then puts a default material on
// the part.
Platform::MaterialPtr PrefabFactory::FindMaterial(std::string_view name, std::string_view context) const {
  auto found = _library.materials.find(name);
  if (found != _library.materials.end()) return found->second;
  Complain(context, fmt::format("material \"{}\" is not in the library", name));
  return nullptr;
}

// The root is returned even when the list is malformed, so the caller has an object to work with.
// An absent list gives an empty template without an error.
SceneObject* PrefabFactory::BuildTemplate(std::string name, const JsonNode& parts, const Defaults& defaults,
                                          std::string_view context, const PartHook& hook) const {
  SceneObject* root = SceneObject::CreateTemplate(std::move(name));
  if (!parts.IsAbsent() && !parts.IsArray()) {
    Complain(context, "\"parts\" should be a list of parts: the template is empty");
    return root;
  }
  if (parts.IsArray())
    for (JsonNode part : parts.Children()) BuildPart(part, root, defaults, context, hook);
  return root;
}

// Builds one part and, through recursion, everything below it. The order matters: the pose, tag
// and layer come first, then the components, the children, the hook and last the active flag.
SceneObject* PrefabFactory::BuildPart(const JsonNode& part, SceneObject* parent, const Defaults& defaults,
                                      std::string_view owner, const PartHook& hook) const {
  const std::string name = part["name"].IsString() ? part["name"].Value() : std::string("Part");
  const std::string context = fmt::format("{}, part \"{}\"", owner, name);
  // Created before the description is checked, so a malformed part still leaves a named, empty
  // child in its place.
  SceneObject* object = SceneObject::Create(name, parent);
  if (!part.IsObject()) {
    Complain(context, fmt::format("a part is a JSON object, not {}: it stays empty", part.ToString()));
    return object;
  }

  Platform::Transform& t = object->Transform();
  // The pose is set before AddMotion adds its component, because ObstacleMotion takes the pose it
  // finds at Start as its rest pose.
  t.SetLocalPosition(ReadVector3(part["position"], Vector3::Zero(), context));
  t.SetLocalEulerAngles(ReadVector3(part["rotation"], Vector3::Zero(), context));
  const Vector3 scale = ReadVector3(part["scale"], Vector3::One(), context);
  // One bad axis resets all three: [2, 0, 2] becomes (1, 1, 1).
  t.SetLocalScale(Positive(scale) ? scale : Vector3::One());
  if (!Positive(scale)) Complain(context, "\"scale\" must be positive on every axis: (1, 1, 1) is used");

  // The default tag comes from the template's defaults, not from the parent part, so a nested part
  // does not inherit its parent's own tag.
  object->SetTag(ReadString(part, "tag", defaults.tag, context));
  const int layer = ReadInt(part, "layer", 0, context);
  if (layer >= 0 && layer < SceneObject::kLayerCount) {
    object->SetLayer(layer);
  } else {
    Complain(context, fmt::format("layer {} is not in 0-31: layer 0 is used", layer));
  }

  AddMesh(part, *object, defaults, context);
  if (!part["particles"].IsAbsent()) AddParticles(part, *object, context);
  if (!part["motion"].IsAbsent()) AddMotion(part["motion"], *object, context);

  JsonNode children = part["children"];
  if (!children.IsAbsent() && !children.IsArray())
    Complain(context, "\"children\" should be a list of parts");
  // Children get owner rather than context, so an error names the template and the part itself but
  // not the parents between them.
  if (children.IsArray())
    for (JsonNode child : children.Children()) BuildPart(child, object, defaults, owner, hook);

  // Runs once the part has its components and children, so the hooks of nested parts come before
  // their parent's. A part that is not a JSON object returned earlier and gets no hook call.
  if (hook) hook(part, *object);
  // Last, so an inactive part's colliders and renderers are made as the others are.
  if (part["active"].IsBool() && !part["active"].AsBool()) object->SetActive(false);
  return object;
}

// Works in three steps: the mesh by kind, the renderer with its material, then the collider with
// its surface. Bad sizes end the method after the first step, so neither a renderer nor a collider
// is made. A part without a mesh, by choice or because its kind is unknown, goes on and can still
// get a box or sphere collider.
void PrefabFactory::AddMesh(const JsonNode& part, SceneObject& object, const Defaults& defaults,
                            const std::string& context) const {
  const std::string kind = ReadString(part, "mesh", "none", context);
  // A plane's size is [width, depth]; every other "size" is a box's.
  const Vector3 size = kind == "plane" ? Vector3::One() : ReadVector3(part["size"], Vector3::One(), context);
  const float radius = ReadFloat(part, "radius", 0.5f, context);
  const float height = ReadFloat(part, "height", 1.0f, context);
  // Cut without an error: 2 becomes 3, the fewest sides that enclose an area, and 100 becomes 64.
  const int segments = std::clamp(ReadInt(part, "segments", 16, context), 3, 64);

  std::shared_ptr<Platform::Mesh> mesh;
  bool valid = true;
  if (kind == "box" || kind == "slopedBox") {
    valid = Positive(size);
    if (valid)
      mesh = kind == "box" ? Platform::Mesh::Box(size)
                           : Platform::Mesh::SlopedBox(size, ReadFloat(part, "rise", 0, context));
  } else if (kind == "cylinder" || kind == "cone") {
    valid = radius > 0 && height > 0;
    if (valid)
      mesh = kind == "cylinder" ? Platform::Mesh::Cylinder(radius, height, segments)
                                : Platform::Mesh::Cone(radius, height, segments);
  } else if (kind == "sphere") {
    valid = radius > 0;
    if (valid)
      mesh = Platform::Mesh::Sphere(radius, segments, std::clamp(ReadInt(part, "rings", 8, context), 2, 32));
  } else if (kind == "capsule") {
    // The two round ends take up one radius each, so a shorter capsule cannot exist. The defaults,
    // radius 0.5 and height 1, just meet the limit.
    valid = radius > 0 && height >= 2 * radius;
    if (valid) mesh = Platform::Mesh::Capsule(radius, height, segments);
  } else if (kind == "flag") {
    const float pole = ReadFloat(part, "poleHeight", 2, context);
    const float clothWidth = ReadFloat(part, "clothWidth", 0.6f, context);
    const float clothHeight = ReadFloat(part, "clothHeight", 0.4f, context);
    const float poleRadius = ReadFloat(part, "poleRadius", 0.02f, context);
    valid = pole > 0 && clothWidth > 0 && clothHeight > 0 && poleRadius > 0;
    if (valid) mesh = Platform::Mesh::Flag(pole, clothWidth, clothHeight, poleRadius);
  } else if (kind == "plane") {
    JsonNode plane = part["size"];
    const bool pair = plane.IsArray() && plane.Count() == 2 && plane[0].IsNumber() && plane[1].IsNumber();
    if (!plane.IsAbsent() && !pair)
      Complain(context, fmt::format("a plane's size is [width, depth], not {}", plane.ToString()));
    // A missing size gives a plane of 10 by 10, and so does a malformed one after the error above.
    const float width = pair ? plane[0].AsFloat() : 10;
    const float depth = pair ? plane[1].AsFloat() : 10;
    valid = width > 0 && depth > 0 && std::isfinite(width + depth);
    if (valid) mesh = Platform::Mesh::Plane(width, depth);
  } else if (kind != "none") {
    Complain(context,
             fmt::format("mesh kind \"{}\" is unknown (box, slopedBox, cylinder, cone, sphere, capsule, "
                         "flag, plane, none): the part has no mesh",
                         kind));
  }
  if (!valid) {
    Complain(context, fmt::format("the {} needs positive sizes: the part has no mesh and no collider", kind));
    return;
  }

  if (mesh) {
    mesh->name = object.Name();
    object.AddComponent<Platform::MeshFilter>(mesh);
    Platform::MaterialPtr material;
    // A named material wins over "color", which is then ignored. A colour alone makes a new
    // material for this part, so it is not shared with other parts.
    if (!part["material"].IsAbsent()) {
      material = FindMaterial(ReadString(part, "material", "", context), context);
    } else if (!part["color"].IsAbsent()) {
      material = std::make_shared<Platform::Material>(
          "Lit", ReadColor(part["color"], Platform::Color::White(), context));
    }
    auto* renderer = object.AddComponent<Platform::MeshRenderer>(
        material ? material : std::make_shared<Platform::Material>());
    if (part["castShadows"].IsBool()) renderer->SetCastShadows(part["castShadows"].AsBool());
  }

  // The collider follows the mesh; "auto" takes the shape that fits it best.
  std::string collider = ReadString(part, "collider", defaults.collider, context);
  // Only a plain box and a sphere have an exact simple collider; the other shapes, slopedBox
  // included, use their own mesh. Without a mesh "auto" means no collider.
  if (collider == "auto") {
    if (!mesh)
      collider = "none";
    else if (kind == "box")
      collider = "box";
    else if (kind == "sphere")
      collider = "sphere";
    else
      collider = "mesh";
  }
  Platform::Collider* built = nullptr;
  if (collider == "box") {
    // The centre is taken from the bounds too, so the box also fits a mesh that is not centred on
    // its object's origin.
    if (mesh) {
      const Platform::Bounds bounds = mesh->GetBounds();
      auto* box = object.AddComponent<Platform::BoxCollider>(bounds.Size());
      box->SetCenter(bounds.center);
      built = box;
    } else {
      // With no mesh the box comes from "size", which allows an invisible volume, for instance a
      // trigger.
      built = object.AddComponent<Platform::BoxCollider>(size);
    }
  } else if (collider == "sphere") {
    // Needs no mesh: it uses "radius", 0.5 when absent, even if the part shows another shape.
    if (radius <= 0) {
      Complain(context, "a sphere collider needs a positive radius: the part has no collider");
    } else {
      built = object.AddComponent<Platform::SphereCollider>(radius);
    }
  } else if (collider == "mesh") {
    if (!mesh) {
      Complain(context, "a mesh collider needs a mesh: the part has no collider");
    } else {
      built = object.AddComponent<Platform::MeshCollider>(mesh);
    }
  } else if (collider != "none") {
    Complain(context,
             fmt::format(
                 "collider kind \"{}\" is unknown (box, sphere, mesh, auto, none): the part has no collider",
                 collider));
  }
  // "trigger" and "surface" describe a collider, so without one they are not read.
  if (!built) return;

  if (part["trigger"].AsBool()) built->SetIsTrigger(true);
  const std::string surface = ReadString(part, "surface", defaults.surface, context);
  // A part can give an empty text to opt out of the default surface.
  if (surface.empty()) return;
  auto found = _library.surfaces.find(surface);
  if (found != _library.surfaces.end()) {
    built->SetMaterial(found->second);
  } else {
    Complain(context,
             fmt::format("surface \"{}\" is not in the library: the default surface is used", surface));
  }
}

void PrefabFactory::AddParticles(const JsonNode& part, SceneObject& object,
                                 const std::string& context) const {
  const JsonNode description = part["particles"];
  auto* fx = object.AddComponent<Platform::ParticleSystem>();
  // A burst on demand: holes and hits play it, nothing plays at creation.
  fx->main.playOnAwake = false;
  fx->main.loop = false;
  // The lower limits here keep durations, lifetimes and sizes above zero whatever the description
  // says: a duration of 0 becomes 0.05.
  fx->main.duration = std::max(0.05f, ReadFloat(description, "duration", 0.2f, context));
  fx->main.startLifetime = std::max(0.05f, ReadFloat(description, "lifetime", 0.8f, context));
  fx->main.startSpeed = ReadFloat(description, "speed", 3, context);
  fx->main.startSpeedRange = std::max(0.0f, ReadFloat(description, "speedRange", 1, context));
  fx->main.startSize = std::max(0.001f, ReadFloat(description, "size", 0.08f, context));
  fx->main.startColor = ReadColor(description["color"], Platform::Color::White(), context);
  fx->main.gravityModifier = ReadFloat(description, "gravity", 0.5f, context);
  // With no continuous rate, the single burst at time 0 is all the effect emits: "count"
  // particles, 20 by default and held between 1 and 500.
  fx->emission.rateOverTime = 0;
  fx->emission.bursts = {{0, std::clamp(ReadInt(description, "count", 20, context), 1, 500)}};
  fx->shape.angle = std::clamp(ReadFloat(description, "angle", 30, context), 0.0f, 90.0f);
  fx->shape.radius = std::max(0.0f, ReadFloat(description, "radius", 0, context));
  fx->sizeOverLifetime.enabled = true;
  fx->SetSharedMaterial(std::make_shared<Platform::Material>("Particle", fx->main.startColor));
  // Made on an object already in the scene, it started at once, before the settings above.
  if (fx->IsPlaying()) fx->Stop(true);
}

// The body is kinematic because ObstacleMotion sets the pose itself, and forces or gravity must
// not move it as well.
void PrefabFactory::AddMotion(const JsonNode& description, SceneObject& object, const std::string& context) {
  auto* body = object.AddComponent<Platform::Rigidbody>();
  body->SetIsKinematic(true);
  auto* motion = object.AddComponent<ObstacleMotion>();
  motion->spinDegreesPerSecond = ReadFloat(description, "spin", 0, context);
  motion->spinAxis = ReadVector3(description["axis"], Vector3::Up(), context);
  motion->slideAmplitude = ReadVector3(description["slide"], Vector3::Zero(), context);
  // A slide needs a period: a missing or negative one becomes 0, and ObstacleMotion then does not
  // slide, whatever "slide" holds.
  motion->slidePeriod = std::max(0.0f, ReadFloat(description, "period", 0, context));
  motion->phase = ReadFloat(description, "phase", 0, context);
}

}  // namespace Parvenza::Map
