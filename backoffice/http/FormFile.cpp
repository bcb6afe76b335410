#include "backoffice/http/FormFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/logging/ShellLog.h"

namespace Selvik::Services::DevTools::Request {

using Shell::ShellLog;

FormFile::FormFile(ByteArray bytes, std::optional<std::string> name, std::optional<std::string> mimeType)
    : Bytes(std::move(bytes)), Name(std::move(name)), MimeType(std::move(mimeType)) {
  if (!MimeType && Name) MimeType = MimeTypeFor(*Name);
}

FormFile FormFile::FromTexture(const std::shared_ptr<Platform::Texture2D>& texture, std::optional<std::string> name) {
  return FormFile(texture ? texture->EncodeToPNG() : ByteArray{}, std::move(name));
}

FormFile FormFile::FromSprite(const std::shared_ptr<Platform::Sprite>& sprite, std::optional<std::string> name) {
  return FromTexture(sprite ? sprite->Texture() : nullptr, std::move(name));
}

FormFile FormFile::FromPath(const std::filesystem::path& path, std::optional<std::string> name) {
  FormFile file;
  file.Path = path.string();
  if (!name) {
    const std::string& text = *file.Path;
    auto slash = text.rfind('/');
    name = slash == std::string::npos ? text : text.substr(slash + 1);
  }
  file.Name = std::move(name);
  file.Bytes = GetBytes(path);
  file.MimeType = MimeTypeFor(*file.Name);
  return file;
}

std::optional<FormFile::ByteArray> FormFile::GetBytes(const std::filesystem::path& path) {
  try {
    std::error_code error;
    // A folder opens as a stream on Linux and only fails when read: ask first.
    if (!std::filesystem::is_regular_file(path, error))
      throw std::runtime_error(error ? error.message() : "not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::strerror(errno));
    ByteArray bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("read error");
    return bytes;
  } catch (const std::exception& e) {
    ShellLog::LogError(std::runtime_error("Could not read the file '" + path.string() + "': " + e.what()));
    return std::nullopt;
  }
}

std::optional<std::string> FormFile::MimeTypeFor(std::string_view name) {
  auto dot = name.rfind('.');
  std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
  if (extension == "png") return "image/png";
  if (extension == "json") return "text/json";
  if (extension == "assetbundle") return "text";
  return std::nullopt;
}

}  // namespace Selvik::Services::DevTools::Request
