/*
 * Keeps a shader name and a map from property names to typed values, and turns reads that miss
 * into defaults. Setters write through operator[], so a name holds one value and the latest write
 * decides its kind. Getters go through two templates: one for plain values, one for textures,
 * which sit in a variant inside the variant.
 */
#include "platform/scene3d/Material.h"

#include "platform/scene3d/Shader.h"

namespace Platform {

Material::Material(std::string shaderName, Color color) : _shaderName(std::move(shaderName)) {
  // Writes _Color at once, so HasProperty("_Color") holds from construction on.
  SetColor(color);
}

Material::Material(const std::shared_ptr<Shader>& shader) : Material(shader ? shader->Name() : "Lit") {}

namespace {
// T comes from the fallback's type, and a value of another kind yields the fallback too: after
// SetFloat("x", 2), GetColor("x") is white.
template <class T, class Map>
T Read(const Map& properties, std::string_view property, T fallback) {
  auto it = properties.find(property);
  if (it == properties.end()) return fallback;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}
template <class T, class Map>
std::shared_ptr<T> ReadTexture(const Map& properties, std::string_view property) {
  auto it = properties.find(property);
  if (it == properties.end()) return nullptr;
  // The outer value must be a texture, then the inner one must hold T: asking for a Texture2D
  // where a RenderTexture is stored gives nullptr.
  const auto* texture = std::get_if<Material::Texture>(&it->second);
  if (!texture) return nullptr;
  const auto* typed = std::get_if<std::shared_ptr<T>>(texture);
  return typed ? *typed : nullptr;
}
}  // namespace

float Material::GetFloat(std::string_view property) const { return Read(_properties, property, 0.0f); }
void Material::SetFloat(std::string_view property, float value) { _properties[std::string(property)] = value; }
Color Material::GetColor(std::string_view property) const {
  return Read(_properties, property, Color::White());
}
void Material::SetColor(std::string_view property, Color value) { _properties[std::string(property)] = value; }
Vector4 Material::GetVector(std::string_view property) const {
  return Read(_properties, property, Vector4::Zero());
}
void Material::SetVector(std::string_view property, Vector4 value) { _properties[std::string(property)] = value; }
std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
  return ReadTexture<Texture2D>(_properties, property);
}
std::shared_ptr<RenderTexture> Material::GetRenderTexture(std::string_view property) const {
  return ReadTexture<RenderTexture>(_properties, property);
}
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
  _properties[std::string(property)] = Texture(std::move(texture));
}
void Material::SetTexture(std::string_view property, std::shared_ptr<RenderTexture> texture) {
  _properties[std::string(property)] = Texture(std::move(texture));
}

}  // namespace Platform
