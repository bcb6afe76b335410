/*
 * Implements a JSON tree whose handles share nodes: copying a JsonNode copies a reference, and
 * Clone makes the deep copy. Looking up a missing child creates nothing but returns a placeholder
 * that remembers its parent and its key or position. A write through that placeholder goes to
 * Ensure, which creates the missing containers along the way. Reads convert between kinds and fall
 * back to 0, false or an empty result, and storing an absent or null value is ignored. Deep trees
 * are freed with an explicit stack instead of recursion.
 */
#include "platform/JsonNode.h"

#include <atomic>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <ostream>

#include "platform/Log.h"
#include "platform/NumberFit.h"
#include "platform/NumberText.h"
#include "platform/json/JsonValue.h"

namespace Platform {

using JsonInternal::Access;
using JsonInternal::Array;
using JsonInternal::Null;
using JsonInternal::Number;
using JsonInternal::Object;
using JsonInternal::Pending;
using JsonInternal::Value;
using JsonInternal::ValuePtr;

namespace {

// Reads a whole text as a number with the code base's one number reader (blanks around it and
// one sign allowed); integers stay exact up to 64 bits. A text beyond the double range (1e999)
// is not a number we keep.
bool ReadNumber(std::string_view text, Number& out) {
  using NumberText::Status;
  // The order of attempts picks the form: "42" is read as Integer, "9223372036854775808" is one
  // above the signed maximum and becomes Unsigned, and "1.5" fails both and becomes Real. Trying
  // double first would lose digits of large integers.
  std::int64_t integer = 0;
  if (NumberText::Read(text, integer) == Status::Ok) {
    out = Number{Number::Form::Integer, integer, 0, 0.0};
    return true;
  }
  std::uint64_t unsignedInteger = 0;
  if (NumberText::Read(text, unsignedInteger) == Status::Ok) {
    out = Number{Number::Form::Unsigned, 0, unsignedInteger, 0.0};
    return true;
  }
  double real = 0.0;
  if (NumberText::Read(text, real) != Status::Ok) return false;
  out = Number{Number::Form::Real, 0, 0, real};
  return true;
}

// Saturates at the 64-bit limits instead of wrapping, since converting an out-of-range double to
// an integer is undefined behaviour.
std::int64_t ToInt64(const Number& number) {
  switch (number.form) {
    case Number::Form::Integer: return number.integer;
    case Number::Form::Unsigned:
      return number.unsignedInteger > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(number.unsignedInteger);
    case Number::Form::Real: {
      const double d = number.real;
      if (std::isnan(d)) return 0;
      // This constant is 2^63, which a double holds exactly, while the int64 maximum is not
      // representable as a double. Hence `>=`: 2^63 itself is already too large.
      if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
      if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
      // Drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
      return static_cast<std::int64_t>(d);
    }
  }
  return 0;
}

double ToDouble(const Number& number) {
  switch (number.form) {
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case Number::Form::Integer: return static_cast<double>(number.integer);
    case Number::Form::Unsigned: return static_cast<double>(number.unsignedInteger);
    case Number::Form::Real: return number.real;
  }
  return 0.0;
}

bool NumberIsTrue(const Number& number) {
  switch (number.form) {
    case Number::Form::Integer: return number.integer != 0;
    case Number::Form::Unsigned: return number.unsignedInteger != 0;
    // NaN compares unequal to 0, so without the second test it would count as true.
    case Number::Form::Real: return number.real != 0.0 && !std::isnan(number.real);
  }
  return false;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folds ASCII letters only, so the result does not depend on the locale.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The number the node holds or reads as (see the conversion rules of AsInt).
bool NumberOf(const Value* value, Number& out) {
  if (!value) return false;
  if (const auto* number = std::get_if<Number>(&value->data)) {
    out = *number;
    return true;
  }
  if (const auto* b = std::get_if<bool>(&value->data)) {
    // A bool reads as 1 or 0, so AsInt on true gives 1.
    out = Number{Number::Form::Integer, *b ? 1 : 0, 0, 0.0};
    return true;
  }
  if (const auto* text = std::get_if<std::string>(&value->data)) return ReadNumber(*text, out);
  // Null, containers and records hold no number; callers then use their own fallback.
  return false;
}

JsonNode CallToJson(const JsonRecord& record) {
  // ToJSON is supplied by the record's type and may throw. The exception stops here and the caller
  // gets an absent node.
  try {
    return record.ToJSON();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("[JsonNode] A record's ToJSON failed: {}", e.what()));
  } catch (...) {
    Log::Error("[JsonNode] A record's ToJSON failed with an unknown error.");
  }
  return JsonNode();
}

bool IsEmptyString(const Value* value) {
  const auto* text = value ? std::get_if<std::string>(&value->data) : nullptr;
  return text && text->empty();
}

// JSON null counts as absent here, which is why the storing methods ignore both.
bool IsAbsentValue(const Value* value) { return !value || std::holds_alternative<Null>(value->data); }

// Makes `handle` refer to a container of the wanted kind (Object or Array) and returns it:
// its own node when it is one, a JSON null turned into one, or, for a placeholder, the container
// found or created at its place in the parent. `bind` (the handle itself, when it may be changed)
// receives a container created for a handle without a node. Null when there can be none.
ValuePtr Ensure(const JsonNode& handle, const std::shared_ptr<const Pending>& pending, bool object,
                JsonNode* bind);

ValuePtr MakeContainer(bool object) {
  return object ? JsonInternal::MakeValue(Object{}) : JsonInternal::MakeValue(Array{});
}

bool IsContainerOfKind(const Value& value, bool object) {
  return object ? std::holds_alternative<Object>(value.data) : std::holds_alternative<Array>(value.data);
}

ValuePtr EnsureValue(const ValuePtr& value, bool object) {
  if (IsContainerOfKind(*value, object)) return value;
  if (std::holds_alternative<Null>(value->data)) {
    // The node is changed in place, so every handle that shares it, and the parent that holds it,
    // sees the new container.
    value->data = object ? JsonInternal::Data(Object{}) : JsonInternal::Data(Array{});
    return value;
  }
  return nullptr;  // a string, number, bool, record or the other container kind
}

}  // namespace

namespace JsonInternal {

ValuePtr MakeValue(Data data) { return std::make_shared<Value>(std::move(data)); }

// Whether this handle is the node's last owner, so its children may be taken. use_count() is a
// relaxed read; the acquire fence orders our writes to the node after every other thread's use
// of it, whose release came with dropping its handle.
static bool SoleOwner(const ValuePtr& node) {
  if (node.use_count() != 1) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

// Frees the tree with a work list. Left to the members' own destructors, each nesting level would
// use a stack frame, and a very deep document could overflow the stack.
Value::~Value() {
  std::vector<ValuePtr> pending;
  TakeChildren(pending);
  while (!pending.empty()) {
    // Moved out before pop_back, so `node` holds the reference and the use count that SoleOwner
    // tests is not raised by the list.
    ValuePtr node = std::move(pending.back());
    pending.pop_back();
    // Only a node we hold alone dies here; its children are taken first, so its own destructor
    // finds none and nothing recurses.
    if (SoleOwner(node)) node->TakeChildren(pending);
  }
}

// Empties a container but leaves its kind, so it stays a valid empty object or array. Scalars and
// records hand over nothing.
void Value::TakeChildren(std::vector<ValuePtr>& into) {
  if (auto* object = std::get_if<Object>(&data)) {
    for (auto& member : object->members) into.push_back(std::move(member.second));
    object->members.clear();
    // The index maps to positions in `members`, so it has to go when they do.
    object->index.reset();
  } else if (auto* array = std::get_if<Array>(&data)) {
    for (auto& element : array->elements) into.push_back(std::move(element));
    array->elements.clear();
  }
}

JsonKind Value::Kind() const {
  // The numbers are the positions of the alternatives in Data. Reordering that variant means
  // changing this switch and the index test in CloneValue.
  switch (data.index()) {
    case 0: return JsonKind::Null;
    case 1: return JsonKind::Bool;
    case 2: return JsonKind::Number;
    case 3: return JsonKind::String;
    case 4: return JsonKind::Object;
    case 5: return JsonKind::Array;
    case 6: return JsonKind::Record;
  }
  // Reached when the variant holds no value, which can happen after an exception during
  // assignment.
  return JsonKind::Absent;
}

std::size_t Object::Find(std::string_view key) const {
  // Small objects have no index and are searched in order; larger ones use the hash lookup.
  if (index) {
    auto it = index->find(key);
    return it == index->end() ? npos : it->second;
  }
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i].first == key) return i;
  return npos;
}

void Object::Put(std::string_view key, ValuePtr value) {
  if (std::size_t position = Find(key); position != npos) {
    // A known key keeps its place and only its value changes, so members stay in the order of
    // first insertion.
    members[position].second = std::move(value);
    return;
  }
  members.emplace_back(std::string(key), std::move(value));
  // An existing index just gains the new last position; otherwise it is built once the object
  // reaches kIndexFrom members.
  if (index)
    index->emplace(members.back().first, members.size() - 1);
  else if (members.size() >= kIndexFrom)
    RebuildIndex();
}

// The position must be valid; callers check it or take it from Find.
ValuePtr Object::Erase(std::size_t position) {
  ValuePtr removed = std::move(members[position].second);
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(position));
  // Erasing shifts the later members down: after removing the first of a, b, c, key b moves from 1
  // to 0, so stored positions would be wrong.
  if (index) RebuildIndex();
  return removed;
}

