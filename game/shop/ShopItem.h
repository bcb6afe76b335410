// ShopItem: one cell of the shop: the skin's preview picture, a lock overlay, a "new" mark, an
// optional price and a "selected" state on its animator. A tap calls onClickEvent with the cell.
//
//   auto* cell = Platform::Instantiate(*cellTemplate, grid)->GetComponent<ShopItem>();
//   cell->InitItem(skin);
//   cell->onClickEvent = [this](ShopItem& tapped) { OnClickEvent(tapped); };
#pragma once

#include <functional>

#include "game/skins/SkinItem.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace Platform {
class Animator;
class RawImage;
class SceneObject;
class Text;
}  // namespace Platform

namespace Parvenza::Shop {

class ShopItem : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Shop.ShopItem";
  // The animator's bool parameter, hashed once.
  static int SelectedBool();

  struct Parts {
    Platform::Animator* mainAnimator = nullptr;
    Platform::RawImage* skinImg = nullptr;
    Platform::SceneObject* lockedImg = nullptr;
    Platform::SceneObject* notifSceneObject = nullptr;
    Platform::SceneObject* priceSceneObject = nullptr;
    Platform::Text* priceTxt = nullptr;
    Platform::SceneObject* selectedFrame = nullptr;  // optional: shown while selected
  };

  ShopItem() = default;
  // A clone (a cell from the template) takes the parts, not the skin or the tap handler.
  ShopItem(const ShopItem& other);

  void SetParts(const Parts& parts);

  const Skins::SkinItemPtr& SkinItem() const { return _skinItem; }
  // Stores the skin, shows its preview picture, the lock overlay iff it is locked; no price.
  void InitItem(Skins::SkinItemPtr skin);
  void IsUnlocked(bool unlocked);
  void IsSelected(bool selected);
  void IsJustUnlocked(bool justUnlocked);
  void SetPrice(int price);
  // The cell's button: onClickEvent with this cell, when one is attached.
  void OnClick();

  // What the cell shows (tests, tools).
  bool ShowsLock() const;
  bool ShowsNew() const;
  bool ShowsPrice() const;
  bool Selected() const;

  std::function<void(ShopItem&)> onClickEvent;

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Skins::SkinItemPtr _skinItem;
  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<Platform::RawImage> _skinImg;
  Platform::Handle<Platform::SceneObject> _lockedImg;
  Platform::Handle<Platform::SceneObject> _notifSceneObject;
  Platform::Handle<Platform::SceneObject> _priceSceneObject;
  Platform::Handle<Platform::Text> _priceTxt;
  Platform::Handle<Platform::SceneObject> _selectedFrame;
};

}  // namespace Parvenza::Shop
