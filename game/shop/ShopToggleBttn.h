// ShopToggleBttn: a category button of the shop: an "on" object shown while its category is
// selected, and border images coloured by the kind of page shown (coins, rewarded, chest).
//
//   tab->Toggle(true);
//   tab->SetColor(Look::Gold);
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/rendering/Color.h"

namespace Platform {
class Image;
class SceneObject;
}  // namespace Platform

namespace Parvenza::Ui {

class ShopToggleBttn : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.ShopToggleBttn";

  ShopToggleBttn() = default;
  ShopToggleBttn(const ShopToggleBttn&) = default;

  void SetOnSceneObject(Platform::SceneObject* on) { _onSceneObject = on; }
  Platform::SceneObject* OnSceneObject() const { return _onSceneObject.Get(); }
  void SetBorders(std::vector<Platform::Image*> borders);

  // The "on" object shown iff is_on.
  void Toggle(bool is_on);
  // Every border takes the colour.
  void SetColor(Platform::Color color);

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Platform::Handle<Platform::SceneObject> _onSceneObject;
  std::vector<Platform::Handle<Platform::Image>> _borders;
};

}  // namespace Parvenza::Ui
