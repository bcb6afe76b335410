// JsonRecord: a record that can sit inside a JSON tree as a live object. A JSON object member or
// array element may hold a record; writing the tree writes the record as the node its ToJSON
// returns, and reading the element gives back the same record instance.
//
//   struct Score : Platform::JsonRecord { int value = 0; Platform::JsonNode ToJSON() const override; };
//   array.Add(std::make_shared<Score>());             // held as the record itself
//   std::shared_ptr<Score> same = array[0].AsRecord<Score>();
#pragma once

namespace Platform {

class JsonNode;

class JsonRecord {
 public:
  virtual ~JsonRecord() = default;

  // The record as JSON, normally a new object built from its fields. Called afresh each time a
  // tree holding the record is written, so it must not hold the tree that holds the record.
  virtual JsonNode ToJSON() const = 0;
};

}  // namespace Platform
