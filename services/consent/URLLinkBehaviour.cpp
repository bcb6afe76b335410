/*
 * Shows a link's address on its label and opens it on request; SetText changes the label alone, so
 * GoToUrl still opens the url field.
 */
#include "services/consent/URLLinkBehaviour.h"

#include "core/logging/ShellLog.h"
#include "platform/Device.h"

void URLLinkBehaviour::Start() {
  if (!url.empty()) SetText(url);
}

void URLLinkBehaviour::SetText(std::string text) {
  if (Platform::Text* label = Label.Get()) label->SetText(std::move(text));
}

void URLLinkBehaviour::GoToUrl() {
  if (url.empty()) {
    Selvik::Shell::ShellLog::LogWarning(Selvik::Shell::LogSource::GDPR, "Link", Name(), "has no url to open.");
    return;
  }
  Platform::Device::OpenURL(url);
}
