// The JSON text writer behind JsonNode::ToString.
#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "platform/Log.h"
#include "platform/json/JsonValue.h"

namespace Platform::JsonInternal {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one (a stray
// continuation byte, a truncated, overlong or surrogate sequence, or a code point past U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t codePoint;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, so that reading text[i + k] stays inside the text when a sequence
  // is cut off at its end.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest code point that needs each length, indexed by length; entries 0 and 1 are fillers. E2
  // 82 AC decodes to 0x2, 0x82, then 0x20AC, which is at least 0x800 and passes; C0 80 decodes to
  // 0, below 0x80, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length]) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  if (codePoint > 0x10FFFF) return 0;
  return length;
}

// Copies stretches that need no change in one append: runStart marks the first byte not yet
// written, and flush appends from there up to i. For a"b it flushes a, writes the escaped quote,
// sets runStart to 2 and flushes b at the end. Escapes may still grow the string past the reserve.
void AppendString(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t runStart = 0;
  std::size_t i = 0;
  const auto flush = [&] { out.append(text.data() + runStart, i - runStart); };
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (std::size_t length = Utf8SequenceLength(text, i)) {
        i += length;
        continue;
      }
      // flush reads i, so it must run before i moves. One byte is given up at a time: a text
      // ending in the cut-off sequence E2 82 yields two U+FFFD, one for the lead byte and one for
      // the now stray continuation byte.
      flush();
      out += kReplacement;
      runStart = ++i;
      continue;
    }
    flush();
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    runStart = ++i;
  }
  flush();
  out += '"';
}

// Walks a tree by mutual recursion and appends to the caller's string, held by reference, so that
// string must outlive the writer. A cut at the depth limit sets a flag, which lets the caller log
// once however many branches were cut.
class Writer {
 public:
  Writer(int indent, std::string& out) : _indent(indent > 0 ? indent : 0), _out(out) {}

  // level: indentation level; nesting: containers and records entered (the depth guard).
  void Write(const Value* value, int level, int nesting) {
    if (!value) {
      _out += "null";
      return;
    }
    // Containers and records count toward the depth limit; scalars sit inside their container.
    if (value->data.index() >= 4 && nesting > JsonNode::kMaxDepth) {
      _out += "null";
      _tooDeep = true;
      return;
    }
    // The case numbers are positions in the Data variant, as is the 4 tested above (Object, Array,
    // record): a change to the variant's order must be carried over to both.
    switch (value->data.index()) {
      case 0: _out += "null"; return;
      case 1: _out += std::get<bool>(value->data) ? "true" : "false"; return;
      case 2: AppendNumber(std::get<Number>(value->data), _out); return;
      case 3: AppendString(std::get<std::string>(value->data), _out); return;
      case 4: WriteObject(std::get<Object>(value->data), level, nesting); return;
      case 5: WriteArray(std::get<Array>(value->data), level, nesting); return;
      case 6: WriteRecord(*std::get<std::shared_ptr<JsonRecord>>(value->data), level, nesting); return;
    }
  }

  bool TooDeep() const { return _tooDeep; }

 private:
  void NewLine(int level) {
    if (_indent == 0) return;
    _out += '\n';
    _out.append(static_cast<std::size_t>(level) * static_cast<std::size_t>(_indent), ' ');
  }

  void WriteObject(const Object& object, int level, int nesting) {
    _out += '{';
    bool first = true;
    for (const auto& [key, child] : object.members) {
      if (!first) _out += ',';
      first = false;
      NewLine(level + 1);
      AppendString(key, _out);
      _out += _indent ? ": " : ":";
      Write(child.get(), level + 1, nesting + 1);
    }
    if (!first) NewLine(level);
    _out += '}';
  }

  void WriteArray(const Array& array, int level, int nesting) {
    _out += '[';
    bool first = true;
    for (const auto& child : array.elements) {
      if (!first) _out += ',';
      first = false;
      NewLine(level + 1);
      Write(child.get(), level + 1, nesting + 1);
    }
    if (!first) NewLine(level);
    _out += ']';
  }

  // A record writes as its ToJSON(), in place, with the container's indentation.
  void WriteRecord(const JsonRecord& record, int level, int nesting) {
    // If ToJSON throws, this handle stays empty and null is written. Otherwise it keeps the
    // produced tree alive while Write follows a raw pointer into it.
    JsonNode json;
    try {
      json = record.ToJSON();
    } catch (const std::exception& e) {
      Log::Error(fmt::format("[JsonNode] A record's ToJSON failed: {}; written as null.", e.what()));
    } catch (...) {
      Log::Error("[JsonNode] A record's ToJSON failed with an unknown error; written as null.");
    }
    // Nesting grows although the level does not: a record whose ToJSON leads back to itself
    // reaches the depth limit and ends in null instead of recursing forever.
    Write(Access::Get(json).get(), level, nesting + 1);
  }

  int _indent;
  std::string& _out;
  bool _tooDeep = false;
};

}  // namespace

void AppendNumber(const Number& number, std::string& out) {
  // Enough for each form, so the error code is not looked at: a 64-bit integer takes at most 20
  // characters, a shortest double at most 24.
  char buffer[32];
  std::to_chars_result result{buffer, std::errc()};
  switch (number.form) {
    case Number::Form::Integer: result = std::to_chars(buffer, buffer + sizeof buffer, number.integer); break;
    case Number::Form::Unsigned:
      result = std::to_chars(buffer, buffer + sizeof buffer, number.unsignedInteger);
      break;
    case Number::Form::Real: {
      const double d = number.real;
      if (!std::isfinite(d)) {
        out += "null";  // JSON has no NaN or infinity
        return;
      }
      if (d == 0.0 && std::signbit(d)) {
        out += "-0.0";  // "-0" would read back as the integer 0
        return;
      }
      result = std::to_chars(buffer, buffer + sizeof buffer, d);
      break;
    }
  }
  out.append(buffer, result.ptr);
}

std::string NumberText(const Number& number) {
  if (number.form == Number::Form::Real && !std::isfinite(number.real)) {
    // NaN has to be told apart first: it fails the > 0 comparison and would come out as -Infinity.
    if (std::isnan(number.real)) return "NaN";
    return number.real > 0 ? "Infinity" : "-Infinity";
  }
  std::string text;
  AppendNumber(number, text);
  return text;
}

void Write(const Value* value, int indent, std::string& out) {
  if (!value) return;  // no node: no text
  Writer writer(indent, out);
  // Nesting starts at 1, so kMaxDepth containers inside one another are still written, the same
  // limit the parser's Open keeps.
  writer.Write(value, 0, 1);
  if (writer.TooDeep())
    Log::Error(fmt::format("[JsonNode] Nesting deeper than {} levels was written as null (a node inside "
                           "itself?).",
                           JsonNode::kMaxDepth));
}

}  // namespace Platform::JsonInternal
