#include "backoffice/http/FormFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/logging/ShellLog.h"
#include "core/tools/ImageExtensions.h"

namespace Selvik::Services::DevTools::Request {

using Shell::ShellLog;
using Tools::Extensions::ImageExtensions;

namespace {

// The texture as PNG bytes, through a readable uncompressed copy when the CPU may not read it
// (marked unreadable, or kept in a GPU format without a CPU decoder): encoding it directly would
// give no bytes, and the post would carry an empty file. None, logged, when there is nothing to
// encode; a post then refuses the file.
std::optional<FormFile::ByteArray> ReadablePng(const std::shared_ptr<Platform::Texture2D>& texture,
                                               const std::string& name) {
  try {
    if (!texture) throw std::runtime_error("no texture");
    std::shared_ptr<Platform::Texture2D> readable = texture;
    if (!texture->IsReadable() || !Platform::HasCpuDecoder(texture->Format()))
      readable = ImageExtensions::DecompressTexture2D(texture);
    return ImageExtensions::GetBytes(readable);
  } catch (const std::exception& e) {
    ShellLog::LogError(std::runtime_error("Could not encode the image of the file '" + name + "': " + e.what()));
    return std::nullopt;
  }
}

}  // namespace

FormFile::FormFile(ByteArray bytes, std::optional<std::string> name, std::optional<std::string> mimeType)
    : Bytes(std::move(bytes)), Name(std::move(name)), MimeType(std::move(mimeType)) {
  if (!MimeType && Name) MimeType = MimeTypeFor(*Name);
}

FormFile FormFile::FromTexture(const std::shared_ptr<Platform::Texture2D>& texture, std::optional<std::string> name) {
  FormFile file(ByteArray{}, std::move(name));
  file.Bytes = ReadablePng(texture, file.Name.value_or(""));
  return file;
}

FormFile FormFile::FromSprite(const std::shared_ptr<Platform::Sprite>& sprite, std::optional<std::string> name) {
  std::shared_ptr<Platform::Texture2D> pixels = ImageExtensions::GetSpecificTexture(sprite, true);
  // An atlas the CPU may not read gives no copy of the rectangle (quietly); the render target
  // reads every texture.
  if (!pixels && sprite) pixels = ImageExtensions::DecompressTexture2D(sprite);
  return FromTexture(pixels, std::move(name));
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
