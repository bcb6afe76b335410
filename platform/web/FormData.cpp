/*
 * Collects form parts in the order they are added and writes them out either as one URL-encoded
 * string or as a multipart/form-data body. Fields and files share a single list and are told apart
 * by a flag. Parts are stored as given; escaping happens only while writing, so the same form can
 * be written more than once and in either format.
 */
#include "platform/FormData.h"

#include <algorithm>

namespace Platform {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Quoted names in Content-Disposition: '"', CR and LF would end the quote or the line.
std::string EscapeQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '"': out += "%22"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

void FormData::AddField(std::string name, std::string value) {
  // The two empty members are the file name and content type, which only file parts fill.
  _parts.push_back(FormPart{std::move(name), std::move(value), false, {}, {}});
}

void FormData::AddFile(std::string name, std::string fileName, std::string bytes,
                       std::string contentType) {
  _parts.push_back(
      FormPart{std::move(name), std::move(bytes), true, std::move(fileName), std::move(contentType)});
}

void FormData::AddFile(std::string name, std::string fileName,
                       const std::vector<std::uint8_t>& bytes, std::string contentType) {
  // Built from a range, so zero bytes inside the file are kept; the string overload then does the
  // storing.
  AddFile(std::move(name), std::move(fileName), std::string(bytes.begin(), bytes.end()),
          std::move(contentType));
}

bool FormData::HasFiles() const {
  return std::any_of(_parts.begin(), _parts.end(), [](const FormPart& p) { return p.isFile; });
}

std::string FormData::UrlEncode(std::string_view text) {
  std::string out;
  // The extra quarter is only an estimate: an escaped byte takes three characters, and the string
  // grows if many need it.
  out.reserve(text.size() + text.size() / 4);
  // The unsigned type matters: a negative char would index kHex out of range below. Byte 0xE9
  // gives digits 14 and 9, so "%E9".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
        c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string FormData::UrlEncoded() const {
  std::string out;
  for (const auto& part : _parts) {
    // After the first part the output is never empty, since '=' is written even for an empty name
    // and value.
    if (!out.empty()) out += '&';
    out += UrlEncode(part.name);
    out += '=';
    out += UrlEncode(part.value);
  }
  return out;
}

// The boundary must not occur inside a part, because values are written raw. With boundary X, an
// empty form gives just "--X--" and a line end.
std::string FormData::Multipart(std::string_view boundary) const {
  std::string out;
  for (const auto& part : _parts) {
    out += "--";
    out += boundary;
    out += "\r\nContent-Disposition: form-data; name=\"";
    out += EscapeQuoted(part.name);
    out += '"';
    if (part.isFile) {
      out += "; filename=\"";
      out += EscapeQuoted(part.fileName);
      out += "\"\r\nContent-Type: ";
      // A type is one header value: anything that could end the line is not sent.
      bool usable = !part.contentType.empty() &&
                    part.contentType.find_first_of("\r\n") == std::string::npos;
      out += usable ? part.contentType : "application/octet-stream";
    }
    out += "\r\n\r\n";
    out += part.value;
    out += "\r\n";
  }
  out += "--";
  out += boundary;
  out += "--\r\n";
  return out;
}

}  // namespace Platform
