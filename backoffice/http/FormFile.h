// FormFile: a file that a form post carries as its multipart field "file" (WebRequest::
// PostRequest, and the back-office posts built on it): the bytes, the file name sent with them
// and their content type.
//
//   auto icon = std::make_shared<FormFile>(FormFile::FromSprite(avatar, "icon.png"));   // image/png
//   auto logs = std::make_shared<FormFile>(FormFile::FromPath(dir / "session.json"));    // text/json
//   WebRequest::PostRequest(url, parameters, 10, logs);
//
// The content type comes from the name whenever none is given (MimeTypeFor). A file whose bytes
// could not be had (a path that could not be read, an image that could not be encoded) has no
// Bytes: a post refuses it before anything is sent, rather than sending an empty file in its place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Rendering.h"

namespace Selvik::Services::DevTools::Request {

class FormFile {
 public:
  using ByteArray = std::vector<std::uint8_t>;

  // Bytes and a name; the type given, else the one of the name.
  FormFile(ByteArray bytes, std::optional<std::string> name, std::optional<std::string> mimeType = std::nullopt);

  // The texture as PNG bytes; the type of the name (none without a name). A texture the CPU may
  // not read (unreadable, or in a GPU format such as PVRTC) is drawn into a render target and
  // read back first, so its pixels are sent all the same. No texture: no Bytes (logged).
  static FormFile FromTexture(const std::shared_ptr<Platform::Texture2D>& texture,
                              std::optional<std::string> name = std::nullopt);
  // The sprite's own pixels (its whole texture, or its rectangle of an atlas) as FromTexture.
  static FormFile FromSprite(const std::shared_ptr<Platform::Sprite>& sprite,
                             std::optional<std::string> name = std::nullopt);

  // The file's bytes, read whole now (GetBytes). Path holds the path; a missing name becomes the
  // part of the path after its last "/".
  static FormFile FromPath(const std::filesystem::path& path, std::optional<std::string> name = std::nullopt);

  // The whole file, or nothing when it cannot be read (missing, a folder, no permission); the
  // failure is logged as an untagged info line naming the path and the reason.
  static std::optional<ByteArray> GetBytes(const std::filesystem::path& path);

  // "png" -> "image/png", "json" -> "text/json", "assetbundle" -> "text", anything else none.
  // The extension is the part of the name after its last "." (the whole name without a "."),
  // compared exactly: "icon.PNG" has none.
  static std::optional<std::string> MimeTypeFor(std::string_view name);

  std::optional<std::string> Path;  // set only by FromPath
  std::optional<ByteArray> Bytes;   // none: the file could not be read
  std::optional<std::string> Name;  // none: the file is sent with an empty file name
  std::optional<std::string> MimeType;

 private:
  FormFile() = default;
};

}  // namespace Selvik::Services::DevTools::Request
