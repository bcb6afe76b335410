/*
 * Builds the whole consent popup in code: one root with the popup component, a dimmed background
 * and six page panels. Small helpers make the texts, boxes, buttons and pages; Build calls them
 * page by page and links the pages through the states given to AddPage. The popup component must
 * exist first, since AddPage adds to its Pages and AddField to its Fields. Boxes carry the
 * purposes their page reports, and every text containing @% is listed in a field under the key for
 * its replacement.
 */
#include "services/consent/GDPRPopUpTemplate.h"

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "platform/UI.h"
#include "services/consent/GDPRChooseConsentPage.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/GDPRFirstPage.h"
#include "services/consent/GDPRFirstSurePage.h"
#include "services/consent/SelvikGDPRPopUp.h"
#include "services/consent/ToggleButton.h"
#include "services/consent/URLLinkBehaviour.h"

namespace Selvik::Services::ExternalServices::GDPR {
namespace {

using Platform::SceneObject;
using Platform::Vector2;
using STATE = SelvikGDPRProvider::STATE;
using KEY = SelvikGDPRPopUp::KEY_TO_REPLACE;

// Page layout, in canvas units from the page's centre.
constexpr Vector2 kPageSize{960, 1500};
constexpr Vector2 kTextSize{840, 220};
constexpr Vector2 kBoxSize{840, 90};
constexpr Vector2 kButtonSize{600, 120};
// Upwards is positive. With a text height of 220 the title covers 490 to 710 and the body 250 to
// 470, inside the panel's half height of 750.
constexpr float kTitleY = 600;
constexpr float kBodyY = 360;
constexpr float kFirstBoxY = 120;
constexpr float kBoxStep = 110;
// Boxes are 90 high, so row 3, centred at 120 - 110 * 3 = -210, reaches down to -255 and would
// overlap the link, whose top is at -215. On the page with the link, rows 2 and 3 are hidden.
constexpr float kLinkY = -260;
constexpr float kMainButtonY = -480;
constexpr float kSecondButtonY = -640;

Platform::RectTransform* Rect(SceneObject* object, Vector2 size, Vector2 position) {
  auto* rect = object->AddComponent<Platform::RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

void Stretch(SceneObject* object) {
  auto* rect = object->AddComponent<Platform::RectTransform>();
  // Anchors at opposite corners with no extra size make the object fill its parent.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({0, 0});
}

Platform::Text* AddText(SceneObject* parent, const char* name, std::string text, Vector2 size, float y,
                        int fontSize = 32) {
  SceneObject* object = SceneObject::Create(name, parent);
  Rect(object, size, {0, y});
  auto* label = object->AddComponent<Platform::Text>(std::move(text));
  label->SetFontSize(fontSize);
  label->SetColor(Platform::Color::Black());
  // Labels take no hits, so a tap on a caption goes to the box, button or link it sits on.
  label->SetRaycastTarget(false);
  return label;
}

// A flat colour looks the same at any size, so 8 by 8 pixels are enough for a box 840 wide.
std::shared_ptr<Platform::Sprite> BoxSprite(Platform::Color color) {
  auto texture = std::make_shared<Platform::Texture2D>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, color);
  return Platform::Sprite::Create(texture, {0, 0, 8, 8});
}

// Made once per Build and passed by reference, so the twelve boxes share two sprites.
struct Sprites {
  std::shared_ptr<Platform::Sprite> ticked = BoxSprite({0.2f, 0.7f, 0.3f, 1});
  std::shared_ptr<Platform::Sprite> unticked = BoxSprite({0.8f, 0.8f, 0.8f, 1});
};

// The id names the purpose reported for the box. A hidden box is still built in full, because
// Report takes the purpose from it: without the box it logs an error and reports no answer.
ToggleButton* AddBox(SceneObject* page, const char* name, CONSENT_TARGET id, const char* text, int row,
                     const Sprites& sprites, bool visible = true) {
  SceneObject* object = SceneObject::Create(name, page);
  Rect(object, kBoxSize, {0, kFirstBoxY - kBoxStep * static_cast<float>(row)});
  auto* image = object->AddComponent<Platform::Image>();
  auto* toggle = object->AddComponent<Platform::Toggle>();
  auto* box = object->AddComponent<ToggleButton>();
  box->id = id;
  box->Text = text;
  box->Image = image;
  box->EnabledTexture = sprites.ticked;
  box->DisabledTexture = sprites.unticked;
  box->Label = AddText(object, "Label", text, kBoxSize, 0, 28);
  image->SetSprite(sprites.ticked);
  toggle->OnValueChanged.AddPersistent(box, &ToggleButton::SwitchStatus);
  object->SetActive(visible);
  return box;
}

Platform::Button* AddButton(SceneObject* page, const char* name, const char* text, float y) {
  SceneObject* object = SceneObject::Create(name, page);
  Rect(object, kButtonSize, {0, y});
  object->AddComponent<Platform::Image>()->SetColor({0.15f, 0.45f, 0.9f, 1});
  auto* button = object->AddComponent<Platform::Button>();
  // AddText makes black labels; the blue button needs a white one.
  AddText(object, "Label", text, kButtonSize, 0, 36)->SetColor(Platform::Color::White());
  return button;
}

// A page panel under "Pages", its state and the states of its two buttons.
template <class Page>
Page* AddPage(SelvikGDPRPopUp* popup, SceneObject* pages, const char* name, STATE state, STATE main,
              STATE second) {
  SceneObject* object = SceneObject::Create(name, pages);
  Rect(object, kPageSize, {0, 0});
  object->AddComponent<Platform::Image>();  // the panel: white, takes the hits over the game
  auto* page = object->AddComponent<Page>();
  // The states are plain data here: a click later hands one of the two button states to
  // SwitchPage.
  page->PageState = state;
  page->MainClickState = main;
  page->SecondClickState = second;
  popup->Pages.emplace_back(page);
  return page;
}

// The methods are named through the base class but are virtual, so a click on a GDPRFirstPage runs
// its own MainClick, with the reports. A null button is left out.
void BindButtons(GDPRPopUpPage* page, Platform::Button* main, Platform::Button* second) {
  if (main) main->OnClick.AddPersistent<GDPRPopUpPage>(page, &GDPRPopUpPage::MainClick);
  if (second) second->OnClick.AddPersistent<GDPRPopUpPage>(page, &GDPRPopUpPage::SecondaryClick);
}

void AddField(SelvikGDPRPopUp* popup, KEY key, std::initializer_list<Platform::Text*> texts) {
  SelvikGDPRPopUp::FieldApplier field;
  field.KeytoReplace = key;
  for (Platform::Text* text : texts) field.texts.emplace_back(text);
  popup->Fields.push_back(std::move(field));
}

}  // namespace

// Each call builds a new template. NONE is the state behind the buttons that end the dialogue,
// such as Close and OK.
SelvikGDPRPopUp* GDPRPopUpTemplate::Build() {
  SceneObject* root = SceneObject::CreateTemplate("GDPRPopUp");
  root->AddComponent<Platform::RectTransform>();
  root->AddComponent<Platform::Canvas>()->SetSortingOrder(kSortingOrder);
  root->AddComponent<Platform::PanelGroup>();
  auto* popup = root->AddComponent<SelvikGDPRPopUp>();

  SceneObject* background = SceneObject::Create("Background", root);
  Stretch(background);
  // Shared by the pages: Show turns it on or off by the page's needBackground, which Build leaves
  // as it is.
  background->AddComponent<Platform::Image>()->SetColor({0, 0, 0, 0.6f});
  popup->Background = background;

  SceneObject* pages = SceneObject::Create("Pages", root);
  Stretch(pages);
  const Sprites sprites;

  // FIRST_OPEN: agree, or look at the options.
  auto* first = AddPage<GDPRFirstPage>(popup, pages, "FirstOpen", STATE::FIRST_OPEN, STATE::NONE, STATE::FIRST_OPEN_SURE);
  Platform::Text* welcome = AddText(first->Owner(), "Title", "Welcome to @%!", kTextSize, kTitleY, 48);
  Platform::Text* intro = AddText(first->Owner(), "Body",
                                  "@% and its partners use data from your device to measure the game and to "
                                  "show you ads. Please confirm the two points below.",
                                  kTextSize, kBodyY);
  first->YearOldToggle = AddBox(first->Owner(), "YearOld", CONSENT_TARGET::COPPA, "I am 16 or older", 0, sprites);
  first->AgreeToggle = AddBox(first->Owner(), "Agree", CONSENT_TARGET::ALREADY_READ,
                              "I have read the privacy policy", 1, sprites);
  // Hidden from the player yet needed: accepting this page also answers for ads and analytics, and
  // MainClick takes those two purposes from these boxes.
  first->AdsToggle = AddBox(first->Owner(), "Ads", CONSENT_TARGET::ADS, "Ads", 2, sprites, false);
  first->AnalyticsToggle = AddBox(first->Owner(), "Analytics", CONSENT_TARGET::ANALYTICS, "Analytics", 3, sprites, false);
  {
    SceneObject* link = SceneObject::Create("PrivacyLink", first->Owner());
    Rect(link, kBoxSize, {0, kLinkY});
    // The label takes no hits, so this invisible image gives the link an area that can be tapped.
    link->AddComponent<Platform::Image>()->SetColor(Platform::Color::Clear());
    auto* behaviour = link->AddComponent<URLLinkBehaviour>();
    // Read while the template is built, so the config has to be available by then.
    behaviour->url = GDPRConfig::Instance()->linkToPrivacy;
    behaviour->Label = AddText(link, "Label", "@%", kBoxSize, 0, 28);
    link->AddComponent<Platform::Button>()->OnClick.AddPersistent(behaviour, &URLLinkBehaviour::GoToUrl);
    AddField(popup, KEY::ACCOUNT_PRIVACY_LINK, {behaviour->Label.Get()});
  }
  // Kept in the page because Show and ChangedToggle set whether the button can be used.
  first->AcceptButton = AddButton(first->Owner(), "Accept", "Accept", kMainButtonY);
  BindButtons(first, first->AcceptButton.Get(), AddButton(first->Owner(), "Options", "Options", kSecondButtonY));

  // FIRST_OPEN_SURE: what the data is for; accept everything, or choose.
  auto* firstSure = AddPage<GDPRFirstSurePage>(popup, pages, "FirstOpenSure", STATE::FIRST_OPEN_SURE, STATE::NONE,
                                               STATE::CONSENT_CHOICE);
  AddText(firstSure->Owner(), "Title", "Your data, your choice", kTextSize, kTitleY, 48);
  Platform::Text* purposes = AddText(firstSure->Owner(), "Body",
                                     "Ads keep @% free; analytics tell us what to improve. You can accept both "
                                     "or choose one by one.",
                                     kTextSize, kBodyY);
  // All four boxes are hidden: this page shows only text and buttons, and its boxes just supply
  // the purposes for MainClick.
  firstSure->YearOldToggle = AddBox(firstSure->Owner(), "YearOld", CONSENT_TARGET::COPPA, "16 or older", 0, sprites, false);
  firstSure->AgreeToggle = AddBox(firstSure->Owner(), "Agree", CONSENT_TARGET::ALREADY_READ, "Read", 1, sprites, false);
  firstSure->AdsToggle = AddBox(firstSure->Owner(), "Ads", CONSENT_TARGET::ADS, "Ads", 2, sprites, false);
  firstSure->AnalyticsToggle =
      AddBox(firstSure->Owner(), "Analytics", CONSENT_TARGET::ANALYTICS, "Analytics", 3, sprites, false);
  BindButtons(firstSure, AddButton(firstSure->Owner(), "AcceptAll", "Accept all", kMainButtonY),
              AddButton(firstSure->Owner(), "Choose", "Choose", kSecondButtonY));

  // CONSENT_CHOICE: one box per purpose.
  auto* choice = AddPage<GDPRChooseConsentPage>(popup, pages, "ConsentChoice", STATE::CONSENT_CHOICE, STATE::NONE,
                                                STATE::ANYTHING);
  AddText(choice->Owner(), "Title", "Choose what we may use", kTextSize, kTitleY, 48);
  choice->AdsToggle = AddBox(choice->Owner(), "Ads", CONSENT_TARGET::ADS, "Ads chosen for you", 0, sprites);
  choice->AnalyticsToggle = AddBox(choice->Owner(), "Analytics", CONSENT_TARGET::ANALYTICS, "Game analytics", 1, sprites);
  choice->YearOldToggle = AddBox(choice->Owner(), "YearOld", CONSENT_TARGET::COPPA, "16 or older", 2, sprites, false);
  choice->AgreeToggle = AddBox(choice->Owner(), "Agree", CONSENT_TARGET::ALREADY_READ, "Read", 3, sprites, false);
  // Made before BindButtons because the page also keeps the button's object in BackButton.
  Platform::Button* back = AddButton(choice->Owner(), "Back", "Back", kSecondButtonY);
  choice->BackButton = back->Owner();
  BindButtons(choice, AddButton(choice->Owner(), "Confirm", "Confirm", kMainButtonY), back);

  // SURE: a purpose was refused.
  auto* sure = AddPage<GDPRPopUpPage>(popup, pages, "Sure", STATE::SURE, STATE::SURE_SURE, STATE::CONSENT_CHOICE);
  AddText(sure->Owner(), "Title", "Are you sure?", kTextSize, kTitleY, 48);
  AddText(sure->Owner(), "Body", "Without your consent the ads you see will be less relevant to you.", kTextSize,
          kBodyY);
  // Yes goes on to SURE_SURE and Back to CONSENT_CHOICE. No button state set in Build leads to
  // SURE itself, so something else has to switch to this page.
  BindButtons(sure, AddButton(sure->Owner(), "Yes", "Yes, I am sure", kMainButtonY),
              AddButton(sure->Owner(), "Back", "Back", kSecondButtonY));

  // SURE_SURE: the choice is kept.
  auto* sureSure = AddPage<GDPRPopUpPage>(popup, pages, "SureSure", STATE::SURE_SURE, STATE::NONE, STATE::NONE);
  AddText(sureSure->Owner(), "Title", "Saved", kTextSize, kTitleY, 48);
  Platform::Text* settings = AddText(sureSure->Owner(), "Body",
                                     "You can change your choice at any time in the settings of @%.", kTextSize, kBodyY);
  // There is one button only; BindButtons skips the null one, so no click here uses the second
  // state.
  BindButtons(sureSure, AddButton(sureSure->Owner(), "Ok", "OK", kMainButtonY), nullptr);

  // NOTIFICATION: shown again while a purpose is refused.
  auto* notification = AddPage<GDPRPopUpPage>(popup, pages, "Notification", STATE::NOTIFICATION,
                                              STATE::CONSENT_CHOICE, STATE::NONE);
  AddText(notification->Owner(), "Title", "Your privacy settings", kTextSize, kTitleY, 48);
  Platform::Text* reminder = AddText(notification->Owner(), "Body",
                                     "You refused some uses of your data. @% works best with them.", kTextSize, kBodyY);
  // GDPRManager treats the whole visit as the notification, so closing the popup after Change does
  // not bring this page back either.
  BindButtons(notification, AddButton(notification->Owner(), "Change", "Change", kMainButtonY),
              AddButton(notification->Owner(), "Close", "Close", kSecondButtonY));

  // These four texts name the app. The intro also contains @% but names the organisation, so it
  // has its own key. A new text with @% must be added to a field as well.
  AddField(popup, KEY::APP_NAME, {welcome, purposes, settings, reminder});
  AddField(popup, KEY::ORGANISATION, {intro});
  return popup;
}

}  // namespace Selvik::Services::ExternalServices::GDPR
