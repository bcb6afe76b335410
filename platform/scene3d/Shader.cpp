/*
 * Answers whether a named shader can run, from one process-wide query that can be replaced, or
 * from a fixed list of names while no query is set.
 */
#include "platform/scene3d/Shader.h"

#include <array>
#include <utility>

#include "platform/ImageEffects.h"

namespace Platform {
namespace {

Shader::SupportQuery& Query() {
  static Shader::SupportQuery query;
  return query;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) { return std::make_shared<Shader>(std::string(name)); }

bool Shader::IsSupported() const {
  // An empty std::function tests false, which is how a nullptr query leads to the list.
  if (const auto& query = Query()) return query(_name);
  return IsBuiltIn(_name);
}

void Shader::SetSupportQuery(SupportQuery query) { Query() = std::move(query); }

bool Shader::IsBuiltIn(std::string_view name) {
  // Compared by whole content and case: "Lit" is found, "lit" is not.
  static constexpr std::array<std::string_view, 8> kNames = {
      "Lit",
      "Unlit",
      "Transparent",
      ImageEffectShaders::kDissolve,
      ImageEffectShaders::kDeform,
      ImageEffectShaders::kShockWave,
      ImageEffectShaders::kDirectionalBlur,
      ImageEffectShaders::kInverter,
  };
  for (std::string_view known : kNames)
    if (known == name) return true;
  return false;
}

}  // namespace Platform
