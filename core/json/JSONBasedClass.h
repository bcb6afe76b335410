// JSONBasedClass: the base of every record that travels as JSON. A record maps its fields by
// hand: Init reads them from a JSON object, ToJSON builds a new object from them. Being a
// Platform::JsonRecord, a record can be stored in a JSON tree as a live object (an array
// element, an object member): the tree reads it as an object with no children of its own and
// writes it as its ToJSON(), and AsRecord<T>() gives back the very instance.
//
//   struct Score : Selvik::Libs::JSON::JSONBasedClass { int value = 0;
//     void Init(const Platform::JsonNode& j) override { value = j["value"].AsInt(); }
//     Platform::JsonNode ToJSON() const override { auto o = Platform::JsonNode::Object(); o.Add("value", value); return o; } };
//
// Through a JsonNode holding the record: Count() is 0, a key reads as absent, IsObject() is
// true, AsObject() is ToJSON() (computed afresh each call), Value() and ToString() are its compact
// JSON text, numbers read 0 and bools false. Read keys through AsObject() or ToJSON().
#pragma once

#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/JsonNode.h"
#include "platform/JsonRecord.h"

namespace Selvik::Libs::JSON {

// The standard "not implemented" error.
class NotImplementedException : public std::logic_error {
 public:
  NotImplementedException() : std::logic_error("The method or operation is not implemented.") {}
};

class JSONBasedClass : public Platform::JsonRecord {
 public:
  JSONBasedClass() = default;
  JSONBasedClass(const JSONBasedClass&) = default;
  JSONBasedClass& operator=(const JSONBasedClass&) = default;
  ~JSONBasedClass() override = default;

  // Reads the fields from the object (which may be absent: read it as an empty object).
  virtual void Init(const Platform::JsonNode& json) = 0;
  // The form the generic conversions call; the id (a dictionary key, or "") is not used here.
  virtual void Init(const Platform::JsonNode& json, const std::string& id) { Init(json); }
  // A new object built from the fields; never absent (containers write the record through it).
  Platform::JsonNode ToJSON() const override = 0;
  // Throws NotImplementedException unless a record type gives its own.
  virtual std::string GetPageIndex(const std::string& pageIndexKey) const;
  virtual bool IsSame(const JSONBasedClass& other) const { return false; }
  // Returns true and changes nothing unless a record type gives its own.
  virtual bool Update(const JSONBasedClass& other) { return true; }

  // The record's text: the compact JSON of ToJSON(), as a node holding it writes.
  std::string ToString() const;
  std::string ToString(int indent) const;
};

// A record as a value of the general serialiser (Platform::Serializer, and so of DataCache's
// SetObject and GetObject): written as its ToJSON(); read as a new record (parameterless
// constructor) given the object by the two-argument Init, as the JSON conversions create them.
// No record is null both ways; text that is not an object is refused. Found by argument-dependent
// lookup through the record's base; the node conversions they call are the serialiser's.
template <class Json, class R>
  requires std::derived_from<R, JSONBasedClass>
void to_json(Json& json, const std::shared_ptr<R>& record) {
  if (!record) {
    json = nullptr;
    return;
  }
  to_json(json, record->ToJSON());
}

template <class Json, class R>
  requires std::derived_from<R, JSONBasedClass> && std::default_initializable<R>
void from_json(const Json& json, std::shared_ptr<R>& record) {
  if (json.is_null()) {
    record = nullptr;
    return;
  }
  if (!json.is_object())
    throw std::invalid_argument(std::string("a record must be read from a JSON object, not ") + json.type_name());
  Platform::JsonNode object;
  from_json(json, object);
  auto made = std::make_shared<R>();
  made->Init(object, std::string());
  record = std::move(made);
}

}  // namespace Selvik::Libs::JSON
