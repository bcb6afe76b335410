/*
 * Reads, validates and writes the workspace settings, and derives the server URL, the whole-second
 * time-out and the build symbol from them. Init handles the keys shared by the record and the
 * asset; Read calls it first and then takes the two server settings, which ToJSON leaves out. Get
 * goes through Save on each call, so fetching the settings also runs the OnSave handlers.
 */
#include "core/persistence/WorkspaceSettings.h"

#include <fmt/format.h>

#include <cstdint>
#include <stdexcept>

#include "core/logging/ShellLog.h"

namespace Selvik::Services::Brevanta {
namespace {

using Shell::LogSource;
using Shell::ShellLog;

// Production traffic carries member tokens, so it must be encrypted; plain http is accepted only
// to this machine (tests run their back office on loopback).
bool IsAcceptableProductionUrl(std::string_view url) {
  if (url.starts_with("https://")) return url.size() > 8;
  for (std::string_view loopback : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    if (!url.starts_with(loopback)) continue;
    std::string_view rest = url.substr(loopback.size());
    if (rest.empty() || rest.front() == ':' || rest.front() == '/') return true;
  }
  return false;
}

}  // namespace

std::string_view WorkspaceSettings::EnvironmentName(ENVIRONMENT environment) {
  switch (environment) {
    case ENVIRONMENT::PRODUCTION: return "PRODUCTION";
    case ENVIRONMENT::LOCAL: return "LOCAL";
  }
  return "";
}

std::optional<WorkspaceSettings::ENVIRONMENT> WorkspaceSettings::ParseEnvironment(std::string_view name) {
  // Inverts EnvironmentName by trying each listed member, so a new one must be added to
  // kAllEnvironments as well as to that switch.
  for (ENVIRONMENT environment : kAllEnvironments)
    if (EnvironmentName(environment) == name) return environment;
  return std::nullopt;
}

std::shared_ptr<WorkspaceSettings> WorkspaceSettings::Get() {
  std::shared_ptr<WorkspaceSettings> instance = Instance();
  // With no JSON the fields are not re-read, but the handlers and SaveAssets still run; a handler
  // that calls Get would enter Save again.
  instance->Save();
  return instance;
}

std::string WorkspaceSettings::GetUrl(std::optional<ENVIRONMENT> environment) const {
  switch (environment.value_or(Environment)) {
    case ENVIRONMENT::LOCAL: return fmt::format("http://{}:{}", LocalIP, LocalPort);
    case ENVIRONMENT::PRODUCTION: return ProductionUrl;
  }
  throw std::invalid_argument(kUnknownEnvironmentMessage);
}

std::string WorkspaceSettings::GetEnvironmentSymbol() const {
  switch (Environment) {
    case ENVIRONMENT::PRODUCTION: return "ZQ_PRODUCTION";
    case ENVIRONMENT::LOCAL: return "ZQ_LOCAL";
  }
  return "";
}

int WorkspaceSettings::RequestTimeoutSeconds() const {
  // Widened first, since adding 999 to an int near its maximum would overflow. 5001 ms gives 6000
  // / 1000 = 6; 0 gives 999 / 1000 = 0, which the next line raises to 1.
  const std::int64_t seconds = (static_cast<std::int64_t>(RequestTimeout) + 999) / 1000;
  return seconds < 1 ? 1 : static_cast<int>(seconds);
}

void WorkspaceSettings::Init(const Platform::JsonNode& json) {
  if (json.IsAbsent()) return;
  if (auto environment = ParseEnvironment(json["environment"].Value())) Environment = *environment;
  if (!json["localIP"].IsAbsent()) LocalIP = json["localIP"].Value();
  if (!json["requestTimeout"].IsAbsent()) RequestTimeout = json["requestTimeout"].AsInt();
  Platform::JsonNode symbols = json["customSymbols"];
  if (symbols.IsArray()) {
    // An array replaces the whole list, so an empty one removes every symbol.
    CustomSymbols.clear();
    for (Platform::JsonNode symbol : symbols.Children()) CustomSymbols.push_back(symbol.Value());
  }
}

Platform::JsonNode WorkspaceSettings::ToJSON() const {
  Platform::JsonNode json = Platform::JsonNode::Object();
  json.Set("environment", std::string(EnvironmentName(Environment)));
  json.Set("requestTimeout", RequestTimeout);
  Platform::JsonNode symbols = Platform::JsonNode::Array();
  for (const std::string& symbol : CustomSymbols) symbols.Add(symbol);
  json.Add("customSymbols", symbols);
  json.Set("localIP", LocalIP);  // Set, not Add: an empty address is written as ""
  return json;
}

void WorkspaceSettings::Save(const Platform::JsonNode& json) {
  if (!json.IsAbsent()) Init(json);
  // The handlers come after Init so that they see the new fields, and before SaveAssets.
  OnSave().Invoke(*this, json);
  SaveAssets();
}

Platform::Event<WorkspaceSettings&, const Platform::JsonNode&>& WorkspaceSettings::OnSave() {
  // Built on the first call, so a handler can be added during static initialisation of another
  // source file.
  static Platform::Event<WorkspaceSettings&, const Platform::JsonNode&> event;
  return event;
}

void WorkspaceSettings::Read(const Platform::JsonNode& json) {
  Init(json);
  if (!json["productionUrl"].IsAbsent()) {
    std::string url = json["productionUrl"].Value();
    if (IsAcceptableProductionUrl(url)) {
      ProductionUrl = std::move(url);
    } else {
      ShellLog::LogError(LogSource::Web,
                         fmt::format("[WorkspaceSettings] \"productionUrl\" must be an https URL (http only to a "
                                     "loopback host); keeping {}.",
                                     ProductionUrl));
    }
  }
  if (!json["localPort"].IsAbsent()) {
    const int port = json["localPort"].AsInt();
    if (port >= 1 && port <= 65535) {
      LocalPort = port;
    } else {
      ShellLog::LogError(LogSource::Web,
                         fmt::format("[WorkspaceSettings] \"localPort\" {} is not a port (1..65535); keeping {}.", port,
                                     LocalPort));
    }
  }
}

}  // namespace Selvik::Services::Brevanta
