// Serializer: the general JSON serialiser of plain values and plain records (ints, int64, floats,
// bools, strings, enums (as numbers), vectors, maps with string or integer keys, std::optional,
// JsonNode, and records that declare their fields with PLATFORM_SERIALIZABLE). Built on
// nlohmann-json: any type with ADL to_json/from_json works too.
//
//   struct Token { std::string access_token; int expires_in = 0; };
//   PLATFORM_SERIALIZABLE(Token, access_token, expires_in)       // next to the definition
//   std::optional<Token> token = Platform::Serializer::FromJson<Token>(text);
//
// Text is compact JSON; record fields are written in declaration order; a float is written with
// its own shortest text (0.1f as 0.1); strings that are not UTF-8 are written with U+FFFD in
// place of the bad bytes. Maps with string keys are objects,
// maps with other keys arrays of [key, value] pairs. NaN and infinity are written as null (JSON
// has none), and null does not read back as a number.
//
// Reading never throws: text that is not JSON, nesting deeper than JsonNode::kMaxDepth, or a
// value of the wrong shape (a string for an int, an array for a record) gives std::nullopt and,
// when asked, the reason. A number read into an integer or a float, wherever it sits (a record
// field, the value itself, an element or key of a container, an optional, an enum), must be a
// number the type holds: 3000000000 and 1.5 do not fit an int, 1e300 does not fit a float, true
// is not a number. A record's fields missing from the text, or null there, keep the defaults of
// the default-constructed record. (The framework's JSON records, held by shared_ptr, bring their
// own to_json/from_json through ToJSON and Init.)
//
// Hooks: a record with `void OnAfterDeserialize()` has it called once its fields are read; one
// with `void OnBeforeSerialize()` has it called on a copy before the copy is written (the value
// passed in is not changed).
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/JsonNode.h"
#include "platform/NumberFit.h"

