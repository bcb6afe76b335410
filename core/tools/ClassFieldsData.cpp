/*
 * Keeps a snapshot of one reflected member: its name, its type name, its kind and its value. Store
 * is the writer of values; it keeps the original std::any and, for the simple kinds, also a typed
 * copy, and the kind decides which of these GetValue and ToString read. The kind therefore has to
 * be set before Store runs, as the constructor does. References to engine objects go through a
 * handle, so a destroyed object reads as absent.
 */
#include "core/tools/ClassFieldsData.h"

#include <charconv>

#include "core/logging/ShellLog.h"
#include "core/tools/IntrospectionExtensions.h"

using Platform::ValueKind;
using Selvik::Shell::LogSource;
using Selvik::Shell::ShellLog;

namespace {

// std::to_chars ignores the locale and writes the shortest digits that read back to the same
// number, so 0.1f gives "0.1". The 64 bytes hold any int, 64-bit integer, float or double in that
// form.
template <class N>
std::string NumberText(N number) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

// "Selvik.Tools.Speed" (or a C++ name "Selvik::Tools::Speed") -> "Speed"; a generic name keeps
// its arguments whole.
std::string ShortTypeName(const std::string& typeName) {
  // Separators are searched only before the first '<', so those inside generic arguments don't
  // count. As head is a prefix of typeName, its positions are valid there too: "A::Box<B.C>" finds
  // the "::" at 1 and gives "Box<B.C>".
  const std::string head = typeName.substr(0, typeName.find('<'));
  const auto dot = head.rfind('.');
  const auto colons = head.rfind("::");
  if (dot == std::string::npos && colons == std::string::npos) return typeName;
  // With both separators present the later one wins: '.' drops one character, "::" drops two.
  if (colons == std::string::npos || (dot != std::string::npos && dot > colons)) return typeName.substr(dot + 1);
  return typeName.substr(colons + 2);
}

// Guards the casts in Store: std::any_cast needs the exact type, without numeric conversion, and
// throws otherwise. An int offered to a Float member is thus refused, not converted.
bool Holds(const std::any& value, ValueKind kind) {
  const std::type_info& type = value.type();
  switch (kind) {
    case ValueKind::Int: return type == typeid(int);
    case ValueKind::Float: return type == typeid(float);
    case ValueKind::Double: return type == typeid(double);
    // long and long long are distinct types even where they have the same width, so both are
    // accepted here and told apart again in Store.
    case ValueKind::Long: return type == typeid(long) || type == typeid(long long);
    case ValueKind::UInt: return type == typeid(unsigned);
    case ValueKind::String: return type == typeid(std::string);
    case ValueKind::Bool: return type == typeid(bool);
    case ValueKind::Vector2: return type == typeid(Platform::Vector2);
    case ValueKind::Vector3: return type == typeid(Platform::Vector3);
    default: return true;  // lists, references, enumerations and the rest are kept as they are
  }
}

}  // namespace

ClassFieldsData::ClassFieldsData(const Platform::MemberInfo& member, const Platform::Reflectable& object)
    : name(member.name), _type(member.typeName), _kind(member.kind) {
  // The reference and the enumeration number are taken from the value first, because the call to
  // Store moves it away.
  std::any value = member.Get(object);
  Platform::Reflectable* referenced = member.ReferencedObject(value);
  std::optional<std::int64_t> number = member.EnumNumber(value);
  Store(std::move(value), referenced, number);
}

const Platform::TypeInfo* ClassFieldsData::type() const { return IntrospectionExtensions::GetTypeFromString(_type); }

// Changes only the type name and the kind; the values written by Store are left untouched. A null
// type gives an empty name and the kind Other.
void ClassFieldsData::SetType(const Platform::TypeInfo* type) {
  _type = type ? type->fullName : std::string();
  // A registered component is held by reference; other registered types are plain values.
  _kind = type && type->isComponent ? ValueKind::EngineObject : ValueKind::Other;
}

