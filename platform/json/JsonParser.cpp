// The JSON text parser behind JsonNode::Parse: nlohmann-json's SAX parser (iterative, so deep
// text cannot overflow the stack) building our own tree directly, with a nesting limit.
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <exception>

#include "platform/json/JsonValue.h"

namespace Platform::JsonInternal {
namespace {

class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  ValuePtr TakeRoot() { return std::move(_root); }
  std::string& Error() { return _error; }

  bool null() override { return Put(MakeValue(Null{})); }
  bool boolean(bool value) override { return Put(MakeValue(value)); }
  bool number_integer(number_integer_t value) override {
    return Put(MakeValue(Number{Number::Form::Integer, value, 0, 0.0}));
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return Put(MakeValue(Number{Number::Form::Integer, static_cast<std::int64_t>(value), 0, 0.0}));
    return Put(MakeValue(Number{Number::Form::Unsigned, 0, value, 0.0}));
  }
  bool number_float(number_float_t value, const string_t&) override {
    return Put(MakeValue(Number{Number::Form::Real, 0, 0, value}));
  }
  bool string(string_t& value) override { return Put(MakeValue(std::move(value))); }
  bool binary(binary_t&) override {
    _error = "binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) override { return Open(Object{}); }
  bool key(string_t& value) override {
    _key = std::move(value);
    return true;
  }
  bool end_object() override {
    _open.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return Open(Array{}); }
  bool end_array() override {
    _open.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
    std::string_view message = error.what();
    if (auto close = message.find("] "); !message.empty() && message.front() == '[' && close != message.npos)
      message.remove_prefix(close + 2);
    _error = std::string(message);
    return false;
  }

 private:
  bool Put(ValuePtr value) {
    if (_open.empty()) {
      _root = std::move(value);
      return true;
    }
    Value* container = _open.back();
    if (auto* object = std::get_if<Object>(&container->data))
      object->Put(_key, std::move(value));  // a repeated key: the last value, at the first position
    else
      std::get<Array>(container->data).elements.push_back(std::move(value));
    return true;
  }

  bool Open(Data container) {
    if (_open.size() >= static_cast<std::size_t>(JsonNode::kMaxDepth)) {
      _error = fmt::format("nesting deeper than {} levels", JsonNode::kMaxDepth);
      return false;
    }
    ValuePtr value = MakeValue(std::move(container));
    Value* raw = value.get();
    Put(std::move(value));
    _open.push_back(raw);
    return true;
  }

  ValuePtr _root;
  std::vector<Value*> _open;  // the containers being filled, innermost last
  std::string _key;
  std::string _error;
};

}  // namespace

ValuePtr Parse(std::string_view text, std::string& error) {
  // nlohmann-json ends its input at a NUL byte, as a C string would, and so accepted anything
  // after one. JSON text never holds a raw NUL (inside strings it must be escaped): refuse it.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    error = fmt::format("a NUL byte at offset {}: JSON text holds none", nul);
    return nullptr;
  }
  TreeBuilder builder;
  try {
    const bool ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder,
                                              nlohmann::json::input_format_t::json, /*strict=*/true,
                                              /*ignore_comments=*/false);
    if (ok) return builder.TakeRoot();
    error = builder.Error().empty() ? std::string("not JSON") : builder.Error();
  } catch (const std::exception& e) {
    error = e.what();  // out of memory on a huge text
  }
  return nullptr;
}

}  // namespace Platform::JsonInternal
