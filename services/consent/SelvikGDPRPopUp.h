// SelvikGDPRPopUp: the consent popup, a small page machine over the pages of its template. Each
// page holds one state and names the states its main and secondary buttons lead to; reaching
// NONE closes the popup with OnPopUpClosed, reaching ANYTHING closes it with
// OnPopUpClosedSilently only. The pages report the player's answers through
// OnProviderChangedConsent. At Init the template's texts get their "@%" markers replaced.
//
//   SelvikGDPRPopUp* popup = Platform::Instantiate(*GDPRConfig::Instance()->PopUpTemplate);
//   popup->Init();                                            // shows the FIRST_OPEN page
//   popup->SwitchPage(SelvikGDPRProvider::STATE::NOTIFICATION);
//
// A clone keeps the template's references (background, pages, texts to fill) pointed into the
// clone; listeners are the instance's own. A popup destroyed while a page is shown raises
// OnPopUpClosedSilently. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/UI.h"
#include "services/consent/GDPRDelegates.h"
#include "services/consent/SelvikGDPRProvider.h"

namespace Selvik::Services::ExternalServices::GDPR {

class GDPRPopUpPage;

class SelvikGDPRPopUp : public Platform::Component {
 public:
  using STATE = SelvikGDPRProvider::STATE;

  enum class KEY_TO_REPLACE : std::int32_t { APP_NAME = 0, ORGANISATION = 1, ACCOUNT_PRIVACY_LINK = 2 };
  enum class TEXT_FORMAT : std::int32_t { NO_MODIF = 0, FORCE_UPPER = 1, FORCE_LOWER = 2 };

  // The template's instruction to fill texts with one value: every "@%" in each text.
  struct FieldApplier {
    std::vector<Platform::Handle<Platform::Text>> texts;
    KEY_TO_REPLACE KeytoReplace = KEY_TO_REPLACE::APP_NAME;
    TEXT_FORMAT TextFormat = TEXT_FORMAT::NO_MODIF;

    // The value of KeytoReplace ("KEY NOT FOUND" for a number that is no key), formatted.
    std::string Value() const;
    void Replace() const;
  };

  static constexpr const char* kMarker = "@%";
  static constexpr int kFrameRate = 60;

  SelvikGDPRPopUp() = default;
  SelvikGDPRPopUp(const SelvikGDPRPopUp& other);

  // Frame rate 60; the pages registered by the state each Init answers (a state taken twice is
  // a template error: logged, the first page kept); the texts filled; the current page shown.
  void Init();
  // Does nothing for the state shown already; otherwise makes it current and UpdatePage.
  void SwitchPage(STATE state);
  // The same by number; a number that is no state is refused with an error.
  void SwitchPage(int state);
  void UpdatePage();
  void SetBackgroundStatus(bool status);
  // Reports an answer: raises OnProviderChangedConsent.
  void SetUserConsentValue(CONSENT_TARGET key, CONSENT_TYPE type);

  // Whether a page is on screen: UpdatePage showed the page of the current state, the popup active.
  bool IsOpen() const;

  void RemapReferences(const Platform::CloneMap& map) override;
  void OnDestroy() override;

  // Template data.
  Platform::Handle<Platform::SceneObject> Background;
  std::vector<Platform::Handle<GDPRPopUpPage>> Pages;
  std::vector<FieldApplier> Fields;

  std::map<STATE, Platform::Handle<GDPRPopUpPage>> pageDictionary;
  STATE ActualState = STATE::FIRST_OPEN;
  int oldFrameRate = 0;  // kept, never used

  GDPRProviderConsentChangedEvent OnProviderChangedConsent;
  GDPROnPopUpClosedEvent OnPopUpClosed;
  GDPROnPopUpClosedEvent OnPopUpClosedSilently;

 private:
  // UpdatePage showed a page, and no state change has taken it down since.
  bool _pageShown = false;
};

}  // namespace Selvik::Services::ExternalServices::GDPR
