// EditorGDPRBridge: the base of the consent-region query. IsUserInEurope asks IsInEurope once
// and holds the answer for the rest of the run (never stored: the next launch asks again).
// Its own answers are the editor's, where no platform bridge exists: inside the region, with
// unknown country and time zone. AndroidGDPRBridge overrides them; GDPRBridge is the one in use.
//
//   bool ask = GDPRBridge::Instance().IsUserInEurope();   // asked once per run
//   EditorGDPRBridge editor;
//   editor.GetIsoCode();                                  // "EDITOR", with a log line
#pragma once

#include <optional>
#include <string>

namespace Selvik::Services::ExternalServices::GDPR {

class EditorGDPRBridge {
 public:
  EditorGDPRBridge() = default;
  virtual ~EditorGDPRBridge() = default;
  EditorGDPRBridge(const EditorGDPRBridge&) = delete;
  EditorGDPRBridge& operator=(const EditorGDPRBridge&) = delete;

  virtual bool IsInEurope();
  virtual std::string GetIsoCode();
  virtual std::string GetTimeZone();

  // The region answer of this run: IsInEurope on the first read, then the held answer.
  bool IsUserInEurope();

 protected:
  std::optional<bool> _isUserInEurope;
};

}  // namespace Selvik::Services::ExternalServices::GDPR
