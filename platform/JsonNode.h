// JsonNode: the engine's JSON tree. A JsonNode is a handle to a shared node: copying a handle
// shares the node (records keep and change the node they were given); Clone() copies deep.
//
//   Platform::JsonNode json = Platform::JsonNode::Parse(R"({"name":"ball","size":2})");
//   json["speed"] = 1.5;                   // a missing key is created when assigned to
//   std::string text = json.ToString();    // {"name":"ball","size":2,"speed":1.5}
//
// Kinds: object, array, string, number, bool, null, and a record (JsonRecord.h) held as an
// element. "Absent" is a handle without a node, a JSON null, or the placeholder that reading a
// missing key or position gives; IsAbsent() tests all three, and an absent node reads as 0,
// false and "" everywhere.
//
// Storing rules, the same for every caller:
// - Add(key, value) on an object stores nothing when the key is empty, or the value is absent or
//   an empty string; otherwise it replaces the value of an existing key (the key keeps its
//   position) or appends the key. Members keep their insertion order.
// - Set(key, value) and `obj[key] = value` store nothing when the value is absent; otherwise
//   they replace or append (an empty string or an empty key is stored).
// - Add(value) on an array appends unless the value is absent; Set(index, value) and
//   `array[i] = value` replace in range and append out of range (negative or past the end).
// - Add and Set on a handle without a node, or on a JSON null, first make it the container they
//   need; on the placeholder of a missing key they create that key in the parent (also through
//   several levels: `json["a"]["b"] = 1`). On strings, numbers, bools and records they do nothing.
//   `node[key] = value` on a handle without a node cannot reach that handle (the slot holds a
//   copy of it): the error is logged and nothing changes; start from JsonNode::Object().
// - Parsing keeps the document as it is: nulls, empty strings and empty keys read from text stay.
//
// Records are answered as the record side of the tree expects them: IsObject() is true, Count()
// is 0 and a key reads as absent, AsObject() is the record's ToJSON(), Value() and ToString() are
// its compact JSON text, numbers read 0 and bools false.
//
// Text: ToString() writes compact JSON, ToString(indent) indented JSON, members in insertion
// order, the C locale always. Integers (64 bits signed or unsigned) are written as integers;
// doubles with the shortest text that reads back the same double (-0.0 as "-0.0"); a number built
// from a float with the float's shortest text. JSON has no NaN or infinity: they are written as
// null. Strings are escaped ('"', '\\', control characters); UTF-8 passes through, and a byte
// sequence that is not UTF-8 is written as U+FFFD so the text always parses back.
//
// Threads: reading a tree from several threads at once is safe; changing it is not, so a tree
// shared between threads needs its owner's lock. Storing a node directly in itself is refused
// with an error; do not build longer cycles either: writing stops at the depth limit and the
// nodes are never freed.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/JsonRecord.h"

namespace Platform {

namespace JsonInternal {
struct Value;
struct Pending;
struct Access;
}  // namespace JsonInternal

enum class JsonKind { Absent, Null, Object, Array, String, Number, Bool, Record };

const char* JsonKindName(JsonKind kind);

class JsonSlot;
struct JsonParseResult;
struct JsonMember;

class JsonNode {
 public:
  // Deepest nesting of objects and arrays that Parse accepts and ToString writes.
  static constexpr int kMaxDepth = 512;

  // --- Construction -------------------------------------------------------------------------
  JsonNode() noexcept = default;  // absent: no node
  JsonNode(std::nullptr_t) noexcept {}  // NOLINT: absent, so `node = nullptr` reads naturally
  template <class B>
    requires std::same_as<B, bool>
  JsonNode(B value) : JsonNode(MakeBool(value)) {}  // NOLINT: only a real bool, never a pointer
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char> && !std::same_as<I, char8_t> &&
             !std::same_as<I, char16_t> && !std::same_as<I, char32_t> &&
             !std::same_as<I, wchar_t>)
  JsonNode(I value)  // NOLINT
      : JsonNode(std::is_signed_v<I> ? MakeInteger(static_cast<std::int64_t>(value))
                                     : MakeUnsigned(static_cast<std::uint64_t>(value))) {}
  JsonNode(double value);               // NOLINT
  JsonNode(float value);                // NOLINT: kept as the float's shortest text
  JsonNode(const char* text);           // NOLINT: a null pointer gives an absent node
  JsonNode(std::string_view text);      // NOLINT
  JsonNode(std::string text);           // NOLINT
  template <class R>
    requires std::derived_from<R, JsonRecord>
  JsonNode(std::shared_ptr<R> record)  // NOLINT: a null record gives an absent node
      : JsonNode(MakeRecord(std::shared_ptr<JsonRecord>(std::move(record)))) {}

