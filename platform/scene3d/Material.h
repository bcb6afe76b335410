// Material: how a surface is drawn: a shader by name, a main colour and named properties
// (floats, colours, vectors, textures) that the shader reads. Renderers share materials by
// pointer; change a shared one and every renderer showing it changes (the course's ground
// materials follow the biome that way).
//
//   auto grass = std::make_shared<Platform::Material>("Lit", Platform::Color{0.3f, 0.8f, 0.3f, 1});
//   grass->SetFloat("_Glossiness", 0.2f);
//   renderer->SetSharedMaterials({grass});
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Math.h"
#include "platform/rendering/Color.h"

namespace Platform {

class RenderTexture;
class Shader;
class Texture2D;

class Material {
 public:
  // The property that Color() reads and writes.
  static constexpr const char* kColorProperty = "_Color";

  using Texture = std::variant<std::shared_ptr<Texture2D>, std::shared_ptr<RenderTexture>>;
  using Value = std::variant<float, Color, Vector4, Texture>;

  explicit Material(std::string shaderName = "Lit", Color color = Color::White());
  // A material drawing with the shader (its name; a null shader: "Lit").
  explicit Material(const std::shared_ptr<Shader>& shader);

  std::string name;
  // Drawn after materials of a lower queue (2000 opaque, 3000 transparent).
  int renderQueue = 2000;

  const std::string& ShaderName() const { return _shaderName; }
  void SetShaderName(std::string shader) { _shaderName = std::move(shader); }

  Color GetColor() const { return GetColor(kColorProperty); }
  void SetColor(Color color) { SetColor(kColorProperty, color); }

  bool HasProperty(std::string_view property) const { return _properties.find(property) != _properties.end(); }
  // Reads answer the default (0, white, zero, none) for a missing property or another kind.
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, Color value);
  Vector4 GetVector(std::string_view property) const;
  void SetVector(std::string_view property, Vector4 value);
  std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
  std::shared_ptr<RenderTexture> GetRenderTexture(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
  void SetTexture(std::string_view property, std::shared_ptr<RenderTexture> texture);
  // Every property, by name.
  const std::map<std::string, Value, std::less<>>& Properties() const { return _properties; }

 private:
  std::string _shaderName;
  std::map<std::string, Value, std::less<>> _properties;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Platform