void Object::Clear() {
  members.clear();
  index.reset();
}

void Object::RebuildIndex() {
  // An object that has shrunk below the limit goes back to searching in order.
  if (members.size() < kIndexFrom) {
    index.reset();
    return;
  }
  index = std::make_unique<Index>();
  index->reserve(members.size());
  // If a key occurred twice, emplace would keep its first position, which is also what the ordered
  // search finds.
  for (std::size_t i = 0; i < members.size(); ++i) index->emplace(members[i].first, i);
}

}  // namespace JsonInternal

namespace {

ValuePtr Ensure(const JsonNode& handle, const std::shared_ptr<const Pending>& pending, bool object,
                JsonNode* bind) {
  // A node takes precedence over a placeholder, so a handle that has been bound no longer looks at
  // its pending place.
  if (const ValuePtr& value = Access::Get(handle)) return EnsureValue(value, object);
  if (!pending) {
    // Without `bind` a new container would belong to no tree and no handle, and the write would be
    // lost.
    if (!bind) return nullptr;
    ValuePtr created = MakeContainer(object);
    *bind = Access::Wrap(created);
    return created;
  }
  // The placeholder of a missing key or position: find or make its parent, then its place there.
  const JsonNode& parent = pending->parent;
  // The recursion climbs until it meets a real node, then creates downwards. For root["a"]["b"] on
  // an empty object, writing a key under "b" first creates "a" in root and then "b" in "a". The
  // parent here is the placeholder's own copy, so it is not bound.
  ValuePtr container = Ensure(parent, Access::PendingOf(parent), pending->keyed, nullptr);
  if (!container) return nullptr;
  if (pending->keyed) {
    auto& members = std::get<Object>(container->data);
    // Looks again, because the key may have been created through another handle since this
    // placeholder was made.
    if (std::size_t position = members.Find(pending->key); position != Object::npos)
      return EnsureValue(members.members[position].second, object);
    ValuePtr created = MakeContainer(object);
    members.Put(pending->key, created);
    return created;
  }
  auto& elements = std::get<Array>(container->data).elements;
  // A negative position or one past the end appends: position 5 in an array of two elements lands
  // at 2.
  if (pending->index >= 0 && static_cast<std::size_t>(pending->index) < elements.size())
    return EnsureValue(elements[static_cast<std::size_t>(pending->index)], object);
  ValuePtr created = MakeContainer(object);
  elements.push_back(created);
  return created;
}

// Stores a value at a place given as parent + key or position, by Set's rules.
// Returns false when the parent cannot hold it.
bool StoreAt(const JsonNode& parent, bool keyed, std::string_view key, int index, const ValuePtr& value) {
  // `keyed` decides what the parent must be or become: an object for a key, an array for a
  // position.
  ValuePtr container = Ensure(parent, Access::PendingOf(parent), keyed, nullptr);
  if (!container) {
    // Only a parent with neither node nor placeholder is logged. A parent of the wrong kind makes
    // the store return false without a message.
    if (!Access::Get(parent) && !Access::PendingOf(parent))
      Log::Error(fmt::format(
          "[JsonNode] Cannot store {} in a node that does not exist; start from JsonNode::Object() "
          "or JsonNode::Array().",
          keyed ? fmt::format("key \"{}\"", key) : fmt::format("position {}", index)));
    return false;
  }
  // Compares identity, not contents. A node that owned itself would keep its own use count above
  // zero and never be freed.
  if (container == value) {
    Log::Error("[JsonNode] A node cannot be stored inside itself.");
    return false;
  }
  if (keyed) {
    std::get<Object>(container->data).Put(key, value);
    return true;
  }
  auto& elements = std::get<Array>(container->data).elements;
  // Positions follow the same rule as in Ensure: an existing one is replaced, any other appends.
  if (index >= 0 && static_cast<std::size_t>(index) < elements.size())
    elements[static_cast<std::size_t>(index)] = value;
  else
    elements.push_back(value);
  return true;
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

const char* JsonKindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Absent: return "absent";
    case JsonKind::Null: return "null";
    case JsonKind::Object: return "object";
    case JsonKind::Array: return "array";
    case JsonKind::String: return "string";
    case JsonKind::Number: return "number";
    case JsonKind::Bool: return "bool";
    case JsonKind::Record: return "record";
  }
  return "absent";
}

