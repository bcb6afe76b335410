/*
 * Shows one skin as a shop cell and passes clicks on to whoever set onClickEvent. SetParts wires
 * the template once; a copy takes over those references, has them remapped to its own children,
 * and is then given its skin by InitItem. The setters change only the display and skip a part that
 * is absent, while the Shows queries read the state back from the objects themselves.
 */
#include "game/shop/ShopItem.h"

#include <string>

#include "platform/Animation.h"
#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza::Shop {

PLATFORM_REGISTER_COMPONENT(ShopItem, ShopItem::kFullName);

int ShopItem::SelectedBool() {
  static const int id = Platform::Animator::StringToHash("selected");
  return id;
}

// Copies the parts but neither the skin nor the click handler, so a cell cloned from a used one
// does not show or report the other's skin.
ShopItem::ShopItem(const ShopItem& other)
    : Component(other),
      _mainAnimator(other._mainAnimator),
      _skinImg(other._skinImg),
      _lockedImg(other._lockedImg),
      _notifSceneObject(other._notifSceneObject),
      _priceSceneObject(other._priceSceneObject),
      _priceTxt(other._priceTxt),
      _selectedFrame(other._selectedFrame) {}

void ShopItem::SetParts(const Parts& parts) {
  _mainAnimator = parts.mainAnimator;
  _skinImg = parts.skinImg;
  _lockedImg = parts.lockedImg;
  _notifSceneObject = parts.notifSceneObject;
  _priceSceneObject = parts.priceSceneObject;
  _priceTxt = parts.priceTxt;
  _selectedFrame = parts.selectedFrame;
}

// A null skin is stored and the display stays as it was. Otherwise the price is hidden again, so
// SetPrice has to follow this call; the selection and the "new" mark are not touched.
void ShopItem::InitItem(Skins::SkinItemPtr skin) {
  _skinItem = std::move(skin);
  if (!_skinItem) return;
  if (Platform::RawImage* image = _skinImg.Get()) image->SetTexture(_skinItem->SkinRenderTexture());
  IsUnlocked(_skinItem->IsUnlocked());
  if (Platform::SceneObject* price = _priceSceneObject.Get()) price->SetActive(false);
}

void ShopItem::IsUnlocked(bool unlocked) {
  if (Platform::SceneObject* lock = _lockedImg.Get()) lock->SetActive(!unlocked);
}

void ShopItem::IsSelected(bool selected) {
  if (Platform::Animator* animator = _mainAnimator.Get()) animator->SetBool(SelectedBool(), selected);
  if (Platform::SceneObject* frame = _selectedFrame.Get()) frame->SetActive(selected);
}

void ShopItem::IsJustUnlocked(bool justUnlocked) {
  if (Platform::SceneObject* mark = _notifSceneObject.Get()) mark->SetActive(justUnlocked);
}

void ShopItem::SetPrice(int price) {
  if (Platform::SceneObject* display = _priceSceneObject.Get()) display->SetActive(true);
  if (Platform::Text* text = _priceTxt.Get()) text->SetText(std::to_string(price));
}

void ShopItem::OnClick() {
  // A click before a handler is set does nothing.
  if (onClickEvent) onClickEvent(*this);
}

bool ShopItem::ShowsLock() const { return _lockedImg && _lockedImg->ActiveSelf(); }
bool ShopItem::ShowsNew() const { return _notifSceneObject && _notifSceneObject->ActiveSelf(); }
bool ShopItem::ShowsPrice() const { return _priceSceneObject && _priceSceneObject->ActiveSelf(); }
// Reads the animator, not the frame, so a cell without an animator reports false even while its
// frame is shown.
bool ShopItem::Selected() const { return _mainAnimator && _mainAnimator->GetBool(SelectedBool()); }

// After cloning, the copied handles still name the source's parts; this points them at the copy's
// own. A new part has to be added here, in the copy constructor and in SetParts.
void ShopItem::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_mainAnimator);
  map.Remap(_skinImg);
  map.Remap(_lockedImg);
  map.Remap(_notifSceneObject);
  map.Remap(_priceSceneObject);
  map.Remap(_priceTxt);
  map.Remap(_selectedFrame);
}

}  // namespace Parvenza::Shop
