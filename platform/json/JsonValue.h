// JsonValue: the shared node behind JsonNode handles, and the internal entry points of the parser
// and the writer. Internal to platform/json.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/JsonNode.h"

namespace Platform::JsonInternal {

using ValuePtr = std::shared_ptr<Value>;

struct Null {};

struct Number {
  enum class Form : std::uint8_t { Integer, Unsigned, Real };
  Form form = Form::Integer;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double real = 0.0;
};

struct Object {
  std::vector<std::pair<std::string, ValuePtr>> members;
  // Key -> position, kept from kIndexFrom members on, so big objects (a parsed dictionary) look
  // keys up in O(1) while small ones (records) stay a plain vector. Never built lazily on a read:
  // reading a tree from several threads must not write.
  struct KeyHash {
    using is_transparent = void;  // looks string_views up without making a string
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;
  std::unique_ptr<Index> index;
  static constexpr std::size_t kIndexFrom = 16;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t Find(std::string_view key) const;
  // Replaces the value of an existing key in place, or appends the key.
  void Put(std::string_view key, ValuePtr value);
  ValuePtr Erase(std::size_t position);
  void Clear();
  void RebuildIndex();
};

struct Array {
  std::vector<ValuePtr> elements;
};

using Data = std::variant<Null, bool, Number, std::string, Object, Array, std::shared_ptr<JsonRecord>>;

struct Value {
  Data data;

  explicit Value(Data d) : data(std::move(d)) {}
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  // Frees the children without recursion, so a deep tree cannot overflow the stack.
  ~Value();

  JsonKind Kind() const;
  // Moves the children out (used by the destructor to free trees iteratively).
  void TakeChildren(std::vector<ValuePtr>& into);
};

// Where a placeholder would be created: under a key or at a position of the parent handle.
struct Pending {
  JsonNode parent;
  std::string key;
  int index = 0;
  bool keyed = true;
};

struct Access {
  static const ValuePtr& Get(const JsonNode& node) { return node._value; }
  static const std::shared_ptr<const Pending>& PendingOf(const JsonNode& node) { return node._pending; }
  static JsonNode Wrap(ValuePtr value) {
    JsonNode node;
    node._value = std::move(value);
    return node;
  }
};

ValuePtr MakeValue(Data data);

// Parses a whole text; on failure returns null and sets the error.
ValuePtr Parse(std::string_view text, std::string& error);

// Appends the JSON text of a value (null: nothing). indent <= 0 writes compact text.
void Write(const Value* value, int indent, std::string& out);

// Number texts in the C locale: shortest round-trip for doubles, "-0.0" for negative zero.
void AppendNumber(const Number& number, std::string& out);
// Text form of a number as Value() gives it: like AppendNumber, with "NaN" and "Infinity".
std::string NumberText(const Number& number);

}  // namespace Platform::JsonInternal