// Stays in Real form even for whole values such as 5.0.
JsonNode::JsonNode(double value)
    : _value(JsonInternal::MakeValue(Number{Number::Form::Real, 0, 0, value})) {}

JsonNode::JsonNode(float value) {
  double stored = static_cast<double>(value);
  if (std::isfinite(value)) {
    // The double nearest to the float's shortest text, so the float writes as "0.1", not as
    // 0.10000000149011612, and still reads back as the same float.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // If the text conversion fails, `stored` keeps the plainly widened value.
    if (ec == std::errc()) std::from_chars(buffer, end, stored);
  }
  _value = JsonInternal::MakeValue(Number{Number::Form::Real, 0, 0, stored});
}

JsonNode::JsonNode(const char* text) {
  // A null pointer leaves the handle absent, unlike "", which makes an empty string node.
  if (text) _value = JsonInternal::MakeValue(std::string(text));
}

JsonNode::JsonNode(std::string_view text) : _value(JsonInternal::MakeValue(std::string(text))) {}

JsonNode::JsonNode(std::string text) : _value(JsonInternal::MakeValue(std::move(text))) {}

JsonNode JsonNode::MakeBool(bool value) { return Access::Wrap(JsonInternal::MakeValue(value)); }

JsonNode JsonNode::MakeInteger(std::int64_t value) {
  return Access::Wrap(JsonInternal::MakeValue(Number{Number::Form::Integer, value, 0, 0.0}));
}

