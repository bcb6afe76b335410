// CachedData: one expiring record of the key-value cache: a JSON array with its lifetime and the
// date it was made, stored as {"data": [...], "lifetime": ms, "date": Unix ms}.
//
//   auto record = std::make_shared<CachedData>(array, TimeUnitMilliseconds(2, TIME_UNIT::Hours), now);
//   if (record->IsValid()) use(record->GetJSONArray());
//   auto scores = record->ConvertToList<Score>();   // the same Score instances on every call
//
// A record read from stored text holds plain JSON objects (FromCache) until a typed read turns
// them into records in place; from then on typed reads give the same instances. A record is not
// locked: DataCache guards the records it holds with its own lock, and a caller that keeps one
// (the out parameter of the reads) reads it, and changes it on the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/json/JSONBasedClass.h"
#include "core/json/JSONExtensions.h"
#include "platform/JsonNode.h"

namespace Selvik::Shell {

// The stored text of a record cannot be read as one.
class CachedDataFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CachedData : public Libs::JSON::JSONBasedClass {
 public:
  CachedData() = default;
  // Runs Init: throws CachedDataFormatError for an object that is not a record.
  explicit CachedData(const Platform::JsonNode& json) { Init(json); }
  // A record made in this run (FromCache false). The array is held, not copied.
  CachedData(Platform::JsonNode data, std::int64_t lifetime, double date)
      : _lifetime(lifetime), _date(date), _data(std::move(data)) {}

  // The payload, an array once read (an absent node when there is none).
  const Platform::JsonNode& Data() const { return _data; }
  void SetData(Platform::JsonNode data) { _data = std::move(data); }
  bool FromCache() const { return _fromCache; }
  void SetFromCache(bool fromCache) { _fromCache = fromCache; }

  // Data is present and the record has not expired: a negative lifetime never expires, otherwise
  // now - date < lifetime (strictly; so a lifetime of 0 is never valid). Now is the engine's UTC.
  bool IsValid() const;
  // The same; data is Data when valid, an absent node otherwise.
  bool IsValid(Platform::JsonNode& data) const;

  // Data when it is an array, else an absent node.
  Platform::JsonNode GetJSONArray() const;

  // The elements as records of T when Data is an array, else nullopt. Read from text: each
  // element becomes a new T (Init from an object; blank from anything else) that takes its place
  // in the array; an element already turned into a T stays that instance. Made in this run: the
  // elements that are T records.
  template <Tools::Extensions::CreatableRecord T>
  std::optional<Tools::Extensions::RecordList<T>> ConvertToList() {
    if (!_data.IsArray()) return std::nullopt;
    Tools::Extensions::RecordList<T> list;
    if (_fromCache) {
      // ConvertIntoList would rebuild an element that an earlier Extract already turned into a
      // record, breaking the promise of the same instances; so each element is taken in turn.
      const int count = _data.Count();
      list.reserve(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        Platform::JsonNode element = _data[i];
        if (auto record = element.AsRecord<T>()) {
          list.push_back(std::move(record));
          continue;
        }
        // An element that is no object gives a blank record, which takes its place too: left
        // there, the next read (SetIntoList) would skip it and give a shorter list.
        auto record = Tools::Extensions::JSONExtensions::ConvertInto<T>(element);
        _data.Set(i, Platform::JsonNode(record));
        list.push_back(std::move(record));
      }
    } else {
      list = Tools::Extensions::JSONExtensions::SetIntoList<T>(_data);
    }
    _fromCache = false;
    return list;
  }

  // The first element as a T: null when Data is absent, not an array or empty. Read from text:
  // a new T made from the element's object (with the id) replaces the element, unless it already
  // is a T. Made in this run: the element itself when it is a T, else null.
  template <Tools::Extensions::CreatableRecord T>
  std::shared_ptr<T> Extract(const std::string& id = "") {
    if (!_data.IsArray() || _data.Count() == 0) return nullptr;
    Platform::JsonNode first = _data[0];
    if (auto record = first.AsRecord<T>()) return record;
    if (!_fromCache) return nullptr;
    auto record = Tools::Extensions::JSONExtensions::ConvertInto<T>(first.AsObject(), id);
    _data.Set(0, Platform::JsonNode(record));
    return record;
  }

  // A record read from its stored text (FromCache). Throws CachedDataFormatError when the text
  // is not JSON or not a record (see Init).
  static std::shared_ptr<CachedData> Parse(std::string_view text);

  // Reads {"data", "lifetime", "date"} and sets FromCache. Data that is an object is wrapped in
  // a one-element array; a string is parsed as JSON and treated the same way. Throws
  // CachedDataFormatError (naming the shape, never the content) when json is not an object,
  // lifetime or date is not a number, or the data does not come out as an array (absent data,
  // a JSON null included, is allowed: the record is then never valid).
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // {"data": Data, "lifetime": _lifetime, "date": _date}; the date is written as an integer when
  // it is a whole number of milliseconds. Absent data leaves "data" out.
  Platform::JsonNode ToJSON() const override;

  std::int64_t _lifetime = -1;  // milliseconds; negative: never expires
  double _date = 0;             // Unix milliseconds, UTC

 private:
  Platform::JsonNode _data;
  bool _fromCache = false;
};

}  // namespace Selvik::Shell
