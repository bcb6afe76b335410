/*
 * Converts an expiring record to and from its stored JSON and decides whether it is still live.
 * Parse turns text into a node and hands it to the constructor, which runs Init to check the shape
 * and fill the fields; ToJSON writes the same three members back. Both reading steps report bad
 * input as CachedDataFormatError.
 */
#include "core/persistence/CachedData.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/Time.h"

namespace Selvik::Shell {
namespace {

// A parse error's reason without the "last read: '...'" part, which quotes the stored text.
std::string ShapeOnly(const std::string& reason) {
  const auto cut = reason.find("; last read");
  return cut == std::string::npos ? reason : reason.substr(0, cut);
}

}  // namespace

bool CachedData::IsValid() const {
  if (_data.IsAbsent()) return false;
  // Tested before the subtraction: with a lifetime of -1, the comparison below would call a record
  // made just now expired.
  if (_lifetime < 0) return true;
  const double now = static_cast<double>(Platform::Time::UtcNowMilliseconds());
  // With date 1000 and lifetime 500, the record is valid at 1499 and expired at 1500.
  return now - _date < static_cast<double>(_lifetime);
}

bool CachedData::IsValid(Platform::JsonNode& data) const {
  const bool valid = IsValid();
  data = valid ? _data : Platform::JsonNode();
  return valid;
}

std::shared_ptr<CachedData> CachedData::Parse(std::string_view text) {
  std::string reason;
  Platform::JsonNode json = Platform::JsonNode::Parse(text, reason);
  if (!reason.empty()) throw CachedDataFormatError("the stored record is not JSON: " + ShapeOnly(reason));
  return std::make_shared<CachedData>(json);
}

Platform::JsonNode CachedData::GetJSONArray() const { return _data.AsArray(); }

void CachedData::Init(const Platform::JsonNode& json) {
  if (!json.IsObject() || json.IsRecord()) throw CachedDataFormatError("the stored record is not a JSON object");
  const Platform::JsonNode lifetime = json["lifetime"];
  const Platform::JsonNode date = json["date"];
  if (!lifetime.IsNumber()) throw CachedDataFormatError("the stored record has no numeric \"lifetime\"");
  if (!date.IsNumber()) throw CachedDataFormatError("the stored record has no numeric \"date\"");

  Platform::JsonNode data = json["data"];
  if (data.IsString()) {
    // A record whose data was kept as JSON text: the text stands for the data itself.
    std::string reason;
    // Only one level of text is undone: text that parses to another string fails the array check
    // below.
    data = Platform::JsonNode::Parse(data.Value(), reason);
    if (!reason.empty()) throw CachedDataFormatError("the stored record's data text is not JSON: " + ShapeOnly(reason));
  }
  // Comes after the text is parsed, so the text {"a":1} also ends up as [{"a":1}].
  if (data.IsObject() && !data.IsRecord()) {
    Platform::JsonNode array = Platform::JsonNode::Array();
    array.Add(data);
    data = array;
  }
  if (!data.IsAbsent() && !data.IsArray())
    throw CachedDataFormatError(std::string("the stored record's data is a ") +
                                Platform::JsonKindName(data.Kind()) + ", not an array");

  // The shape checks all throw before this first assignment, so a rejected record leaves the
  // fields unchanged.
  _data = data.IsAbsent() ? Platform::JsonNode() : data;
  _lifetime = lifetime.AsLong();
  _date = date.AsDouble();
  _fromCache = true;
}

Platform::JsonNode CachedData::ToJSON() const {
  Platform::JsonNode json = Platform::JsonNode::Object();
  json.Set("data", _data);
  json.Set("lifetime", _lifetime);
  // Dates made here are whole milliseconds: write them as integers, not as 1.7e12-style reals.
  constexpr double kLimit = 9007199254740992.0;  // 2^53: every integer below is exact
  // 1700000000000.0 goes out as an integer, 1700000000000.5 as a real. NaN fails the first test
  // and infinity the second, so neither reaches the integer cast, which would be undefined for
  // them.
  if (std::trunc(_date) == _date && std::fabs(_date) < kLimit)
    json.Set("date", static_cast<std::int64_t>(_date));
  else
    json.Set("date", _date);
  return json;
}

}  // namespace Selvik::Shell