JsonNode JsonNode::MakeUnsigned(std::uint64_t value) {
  // Unsigned values that fit are kept signed, so 5u and 5 are the same number.
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return MakeInteger(static_cast<std::int64_t>(value));
  return Access::Wrap(JsonInternal::MakeValue(Number{Number::Form::Unsigned, 0, value, 0.0}));
}

JsonNode JsonNode::MakeRecord(std::shared_ptr<JsonRecord> record) {
  // No node is ever made here for a null record, so the code that calls ToJSON can dereference the
  // pointer.
  if (!record) return JsonNode();
  return Access::Wrap(JsonInternal::MakeValue(std::move(record)));
}

JsonNode JsonNode::Object() { return Access::Wrap(JsonInternal::MakeValue(JsonInternal::Object{})); }
JsonNode JsonNode::Array() { return Access::Wrap(JsonInternal::MakeValue(JsonInternal::Array{})); }
JsonNode JsonNode::Null() { return Access::Wrap(JsonInternal::MakeValue(JsonInternal::Null{})); }

// ---- Parsing --------------------------------------------------------------------------------

JsonNode JsonNode::Parse(std::string_view text) {
  std::string error;
  return Parse(text, error);
}

JsonNode JsonNode::Parse(std::string_view text, std::string& error) {
  error.clear();
  return Access::Wrap(JsonInternal::Parse(text, error));
}

JsonParseResult JsonNode::TryParse(std::string_view text) {
  JsonParseResult result;
  result.node = Parse(text, result.error);
  // Success is judged by the error text alone, which Parse clears before it starts.
  result.ok = result.error.empty();
  return result;
}

// ---- Kind -----------------------------------------------------------------------------------

JsonKind JsonNode::Kind() const { return _value ? _value->Kind() : JsonKind::Absent; }
// True for JSON null as well as for a handle without a node; Kind tells the two apart.
bool JsonNode::IsAbsent() const { return IsAbsentValue(_value.get()); }
bool JsonNode::IsNull() const { return _value && std::holds_alternative<JsonInternal::Null>(_value->data); }
bool JsonNode::IsObject() const {
  // Records count as objects here, but lookups, Count and HasKey do not look inside them; AsObject
  // gives their members.
  return _value && (std::holds_alternative<JsonInternal::Object>(_value->data) ||
                    std::holds_alternative<std::shared_ptr<JsonRecord>>(_value->data));
}
bool JsonNode::IsArray() const { return _value && std::holds_alternative<JsonInternal::Array>(_value->data); }
bool JsonNode::IsString() const { return _value && std::holds_alternative<std::string>(_value->data); }
bool JsonNode::IsNumber() const { return _value && std::holds_alternative<Number>(_value->data); }
bool JsonNode::IsBool() const { return _value && std::holds_alternative<bool>(_value->data); }
bool JsonNode::IsRecord() const {
  return _value && std::holds_alternative<std::shared_ptr<JsonRecord>>(_value->data);
}
// Two absent handles are not the same node.
bool JsonNode::IsSameNode(const JsonNode& other) const { return _value && _value == other._value; }

