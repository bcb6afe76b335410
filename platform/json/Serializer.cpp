/*
 * Converts between JsonNode trees and the nlohmann-json types WriteJson and ReadJson, and supplies
 * the helpers that word errors, dump text and adapt floats for serialization. Each conversion is a
 * recursive copy, one template per direction, so the result shares no nodes with its source. A
 * walk starts at depth 1 and carries one DepthGuard by reference; containers past the limit become
 * null, and the guard is reported after the walk ends. The public functions and the to_json and
 * from_json hooks all go through NodeFrom or JsonFrom, which set up that guard.
 */
#include "platform/Serializer.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "platform/Log.h"
#include "platform/json/JsonValue.h"

namespace Platform {

using JsonInternal::Access;
using JsonInternal::Number;
using JsonInternal::Value;
using JsonInternal::ValuePtr;

namespace SerializerInternal {

std::string Reason(const std::exception& error) {
  std::string_view message = error.what();
  // With position 0, rfind tests the prefix alone and does not search further.
  // "[json.exception.type_error.302] type must be number" becomes "type must be number"; a message
  // without the tag is kept whole.
  if (message.rfind("[json.exception.", 0) == 0) {
    if (auto close = message.find("] "); close != message.npos) message.remove_prefix(close + 2);
  }
  return std::string(message);
}

std::string Dump(const WriteJson& json) {
  // replace: a string that is not UTF-8 is written with U+FFFD instead of throwing.
  return json.dump(-1, ' ', false, WriteJson::error_handler_t::replace);
}

void LogWriteFailure(const char* what) {
  Log::Error(fmt::format("[Serializer] Could not write a value as JSON: {}; written as null.", what));
}

double ShortestDouble(float value) {
  double stored = static_cast<double>(value);
  if (!std::isfinite(value)) return stored;
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec == std::errc()) std::from_chars(buffer, end, stored);
  return stored;
}

void ThrowOutOfRange(const char* target, const std::string& text) {
  throw SerializerError(fmt::format("the number {} does not fit a {}", text, target));
}

void ThrowNotANumber(const char* target, const char* found) {
  throw SerializerError(fmt::format("a {} must be read from a number, not {}", target, found));
}

// Worded as nlohmann-json words the same failure, so that reasons read alike whoever found it.
void ThrowWrongType(const char* expected, const char* found) {
  throw SerializerError(fmt::format("type must be {}, but is {}", expected, found));
}

void ThrowWrongLength(std::size_t expected, std::size_t found) {
  throw SerializerError(fmt::format("an array of {} elements was expected, not of {}", expected, found));
}

}  // namespace SerializerInternal

