// GDPRAnalyticsSeam: where the consent events leave this package for the analytics center. The
// center is not part of this build yet, so GDPREvents hands its three kinds of call to the seam
// installed here; with none installed they are dropped (an info line on the GDPR source names
// the event). Once the center is in the build, the seam's calls become the center's own.
//
//   class Recorder : public GDPRAnalyticsSeam { ... };           // tests
//   GDPRAnalyticsSeam::Install(std::make_shared<Recorder>());
//   GDPREvents::PopUpShow(true, "Init");                           // reaches Recorder
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Selvik::Services::ExternalServices::Analytics {

struct GDPRAnalyticsParameter {
  std::string key;
  std::variant<bool, int, std::string> value;
};
using GDPRAnalyticsParameters = std::vector<GDPRAnalyticsParameter>;

class GDPRAnalyticsSeam {
 public:
  virtual ~GDPRAnalyticsSeam() = default;

  // AnalyticsCenter::SendGamePlayEvent(key, value, parameters).
  virtual void SendGamePlayEvent(const std::string& key, float value, const GDPRAnalyticsParameters& parameters) = 0;
  // AnalyticsCenter::SendEvent(key, AnalyticsCenter::GetGamePlayProviders(excludedProvider), value, parameters).
  virtual void SendEventToGamePlayProvidersExcept(const std::string& excludedProvider, const std::string& key,
                                                  float value, const GDPRAnalyticsParameters& parameters) = 0;
  // AnalyticsCenter::SetUserProperty(key, text, AnalyticsCenter::GetGamePlayProviders()), not awaited.
  virtual void SetUserPropertyOnGamePlayProviders(const std::string& key, const std::string& value) = 0;

  // The seam the consent events go to; null drops them. Main thread only.
  static void Install(std::shared_ptr<GDPRAnalyticsSeam> seam);
  static const std::shared_ptr<GDPRAnalyticsSeam>& Installed();
};

}  // namespace Selvik::Services::ExternalServices::Analytics
