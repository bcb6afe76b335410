// ScopedResourceRoot: points Platform::Resources at a fresh, empty temporary folder for the life
// of a test, with a helper to write asset files into it; the default folders come back after.
//
//   ScopedResourceRoot resources;
//   resources.Write("ShellData/ShellStaticData.json", R"({"data":{"keys":["a"],"values":["1"]}})");
//   auto data = Selvik::Shell::ShellStaticData::Instance();
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class ScopedResourceRoot {
 public:
  ScopedResourceRoot();
  ~ScopedResourceRoot();
  ScopedResourceRoot(const ScopedResourceRoot&) = delete;
  ScopedResourceRoot& operator=(const ScopedResourceRoot&) = delete;

  // Writes <root>/<relative> (folders created); the asset cache is cleared so the file is read.
  void Write(const std::filesystem::path& relative, std::string_view text) const;
  const std::filesystem::path& Root() const { return _root; }

 private:
  std::filesystem::path _temp;
  std::filesystem::path _root;
};
