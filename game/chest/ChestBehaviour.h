// ChestBehaviour: one chest of the chest room. Its button asks the room to open it (ClickOpen);
// the room then shows what it held, coins or a skin, and the chest plays its opening. A closed
// chest wobbles now and then when the room's idle routine picks it.
//
//   chest->Init();                     // closed again, for a new visit
//   chest->OpenCash(2500);             // shows "2.5k" (the compact cash text), plays "open_coins"
//   chest->PlayIdle();                 // a wobble, only while closed
//
// Animator contract: state "idle"; triggers "idle", "open_coins", "open_skin". Main thread only.
#pragma once

#include <string>

#include "game/skins/SkinItem.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace Parvenza::Chest {

class ChestManager;

class ChestBehaviour : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Chest.ChestBehaviour";
  static constexpr const char* kIdleState = "idle";
  static constexpr const char* kIdleTrigger = "idle";
  // The coin text of a chest that has not been given a reward yet.
  static constexpr const char* kUnsetCash = "ERR";

  static int OpenCoinsTrigger();
  static int OpenSkinTrigger();

  ChestBehaviour() = default;
  ChestBehaviour(const ChestBehaviour&) = default;

  void SetReferences(Platform::Animator* animator, Platform::Text* cashValue, Platform::RawImage* skinImg);
  void SetManager(ChestManager* manager);
  Platform::Animator* MainAnimator() const { return _mainAnimator.Get(); }
  Platform::Text* CashValue() const { return _cashValue.Get(); }
  Platform::RawImage* SkinImg() const { return _skinImg.Get(); }

  // Closed and unrewarded: idle at once, opening triggers cleared.
  void Init();
  // Opened on a skin: its preview texture shows.
  void OpenSkin(const Skins::SkinItem& skin);
  // Opened on coins.
  void OpenCash(int count);
  // A wobble; nothing once opened.
  void PlayIdle();
  // The chest's button: asks its room to open it.
  void ClickOpen();

  // Opened during this visit.
  bool clicked = false;

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<Platform::Text> _cashValue;
  Platform::Handle<Platform::RawImage> _skinImg;
  Platform::Handle<ChestManager> _manager;
};

}  // namespace Parvenza::Chest
