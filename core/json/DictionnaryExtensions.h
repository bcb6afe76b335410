// DictionnaryExtensions: joins of dictionaries, their text for logs, and dictionaries as JSON.
// Works on any map with std::map's interface (Selvik::Tools::Dictionary keeps insertion order,
// which is what "in order" below means; other maps give their own order).
//
//   DictionnaryExtensions::Add(parameters, defaults, /*replace=*/false);   // fill the gaps
//   Platform::JsonNode json = DictionnaryExtensions::ConvertToJSON(parameters);
//   auto all = DictionnaryExtensions::Fuse(std::vector{first, second});    // first wins
#pragma once

#include <charconv>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <vector>

#include "core/json/JSONBasedClass.h"
#include "platform/JsonNode.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Extensions {

template <class M>
concept MapType = requires(M map, const M cmap, typename M::key_type key, typename M::mapped_type value) {
  typename M::key_type;
  typename M::mapped_type;
  { cmap.contains(key) } -> std::convertible_to<bool>;
  map.insert_or_assign(key, value);
  map.try_emplace(key, value);
  cmap.begin();
  cmap.end();
};

namespace DictionnaryDetail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsRecordPointer : std::false_type {};
template <class T>
struct IsRecordPointer<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Libs::JSON::JSONBasedClass, T>> {};

template <class T>
struct IsRecordList : std::false_type {};
template <class T, class A>
struct IsRecordList<std::vector<T, A>> : IsRecordPointer<T> {};

// The text of a key or value in GetString: texts as they are, numbers in the invariant form,
// bools "True"/"False", nodes and records as their text; anything else with a ToString().
template <class T>
std::string Text(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  } else if constexpr (std::is_enum_v<T>) {
    return Text(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, Platform::JsonNode>) {
    return value.Value();
  } else if constexpr (IsRecordPointer<T>::value) {
    return value ? value->ToString() : std::string();
  } else if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else {
    return std::string();
  }
}

// The JSON package's conversion of a plain value into a node: numbers, texts and bools give
// value nodes, a record its ToJSON(), a node itself; any other value gives an absent node.
template <class T>
Platform::JsonNode ToNode(const T& value) {
  if constexpr (std::is_same_v<T, Platform::JsonNode>) {
    return value;
  } else if constexpr (IsRecordPointer<T>::value) {
    return value ? value->ToJSON() : Platform::JsonNode();
  } else if constexpr (std::is_constructible_v<Platform::JsonNode, const T&> && !std::is_pointer_v<T>) {
    return Platform::JsonNode(value);
  } else {
    return Platform::JsonNode();
  }
}
}  // namespace DictionnaryDetail

class DictionnaryExtensions {
 public:
  DictionnaryExtensions() = delete;

  // Each pair of other, in its order: a key dict lacks is added; an existing one takes other's
  // value only when replace is true.
  template <MapType M>
  static void Add(M& dict, const M& other, bool replace) {
    if (&dict == &other) return;  // joining a map with itself changes nothing
    for (const auto& [key, value] : other) {
      if (replace)
        dict.insert_or_assign(key, value);
      else
        dict.try_emplace(key, value);
    }
  }

  // A new map joining all, in order; for a key met several times the first value stays.
  template <std::ranges::input_range R>
    requires MapType<std::ranges::range_value_t<R>>
  static std::ranges::range_value_t<R> Fuse(const R& dictionaries) {
    std::ranges::range_value_t<R> fused;
    for (const auto& dictionary : dictionaries)
      for (const auto& [key, value] : dictionary) fused.try_emplace(key, value);
    return fused;
  }

  // Empties every list; the keys stay.
  template <MapType M>
    requires DictionnaryDetail::IsVector<typename M::mapped_type>::value
  static void DeepClear(M& dict) {
    for (auto& entry : dict) entry.second.clear();
  }

  // "Directory<K, V> :" then "\nKey : k - Value : v" per pair; K and V as the type registry names
  // them ("string", "int", or the C++ name). No map (a null pointer): nullopt.
  template <MapType M>
  static std::string GetString(const M& dict) {
    std::string text = "Directory<" + Platform::TypeName<typename M::key_type>::Get() + ", " +
                       Platform::TypeName<typename M::mapped_type>::Get() + "> :";
    for (const auto& [key, value] : dict)
      text += "\nKey : " + DictionnaryDetail::Text(key) + " - Value : " + DictionnaryDetail::Text(value);
    return text;
  }
  template <MapType M>
  static std::optional<std::string> GetString(const M* dict) {
    if (!dict) return std::nullopt;
    return GetString(*dict);
  }

  // Values form: each value turned into a node (see DictionnaryDetail::ToNode) and added under
  // its key, so absent values, empty texts and empty keys are left out.
  // Lists form (values are lists of records): each key holds a new array of the records'
  // ToJSON(), in order (null records skipped; an empty list gives an empty array).
  template <MapType M>
    requires std::convertible_to<typename M::key_type, std::string_view>
  static Platform::JsonNode ConvertToJSON(const M& dict) {
    Platform::JsonNode json = Platform::JsonNode::Object();
    for (const auto& [key, value] : dict) {
      if constexpr (DictionnaryDetail::IsRecordList<typename M::mapped_type>::value) {
        Platform::JsonNode array = Platform::JsonNode::Array();
        for (const auto& record : value)
          if (record) array.Add(record->ToJSON());
        json.Add(key, array);
      } else {
        json.Add(key, DictionnaryDetail::ToNode(value));
      }
    }
    return json;
  }
  // No map (a null pointer): an absent node.
  template <MapType M>
    requires std::convertible_to<typename M::key_type, std::string_view>
  static Platform::JsonNode ConvertToJSON(const M* dict) {
    return dict ? ConvertToJSON(*dict) : Platform::JsonNode();
  }
};

}  // namespace Selvik::Tools::Extensions
