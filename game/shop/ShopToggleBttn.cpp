/*
 * Switches one object on or off and tints a set of border images; each is held by a handle that is
 * looked up on use, so a reference that yields null is skipped.
 */
#include "game/shop/ShopToggleBttn.h"

#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(ShopToggleBttn, ShopToggleBttn::kFullName);

void ShopToggleBttn::SetBorders(std::vector<Platform::Image*> borders) { _borders.assign(borders.begin(), borders.end()); }

void ShopToggleBttn::Toggle(bool is_on) {
  if (Platform::SceneObject* on = _onSceneObject.Get()) on->SetActive(is_on);
}

void ShopToggleBttn::SetColor(Platform::Color color) {
  for (auto& border : _borders)
    if (Platform::Image* image = border.Get()) image->SetColor(color);
}

void ShopToggleBttn::RemapReferences(const Platform::CloneMap& map) {
  // A handle added to the class has to be passed to the map here too.
  map.Remap(_onSceneObject);
  for (auto& border : _borders) map.Remap(border);
}

}  // namespace Parvenza::Ui