// ---- Children -------------------------------------------------------------------------------

JsonSlot JsonNode::operator[](std::string_view key) const {
  if (_value) {
    if (const auto* object = std::get_if<JsonInternal::Object>(&_value->data)) {
      if (std::size_t position = object->Find(key); position != JsonInternal::Object::npos)
        return JsonSlot(Access::Wrap(object->members[position].second), *this, std::string(key));
    }
  }
  JsonNode placeholder;
  // The placeholder holds the parent handle, which keeps the parent's node alive, and its own copy
  // of the key, since the view may not outlive this call.
  placeholder._pending = std::make_shared<const Pending>(Pending{*this, std::string(key), 0, true});
  return JsonSlot(std::move(placeholder), *this, std::string(key));
}

// A null key is treated as the empty key, because building a string_view from a null pointer is
// undefined.
JsonSlot JsonNode::operator[](const char* key) const { return (*this)[std::string_view(key ? key : "")]; }

JsonSlot JsonNode::operator[](int index) const {
  if (_value) {
    if (const auto* array = std::get_if<JsonInternal::Array>(&_value->data)) {
      if (index >= 0 && static_cast<std::size_t>(index) < array->elements.size())
        return JsonSlot(Access::Wrap(array->elements[static_cast<std::size_t>(index)]), *this, index);
    }
  }
  JsonNode placeholder;
  // The index is kept as given, even if negative or too large; a later store then appends.
  placeholder._pending = std::make_shared<const Pending>(Pending{*this, std::string(), index, false});
  return JsonSlot(std::move(placeholder), *this, index);
}

int JsonNode::Count() const {
  if (!_value) return 0;
  if (const auto* object = std::get_if<JsonInternal::Object>(&_value->data))
    return static_cast<int>(object->members.size());
  if (const auto* array = std::get_if<JsonInternal::Array>(&_value->data))
    return static_cast<int>(array->elements.size());
  return 0;
}

bool JsonNode::HasKey(std::string_view key) const {
  const auto* object = _value ? std::get_if<JsonInternal::Object>(&_value->data) : nullptr;
  // A key whose value is JSON null still counts as present.
  return object && object->Find(key) != JsonInternal::Object::npos;
}

std::vector<std::string> JsonNode::Keys() const {
  std::vector<std::string> keys;
  if (const auto* object = _value ? std::get_if<JsonInternal::Object>(&_value->data) : nullptr) {
    keys.reserve(object->members.size());
    for (const auto& member : object->members) keys.push_back(member.first);
  }
  return keys;
}

void JsonNode::Add(std::string_view key, const JsonNode& value) {
  // Stricter than Set: an empty key or an empty string value is skipped too, so Add("name", "")
  // adds no member while Set stores it.
  if (key.empty() || IsAbsentValue(value._value.get()) || IsEmptyString(value._value.get())) return;
  Set(key, value);
}

void JsonNode::Add(const JsonNode& value) {
  if (IsAbsentValue(value._value.get())) return;
  // Passing `this` lets an absent handle become a new array. A number, string, bool, object or
  // record is left alone and the value is dropped.
  ValuePtr array = Ensure(*this, _pending, false, this);
  if (!array) return;
  if (array == value._value) {
    Log::Error("[JsonNode] A node cannot be stored inside itself.");
    return;
  }
  if (!_value) _value = array;  // the placeholder now refers to what it created
  // The node itself is shared, not copied, so later changes made through `value` show up in this
  // array.
  std::get<JsonInternal::Array>(array->data).elements.push_back(value._value);
}

void JsonNode::Set(std::string_view key, const JsonNode& value) {
  if (IsAbsentValue(value._value.get())) return;
  // An absent handle or a JSON null becomes an object here; any other non-object is left as it is
  // and nothing is stored.
  ValuePtr object = Ensure(*this, _pending, true, this);
  if (!object) return;
  if (object == value._value) {
    Log::Error("[JsonNode] A node cannot be stored inside itself.");
    return;
  }
  if (!_value) _value = object;
  std::get<JsonInternal::Object>(object->data).Put(key, value._value);
}

