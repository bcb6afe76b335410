/*
 * Switches one chest between closed, opened on a skin and opened on coins, and passes its tap to
 * the room. A tap changes nothing here: ClickOpen calls the room, and the room answers through
 * OpenSkin or OpenCash, which set clicked. Init must come before a new opening, as it takes
 * clicked back. Each part is looked up at use, and a missing one is skipped.
 */
#include "game/chest/ChestBehaviour.h"

#include "game/chest/ChestManager.h"
#include "game/ui/CashText.h"
#include "platform/CloneMap.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Chest {

PLATFORM_REGISTER_COMPONENT(ChestBehaviour, ChestBehaviour::kFullName);

int ChestBehaviour::OpenCoinsTrigger() {
  static const int id = Platform::Animator::StringToHash("open_coins");
  return id;
}

int ChestBehaviour::OpenSkinTrigger() {
  static const int id = Platform::Animator::StringToHash("open_skin");
  return id;
}

void ChestBehaviour::SetReferences(Platform::Animator* animator, Platform::Text* cashValue,
                                   Platform::RawImage* skinImg) {
  _mainAnimator = animator;
  _cashValue = cashValue;
  _skinImg = skinImg;
}

void ChestBehaviour::SetManager(ChestManager* manager) { _manager = manager; }

// Resets the opening triggers so that one left unconsumed by the last visit cannot open the chest
// again by itself.
void ChestBehaviour::Init() {
  clicked = false;
  if (auto* text = _cashValue.Get()) {
    text->SetText(kUnsetCash);
    text->Owner()->SetActive(true);
  }
  if (auto* image = _skinImg.Get()) image->Owner()->SetActive(false);
  if (auto* animator = _mainAnimator.Get()) {
    animator->Play(kIdleState);
    animator->ResetTrigger(OpenCoinsTrigger());
    animator->ResetTrigger(OpenSkinTrigger());
  }
}

// clicked is set even when the image or the animator is missing, because the room counts closed
// chests by this flag.
void ChestBehaviour::OpenSkin(const Skins::SkinItem& skin) {
  clicked = true;
  if (auto* image = _skinImg.Get()) {
    image->SetTexture(skin.SkinRenderTexture());
    image->Owner()->SetActive(true);
  }
  if (auto* text = _cashValue.Get()) text->Owner()->SetActive(false);
  if (auto* animator = _mainAnimator.Get()) animator->SetTrigger(OpenSkinTrigger());
}

void ChestBehaviour::OpenCash(int count) {
  clicked = true;
  if (auto* text = _cashValue.Get()) {
    text->SetText(Ui::LazyFormattedCashString(count));
    text->Owner()->SetActive(true);
  }
  if (auto* image = _skinImg.Get()) image->Owner()->SetActive(false);
  if (auto* animator = _mainAnimator.Get()) animator->SetTrigger(OpenCoinsTrigger());
}

// The room's idle routine also picks opened chests; such a pick passes without a wobble.
void ChestBehaviour::PlayIdle() {
  if (clicked) return;
  if (auto* animator = _mainAnimator.Get()) animator->SetTrigger(kIdleTrigger);
}

void ChestBehaviour::ClickOpen() {
  ChestManager* manager = _manager.Get();
  if (!manager) {
    Platform::Log::Warning("[ChestBehaviour] " + Owner()->Name() + " belongs to no chest room: the tap is ignored.");
    return;
  }
  manager->ClickChest(this);
}

// The manager handle belongs here too: a copy still pointing at the source's room would send its
// taps there.
void ChestBehaviour::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_mainAnimator);
  map.Remap(_cashValue);
  map.Remap(_skinImg);
  map.Remap(_manager);
}

}  // namespace Parvenza::Chest
