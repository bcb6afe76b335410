// WorkspaceSettings: the back-office workspace: the environment (the game always runs against
// PRODUCTION), the server URLs, the request time-out and the custom build symbols. A settings
// asset (resources "ShellData/WorkspaceSettings") and a JSON record (cached under CACHE_KEY).
//
//   auto workspace = WorkspaceSettings::Get();                 // also refreshes the symbols
//   std::string url = workspace->GetUrl();                     // the asset's environment
//   int seconds = workspace->RequestTimeoutSeconds();          // for transports counting seconds
//
// Server URLs are settings of the asset, so tests can aim them at loopback servers:
// "productionUrl" (default kDefaultProductionUrl; https, or http only to a loopback host) and
// "localPort" (default 3000) with LocalIP for the LOCAL environment.
//
// Applying the build symbols lives with the symbol records in the back-office layer: Save runs
// the handlers of OnSave() after reading its JSON (the back-office library adds its handler when
// it is linked in). Main thread only, except GetEnvironment, which reads nothing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/JSONBasedClass.h"
#include "core/runtime/SettingsAssetSingleton.h"
#include "platform/Event.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::Brevanta {

class WorkspaceSettings : public Shell::SettingsAssetSingleton<WorkspaceSettings>, public Libs::JSON::JSONBasedClass {
 public:
  enum class ENVIRONMENT : int { PRODUCTION = 0, LOCAL = 1 };
  static constexpr std::array<ENVIRONMENT, 2> kAllEnvironments = {ENVIRONMENT::PRODUCTION, ENVIRONMENT::LOCAL};

  // One of the two cache keys that never carry an environment prefix.
  static constexpr const char* CACHE_KEY = "WORKSPACE_SETTINGS";
  static constexpr const char* kDefaultProductionUrl = "https://api.brevanta.selvik.com";
  static constexpr int kDefaultLocalPort = 3000;
  static constexpr const char* kUnknownEnvironmentMessage =
      "You have to specify your environment in the Selvik Admin Editor Settings Window.";

  // The member's name ("PRODUCTION", "LOCAL"); "" for a value that is none.
  static std::string_view EnvironmentName(ENVIRONMENT environment);
  // The member of exactly that name (case-sensitive), or nullopt.
  static std::optional<ENVIRONMENT> ParseEnvironment(std::string_view name);

  WorkspaceSettings() = default;
  explicit WorkspaceSettings(const Platform::JsonNode& json) { Init(json); }

  // The environment of the running game: PRODUCTION always (the asset's Environment only picks
  // the URL of GetUrl and the environment symbol). Reads nothing; safe from any thread.
  static ENVIRONMENT GetEnvironment() { return ENVIRONMENT::PRODUCTION; }
  // The instance, after Save() (which refreshes the environment symbol).
  static std::shared_ptr<WorkspaceSettings> Get();

  // The back-office server URL of the environment (the asset's Environment when none is given):
  // LOCAL is "http://" + LocalIP + ":" + LocalPort, PRODUCTION is ProductionUrl. Any other value
  // throws std::invalid_argument with kUnknownEnvironmentMessage.
  std::string GetUrl(std::optional<ENVIRONMENT> environment = std::nullopt) const;
  // "ZQ_PRODUCTION", "ZQ_LOCAL", or "" for a value that is none.
  std::string GetEnvironmentSymbol() const;

  // RequestTimeout is in milliseconds (the request handler's unit). Transports whose time-outs
  // are whole seconds take this instead: the milliseconds rounded up to whole seconds, at least 1
  // (a time-out of 0 would mean "none" to them). 5000 ms gives 5 s.
  int RequestTimeoutSeconds() const;

  // The record: "environment" (a member name, exact), "localIP", "requestTimeout" (ms) and
  // "customSymbols" (an array of names; any other form is ignored). Missing keys change nothing.
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // {"environment", "requestTimeout", "customSymbols", "localIP"}.
  Platform::JsonNode ToJSON() const override;

  // Reads json (when present) with Init, then runs the OnSave() handlers with it, which apply the
  // environment and custom symbols. Nothing is written back at run time.
  void Save(const Platform::JsonNode& json = {});
  static Platform::Event<WorkspaceSettings&, const Platform::JsonNode&>& OnSave();

  // The asset: the record's keys plus "productionUrl" and "localPort".
  void Read(const Platform::JsonNode& json) override;
  void OnInit() override {}

  ENVIRONMENT Environment = ENVIRONMENT::PRODUCTION;
  // Address of a back office run on the developer's network.
  std::string LocalIP;
  // Milliseconds; see RequestTimeoutSeconds.
  int RequestTimeout = 5000;
  // The custom build symbols the last Save applied.
  std::vector<std::string> CustomSymbols;
  // Base URL of the production back office.
  std::string ProductionUrl = kDefaultProductionUrl;
  // Port of the LOCAL back office.
  int LocalPort = kDefaultLocalPort;
};

}  // namespace Selvik::Services::Brevanta
