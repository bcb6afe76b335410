// URLLinkBehaviour: a link of the consent popup (the privacy policy): a label showing the
// address, and GoToUrl, bound to the link's click, opening it. No namespace, as the popup's
// template data refers to it.
//
//   auto* link = object->AddComponent<URLLinkBehaviour>();
//   link->url = "https://www.selvik.com/privacy-policy";
//   button->OnClick.AddPersistent(link, &URLLinkBehaviour::GoToUrl);
#pragma once

#include <string>

#include "platform/Engine.h"
#include "platform/UI.h"

class URLLinkBehaviour : public Platform::Component {
 public:
  URLLinkBehaviour() = default;
  URLLinkBehaviour(const URLLinkBehaviour&) = default;

  // The label shows url when it is not empty.
  void Start() override;
  // Sets the label only.
  void SetText(std::string text);
  // Opens url with the platform (an empty url opens nothing, with a warning).
  void GoToUrl();

  void RemapReferences(const Platform::CloneMap& map) override { map.Remap(Label); }

  std::string url;
  Platform::Handle<Platform::Text> Label;
};