void ClassFieldsData::Store(std::any value, Platform::Reflectable* referenced, std::optional<std::int64_t> enumNumber) {
  // The check comes before any write, so a refused value leaves every field as it was. An empty
  // value passes and resets the field of the current kind to zero, empty or null.
  if (value.has_value() && !Holds(value, _kind)) {
    ShellLog::LogError(LogSource::Shop, std::string("Value of type \"") + Platform::TypeRegistryDetail::Demangle(value.type()) +
                                            "\" does not fit data of type \"" + _type + "\"; the data keeps its value.");
    return;
  }
  _otherTypes = std::move(value);
  const std::any& v = _otherTypes;
  const bool present = v.has_value();
  switch (_kind) {
    case ValueKind::Int: _int = present ? std::any_cast<int>(v) : 0; break;
    case ValueKind::Float: _float = present ? std::any_cast<float>(v) : 0; break;
    case ValueKind::Double: _double = present ? std::any_cast<double>(v) : 0; break;
    case ValueKind::Long:
      _long = !present ? 0 : v.type() == typeid(long) ? std::any_cast<long>(v) : std::any_cast<long long>(v);
      break;
    case ValueKind::UInt: _uint = present ? std::any_cast<unsigned>(v) : 0; break;
    case ValueKind::String: _string = present ? std::any_cast<std::string>(v) : std::string(); break;
    case ValueKind::Bool: _bool = present && std::any_cast<bool>(v); break;
    case ValueKind::EngineObject: {
      auto* object = dynamic_cast<Platform::Object*>(referenced);
      _engineObject = object;
      // Records which of the two references counts. A handle whose object was destroyed gives null
      // just like one never set, so without this flag LiveEngineObject could not tell a dead
      // engine object from a plain Reflectable.
      _heldByHandle = object != nullptr;
      // A Reflectable that is no Platform::Object has no handle to track it and is kept as a raw
      // pointer.
      _referenced = object ? nullptr : referenced;
      break;
    }
    case ValueKind::Vector2: _vector2 = present ? std::any_cast<Platform::Vector2>(v) : Platform::Vector2{}; break;
    case ValueKind::Vector3: _vector3 = present ? std::any_cast<Platform::Vector3>(v) : Platform::Vector3{}; break;
    case ValueKind::Enum:
      // A value that comes without a number leaves _enum unchanged; only an empty value sets it to
      // 0.
      if (enumNumber) _enum = *enumNumber;
      else if (!present) _enum = 0;
      break;
    case ValueKind::List:
    case ValueKind::Other: break;  // the value stays in _otherTypes
  }
}

Platform::Reflectable* ClassFieldsData::LiveEngineObject() const {
  if (_kind != ValueKind::EngineObject) return nullptr;
  return _heldByHandle ? _engineObject.Get() : _referenced;
}

std::any ClassFieldsData::GetValue() const {
  switch (_kind) {
    case ValueKind::Int: return _int;
    case ValueKind::Float: return _float;
    case ValueKind::Double: return _double;
    case ValueKind::Long: return _long;
    case ValueKind::UInt: return _uint;
    case ValueKind::String: return _string;
    case ValueKind::Bool: return _bool;
    // The typed reference, while what it refers to lives.
    case ValueKind::EngineObject: return LiveEngineObject() ? _otherTypes : std::any();
    case ValueKind::Vector2: return _vector2;
    case ValueKind::Vector3: return _vector3;
    // Prefers the original value, which keeps its enumeration type; the bare 64-bit number is
    // returned only when none is stored.
    case ValueKind::Enum: return _otherTypes.has_value() ? _otherTypes : std::any(_enum);
    case ValueKind::List:
    case ValueKind::Other: break;
  }
  return _otherTypes;
}

// An identical name matches even for unregistered types. Otherwise both types must be registered,
// and IsA is tried in both directions, so data stored as a base type answers a request for a
// derived one and the reverse.
bool ClassFieldsData::Matches(std::string_view typeName, const Platform::TypeInfo* registered) const {
  if (typeName == _type) return true;
  if (!registered) return false;
  const Platform::TypeInfo* stored = Platform::TypeRegistry::Find(_type);
  return stored && (Platform::TypeRegistry::IsA(*stored, registered->fullName) ||
                    Platform::TypeRegistry::IsA(*registered, stored->fullName));
}

void ClassFieldsData::LogMismatch(const std::string& requested) const {
  ShellLog::LogError(LogSource::Shop, std::string("Data is of type \"") + _type + "\" and the requested type is \"" +
                                          requested + "\"... returning default(" + _type + ")");
}

std::string ClassFieldsData::ToString() const {
  std::string text;
  switch (_kind) {
    case ValueKind::Int: text = NumberText(_int); break;
    case ValueKind::Float: text = NumberText(_float); break;
    case ValueKind::Double: text = NumberText(_double); break;
    case ValueKind::Long: text = NumberText(_long); break;
    case ValueKind::UInt: text = NumberText(_uint); break;
    case ValueKind::String: text = _string; break;
    case ValueKind::Bool: text = _bool ? "True" : "False"; break;
    case ValueKind::EngineObject: {
      Platform::Reflectable* object = LiveEngineObject();
      auto* engineObject = dynamic_cast<Platform::Object*>(object);
      // An engine object shows its name, another live Reflectable its full type name, and a
      // missing or destroyed one "null".
      text = engineObject ? engineObject->Name() : object ? _type : "null";
      break;
    }
    case ValueKind::Vector2: text = "(" + NumberText(_vector2.x) + ", " + NumberText(_vector2.y) + ")"; break;
    case ValueKind::Vector3:
      text = "(" + NumberText(_vector3.x) + ", " + NumberText(_vector3.y) + ", " + NumberText(_vector3.z) + ")";
      break;
    case ValueKind::Enum: text = NumberText(_enum); break;
    case ValueKind::List:
    case ValueKind::Other: text = _otherTypes.has_value() ? _type : "null"; break;
  }
  // An int member named coins holding 5 reads "int coins = 5". Only the leading type name is
  // shortened; a type name used as the value stays full.
  return ShortTypeName(_type) + " " + name + " = " + text;
}

bool ClassFieldsData::IsList(std::string_view typeName) { return IntrospectionExtensions::IsList(typeName); }