namespace Platform {

// What a from_json of a record raises for a shape it cannot read; Serializer turns it into nullopt.
class SerializerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace SerializerInternal {
// ordered_json keeps record fields in declaration order and tree members in their order. The
// record functions also take nlohmann::json for callers that hold one.
using WriteJson = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

template <class T>
concept HasBeforeSerialize = requires(T& value) { value.OnBeforeSerialize(); };
template <class T>
concept HasAfterDeserialize = requires(T& value) { value.OnAfterDeserialize(); };

// An exception's message without nlohmann's "[json.exception.type_error.302] " tag.
std::string Reason(const std::exception& error);

std::string Dump(const WriteJson& json);
void LogWriteFailure(const char* what);

// The double nearest to a float's shortest text: 0.1f is written "0.1", not 0.10000000149011612,
// and still reads back as the same float.
double ShortestDouble(float value);

template <class T>
using Written = std::conditional_t<std::is_same_v<T, float>, double, const T&>;

template <class T>
Written<T> ForWriting(const T& value) {
  if constexpr (std::is_same_v<T, float>)
    return ShortestDouble(value);
  else
    return value;
}

[[noreturn]] void ThrowOutOfRange(const char* target, const std::string& text);
[[noreturn]] void ThrowNotANumber(const char* target, const char* found);

template <class T>
constexpr const char* NumberName() {
  if constexpr (std::is_same_v<T, float>) return "float";
  else if constexpr (std::is_floating_point_v<T>) return "double";
  else if constexpr (std::is_signed_v<T>) return sizeof(T) == 8 ? "int64" : sizeof(T) == 4 ? "int32" : sizeof(T) == 2 ? "int16" : "int8";
  else return sizeof(T) == 8 ? "uint64" : sizeof(T) == 4 ? "uint32" : sizeof(T) == 2 ? "uint16" : "uint8";
}

[[noreturn]] void ThrowWrongType(const char* expected, const char* found);
[[noreturn]] void ThrowWrongLength(std::size_t expected, std::size_t found);

// Reads a number into an arithmetic type; it must be a number that T holds exactly (nlohmann
// alone would take a bool for an int, cut 1.5 to 1, and convert 1e30 into an int with undefined
// behaviour). A float takes any double that does not round to infinity.
template <class T, class Json>
void ReadNumber(const Json& json, T& out) {
  if (!json.is_number()) ThrowNotANumber(NumberName<T>(), json.type_name());
  if constexpr (std::is_integral_v<T>) {
    bool fits;
    if (json.is_number_unsigned()) {
      fits = json.template get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    } else if (json.is_number_integer()) {
      const auto v = json.template get<std::int64_t>();
      if constexpr (std::is_signed_v<T>)
        fits = v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               v <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
      else
        fits = v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    } else {
      fits = NumberFit::IsExactly<T>(json.template get<double>());
    }
    if (!fits) ThrowOutOfRange(NumberName<T>(), json.dump());
  } else if constexpr (std::is_same_v<T, float>) {
    if (!NumberFit::FitsFloat(json.template get<double>())) ThrowOutOfRange("float", json.dump());
  }
  json.get_to(out);
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

template <class T>
concept NlohmannJson = nlohmann::detail::is_basic_json<T>::value;

// The containers whose elements ReadValue reads one by one, so that every number inside them is
// checked as a field is (nlohmann's own readers convert them unchecked).
template <class T>
concept MapContainer = !NlohmannJson<T> && requires(T& map, typename T::key_type key, typename T::mapped_type value) {
  map.try_emplace(std::move(key), std::move(value));
  map.clear();
};
template <class T>
concept SetContainer = !NlohmannJson<T> && !MapContainer<T> && requires(T& set, typename T::key_type key) {
  requires std::is_same_v<typename T::key_type, typename T::value_type>;
  set.insert(std::move(key));
  set.clear();
};
template <class T>
concept SequenceContainer = !NlohmannJson<T> && !std::is_same_v<T, std::string> &&
                            requires(T& list, typename T::value_type element) {
                              list.push_back(std::move(element));
                              list.clear();
                            };

// Maps with text keys are JSON objects (as nlohmann writes them); maps with other keys arrays of
// [key, value] pairs.
template <class Map>
constexpr bool kTextKeys = std::is_constructible_v<std::string, const typename Map::key_type&>;
template <class T>
concept ReadableMap = MapContainer<T> && (!kTextKeys<T> || std::is_constructible_v<typename T::key_type, std::string>);

template <class T, class Json>
void ReadValue(const Json& json, T& out);

template <class Map, class Json>
void ReadMap(const Json& json, Map& out) {
  using Key = typename Map::key_type;
  using Mapped = typename Map::mapped_type;
  out.clear();
  if constexpr (kTextKeys<Map>) {
    if (!json.is_object()) ThrowWrongType("object", json.type_name());
    for (auto member = json.begin(); member != json.end(); ++member) {
      Mapped value{};
      ReadValue(member.value(), value);
      out.try_emplace(Key(member.key()), std::move(value));
    }
  } else {
    if (!json.is_array()) ThrowWrongType("array", json.type_name());
    for (const auto& entry : json) {
      if (!entry.is_array()) ThrowWrongType("array", entry.type_name());
      if (entry.size() != 2) ThrowWrongLength(2, entry.size());
      Key key{};
      ReadValue(entry[0], key);
      Mapped value{};
      ReadValue(entry[1], value);
      out.try_emplace(std::move(key), std::move(value));  // as nlohmann: a repeated key keeps the first
    }
  }
}

// Reads one value: numbers (also as enums and inside optionals, arrays, pairs and containers)
// through ReadNumber; everything else through its from_json.
template <class T, class Json>
void ReadValue(const Json& json, T& out) {
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    ReadNumber(json, out);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> number{};
    ReadNumber(json, number);
    out = static_cast<T>(number);
  } else if constexpr (IsOptional<T>::value) {
    if (json.is_null()) {
      out.reset();
      return;
    }
    typename T::value_type value{};
    ReadValue(json, value);
    out = std::move(value);
  } else if constexpr (IsStdArray<T>::value) {
    if (!json.is_array()) ThrowWrongType("array", json.type_name());
    if (json.size() != out.size()) ThrowWrongLength(out.size(), json.size());
    for (std::size_t i = 0; i < out.size(); ++i) ReadValue(json[i], out[i]);
  } else if constexpr (IsPair<T>::value) {
    if (!json.is_array()) ThrowWrongType("array", json.type_name());
    if (json.size() != 2) ThrowWrongLength(2, json.size());
    ReadValue(json[0], out.first);
    ReadValue(json[1], out.second);
  } else if constexpr (ReadableMap<T>) {
    ReadMap(json, out);
  } else if constexpr (SetContainer<T> || SequenceContainer<T>) {
    if (!json.is_array()) ThrowWrongType("array", json.type_name());
    out.clear();
    for (const auto& element : json) {
      typename T::value_type value{};
      ReadValue(element, value);
      if constexpr (SequenceContainer<T>)
        out.push_back(std::move(value));
      else
        out.insert(std::move(value));
    }
  } else {
    json.get_to(out);
  }
}

template <class Json, class T>
void WriteField(Json& json, const char* name, const T& value) {
  json[name] = ForWriting(value);
}

template <class Json, class T>
void ReadField(const Json& json, const char* name, T& value) {
  auto found = json.find(name);
  if (found == json.end() || found->is_null()) return;  // missing: keep the default
  ReadValue(*found, value);
}

template <class T>
void AfterDeserialize(T& value) {
  if constexpr (HasAfterDeserialize<T>) value.OnAfterDeserialize();
}

template <class T>
const T& Prepared(const T& value, std::optional<T>& copy) {
  if constexpr (HasBeforeSerialize<T>) {
    copy.emplace(value);
    copy->OnBeforeSerialize();
    return *copy;
  } else {
    return value;
  }
}
}  // namespace SerializerInternal

class Serializer {
 public:
  Serializer() = delete;

