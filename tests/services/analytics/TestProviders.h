// TestProviders: the pieces of the recording analytics providers that the analytics and the ads
// test programs share: what a provider received, settings templates by name and flags, and a
// provider type by name over a program's own recording provider.
//
//   using AlphaProvider = AnalyticsTesting::Named<RecordingProvider, "Alpha">;
//   using AlphaConfig = AnalyticsTesting::TestConfig<"Alpha", true, false>;   // gameplay, not UA
//   PLATFORM_REGISTER_TYPE(AlphaProvider, "Selvik.Tests.Analytics.AlphaProvider").Base(...);
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "services/analytics/AnalyticsConfigTemplate.h"
#include "services/analytics/ParameterMap.h"

namespace AnalyticsTesting {

using Selvik::Services::ExternalServices::Analytics::AnalyticsConfigTemplate;
using Selvik::Services::ExternalServices::Analytics::ParameterMap;
using Selvik::Services::ExternalServices::Analytics::ParameterValue;

struct ReceivedEvent {
  std::string key;
  float value = 0;
  ParameterMap parameters;
};

struct ReceivedProperty {
  std::string name;
  ParameterValue value;  // a text property with no value is null
};

// A string literal as a template argument.
template <std::size_t N>
struct Literal {
  constexpr Literal(const char (&text)[N]) { std::copy_n(text, N, this->text); }
  char text[N];
};

// A settings template of the provider kName, used for gameplay and user acquisition as the flags say.
template <Literal kName, bool kGamePlay, bool kUA>
class TestConfig : public AnalyticsConfigTemplate {
 public:
  TestConfig() {
    name = kName.text;
    useForGamePlay = kGamePlay;
    useForUA = kUA;
  }
};

// The recording provider Base under the name kName; it enrols itself when made.
template <class Base, Literal kName>
class Named : public Base {
 public:
  Named() { this->Enrol(); }
  std::string Name() const override { return kName.text; }
};

}  // namespace AnalyticsTesting