  static JsonNode Object();
  static JsonNode Array();
  static JsonNode Null();  // a JSON null: a node, yet absent

  JsonNode(const JsonNode&) = default;
  JsonNode(JsonNode&&) noexcept = default;
  // Rebinds this handle; the node it referred to is not changed. Only on named handles: assigning
  // to a temporary handle would change nothing (the slot that `node[key]` returns writes).
  JsonNode& operator=(const JsonNode&) & = default;
  JsonNode& operator=(JsonNode&&) & noexcept = default;
  ~JsonNode() = default;

  // --- Parsing ------------------------------------------------------------------------------
  // Never throws: text that is not JSON (or nested deeper than kMaxDepth) gives an absent node.
  // The whole text must be one JSON value with white space around it at most: anything after
  // it, a NUL byte included, makes the text no JSON.
  static JsonNode Parse(std::string_view text);
  // The same, with the reason of a failure ("" on success).
  static JsonNode Parse(std::string_view text, std::string& error);
  // Tells a failure from the text "null", which parses to a JSON null (absent, yet valid).
  static JsonParseResult TryParse(std::string_view text);

  // --- Kind ---------------------------------------------------------------------------------
  JsonKind Kind() const;  // Absent for no node and for the placeholder of a missing key
  bool IsAbsent() const;  // no node, the placeholder, or a JSON null
  bool IsNull() const;    // a JSON null node (absent too)
  bool IsObject() const;  // an object or a record
  bool IsArray() const;
  bool IsString() const;
  bool IsNumber() const;
  bool IsBool() const;
  bool IsRecord() const;
  // Both handles refer to the same node (the node type's own equality is by identity).
  bool IsSameNode(const JsonNode& other) const;

  // --- Children -----------------------------------------------------------------------------
  // The member under the key, or the placeholder of a missing key (also on anything that is not
  // an object). The slot writes into this node when assigned to.
  JsonSlot operator[](std::string_view key) const;
  JsonSlot operator[](const char* key) const;
  // The element at the position, or the placeholder of a missing position.
  JsonSlot operator[](int index) const;

  int Count() const;  // members of an object, elements of an array; 0 otherwise (records too)
  bool HasKey(std::string_view key) const;  // also true for a member holding a JSON null
  std::vector<std::string> Keys() const;    // in insertion order

  void Add(std::string_view key, const JsonNode& value);
  void Add(const JsonNode& value);
  void Set(std::string_view key, const JsonNode& value);
  void Set(int index, const JsonNode& value);
  // Each returns the removed node, or an absent node when there was none. Remove(index) on an
  // object removes the member at that position.
  JsonNode Remove(std::string_view key);
  JsonNode Remove(int index);
  JsonNode Remove(const char* key) { return Remove(std::string_view(key ? key : "")); }
  JsonNode RemoveNode(const JsonNode& child);  // the member or element that is this very node
  void Clear();                            // removes every member or element

  // Members of an object in insertion order (none for anything else):
  //   for (auto [key, value] : json.Members()) ...
  // Children are the values of an object or the elements of an array. Do not add or remove
  // while iterating.
  class MemberRange;
  class ChildRange;
  MemberRange Members() const;
  ChildRange Children() const;

  // --- Values -------------------------------------------------------------------------------
  // Conversions of other kinds: a string holding a number reads as that number, as
  // NumberText reads numbers ("12" -> 12, " 1.5 " -> 1.5, "abc" -> 0, "+-5" -> 0); a bool reads 1 or 0; null, absent, objects, arrays and records
  // read 0. Fractions are cut toward zero; values outside the type's range saturate; NaN reads 0.
  int AsInt() const;
  std::int64_t AsLong() const;
  float AsFloat() const;
  double AsDouble() const;
  // A bool is itself; a number is true when not 0; a string is true for "true" (any case) or a
  // number other than 0; everything else is false.
  bool AsBool() const;
  // The text form: a string's text, a number's text ("1.5", "NaN", "Infinity"), "true" or
  // "false", the compact JSON of an object, array or record; "" for null and absent.
  std::string Value() const;
  // The node itself when an object; a record's ToJSON(); absent otherwise.
  JsonNode AsObject() const;
  JsonNode AsArray() const;  // the node itself when an array; absent otherwise
  std::shared_ptr<JsonRecord> Record() const;
  // The held record as T, or null when the node holds no record or one of another type.
  template <class T>
  std::shared_ptr<T> AsRecord() const {
    return std::dynamic_pointer_cast<T>(Record());
  }

