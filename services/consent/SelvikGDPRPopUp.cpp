/*
 * SwitchPage changes ActualState and UpdatePage acts on it: it hides the pages, then either raises
 * a close event or shows the page registered for the state. Init has to run first, because it
 * builds pageDictionary from the states the pages answer; until then a switch to a page state
 * finds nothing to show. _pageShown records the outcome of UpdatePage, and IsOpen and OnDestroy
 * rely on it.
 */
#include "services/consent/SelvikGDPRPopUp.h"

#include <algorithm>

#include "core/logging/ShellLog.h"
#include "platform/Device.h"
#include "platform/TextCase.h"
#include "platform/Time.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/GDPRPopUpPage.h"

namespace Selvik::Services::ExternalServices::GDPR {

using Shell::LogSource;
using Shell::ShellLog;

namespace {

std::string ReplaceAll(std::string text, const std::string& marker, const std::string& value) {
  // The search resumes behind the inserted value, so a value that contains the marker cannot loop:
  // "Hi @%" with the value "A@%" becomes "Hi A@%", and the next search starts at 6, the end of the
  // text.
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
  return text;
}

}  // namespace

std::string SelvikGDPRPopUp::FieldApplier::Value() const {
  std::string value;
  switch (KeytoReplace) {
    case KEY_TO_REPLACE::APP_NAME: value = Platform::Device::ProductName(); break;
    case KEY_TO_REPLACE::ORGANISATION: value = Platform::Device::CompanyName(); break;
    case KEY_TO_REPLACE::ACCOUNT_PRIVACY_LINK: value = GDPRConfig::Instance()->linkToPrivacy; break;
    default: value = "KEY NOT FOUND"; break;
  }
  switch (TextFormat) {
    // The names come from settings in any script: the full, locale-independent mapping.
    case TEXT_FORMAT::FORCE_UPPER: return Platform::ToUpperInvariant(value);
    case TEXT_FORMAT::FORCE_LOWER: return Platform::ToLowerInvariant(value);
    default: return value;
  }
}

void SelvikGDPRPopUp::FieldApplier::Replace() const {
  const std::string value = Value();
  for (const auto& text : texts)
    if (Platform::Text* t = text.Get()) t->SetText(ReplaceAll(t->GetText(), kMarker, value));
}

// pageDictionary and _pageShown are left out on purpose of the clone's own Init: the dictionary
// would still point at the source's pages, and no page of the clone has been shown yet.
SelvikGDPRPopUp::SelvikGDPRPopUp(const SelvikGDPRPopUp& other)
    : Component(other),
      Background(other.Background),
      Pages(other.Pages),
      Fields(other.Fields),
      ActualState(other.ActualState),
      oldFrameRate(other.oldFrameRate) {}

void SelvikGDPRPopUp::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(Background);
  for (auto& page : Pages) map.Remap(page);
  for (auto& field : Fields)
    for (auto& text : field.texts) map.Remap(text);
}

void SelvikGDPRPopUp::Init() {
  Platform::Time::SetTargetFrameRate(kFrameRate);
  // Without this a second Init would find each state taken and report the pages as duplicates of
  // themselves.
  pageDictionary.clear();
  for (const auto& handle : Pages) {
    GDPRPopUpPage* page = handle.Get();
    if (!page) {
      ShellLog::LogError(LogSource::GDPR, "GDPR popup", Name(), "lists a page that does not exist: skipped.");
      continue;
    }
    const STATE state = page->Init(this);
    if (!pageDictionary.emplace(state, page).second)
      ShellLog::LogError(LogSource::GDPR, "GDPR popup template error: page", page->Name(), "holds the state",
                         ToString(state), "of page", pageDictionary[state]->Name(), "already; it is left out.");
  }
  for (const FieldApplier& field : Fields) field.Replace();
  UpdatePage();
}

void SelvikGDPRPopUp::SwitchPage(STATE state) {
  // This also keeps a close from being reported twice: a second switch to NONE in a row raises
  // nothing.
  if (state == ActualState) return;
  ActualState = state;
  UpdatePage();
}

void SelvikGDPRPopUp::SwitchPage(int state) {
  // The check takes FIRST_OPEN and ANYTHING as the lowest and highest states; a state numbered
  // outside them would be refused here.
  if (state < static_cast<int>(STATE::FIRST_OPEN) || state > static_cast<int>(STATE::ANYTHING)) {
    ShellLog::LogError(LogSource::GDPR, "No Page for GDPR popup state :", state);
    return;
  }
  SwitchPage(static_cast<STATE>(state));
}

void SelvikGDPRPopUp::UpdatePage() {
  // Goes through Pages rather than pageDictionary, so a page left out for a duplicate state is
  // hidden too.
  for (const auto& page : Pages)
    if (page) page->Hide();
  // Cleared before the close events, so a listener that calls IsOpen gets false, and destroying
  // the popup from a listener raises no second close.
  _pageShown = false;
  switch (ActualState) {
    case STATE::NONE:
      // The background goes first: a listener may show the popup again at once.
      SetBackgroundStatus(false);
      // Nothing may follow the event here: a listener can switch to a page from inside it, and
      // later work would undo that nested UpdatePage.
      OnPopUpClosed.Invoke();
      return;
    case STATE::ANYTHING:
      SetBackgroundStatus(false);
      OnPopUpClosedSilently.Invoke();
      return;
    default:
      break;
  }
  auto found = pageDictionary.find(ActualState);
  // With no page to show, no close event is raised; IsOpen turning false is how a caller can tell.
  if (found == pageDictionary.end() || !found->second) {
    ShellLog::LogError(LogSource::GDPR, std::string("No Page for GDPR popup state : ") + ToString(ActualState));
    return;
  }
  found->second->Show();
  _pageShown = true;
}

void SelvikGDPRPopUp::SetBackgroundStatus(bool status) {
  if (Platform::SceneObject* background = Background.Get()) background->SetActive(status);
}

void SelvikGDPRPopUp::SetUserConsentValue(CONSENT_TARGET key, CONSENT_TYPE type) {
  OnProviderChangedConsent.Invoke(key, type);
}

// An inactive owner or parent makes this false while _pageShown stays true, so destroying the
// popup in that condition still raises the silent close.
bool SelvikGDPRPopUp::IsOpen() const { return _pageShown && Owner() && Owner()->ActiveInHierarchy(); }

void SelvikGDPRPopUp::OnDestroy() {
  // Going away while a page is shown is a close too: whoever waits for one must hear it.
  if (!_pageShown) return;
  _pageShown = false;
  OnPopUpClosedSilently.Invoke();
}

}  // namespace Selvik::Services::ExternalServices::GDPR
