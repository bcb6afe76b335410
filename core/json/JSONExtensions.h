// JSONExtensions: conversions between JSON nodes and records (JSONBasedClass), lists and
// dictionaries of records, JSON merges, and textures as JSON.
//
//   auto scores = JSONExtensions::ConvertIntoList<Score>(json["scores"]);   // nullopt: no array
//   Platform::JsonNode array = JSONExtensions::ConvertIntoJSONArray(*scores);
//   JSONExtensions::Merge(settings, overrides, /*replace=*/true);
//
// "Absent" is JsonNode's: no node, a JSON null, or the placeholder of a missing key or position.
// Storing into objects and arrays follows JsonNode's rules (Add skips absent values, empty keys
// and empty strings; Set skips absent values). Records are held by std::shared_ptr: a record put
// into an array stays the same live object there and in the returned list.
//
// Errors a record raises in its Init pass through unchanged; the conversions raise none of their
// own. Functions that take a JSON object or array treat anything else as empty.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json/JSONBasedClass.h"
#include "core/tools/Dictionary.h"
#include "platform/JsonNode.h"
#include "platform/Rendering.h"

namespace Selvik::Tools::Extensions {

template <class T>
concept JsonRecordType = std::derived_from<T, Libs::JSON::JSONBasedClass>;

// A record type the conversions can create: parameterless constructor, then Init(json, id).
template <class T>
concept CreatableRecord = JsonRecordType<T> && std::default_initializable<T>;

template <class T>
using RecordList = std::vector<std::shared_ptr<T>>;

template <class T>
using RecordDictionary = Tools::Dictionary<std::string, std::shared_ptr<T>>;

// What the Set* functions collect for T: the nodes themselves for JsonNode, else records of T.
template <class T>
using NodeOf = std::conditional_t<std::is_same_v<T, Platform::JsonNode>, Platform::JsonNode, std::shared_ptr<T>>;

template <class T>
concept NodeType = std::is_same_v<T, Platform::JsonNode> || JsonRecordType<T>;

namespace JsonExtensionsDetail {
template <class T>
struct RecordPointer : std::false_type {};
template <class T>
struct RecordPointer<std::shared_ptr<T>> : std::bool_constant<JsonRecordType<T>> {};

// A range of std::shared_ptr to records.
template <class R>
concept RecordRange = std::ranges::input_range<R> && RecordPointer<std::ranges::range_value_t<R>>::value;

// A range of nodes or of std::shared_ptr to records.
template <class R>
concept NodeRange = std::ranges::input_range<R> &&
                    (std::is_same_v<std::ranges::range_value_t<R>, Platform::JsonNode> ||
                     RecordPointer<std::ranges::range_value_t<R>>::value);

// The value as NodeOf<T> when it is one (not absent; for records, a record of type T).
template <NodeType T>
std::optional<NodeOf<T>> Take(const Platform::JsonNode& value) {
  if constexpr (std::is_same_v<T, Platform::JsonNode>) {
    if (value.IsAbsent()) return std::nullopt;
    return value;
  } else {
    auto record = value.AsRecord<T>();
    if (!record) return std::nullopt;
    return record;
  }
}
}  // namespace JsonExtensionsDetail

class JSONExtensions {
 public:
  JSONExtensions() = delete;

  // A new T; unless json is absent (or not an object) it runs T's Init(json, id). A blank record
  // otherwise.
  template <CreatableRecord T>
  static std::shared_ptr<T> ConvertInto(const Platform::JsonNode& json, const std::string& id = "") {
    auto record = std::make_shared<T>();
    Platform::JsonNode object = json.AsObject();
    if (!object.IsAbsent()) record->Init(object, id);
    return record;
  }

  // One record per element, in order; nullopt when there is no array. An element that is an
  // object (or a record) is read into a new T, which then takes its place in the array, so the
  // array holds the live records. Any other element (a text, number, bool or null) gives a blank
  // record in the list and stays as it is in the array.
  template <CreatableRecord T>
  static std::optional<RecordList<T>> ConvertIntoList(const Platform::JsonNode& array) {
    if (!array.IsArray()) return std::nullopt;
    Platform::JsonNode target = array;  // the same array: handles share their node
    RecordList<T> list;
    const int count = array.Count();
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      Platform::JsonNode element = array[i];
      auto record = ConvertInto<T>(element);
      if (element.IsObject()) target.Set(i, Platform::JsonNode(record));
      list.push_back(std::move(record));
    }
    return list;
  }

  // The elements that already are records of type T, in order.
  template <JsonRecordType T>
  static RecordList<T> SetIntoList(const Platform::JsonNode& array) {
    RecordList<T> list;
    for (Platform::JsonNode element : array.AsArray().Children())
      if (auto record = element.AsRecord<T>()) list.push_back(std::move(record));
    return list;
  }

  // A new array of each record's ToJSON(), in order; null entries are skipped. No sequence
  // (a null pointer) gives an empty array.
  template <JsonExtensionsDetail::RecordRange R>
  static Platform::JsonNode ConvertIntoJSONArray(const R& records) {
    Platform::JsonNode array = Platform::JsonNode::Array();
    for (const auto& record : records)
      if (record) array.Add(ToJSONSecure(record));
    return array;
  }
  template <JsonExtensionsDetail::RecordRange R>
  static Platform::JsonNode ConvertIntoJSONArray(const R* records) {
    return records ? ConvertIntoJSONArray(*records) : Platform::JsonNode::Array();
  }