  // Compact JSON text of a value. A to_json that throws is logged and gives "null".
  template <class T>
  static std::string ToJson(const T& value) {
    try {
      SerializerInternal::WriteJson json = SerializerInternal::ForWriting(value);
      return SerializerInternal::Dump(json);
    } catch (const std::exception& e) {
      SerializerInternal::LogWriteFailure(e.what());
      return "null";
    }
  }

  template <class T>
  static std::optional<T> FromJson(std::string_view text) {
    return FromJson<T>(text, nullptr);
  }

  // The value read from the text, or nullopt with the reason in *error (when given).
  template <class T>
  static std::optional<T> FromJson(std::string_view text, std::string* error) {
    if (error) error->clear();
    // Parsed by JsonNode (member order kept, nesting limited, iterative), then read through an
    // ordered_json built without searching, so even a huge object reads in linear time.
    std::string reason;
    JsonNode node = JsonNode::Parse(text, reason);
    if (!reason.empty()) {
      if (error) *error = std::move(reason);
      return std::nullopt;
    }
    if constexpr (std::is_same_v<T, JsonNode>)
      return node;
    else
      return FromNode<T>(node, error);
  }

  // The value as a JsonNode tree (absent when to_json throws; the failure is logged).
  template <class T>
  static JsonNode ToNode(const T& value) {
    try {
      SerializerInternal::WriteJson json = SerializerInternal::ForWriting(value);
      return FromNlohmann(json);
    } catch (const std::exception& e) {
      SerializerInternal::LogWriteFailure(e.what());
      return JsonNode();
    }
  }

  // The value read from a tree; an absent node reads as JSON null.
  template <class T>
  static std::optional<T> FromNode(const JsonNode& node, std::string* error = nullptr) {
    if (error) error->clear();
    try {
      return FromNlohmannValue<T>(ToNlohmann(node));
    } catch (const std::exception& e) {
      if (error) *error = SerializerInternal::Reason(e);
      return std::nullopt;
    }
  }

  // Tree conversions. Records held in the tree are written through their ToJSON; a tree nested
  // deeper than JsonNode::kMaxDepth is cut there (null) and the cut is logged.
  static SerializerInternal::WriteJson ToNlohmann(const JsonNode& node);
  static JsonNode FromNlohmann(const SerializerInternal::WriteJson& json);
  static JsonNode FromNlohmann(const SerializerInternal::ReadJson& json);

 private:
  template <class T, class Json>
  static std::optional<T> FromNlohmannValue(const Json& json) {
    if constexpr (std::is_same_v<T, JsonNode>) {
      return FromNlohmann(json);
    } else {
      T value{};
      SerializerInternal::ReadValue(json, value);
      return value;
    }
  }
};

// JsonNode as a field or element of serialised values.
void to_json(SerializerInternal::WriteJson& json, const JsonNode& node);
void to_json(SerializerInternal::ReadJson& json, const JsonNode& node);
void from_json(const SerializerInternal::ReadJson& json, JsonNode& node);
void from_json(const SerializerInternal::WriteJson& json, JsonNode& node);

}  // namespace Platform

// std::optional: nullopt is null, and null reads as nullopt.
namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
  template <class Json>
  static void to_json(Json& json, const std::optional<T>& value) {
    if (value)
      json = *value;
    else
      json = nullptr;
  }
  template <class Json>
  static void from_json(const Json& json, std::optional<T>& value) {
    if (json.is_null())
      value.reset();
    else
      value = json.template get<T>();
  }
};
}  // namespace nlohmann

