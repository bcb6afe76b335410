// SerializableDictionary: the typed dictionaries that settings assets and scenes store, named key
// type + value type + "Dictionary" (StringStringDictionary, IntColorDictionary, ...: every pair
// of the key kinds Color, SceneObject, Int, String, Node and the value kinds Bool, Color, Float,
// SceneObject, Int, JSON, String, Node, Vector2, Vector3, Vector4). Each is an insertion-ordered
// Selvik::Tools::Dictionary; those whose keys and values can be JSON are read from and written to
// the serialised form {"keys": [...], "values": [...]} (two parallel arrays, rebuilt after load).
//
//   Shell::Tools::SerializableDictionary::StringStringDictionary data;
//   data.Read(Platform::JsonNode::Parse(R"({"keys":["a"],"values":["1"]})"));
//   data.at("a");   // "1"
//
// Kinds: SceneObject and Node keys are the objects' identities (const pointers); such values are
// Handle<SceneObject>, null once the object is destroyed (a node is reached through its object's
// Transform()). Scene references have no JSON form, so dictionaries holding them are not read or
// written. Colours are {"r","g","b","a"}, vectors {"x","y"[,"z"[,"w"]]}.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/tools/Dictionary.h"
#include "platform/Handle.h"
#include "platform/JsonNode.h"
#include "platform/Math.h"
#include "platform/NumberFit.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

namespace Shell::Tools::SerializableDictionary {

// Hashes colours by their bits (-0 counted as 0, so equal colours hash alike).
struct ColorHash {
  std::size_t operator()(const Platform::Color& c) const {
    auto bits = [](float f) { return static_cast<std::size_t>(std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f)); };
    std::size_t h = bits(c.r);
    for (float f : {c.g, c.b, c.a}) h = h * 1000003u ^ bits(f);
    return h;
  }
};

template <class K>
struct KeyHash : std::hash<K> {};
template <>
struct KeyHash<Platform::Color> : ColorHash {};

// How a key or value kind reads from and writes to JSON; absent for scene references.
template <class T>
struct SerialForm;

template <>
struct SerialForm<bool> {
  static Platform::JsonNode Write(bool v) { return v; }
  static std::optional<bool> Read(const Platform::JsonNode& n) {
    if (!n.IsBool()) return std::nullopt;
    return n.AsBool();
  }
};
// Only a number that is an int exactly: 1.5 or 3e9 cut or clamped would take the place of
// another key (or value), so such pairs are dropped with the others of the wrong kind.
template <>
struct SerialForm<int> {
  static Platform::JsonNode Write(int v) { return v; }
  static std::optional<int> Read(const Platform::JsonNode& n) {
    if (!n.IsNumber() || !Platform::NumberFit::IsExactly<int>(n.AsDouble())) return std::nullopt;
    return n.AsInt();
  }
};
// A number beyond the float range would read as infinity: dropped too.
template <>
struct SerialForm<float> {
  static Platform::JsonNode Write(float v) { return v; }
  static std::optional<float> Read(const Platform::JsonNode& n) {
    if (!n.IsNumber() || !Platform::NumberFit::FitsFloat(n.AsDouble())) return std::nullopt;
    return n.AsFloat();
  }
};
template <>
struct SerialForm<std::string> {
  static Platform::JsonNode Write(const std::string& v) { return v; }
  static std::optional<std::string> Read(const Platform::JsonNode& n) {
    if (!n.IsString()) return std::nullopt;
    return n.Value();
  }
};
// A JSON value is any node; null reads as an absent node.
template <>
struct SerialForm<Platform::JsonNode> {
  static Platform::JsonNode Write(const Platform::JsonNode& v) { return v.IsAbsent() ? Platform::JsonNode::Null() : v; }
  static std::optional<Platform::JsonNode> Read(const Platform::JsonNode& n) {
    if (n.IsAbsent()) return Platform::JsonNode();
    return n;
  }
};