  // Change a string, number, bool or null node in place (every handle sees the new value); on a
  // handle without a node or the placeholder they create the node (in the parent for the
  // placeholder). Objects, arrays and records are left unchanged.
  void SetInt(int value);
  void SetLong(std::int64_t value);
  void SetFloat(float value);
  void SetDouble(double value);
  void SetBool(bool value);
  void SetString(std::string value);

  // --- Text ---------------------------------------------------------------------------------
  // Compact JSON ("" for no node or the placeholder, "null" for a JSON null, a string quoted).
  std::string ToString() const;
  // Indented JSON with `indent` blanks per level; indent <= 0 gives the compact text.
  std::string ToString(int indent) const;

  // A deep copy; a record element becomes a copy of its ToJSON() (a plain object).
  JsonNode Clone() const;

 private:
  friend struct JsonInternal::Access;
  friend class JsonSlot;

  static JsonNode MakeBool(bool value);
  static JsonNode MakeInteger(std::int64_t value);
  static JsonNode MakeUnsigned(std::uint64_t value);
  static JsonNode MakeRecord(std::shared_ptr<JsonRecord> record);

  std::shared_ptr<JsonInternal::Value> _value;      // null: no node
  std::shared_ptr<const JsonInternal::Pending> _pending;  // the placeholder's place in its parent
};

// What `node[key]` and `node[index]` return: the child (or the placeholder) as a handle that, when
// assigned to, stores the value in the parent by Set's rules. `auto x = json["a"]` keeps the
// slot, so a later `x = 5` writes into json; `JsonNode x = json["a"]` is a plain handle.
class JsonSlot : public JsonNode {
 public:
  JsonSlot(const JsonSlot&) = default;
  JsonSlot& operator=(const JsonNode& value);
  JsonSlot& operator=(const JsonSlot& value);  // writes too: `a["x"] = b["y"]`

 private:
  friend class JsonNode;
  JsonSlot(JsonNode child, JsonNode parent, std::string key);
  JsonSlot(JsonNode child, JsonNode parent, int index);

  JsonNode _parent;
  std::string _key;
  int _index = 0;
  bool _keyed = true;
};

struct JsonParseResult {
  JsonNode node;      // absent on failure
  std::string error;  // "" on success
  bool ok = false;
  explicit operator bool() const { return ok; }
};

// One member of an object, as iteration gives it. The key stays valid until the object changes.
struct JsonMember {
  const std::string& key;
  JsonNode value;
};

class JsonNode::MemberRange {
 public:
  class Iterator {
   public:
    JsonMember operator*() const;
    Iterator& operator++() {
      ++_index;
      return *this;
    }
    bool operator==(const Iterator& other) const { return _index == other._index; }

   private:
    friend class MemberRange;
    Iterator(const JsonNode* owner, int index) : _owner(owner), _index(index) {}
    const JsonNode* _owner;
    int _index;
  };
  explicit MemberRange(JsonNode node) : _node(std::move(node)), _count(_node.IsArray() ? 0 : _node.Count()) {}
  Iterator begin() const { return Iterator(&_node, 0); }
  Iterator end() const { return Iterator(&_node, _count); }

 private:
  JsonNode _node;
  int _count;
};

class JsonNode::ChildRange {
 public:
  class Iterator {
   public:
    JsonNode operator*() const;
    Iterator& operator++() {
      ++_index;
      return *this;
    }
    bool operator==(const Iterator& other) const { return _index == other._index; }

   private:
    friend class ChildRange;
    Iterator(const JsonNode* owner, int index) : _owner(owner), _index(index) {}
    const JsonNode* _owner;
    int _index;
  };
  explicit ChildRange(JsonNode node) : _node(std::move(node)), _count(_node.Count()) {}
  Iterator begin() const { return Iterator(&_node, 0); }
  Iterator end() const { return Iterator(&_node, _count); }

 private:
  JsonNode _node;
  int _count;
};

inline JsonNode::MemberRange JsonNode::Members() const { return MemberRange(*this); }
inline JsonNode::ChildRange JsonNode::Children() const { return ChildRange(*this); }

// Writes the compact text (also used by GoogleTest to print nodes).
std::ostream& operator<<(std::ostream& out, const JsonNode& node);

}  // namespace Platform