  // A new array holding the entries themselves (records stay records and write as their
  // objects); absent entries are dropped. No sequence (a null pointer) gives an absent node.
  template <JsonExtensionsDetail::NodeRange R>
  static Platform::JsonNode SetIntoJSONArray(const R& entries) {
    Platform::JsonNode array = Platform::JsonNode::Array();
    for (const auto& entry : entries) array.Add(Platform::JsonNode(entry));
    return array;
  }
  template <JsonExtensionsDetail::NodeRange R>
  static Platform::JsonNode SetIntoJSONArray(const R* entries) {
    return entries ? SetIntoJSONArray(*entries) : Platform::JsonNode();
  }

  // The record's ToJSON(), or a new empty object when there is no record.
  static Platform::JsonNode ToJSONSecure(const Libs::JSON::JSONBasedClass* record) {
    return record ? record->ToJSON() : Platform::JsonNode::Object();
  }
  template <JsonRecordType T>
  static Platform::JsonNode ToJSONSecure(const std::shared_ptr<T>& record) {
    return ToJSONSecure(static_cast<const Libs::JSON::JSONBasedClass*>(record.get()));
  }

  // One record per member, in the object's order, each read with its key as the id.
  template <CreatableRecord T>
  static RecordDictionary<T> ConvertIntoDictionary(const Platform::JsonNode& object) {
    RecordDictionary<T> dictionary;
    for (auto [key, value] : object.AsObject().Members()) dictionary.insert_or_assign(key, ConvertInto<T>(value, key));
    return dictionary;
  }

  // The members whose value is a T (for JsonNode: any value that is not absent).
  template <NodeType T>
  static Tools::Dictionary<std::string, NodeOf<T>> SetIntoDictionary(const Platform::JsonNode& object) {
    Tools::Dictionary<std::string, NodeOf<T>> dictionary;
    for (auto [key, value] : object.AsObject().Members())
      if (auto taken = JsonExtensionsDetail::Take<T>(value)) dictionary.insert_or_assign(key, std::move(*taken));
    return dictionary;
  }

  // For each member holding an array: a record per element (read without an id). Members that
  // hold no array, or whose list would be empty, are left out. The arrays are not changed.
  template <CreatableRecord T>
  static Tools::Dictionary<std::string, RecordList<T>> ConvertIntoListedDictionary(const Platform::JsonNode& object) {
    Tools::Dictionary<std::string, RecordList<T>> dictionary;
    for (auto [key, value] : object.AsObject().Members()) {
      if (!value.IsArray()) continue;
      RecordList<T> list;
      for (Platform::JsonNode element : value.Children()) list.push_back(ConvertInto<T>(element));
      if (!list.empty()) dictionary.insert_or_assign(key, std::move(list));
    }
    return dictionary;
  }

  // For each member holding an array: its elements that are T (not absent); empty lists left out.
  template <NodeType T>
  static Tools::Dictionary<std::string, std::vector<NodeOf<T>>> SetIntoListedDictionary(const Platform::JsonNode& object) {
    Tools::Dictionary<std::string, std::vector<NodeOf<T>>> dictionary;
    for (auto [key, value] : object.AsObject().Members()) {
      if (!value.IsArray()) continue;
      std::vector<NodeOf<T>> list;
      for (Platform::JsonNode element : value.Children())
        if (auto taken = JsonExtensionsDetail::Take<T>(element)) list.push_back(std::move(*taken));
      if (!list.empty()) dictionary.insert_or_assign(key, std::move(list));
    }
    return dictionary;
  }

  // A new object with the members of every object, added in order: a later value replaces an
  // earlier one (by Add's rules, so an absent or empty-string value replaces nothing).
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, const Platform::JsonNode&>
  static Platform::JsonNode Fuse(const R& objects) {
    Platform::JsonNode fused = Platform::JsonNode::Object();
    for (const Platform::JsonNode& object : objects)
      for (auto [key, value] : object.AsObject().Members()) fused.Add(key, value);
    return fused;
  }
  static Platform::JsonNode Fuse(std::initializer_list<Platform::JsonNode> objects) {
    return Fuse(std::vector<Platform::JsonNode>(objects));
  }

  // Merges newer into base in place and returns base. Two objects: for each member of newer, a
  // key base lacks (or holds absent) takes newer's value; objects on both sides merge
  // recursively; arrays on both sides merge by the array rule when replace is false; otherwise
  // base keeps its value, or takes newer's when replace is true. Two arrays: for each position
  // of newer, objects on both sides merge; otherwise newer's element replaces base's at that
  // position when replace is true (appending past the end) or is appended when it is false.
  // Any other pair of kinds leaves base unchanged.
  static Platform::JsonNode Merge(Platform::JsonNode base, const Platform::JsonNode& newer, bool replace);

  // {"width", "height", "texture": Base64 of the PNG}.
  static Platform::JsonNode ConvertToJSON(const Platform::Texture2D& texture);
  // The texture the object describes, or nullptr (with a warning naming the reason) when the
  // "texture" text is not Base64 of a sound PNG or JPEG image, or when "width", "height" or the
  // image's own size lie outside Texture2D::IsValidSize. The image is decoded before any texture
  // is made, and the texture takes the image's own size, as the engine's image loading does.
  static std::shared_ptr<Platform::Texture2D> ConvertToTexture2D(const Platform::JsonNode& json);
};

}  // namespace Selvik::Tools::Extensions