// ---- PLATFORM_SERIALIZABLE(Type, field, ...) ---------------------------------------------------
// Declares to_json and from_json of a plain record for the listed fields (up to 40), written
// under the fields' own names. Put it in the record's namespace, after its definition.

#define PLATFORM_SERIALIZABLE(Type, ...)                                                          \
  template <class PlatformJson_>                                                                   \
    requires(std::is_same_v<PlatformJson_, ::Platform::SerializerInternal::ReadJson> ||            \
             std::is_same_v<PlatformJson_, ::Platform::SerializerInternal::WriteJson>)             \
  inline void to_json(PlatformJson_& json, const Type& value) {                                    \
    std::optional<Type> prepared_;                                                                 \
    const Type& source_ = ::Platform::SerializerInternal::Prepared(value, prepared_);             \
    json = PlatformJson_::object();                                                                \
    PLATFORM_SERIALIZABLE_EACH_(PLATFORM_SERIALIZABLE_WRITE_, __VA_ARGS__)                        \
  }                                                                                                \
  template <class PlatformJson_>                                                                   \
    requires(std::is_same_v<PlatformJson_, ::Platform::SerializerInternal::ReadJson> ||            \
             std::is_same_v<PlatformJson_, ::Platform::SerializerInternal::WriteJson>)             \
  inline void from_json(const PlatformJson_& json, Type& value) {                                 \
    if (!json.is_object())                                                                         \
      throw ::Platform::SerializerError(std::string(#Type " must be read from a JSON object, not ") + \
                                        json.type_name());                                         \
    PLATFORM_SERIALIZABLE_EACH_(PLATFORM_SERIALIZABLE_READ_, __VA_ARGS__)                         \
    ::Platform::SerializerInternal::AfterDeserialize(value);                                       \
  }

#define PLATFORM_SERIALIZABLE_WRITE_(field) ::Platform::SerializerInternal::WriteField(json, #field, source_.field);
#define PLATFORM_SERIALIZABLE_READ_(field) ::Platform::SerializerInternal::ReadField(json, #field, value.field);

// Applies a macro to each of up to 40 arguments.
#define PLATFORM_SERIALIZABLE_EACH_(M, ...)                                                       \
  PLATFORM_SERIALIZABLE_PICK_(__VA_ARGS__, PLATFORM_SER_40_, PLATFORM_SER_39_, PLATFORM_SER_38_,   \
                              PLATFORM_SER_37_, PLATFORM_SER_36_, PLATFORM_SER_35_, PLATFORM_SER_34_, \
                              PLATFORM_SER_33_, PLATFORM_SER_32_, PLATFORM_SER_31_, PLATFORM_SER_30_, \
                              PLATFORM_SER_29_, PLATFORM_SER_28_, PLATFORM_SER_27_, PLATFORM_SER_26_, \
                              PLATFORM_SER_25_, PLATFORM_SER_24_, PLATFORM_SER_23_, PLATFORM_SER_22_, \
                              PLATFORM_SER_21_, PLATFORM_SER_20_, PLATFORM_SER_19_, PLATFORM_SER_18_, \
                              PLATFORM_SER_17_, PLATFORM_SER_16_, PLATFORM_SER_15_, PLATFORM_SER_14_, \
                              PLATFORM_SER_13_, PLATFORM_SER_12_, PLATFORM_SER_11_, PLATFORM_SER_10_, \
                              PLATFORM_SER_9_, PLATFORM_SER_8_, PLATFORM_SER_7_, PLATFORM_SER_6_,     \
                              PLATFORM_SER_5_, PLATFORM_SER_4_, PLATFORM_SER_3_, PLATFORM_SER_2_,     \
                              PLATFORM_SER_1_)(M, __VA_ARGS__)
#define PLATFORM_SERIALIZABLE_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, \
                                    _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, \
                                    _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, NAME, \
                                    ...)                                                          \
  NAME
