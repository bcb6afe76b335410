// The conversions of records to typed values and the supported-type test of DataCache.
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"
#include "platform/NumberText.h"
#include "platform/Serializer.h"

namespace Selvik::Shell {
namespace {

using Platform::JsonNode;

// The reason names the kind of the value or the number, never a stored text: a record may hold
// a token or an answer of the back office.
bool Refuse(std::string_view key, const std::string& reason) {
  ShellLog::LogWarning(LogSource::Shell, "DataCache: the record under key", std::string(key),
                       "was not converted (" + reason + "); it is left as it was.");
  return false;
}

// The member "value" of the key's valid record, or absent with the reason.
JsonNode RecordValue(std::string_view key, std::string& reason) {
  if (DataCache::GetJSONObject(key).IsAbsent()) {
    reason = "no valid record";
    return {};
  }
  JsonNode value = DataCache::GetValue(key);
  if (value.IsAbsent()) reason = "the record holds no value";
  return value;
}

template <class T>
std::string NameOf() {
  if constexpr (std::is_same_v<T, float>) return "float";
  else return sizeof(T) == 8 ? "int64" : "int32";
}

// A number node as T when T holds it exactly (the serialiser's test); a text through the number
// reader of the string helpers.
template <class T>
std::optional<T> NumberOf(const JsonNode& value, std::string& reason) {
  if (!value.IsString()) return Platform::Serializer::FromNode<T>(value, &reason);
  T number{};
  switch (Platform::NumberText::Read(value.Value(), number)) {
    case Platform::NumberText::Status::Ok: return number;
    case Platform::NumberText::Status::Overflow:
      reason = "a text outside the range of " + NameOf<T>();
      return std::nullopt;
    case Platform::NumberText::Status::Invalid: break;
  }
  reason = "a text that is no " + NameOf<T>();
  return std::nullopt;
}

// "a string", "an object", ...: the kind of a value for a reason.
std::string Described(Platform::JsonKind kind) {
  const std::string name = Platform::JsonKindName(kind);
  if (kind == Platform::JsonKind::Null || kind == Platform::JsonKind::Absent) return name;
  return (kind == Platform::JsonKind::Object || kind == Platform::JsonKind::Array ? "an " : "a ") + name;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

// true and false, the numbers 1 and 0, and their texts (any case).
std::optional<bool> BoolOf(const JsonNode& value, std::string& reason) {
  if (value.IsBool()) return value.AsBool();
  if (value.IsString()) {
    const std::string_view text = Platform::NumberText::Trim(value.Value());
    if (EqualsIgnoringCase(text, "true") || text == "1") return true;
    if (EqualsIgnoringCase(text, "false") || text == "0") return false;
  } else if (value.IsNumber() && (value.AsDouble() == 0.0 || value.AsDouble() == 1.0)) {
    return value.AsDouble() == 1.0;
  }
  reason = "the value is " + Described(value.Kind()) + ", not a bool";
  return std::nullopt;
}

template <class T, class Read, class Store>
bool ConvertPlain(std::string_view key, Read read, Store store) {
  std::string reason;
  const JsonNode value = RecordValue(key, reason);
  if (value.IsAbsent()) return Refuse(key, reason);
  std::optional<T> converted = read(value, reason);
  if (!converted) return Refuse(key, reason);
  store(key, *converted);
  return true;
}

// The names the type registry gives member types (Platform::TypeName) whose values the
// serialiser reads and writes.
bool IsSupportedTypeName(std::string_view name) {
  for (std::string_view plain : {"bool", "int", "uint", "long", "float", "double", "string"})
    if (name == plain) return true;
  constexpr std::string_view kList = "List<";
  if (name.size() > kList.size() && name.starts_with(kList) && name.ends_with('>'))
    return IsSupportedTypeName(name.substr(kList.size(), name.size() - kList.size() - 1));
  return false;
}

}  // namespace

bool DataCache::ConvertIntKey(std::string_view key) {
  return ConvertPlain<int>(key, &NumberOf<int>, [](std::string_view k, int v) { SetInt(k, v); });
}

bool DataCache::ConvertFloatKey(std::string_view key) {
  return ConvertPlain<float>(key, &NumberOf<float>, [](std::string_view k, float v) { SetFloat(k, v); });
}

bool DataCache::ConvertLongKey(std::string_view key) {
  return ConvertPlain<std::int64_t>(key, &NumberOf<std::int64_t>,
                                    [](std::string_view k, std::int64_t v) { SetLong(k, v); });
}

bool DataCache::ConvertStringKey(std::string_view key) {
  // A text, or the text form of a number or a bool; objects and arrays are no strings (the
  // object conversions below take them).
  auto read = [](const JsonNode& value, std::string& reason) -> std::optional<std::string> {
    if (value.IsString() || value.IsNumber() || value.IsBool()) return value.Value();
    reason = "the value is " + Described(value.Kind()) + ", not a string";
    return std::nullopt;
  };
  return ConvertPlain<std::string>(key, read, [](std::string_view k, const std::string& v) { SetString(k, v); });
}

bool DataCache::ConvertBoolKey(std::string_view key) {
  return ConvertPlain<bool>(key, &BoolOf, [](std::string_view k, bool v) { SetBool(k, v); });
}

bool DataCache::ConvertValueRecord(std::string_view key, StoredFormCheck check) {
  std::string reason;
  const JsonNode value = RecordValue(key, reason);
  if (value.IsAbsent()) return Refuse(key, reason);
  JsonNode form = JsonNode::Object();
  form.Set("value", value);
  const std::string text = form.ToString();
  if (!check(text, reason)) return Refuse(key, reason);
  SetString(key, text);
  DropFromCache(key);
  return true;
}

bool DataCache::ConvertDictionaryRecord(std::string_view key, StoredFormCheck check) {
  JsonNode object = GetJSONObject(key);
  if (object.IsAbsent()) return Refuse(key, "no valid record");
  if (object.HasKey("value")) object = object["value"];
  if (object.Kind() != Platform::JsonKind::Object) return Refuse(key, "its value is not an object");
  // Built as nlohmann-json arrays: a JsonNode array stores no null, and a member may be null.
  Platform::SerializerInternal::WriteJson keys = Platform::SerializerInternal::WriteJson::array();
  Platform::SerializerInternal::WriteJson values = Platform::SerializerInternal::WriteJson::array();
  for (const auto& [name, member] : object.Members()) {
    keys.push_back(name);
    values.push_back(Platform::Serializer::ToNlohmann(member));
  }
  Platform::SerializerInternal::WriteJson form = Platform::SerializerInternal::WriteJson::object();
  form["keys"] = std::move(keys);
  form["values"] = std::move(values);
  const std::string text = Platform::SerializerInternal::Dump(form);
  std::string reason;
  if (!check(text, reason)) return Refuse(key, reason);
  SetString(key, text);
  DropFromCache(key);
  return true;
}

bool DataCache::isSupportedType(std::string_view typeName) { return IsSupportedTypeName(typeName); }

}  // namespace Selvik::Shell
