// PopupView: a sample scene component that, while enabled, listens to the three native popups'
// completion events and logs which button was pressed. Nothing in the game uses it.
//
//   auto* view = Platform::SceneObject::Create("Popups")->AddComponent<PopupView>();
//   view->gameLink = "https://play.google.com/store/apps/details?id=com.example";
//   // a rating answered RATED logs "Rate Button pressed"
#pragma once

#include <string>

#include "platform/Engine.h"
#include "platform/Event.h"

namespace Selvik::Services::MetaGame::Rating {

class PopupView : public Platform::Component {
 public:
  PopupView() = default;
  PopupView(const PopupView& other) : Platform::Component(other), gameLink(other.gameLink) {}

  std::string gameLink;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Platform::EventToken _rateToken = 0;
  Platform::EventToken _dialogToken = 0;
  Platform::EventToken _messageToken = 0;
};

}  // namespace Selvik::Services::MetaGame::Rating