namespace Detail {
// Objects with float members named by `names`, in order.
template <class T, int N>
struct FloatFields {
  static Platform::JsonNode Write(const float* values, const char* const* names) {
    Platform::JsonNode o = Platform::JsonNode::Object();
    for (int i = 0; i < N; ++i) o.Set(names[i], values[i]);
    return o;
  }
  static bool Read(const Platform::JsonNode& n, float* values, const char* const* names) {
    if (n.Kind() != Platform::JsonKind::Object) return false;
    for (int i = 0; i < N; ++i) {
      Platform::JsonNode field = n[names[i]];
      if (field.IsAbsent()) continue;  // a missing field keeps the default
      std::optional<float> value = SerialForm<float>::Read(field);
      if (!value) return false;
      values[i] = *value;
    }
    return true;
  }
};
}  // namespace Detail

template <>
struct SerialForm<Platform::Color> {
  static constexpr const char* kNames[4] = {"r", "g", "b", "a"};
  static Platform::JsonNode Write(const Platform::Color& c) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    return Detail::FloatFields<Platform::Color, 4>::Write(v, kNames);
  }
  static std::optional<Platform::Color> Read(const Platform::JsonNode& n) {
    float v[4] = {0, 0, 0, 1};
    if (!Detail::FloatFields<Platform::Color, 4>::Read(n, v, kNames)) return std::nullopt;
    return Platform::Color{v[0], v[1], v[2], v[3]};
  }
};
template <>
struct SerialForm<Platform::Vector2> {
  static constexpr const char* kNames[2] = {"x", "y"};
  static Platform::JsonNode Write(const Platform::Vector2& p) {
    const float v[2] = {p.x, p.y};
    return Detail::FloatFields<Platform::Vector2, 2>::Write(v, kNames);
  }
  static std::optional<Platform::Vector2> Read(const Platform::JsonNode& n) {
    float v[2] = {0, 0};
    if (!Detail::FloatFields<Platform::Vector2, 2>::Read(n, v, kNames)) return std::nullopt;
    return Platform::Vector2{v[0], v[1]};
  }
};
template <>
struct SerialForm<Platform::Vector3> {
  static constexpr const char* kNames[3] = {"x", "y", "z"};
  static Platform::JsonNode Write(const Platform::Vector3& p) {
    const float v[3] = {p.x, p.y, p.z};
    return Detail::FloatFields<Platform::Vector3, 3>::Write(v, kNames);
  }
  static std::optional<Platform::Vector3> Read(const Platform::JsonNode& n) {
    float v[3] = {0, 0, 0};
    if (!Detail::FloatFields<Platform::Vector3, 3>::Read(n, v, kNames)) return std::nullopt;
    return Platform::Vector3{v[0], v[1], v[2]};
  }
};
template <>
struct SerialForm<Platform::Vector4> {
  static constexpr const char* kNames[4] = {"x", "y", "z", "w"};
  static Platform::JsonNode Write(const Platform::Vector4& p) {
    const float v[4] = {p.x, p.y, p.z, p.w};
    return Detail::FloatFields<Platform::Vector4, 4>::Write(v, kNames);
  }
  static std::optional<Platform::Vector4> Read(const Platform::JsonNode& n) {
    float v[4] = {0, 0, 0, 0};
    if (!Detail::FloatFields<Platform::Vector4, 4>::Read(n, v, kNames)) return std::nullopt;
    return Platform::Vector4{v[0], v[1], v[2], v[3]};
  }
};

template <class T>
concept Serial = requires(const T& value, const Platform::JsonNode& node) {
  { SerialForm<T>::Write(value) } -> std::convertible_to<Platform::JsonNode>;
  { SerialForm<T>::Read(node) } -> std::same_as<std::optional<T>>;
};

namespace Detail {
// Logs one warning for a serialised dictionary that does not read whole (counts only: the
// entries may be data of the build that is not ours to print).
void WarnUnread(int pairs, int keys, int values, int skipped, int duplicates);
}  // namespace Detail

// The generic base: an insertion-ordered dictionary with the serialised form above.
template <class K, class V>
class SerializableDictionaryBase : public Selvik::Tools::Dictionary<K, V, KeyHash<K>> {
 public:
  using Base = Selvik::Tools::Dictionary<K, V, KeyHash<K>>;
  using Base::Base;

