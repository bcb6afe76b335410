// ClassFieldsData: one member of an object as the developer tools show and edit it: its name,
// its type name and its value, kept in a slot of the value's kind (int, float, double, long,
// uint, string, bool, an engine object, Vector2, Vector3, an enumeration) and, whatever the
// kind, as the value itself in _otherTypes.
//
//   ClassFieldsData speed("speed", 2.5f);
//   float value = speed.GetValue<float>();          // 2.5
//   std::string line = speed.ToString();            // "float speed = 2.5"
//
// Type names are those of the type registry (Platform::TypeName: "int", "float", "List<string>",
// ...). A record's kind comes from the type it is made with. An engine-object slot holds a
// handle: a destroyed scene object or component reads as none.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/TypeRegistry.h"

class ClassFieldsData {
 public:
  std::string name;
  int _int = 0;
  float _float = 0;
  double _double = 0;
  std::int64_t _long = 0;
  unsigned _uint = 0;
  std::string _string;
  bool _bool = false;
  Platform::Handle<Platform::Object> _engineObject;
  Platform::Vector2 _vector2;
  Platform::Vector3 _vector3;
  std::int64_t _enum = 0;  // the enumeration value's number
  std::any _otherTypes;
  std::string _type;

  ClassFieldsData() = default;
  // A record of type T holding value; a C string makes a string record.
  template <class T>
  ClassFieldsData(std::string name, const T& value) : name(std::move(name)) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
      SetType<std::string>();
    else
      SetType<T>();
    SetValue(value);
  }
  // The member of an object, read now. What the member's getter throws propagates.
  ClassFieldsData(const Platform::MemberInfo& member, const Platform::Reflectable& object);

  // The registered type named by _type, or nullptr (built-in types are not registered).
  const Platform::TypeInfo* type() const;
  void SetType(const Platform::TypeInfo* type);
  template <class T>
  void SetType() {
    _type = Platform::TypeName<std::remove_cvref_t<T>>::Get();
    _kind = Platform::KindOf<T>();
  }
  Platform::ValueKind Kind() const { return _kind; }

  // The value from the slot of the record's kind; _otherTypes for lists and other kinds. An
  // engine object that has been destroyed reads as an empty any.
  std::any value() const { return GetValue(); }
  std::any GetValue() const;

  // The value as a T when the record's type is T, derives from T or T derives from it;
  // otherwise the mismatch is logged (source Shop) and T's default comes back.
  template <class T>
  T GetValue() const;

  // Keeps the value in _otherTypes and in the slot of the record's kind. A value that does not
  // fit the slot is refused with an error line and changes nothing.
  template <class T>
  void SetValue(const T& value);

  // "<short type name> <name> = <value text>", with "null" for no value.
  std::string ToString() const;

  static bool IsList(std::string_view typeName);

 private:
  // The worker of SetValue and of the member constructor.
  void Store(std::any value, Platform::Reflectable* referenced, std::optional<std::int64_t> enumNumber);
  bool Matches(std::string_view typeName, const Platform::TypeInfo* registered) const;
  void LogMismatch(const std::string& requested) const;
  // A value that fits the record's kind, else nullptr; for engine objects the live object only.
  Platform::Reflectable* LiveEngineObject() const;

  Platform::ValueKind _kind = Platform::ValueKind::Other;
  // A referenced scene object or component is held by _engineObject; another referenced object
  // (an asset) by this pointer, kept alive by the value in _otherTypes when that is shared.
  Platform::Reflectable* _referenced = nullptr;
  bool _heldByHandle = false;
};

// ---- Templates ----

template <class T>
T ClassFieldsData::GetValue() const {
  using Platform::ValueKind;
  if constexpr (std::is_same_v<T, std::any>) return GetValue();
  if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const Platform::Reflectable*>) {
    // References are tested along the object's own class, not by name.
    if (_kind == ValueKind::EngineObject) {
      Platform::Reflectable* object = LiveEngineObject();
      if (!object) return nullptr;
      if (T typed = dynamic_cast<T>(object)) return typed;
    }
  }
  const std::string requested = Platform::TypeName<T>::Get();
  if (!Matches(requested, Platform::TypeRegistry::Of<T>())) {
    LogMismatch(requested);
    return T{};
  }
  std::any stored = GetValue();
  if (const T* typed = std::any_cast<T>(&stored)) return *typed;
  if constexpr (std::is_enum_v<T>) {
    if (_kind == ValueKind::Enum) return static_cast<T>(_enum);
  }
  return T{};
}

template <class T>
void ClassFieldsData::SetValue(const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, std::any>) {
    Store(value, nullptr, std::nullopt);
  } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
    Store(std::any(), nullptr, std::nullopt);
  } else if constexpr (std::is_pointer_v<V> && std::is_convertible_v<V, std::string_view>) {
    // A C string; a null one is no value.
    if (value)
      SetValue(std::string(value));
    else
      Store(std::any(), nullptr, std::nullopt);
  } else if constexpr (std::is_convertible_v<const V&, std::string_view> && !std::is_same_v<V, std::string>) {
    SetValue(std::string(std::string_view(value)));
  } else {
    std::optional<std::int64_t> number;
    if constexpr (std::is_enum_v<V>) number = static_cast<std::int64_t>(value);
    Store(std::any(value), Platform::TypeRegistryDetail::ReferencedObject(value), number);
  }
}