#define PLATFORM_SER_1_(M, a) M(a)
#define PLATFORM_SER_2_(M, a, ...) M(a) PLATFORM_SER_1_(M, __VA_ARGS__)
#define PLATFORM_SER_3_(M, a, ...) M(a) PLATFORM_SER_2_(M, __VA_ARGS__)
#define PLATFORM_SER_4_(M, a, ...) M(a) PLATFORM_SER_3_(M, __VA_ARGS__)
#define PLATFORM_SER_5_(M, a, ...) M(a) PLATFORM_SER_4_(M, __VA_ARGS__)
#define PLATFORM_SER_6_(M, a, ...) M(a) PLATFORM_SER_5_(M, __VA_ARGS__)
#define PLATFORM_SER_7_(M, a, ...) M(a) PLATFORM_SER_6_(M, __VA_ARGS__)
#define PLATFORM_SER_8_(M, a, ...) M(a) PLATFORM_SER_7_(M, __VA_ARGS__)
#define PLATFORM_SER_9_(M, a, ...) M(a) PLATFORM_SER_8_(M, __VA_ARGS__)
#define PLATFORM_SER_10_(M, a, ...) M(a) PLATFORM_SER_9_(M, __VA_ARGS__)
#define PLATFORM_SER_11_(M, a, ...) M(a) PLATFORM_SER_10_(M, __VA_ARGS__)
#define PLATFORM_SER_12_(M, a, ...) M(a) PLATFORM_SER_11_(M, __VA_ARGS__)
#define PLATFORM_SER_13_(M, a, ...) M(a) PLATFORM_SER_12_(M, __VA_ARGS__)
#define PLATFORM_SER_14_(M, a, ...) M(a) PLATFORM_SER_13_(M, __VA_ARGS__)
#define PLATFORM_SER_15_(M, a, ...) M(a) PLATFORM_SER_14_(M, __VA_ARGS__)
#define PLATFORM_SER_16_(M, a, ...) M(a) PLATFORM_SER_15_(M, __VA_ARGS__)
#define PLATFORM_SER_17_(M, a, ...) M(a) PLATFORM_SER_16_(M, __VA_ARGS__)
#define PLATFORM_SER_18_(M, a, ...) M(a) PLATFORM_SER_17_(M, __VA_ARGS__)
#define PLATFORM_SER_19_(M, a, ...) M(a) PLATFORM_SER_18_(M, __VA_ARGS__)
#define PLATFORM_SER_20_(M, a, ...) M(a) PLATFORM_SER_19_(M, __VA_ARGS__)
#define PLATFORM_SER_21_(M, a, ...) M(a) PLATFORM_SER_20_(M, __VA_ARGS__)
#define PLATFORM_SER_22_(M, a, ...) M(a) PLATFORM_SER_21_(M, __VA_ARGS__)
#define PLATFORM_SER_23_(M, a, ...) M(a) PLATFORM_SER_22_(M, __VA_ARGS__)
#define PLATFORM_SER_24_(M, a, ...) M(a) PLATFORM_SER_23_(M, __VA_ARGS__)
#define PLATFORM_SER_25_(M, a, ...) M(a) PLATFORM_SER_24_(M, __VA_ARGS__)
#define PLATFORM_SER_26_(M, a, ...) M(a) PLATFORM_SER_25_(M, __VA_ARGS__)
#define PLATFORM_SER_27_(M, a, ...) M(a) PLATFORM_SER_26_(M, __VA_ARGS__)
#define PLATFORM_SER_28_(M, a, ...) M(a) PLATFORM_SER_27_(M, __VA_ARGS__)
#define PLATFORM_SER_29_(M, a, ...) M(a) PLATFORM_SER_28_(M, __VA_ARGS__)
#define PLATFORM_SER_30_(M, a, ...) M(a) PLATFORM_SER_29_(M, __VA_ARGS__)
#define PLATFORM_SER_31_(M, a, ...) M(a) PLATFORM_SER_30_(M, __VA_ARGS__)
#define PLATFORM_SER_32_(M, a, ...) M(a) PLATFORM_SER_31_(M, __VA_ARGS__)
#define PLATFORM_SER_33_(M, a, ...) M(a) PLATFORM_SER_32_(M, __VA_ARGS__)
#define PLATFORM_SER_34_(M, a, ...) M(a) PLATFORM_SER_33_(M, __VA_ARGS__)
#define PLATFORM_SER_35_(M, a, ...) M(a) PLATFORM_SER_34_(M, __VA_ARGS__)
#define PLATFORM_SER_36_(M, a, ...) M(a) PLATFORM_SER_35_(M, __VA_ARGS__)
#define PLATFORM_SER_37_(M, a, ...) M(a) PLATFORM_SER_36_(M, __VA_ARGS__)
#define PLATFORM_SER_38_(M, a, ...) M(a) PLATFORM_SER_37_(M, __VA_ARGS__)
#define PLATFORM_SER_39_(M, a, ...) M(a) PLATFORM_SER_38_(M, __VA_ARGS__)
#define PLATFORM_SER_40_(M, a, ...) M(a) PLATFORM_SER_39_(M, __VA_ARGS__)
