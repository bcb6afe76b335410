// FormData: the fields of an HTML-style form post, in order: text fields and file fields (field
// name, file name, bytes, content type). Encoded URL-encoded or as multipart form data by
// HttpContent, or by WebRequests::PostForm, which picks multipart exactly when a file is present.
//
//   Platform::FormData form;
//   form.AddField("slug", "golf");
//   form.AddFile("file", "icon.png", pngBytes, "image/png");
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct FormPart {
  std::string name;
  std::string value;  // the text of a field, the bytes of a file
  bool isFile = false;
  std::string fileName;     // files only
  std::string contentType;  // files only; empty: sent as "application/octet-stream"
};

class FormData {
 public:
  void AddField(std::string name, std::string value);
  void AddFile(std::string name, std::string fileName, std::string bytes,
               std::string contentType = {});
  void AddFile(std::string name, std::string fileName, const std::vector<std::uint8_t>& bytes,
               std::string contentType = {});

  const std::vector<FormPart>& Parts() const { return _parts; }
  bool HasFiles() const;
  bool Empty() const { return _parts.empty(); }

  // name=value pairs joined by "&", application/x-www-form-urlencoded: letters, digits and
  // "*-._" unchanged, a blank as "+", every other byte as %XX. File fields send their bytes.
  std::string UrlEncoded() const;
  // The multipart/form-data body for that boundary (which must not occur in any part). Names
  // and file names have '"', CR and LF percent-escaped so they cannot break their header line.
  std::string Multipart(std::string_view boundary) const;

  // One value in the URL-encoded form (used for query strings too).
  static std::string UrlEncode(std::string_view text);

 private:
  std::vector<FormPart> _parts;
};

}  // namespace Platform