void JsonNode::Set(int index, const JsonNode& value) {
  if (IsAbsentValue(value._value.get())) return;
  ValuePtr array = Ensure(*this, _pending, false, this);
  if (!array) return;
  if (array == value._value) {
    Log::Error("[JsonNode] A node cannot be stored inside itself.");
    return;
  }
  if (!_value) _value = array;
  auto& elements = std::get<JsonInternal::Array>(array->data).elements;
  if (index >= 0 && static_cast<std::size_t>(index) < elements.size())
    elements[static_cast<std::size_t>(index)] = value._value;
  else
    elements.push_back(value._value);
}

JsonNode JsonNode::Remove(std::string_view key) {
  auto* object = _value ? std::get_if<JsonInternal::Object>(&_value->data) : nullptr;
  if (!object) return JsonNode();
  std::size_t position = object->Find(key);
  if (position == JsonInternal::Object::npos) return JsonNode();
  return Access::Wrap(object->Erase(position));
}

JsonNode JsonNode::Remove(int index) {
  if (!_value || index < 0) return JsonNode();
  const auto position = static_cast<std::size_t>(index);
  // On an object the index counts members in insertion order.
  if (auto* object = std::get_if<JsonInternal::Object>(&_value->data)) {
    if (position >= object->members.size()) return JsonNode();
    return Access::Wrap(object->Erase(position));
  }
  if (auto* array = std::get_if<JsonInternal::Array>(&_value->data)) {
    if (position >= array->elements.size()) return JsonNode();
    // Moved out before the erase, so the caller's handle keeps the node and its subtree alive.
    ValuePtr removed = std::move(array->elements[position]);
    array->elements.erase(array->elements.begin() + index);
    return Access::Wrap(std::move(removed));
  }
  return JsonNode();
}

JsonNode JsonNode::RemoveNode(const JsonNode& child) {
  if (!_value || !child._value) return JsonNode();
  if (auto* object = std::get_if<JsonInternal::Object>(&_value->data)) {
    // Matches by node identity and removes the first place found. A different node with equal
    // contents does not match.
    for (std::size_t i = 0; i < object->members.size(); ++i)
      if (object->members[i].second == child._value) return Access::Wrap(object->Erase(i));
  } else if (auto* array = std::get_if<JsonInternal::Array>(&_value->data)) {
    for (std::size_t i = 0; i < array->elements.size(); ++i) {
      if (array->elements[i] == child._value) {
        ValuePtr removed = std::move(array->elements[i]);
        array->elements.erase(array->elements.begin() + static_cast<std::ptrdiff_t>(i));
        return Access::Wrap(std::move(removed));
      }
    }
  }
  return JsonNode();
}

void JsonNode::Clear() {
  if (!_value) return;
  // Clearing through TakeChildren frees a deep subtree without recursion.
  std::vector<ValuePtr> children;
  // Since the node is emptied in place, all handles sharing it see an empty container of the same
  // kind. Scalars and records keep their value.
  _value->TakeChildren(children);
  while (!children.empty()) {
    ValuePtr node = std::move(children.back());
    children.pop_back();
    // A child that another handle still holds keeps its own children; only nodes nobody else owns
    // are taken apart.
    if (SoleOwner(node)) node->TakeChildren(children);
  }
}

JsonMember JsonNode::MemberRange::Iterator::operator*() const {
  const auto& member =
      std::get<JsonInternal::Object>(_owner->_value->data).members[static_cast<std::size_t>(_index)];
  return JsonMember{member.first, Access::Wrap(member.second)};
}

JsonNode JsonNode::ChildRange::Iterator::operator*() const {
  const auto position = static_cast<std::size_t>(_index);
  // Children of objects and arrays are both reached by position; for an object the keys are left
  // out.
  if (const auto* object = std::get_if<JsonInternal::Object>(&_owner->_value->data))
    return Access::Wrap(object->members[position].second);
  return Access::Wrap(std::get<JsonInternal::Array>(_owner->_value->data).elements[position]);
}

// ---- Values ---------------------------------------------------------------------------------

std::int64_t JsonNode::AsLong() const {
  Number number;
  return NumberOf(_value.get(), number) ? ToInt64(number) : 0;
}

