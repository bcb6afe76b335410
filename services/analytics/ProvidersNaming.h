// ProvidersNaming: the provider names callers single out, to address one provider or to leave
// it out of the gameplay providers.
//
//   center->SendEvent("session count", AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE), 3);
//   center->SendEvent("session_start", {std::string(ProvidersNaming::G_VANTRIX)});
//   bool inEditor = name == ProvidersNaming::ENGINEEDITOR;
#pragma once

#include <string_view>

namespace Selvik::Services::ExternalServices::Analytics {

class ProvidersNaming {
 public:
  ProvidersNaming() = delete;

  // No provider of this build has this name: it only leaves such a provider out.
  static constexpr std::string_view AMPLITUDE = "Amplitude";
  static constexpr std::string_view G_VANTRIX = "GoogleVantrix";
  // The provider that stands in for the others inside the engine's editor.
  static constexpr std::string_view ENGINEEDITOR = "EngineEditor";
};

}  // namespace Selvik::Services::ExternalServices::Analytics
