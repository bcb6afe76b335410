/*
 * Keeps a provider's table of one mechanism per ad type and picks the settings it runs with. The
 * table holds plain pointers it does not own, so a mechanism must be unregistered before it is
 * destroyed.
 */
#include "ads/manager/IAdsProvider.h"

#include <algorithm>
#include <cctype>

#include "ads/manager/AdTypeMechanism.h"
#include "ads/manager/AdsManager.h"
#include "platform/Log.h"

namespace Selvik::Services::Monetization::Ads {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void IAdsProvider::RegisterMechanism(AdType::AdTypeMechanism* mechanism) {
  if (mechanism == nullptr) return;
  if (!_mechanisms) _mechanisms.emplace();
  _mechanisms->try_emplace(mechanism->Type(), mechanism);
}

void IAdsProvider::UnregisterMechanism(const AdType::AdTypeMechanism* mechanism) {
  if (!_mechanisms) return;
  // Matches by pointer, not by type: removing a mechanism that lost to an earlier one leaves the
  // earlier one registered.
  std::erase_if(*_mechanisms, [mechanism](const auto& entry) { return entry.second == mechanism; });
}

void IAdsProvider::SetupConfigurations(AdsManager* managerInstance) {
  GenericConfiguration = managerInstance ? managerInstance->AdsConfigProvider() : nullptr;
  // Cleared first, so a repeated setup without a match does not keep the previous settings.
  SpecificConfiguration = nullptr;
  const std::shared_ptr<AdsConfigTemplate> mediation =
      GenericConfiguration ? GenericConfiguration->MediationConfig() : nullptr;
  if (mediation && Lower(mediation->Name()) == Lower(Name())) {
    SpecificConfiguration = mediation;
    return;
  }
  if (!IsEditorProvider()) Platform::Log::Warning("Couldn't retrieve configuration for " + Name());
}

}  // namespace Selvik::Services::Monetization::Ads
