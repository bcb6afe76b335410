#include "tests/support/ScopedResourceRoot.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/Resources.h"

namespace fs = std::filesystem;

ScopedResourceRoot::ScopedResourceRoot() {
  const char* base = std::getenv("PARVENZA_TEST_TMP");
  fs::path dir = base && *base ? fs::path(base) : fs::temp_directory_path();
  fs::create_directories(dir);
  std::string pattern = (dir / "resources-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("ScopedResourceRoot: cannot make a temporary folder");
  _temp = pattern;
  _root = _temp / "resources";
  fs::create_directories(_root);
  Platform::Resources::SetRoot(_root);
  Platform::Resources::SetPersistentDataPath(_temp / "data");
}

ScopedResourceRoot::~ScopedResourceRoot() {
  Platform::Resources::ResetPaths();
  std::error_code ec;
  fs::remove_all(_temp, ec);
}

void ScopedResourceRoot::Write(const fs::path& relative, std::string_view text) const {
  const fs::path file = _root / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  Platform::Resources::UnloadAll();
}
