// UndefinedKeyException: DataSave::Get without a default on a key that holds nothing.
//
//   try { int level = DataSave::Get<int>("PLAYER_LEVEL"); }
//   catch (const UndefinedKeyException& e) { e.Key(); }   // what(): "... THE SHAMEFUL KEY IS → PLAYER_LEVEL"
//   throw UndefinedKeyException("PLAYER_NAME");
#pragma once

#include <stdexcept>
#include <string>

namespace Selvik::Shell {

class UndefinedKeyException : public std::runtime_error {
 public:
  explicit UndefinedKeyException(const std::string& key)
      : std::runtime_error("YOU ARE TRYING TO ACCESS A KEY THAT DOESN'T EXIST THE SHAMEFUL KEY IS \u2192 " + key),
        _key(key) {}

  const std::string& Key() const { return _key; }

 private:
  std::string _key;
};

}  // namespace Selvik::Shell
