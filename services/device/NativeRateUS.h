// NativeRateUS: one request to rate the game: it shows the rating dialog and settles its promise
// with the dialog's answer.
//
//   auto request = std::make_shared<NativeRateUS>("Like the Game?", "Rate US");
//   request->SetAppLink("https://play.google.com/store/apps/details?id=com.example");
//   request->InitRateUS().Then([](MESSAGE_STATE state) { ... });
//
// Held by shared pointer: while its promise is pending, the request listens to
// AndroidRateUsPopUp::onRateUSPopupComplete (which keeps it alive); the first answer settles the
// promise and the request stops listening, so an earlier request ignores later answers.
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/Promise.h"
#include "services/device/MESSAGE_STATE.h"

namespace Selvik::Services::MetaGame::Rating {

class NativeRateUS : public std::enable_shared_from_this<NativeRateUS> {
 public:
  NativeRateUS(std::string title, std::string message);

  void SetAppLink(std::string _appLink);
  // Shows the dialog (AndroidRateUsPopUp::Create with this request's texts and link), listens to
  // its answer, and returns a new pending promise of it.
  Platform::Promise<MESSAGE_STATE> InitRateUS();
  // Settles the promise with the state when it is still pending.
  void CallBack(MESSAGE_STATE state);

  std::string title;
  std::string message;
  std::string yes = "Rate app";
  std::string later = "Later";
  std::string no = "No, thanks";
  std::string appLink;
  Platform::Promise<MESSAGE_STATE> promise;
};

}  // namespace Selvik::Services::MetaGame::Rating