int JsonNode::AsInt() const {
  const std::int64_t value = AsLong();
  // Converts through 64 bits and then clamps, so 3000000000 gives 2147483647 instead of a wrapped
  // negative number.
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

double JsonNode::AsDouble() const {
  Number number;
  return NumberOf(_value.get(), number) ? ToDouble(number) : 0.0;
}

float JsonNode::AsFloat() const {
  const double value = AsDouble();
  // A finite value such as 1e39 is beyond the float range and becomes the largest float of its
  // sign.
  if (!NumberFit::FitsFloat(value))
    return value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
  return static_cast<float>(value);
}

bool JsonNode::AsBool() const {
  if (!_value) return false;
  if (const auto* b = std::get_if<bool>(&_value->data)) return *b;
  if (const auto* number = std::get_if<Number>(&_value->data)) return NumberIsTrue(*number);
  if (const auto* text = std::get_if<std::string>(&_value->data)) {
    // "TRUE" and numeric text other than zero, such as "1" or "2.5", are true; "false", "0", "yes"
    // and the empty string are not.
    if (EqualsIgnoreCase(*text, "true")) return true;
    Number number;
    return ReadNumber(*text, number) && NumberIsTrue(number);
  }
  return false;
}

std::string JsonNode::Value() const {
  if (!_value) return std::string();
  switch (_value->Kind()) {
    // A string comes back as its raw contents, without the quotes and escapes of JSON text.
    case JsonKind::String: return std::get<std::string>(_value->data);
    case JsonKind::Number: return JsonInternal::NumberText(std::get<Number>(_value->data));
    case JsonKind::Bool: return std::get<bool>(_value->data) ? "true" : "false";
    case JsonKind::Object:
    case JsonKind::Array:
    // Containers and records give their compact JSON text, while null and absent give an empty
    // string.
    case JsonKind::Record: return ToString();
    case JsonKind::Null:
    case JsonKind::Absent: break;
  }
  return std::string();
}

JsonNode JsonNode::AsObject() const {
  if (!_value) return JsonNode();
  // Returns a handle to the same node, so edits through it change this tree.
  if (std::holds_alternative<JsonInternal::Object>(_value->data)) return Access::Wrap(_value);
  if (const auto* record = std::get_if<std::shared_ptr<JsonRecord>>(&_value->data)) {
    JsonNode json = CallToJson(**record);
    // A record must answer with a plain object; an array, a scalar or another record gives an
    // absent node.
    if (json.Kind() == JsonKind::Object) return Access::Wrap(json._value);
  }
  return JsonNode();
}

JsonNode JsonNode::AsArray() const {
  if (_value && std::holds_alternative<JsonInternal::Array>(_value->data)) return Access::Wrap(_value);
  return JsonNode();
}

std::shared_ptr<JsonRecord> JsonNode::Record() const {
  if (!_value) return nullptr;
  if (const auto* record = std::get_if<std::shared_ptr<JsonRecord>>(&_value->data)) return *record;
  return nullptr;
}

namespace {

// Puts a scalar into a handle: in place on a scalar or null node, at its place for a placeholder,
// as a new node for a handle without one.
void SetScalar(JsonNode& handle, JsonNode scalar) {
  const ValuePtr& value = Access::Get(handle);
  if (value) {
    switch (value->Kind()) {
      case JsonKind::Null:
      case JsonKind::String:
      case JsonKind::Number:
      // Overwrites the data inside the node, so every handle and parent that shares it sees the
      // new value. `scalar` is a temporary made by the Set methods, so its data can be moved out.
      case JsonKind::Bool: value->data = std::move(Access::Get(scalar)->data); return;
      default: return;  // containers and records keep what they hold
    }
  }
  if (const auto& pending = Access::PendingOf(handle)) {
    // When the parent refuses the value, the handle stays a placeholder instead of holding a value
    // that is not in the tree.
    if (!StoreAt(pending->parent, pending->keyed, pending->key, pending->index, Access::Get(scalar))) return;
  }
  // The handle now refers to the very node stored in the parent, so the next SetInt on it changes
  // the tree in place.
  handle = std::move(scalar);
}

}  // namespace

void JsonNode::SetInt(int value) { SetScalar(*this, JsonNode(value)); }
void JsonNode::SetLong(std::int64_t value) { SetScalar(*this, JsonNode(value)); }
void JsonNode::SetFloat(float value) { SetScalar(*this, JsonNode(value)); }
void JsonNode::SetDouble(double value) { SetScalar(*this, JsonNode(value)); }
void JsonNode::SetBool(bool value) { SetScalar(*this, JsonNode(value)); }
void JsonNode::SetString(std::string value) { SetScalar(*this, JsonNode(std::move(value))); }

// ---- Text -----------------------------------------------------------------------------------

std::string JsonNode::ToString() const { return ToString(0); }

std::string JsonNode::ToString(int indent) const {
  std::string out;
  JsonInternal::Write(_value.get(), indent, out);
  return out;
}

namespace {

ValuePtr CloneValue(const Value& value, int depth, bool& tooDeep) {
  // The limit applies to containers and records only, because only they can recurse. It also ends
  // the recursion for a node that contains itself or a record whose ToJSON leads back to it.
  if (value.data.index() >= 4 && depth > JsonNode::kMaxDepth) {  // a container or a record
    tooDeep = true;
    return JsonInternal::MakeValue(Null{});
  }
  if (const auto* object = std::get_if<JsonInternal::Object>(&value.data)) {
    JsonInternal::Object copy;
    copy.members.reserve(object->members.size());
    for (const auto& member : object->members)
      copy.members.emplace_back(member.first, CloneValue(*member.second, depth + 1, tooDeep));
    // Members are appended directly, since the source's keys need no duplicate search, and the
    // index is built once at the end.
    copy.RebuildIndex();
    return JsonInternal::MakeValue(std::move(copy));
  }
  if (const auto* array = std::get_if<JsonInternal::Array>(&value.data)) {
    JsonInternal::Array copy;
    copy.elements.reserve(array->elements.size());
    for (const auto& element : array->elements) copy.elements.push_back(CloneValue(*element, depth + 1, tooDeep));
    return JsonInternal::MakeValue(std::move(copy));
  }
  if (const auto* record = std::get_if<std::shared_ptr<JsonRecord>>(&value.data)) {
    JsonNode json = CallToJson(**record);
    // A record whose ToJSON failed or gave nothing becomes JSON null, because each member and
    // element needs a node.
    if (!Access::Get(json)) return JsonInternal::MakeValue(Null{});
    // The copy holds the record's JSON instead of the record, so later changes to the record do
    // not reach it.
    return CloneValue(*Access::Get(json), depth + 1, tooDeep);
  }
  if (const auto* number = std::get_if<Number>(&value.data)) return JsonInternal::MakeValue(*number);
  if (const auto* text = std::get_if<std::string>(&value.data)) return JsonInternal::MakeValue(*text);
  if (const auto* b = std::get_if<bool>(&value.data)) return JsonInternal::MakeValue(*b);
  return JsonInternal::MakeValue(Null{});
}

}  // namespace

JsonNode JsonNode::Clone() const {
  if (!_value) return JsonNode();
  bool tooDeep = false;
  // The root counts as level 1, so containers down to level kMaxDepth are copied and deeper ones
  // become null.
  JsonNode copy = Access::Wrap(CloneValue(*_value, 1, tooDeep));
  // The flag collects every cut, so one message is logged however many branches were too deep.
  if (tooDeep)
    Log::Error(fmt::format("[JsonNode] Clone cut nesting deeper than {} levels (a node inside itself?).",
                           kMaxDepth));
  return copy;
}

std::ostream& operator<<(std::ostream& out, const JsonNode& node) { return out << node.ToString(); }

// ---- Slot -----------------------------------------------------------------------------------

JsonSlot::JsonSlot(JsonNode child, JsonNode parent, std::string key)
    : JsonNode(std::move(child)), _parent(std::move(parent)), _key(std::move(key)), _index(0), _keyed(true) {}

JsonSlot::JsonSlot(JsonNode child, JsonNode parent, int index)
    : JsonNode(std::move(child)), _parent(std::move(parent)), _index(index), _keyed(false) {}

JsonSlot& JsonSlot::operator=(const JsonNode& value) {
  if (IsAbsentValue(Access::Get(value).get())) return *this;  // storing an absent value changes nothing
  // On failure the slot keeps what it referred to before, so it does not show a value that the
  // parent lacks.
  if (!StoreAt(_parent, _keyed, _key, _index, Access::Get(value))) return *this;
  // From here the slot refers to the stored node itself, and the placeholder is no longer needed.
  _value = Access::Get(value);
  _pending.reset();
  return *this;
}

// Needed because the implicit copy assignment would only rebind the slot. With this, a["x"] =
// b["y"] stores into a, sharing the node held by b.
JsonSlot& JsonSlot::operator=(const JsonSlot& value) { return *this = static_cast<const JsonNode&>(value); }

}  // namespace Platform