namespace {

struct DepthGuard {
  bool cut = false;
  void Report(const char* direction) const {
    if (cut)
      Log::Error(fmt::format("[Serializer] {}: nesting deeper than {} levels was cut to null.", direction,
                             JsonNode::kMaxDepth));
  }
};

template <class Json>
Json ToJsonValue(const Value* value, int depth, DepthGuard& guard) {
  if (!value) return Json();
  // Index 4 and up are Object, Array and record in the Data variant; this depends on the variant's
  // order, as the text writer does.
  const bool container = value->data.index() >= 4;
  if (container && depth > JsonNode::kMaxDepth) {
    guard.cut = true;
    return Json();
  }
  switch (value->Kind()) {
    case JsonKind::Null:
    case JsonKind::Absent: return Json();
    case JsonKind::Bool: return Json(std::get<bool>(value->data));
    case JsonKind::String: return Json(std::get<std::string>(value->data));
    case JsonKind::Number: {
      const auto& number = std::get<Number>(value->data);
      switch (number.form) {
        case Number::Form::Integer: return Json(number.integer);
        case Number::Form::Unsigned: return Json(number.unsignedInteger);
        case Number::Form::Real: return Json(number.real);
      }
      return Json();
    }
    case JsonKind::Object: {
      Json json = Json::object();
      // Filling the underlying container directly allows the emplace_back below. A lookup per key
      // in the ordered map scans the earlier members, which would make big objects take quadratic
      // time.
      auto& members = json.template get_ref<typename Json::object_t&>();
      for (const auto& [key, child] : std::get<JsonInternal::Object>(value->data).members) {
        // Keys of our objects are unique, so the ordered map can take them without its search.
        if constexpr (std::is_same_v<Json, SerializerInternal::WriteJson>)
          members.emplace_back(key, ToJsonValue<Json>(child.get(), depth + 1, guard));
        else
          members.emplace(key, ToJsonValue<Json>(child.get(), depth + 1, guard));
      }
      return json;
    }
    case JsonKind::Array: {
      Json json = Json::array();
      auto& elements = json.template get_ref<typename Json::array_t&>();
      const auto& source = std::get<JsonInternal::Array>(value->data).elements;
      elements.reserve(source.size());
      for (const auto& child : source) elements.push_back(ToJsonValue<Json>(child.get(), depth + 1, guard));
      return json;
    }
    case JsonKind::Record: {
      // Stays empty if ToJSON throws, which converts to null below. The extra depth level also
      // stops a record whose ToJSON leads back to itself.
      JsonNode json;
      try {
        json = std::get<std::shared_ptr<JsonRecord>>(value->data)->ToJSON();
      } catch (const std::exception& e) {
        Log::Error(fmt::format("[Serializer] A record's ToJSON failed: {}; written as null.", e.what()));
      }
      return ToJsonValue<Json>(Access::Get(json).get(), depth + 1, guard);
    }
  }
  return Json();
}

template <class Json>
ValuePtr FromJsonValue(const Json& json, int depth, DepthGuard& guard) {
  using JsonInternal::MakeValue;
  const bool container = json.is_object() || json.is_array();
  if (container && depth > JsonNode::kMaxDepth) {
    guard.cut = true;
    return MakeValue(JsonInternal::Null{});
  }
  switch (json.type()) {
    // Discarded and binary values have no counterpart in our tree and become null here, whereas
    // the text parser refuses binary with an error.
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
    case nlohmann::json::value_t::binary: return MakeValue(JsonInternal::Null{});
    case nlohmann::json::value_t::boolean: return MakeValue(json.template get<bool>());
    case nlohmann::json::value_t::string: return MakeValue(json.template get<std::string>());
    case nlohmann::json::value_t::number_integer:
      return MakeValue(Number{Number::Form::Integer, json.template get<std::int64_t>(), 0, 0.0});
    case nlohmann::json::value_t::number_unsigned: {
      const auto value = json.template get<std::uint64_t>();
      // Same rule as in the text parser, so a number gets the same form on either path:
      // 9223372036854775807 is stored as Integer, 9223372036854775808 as Unsigned.
      if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return MakeValue(Number{Number::Form::Integer, static_cast<std::int64_t>(value), 0, 0.0});
      return MakeValue(Number{Number::Form::Unsigned, 0, value, 0.0});
    }
    case nlohmann::json::value_t::number_float:
      return MakeValue(Number{Number::Form::Real, 0, 0, json.template get<double>()});
    case nlohmann::json::value_t::object: {
      JsonInternal::Object object;
      object.members.reserve(json.size());
      for (const auto& [key, child] : json.items())
        object.members.emplace_back(key, FromJsonValue(child, depth + 1, guard));
      // The loop appends to members directly, bypassing Put, so the key index has to be brought up
      // to date here, before the object can be read: lookups do not build it.
      object.RebuildIndex();
      return MakeValue(std::move(object));
    }
    case nlohmann::json::value_t::array: {
      JsonInternal::Array array;
      array.elements.reserve(json.size());
      for (const auto& child : json) array.elements.push_back(FromJsonValue(child, depth + 1, guard));
      return MakeValue(std::move(array));
    }
  }
  return MakeValue(JsonInternal::Null{});
}

template <class Json>
JsonNode NodeFrom(const Json& json) {
  // A discarded value at the top, such as the result of a failed non-throwing parse, gives an
  // empty handle rather than a node holding null.
  if (json.is_discarded()) return JsonNode();
  DepthGuard guard;
  JsonNode node = Access::Wrap(FromJsonValue(json, 1, guard));
  guard.Report("Reading a tree");
  return node;
}

template <class Json>
Json JsonFrom(const JsonNode& node) {
  DepthGuard guard;
  Json json = ToJsonValue<Json>(Access::Get(node).get(), 1, guard);
  guard.Report("Writing a tree");
  return json;
}

}  // namespace

SerializerInternal::WriteJson Serializer::ToNlohmann(const JsonNode& node) {
  return JsonFrom<SerializerInternal::WriteJson>(node);
}

JsonNode Serializer::FromNlohmann(const SerializerInternal::WriteJson& json) { return NodeFrom(json); }
JsonNode Serializer::FromNlohmann(const SerializerInternal::ReadJson& json) { return NodeFrom(json); }

// nlohmann-json finds these hooks by argument-dependent lookup, so they must stay in JsonNode's
// namespace. They let a JsonNode be a field or element of other types being converted.
void to_json(SerializerInternal::WriteJson& json, const JsonNode& node) {
  json = JsonFrom<SerializerInternal::WriteJson>(node);
}
void to_json(SerializerInternal::ReadJson& json, const JsonNode& node) {
  json = JsonFrom<SerializerInternal::ReadJson>(node);
}
// Replaces the handle rather than writing into the tree it pointed to, so other handles to the old
// tree do not change.
void from_json(const SerializerInternal::ReadJson& json, JsonNode& node) { node = NodeFrom(json); }
void from_json(const SerializerInternal::WriteJson& json, JsonNode& node) { node = NodeFrom(json); }

}  // namespace Platform
