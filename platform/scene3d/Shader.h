// Shader: a program of the renderer, found by name, that a material draws with. Whether it runs
// here is the renderer's answer: the window compiles its programs and a name whose program did
// not compile is not supported; without a window the built-in programs count as supported (their
// passes copy the picture on the CPU) and any other name does not.
//
//   auto shader = Platform::Shader::Find(Platform::ImageEffectShaders::kDirectionalBlur);
//   if (!shader->IsSupported()) { Platform::Log::Error("Shader not supported"); return; }
//   auto material = std::make_shared<Platform::Material>(shader);
//
// Main-thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

class Shader {
 public:
  // Who answers IsSupported: the window installs its compiler's answer; nullptr restores the
  // headless answer (the built-in names).
  using SupportQuery = std::function<bool(std::string_view name)>;

  explicit Shader(std::string name) : _name(std::move(name)) {}

  // A shader of that name. Always an object: whether it can run is IsSupported.
  static std::shared_ptr<Shader> Find(std::string_view name);

  const std::string& Name() const { return _name; }
  bool IsSupported() const;

  static void SetSupportQuery(SupportQuery query);
  // The renderer's built-in programs (the lit, unlit and image-effect ones).
  static bool IsBuiltIn(std::string_view name);

 private:
  std::string _name;
};

using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace Platform