  // Replaces the entries with the pairs of {"keys", "values"}. Pairs past the shorter array, pairs
  // whose key or value has the wrong kind (1.5 or 3e9 for an int, 1e300 for a float included) and
  // later duplicates of a key are dropped, with one warning; anything that is not an object
  // leaves the dictionary empty.
  void Read(const Platform::JsonNode& json)
    requires Serial<K> && Serial<V>
  {
    this->clear();
    const Platform::JsonNode keys = json["keys"];
    const Platform::JsonNode values = json["values"];
    const int keyCount = keys.AsArray().Count();
    const int valueCount = values.AsArray().Count();
    const int pairs = keyCount < valueCount ? keyCount : valueCount;
    int skipped = 0, duplicates = 0;
    for (int i = 0; i < pairs; ++i) {
      std::optional<K> key = SerialForm<K>::Read(keys[i]);
      std::optional<V> value = SerialForm<V>::Read(values[i]);
      if (!key || !value) {
        ++skipped;
        continue;
      }
      if (!this->try_emplace(*key, std::move(*value)).second) ++duplicates;
    }
    if (keyCount != valueCount || skipped > 0 || duplicates > 0)
      Detail::WarnUnread(pairs, keyCount, valueCount, skipped, duplicates);
  }

  Platform::JsonNode Write() const
    requires Serial<K> && Serial<V>
  {
    Platform::JsonNode keys = Platform::JsonNode::Array();
    Platform::JsonNode values = Platform::JsonNode::Array();
    for (const auto& [key, value] : *this) {
      keys.Add(SerialForm<K>::Write(key));
      values.Add(SerialForm<V>::Write(value));
    }
    Platform::JsonNode json = Platform::JsonNode::Object();
    json.Set("keys", keys);
    json.Set("values", values);
    return json;
  }
};

using ColorKey = Platform::Color;
using SceneObjectKey = const Platform::SceneObject*;
using IntKey = int;
using StringKey = std::string;
using NodeKey = const Platform::Transform*;

using BoolValue = bool;
using ColorValue = Platform::Color;
using FloatValue = float;
using SceneObjectValue = Platform::Handle<Platform::SceneObject>;
using IntValue = int;
using JSONValue = Platform::JsonNode;
using StringValue = std::string;
using NodeValue = Platform::Handle<Platform::SceneObject>;
using Vector2Value = Platform::Vector2;
using Vector3Value = Platform::Vector3;
using Vector4Value = Platform::Vector4;

// One closed dictionary type per key and value kind; a class rather than an alias, so that
// (for example) SceneObject and Node values stay distinct types.
#define SHELL_TYPED_DICTIONARY(KeyKind, ValueKind)                                                   \
  class KeyKind##ValueKind##Dictionary : public SerializableDictionaryBase<KeyKind##Key, ValueKind##Value> { \
   public:                                                                                           \
    using SerializableDictionaryBase::SerializableDictionaryBase;                                    \
  };

#define SHELL_TYPED_DICTIONARIES_OF_KEY(KeyKind) \
  SHELL_TYPED_DICTIONARY(KeyKind, Bool)          \
  SHELL_TYPED_DICTIONARY(KeyKind, Color)         \
  SHELL_TYPED_DICTIONARY(KeyKind, Float)         \
  SHELL_TYPED_DICTIONARY(KeyKind, SceneObject)   \
  SHELL_TYPED_DICTIONARY(KeyKind, Int)           \
  SHELL_TYPED_DICTIONARY(KeyKind, JSON)          \
  SHELL_TYPED_DICTIONARY(KeyKind, String)        \
  SHELL_TYPED_DICTIONARY(KeyKind, Node)          \
  SHELL_TYPED_DICTIONARY(KeyKind, Vector2)       \
  SHELL_TYPED_DICTIONARY(KeyKind, Vector3)       \
  SHELL_TYPED_DICTIONARY(KeyKind, Vector4)

SHELL_TYPED_DICTIONARIES_OF_KEY(Color)
SHELL_TYPED_DICTIONARIES_OF_KEY(SceneObject)
SHELL_TYPED_DICTIONARIES_OF_KEY(Int)
SHELL_TYPED_DICTIONARIES_OF_KEY(String)
SHELL_TYPED_DICTIONARIES_OF_KEY(Node)

#undef SHELL_TYPED_DICTIONARIES_OF_KEY
#undef SHELL_TYPED_DICTIONARY

}  // namespace Shell::Tools::SerializableDictionary
