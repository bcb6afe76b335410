// MemberSession: a staff member's session with the back office in one environment: the device
// id and the token that admin requests carry. Held in memory only; in the game no member logs
// in, so every session stays closed.
//
//   MemberSession& session = MemberController::GetSession();
//   if (session.IsOpen()) parameters.Add("token", *session.Token);
//   session.Close();
//
// The token is a secret: never log it, nor the session's ToJSON() or ToString().
#pragma once

#include <optional>
#include <string>

#include "core/json/JSONBasedClass.h"
#include "core/persistence/WorkspaceSettings.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::Brevanta {

class MemberSession : public Libs::JSON::JSONBasedClass {
 public:
  using ENVIRONMENT = WorkspaceSettings::ENVIRONMENT;
  static constexpr const char* kDeviceIdPrefix = "ADMIN_";

  // Closed, with the device id "ADMIN_" + the device's unique identifier.
  MemberSession() { Init(Platform::JsonNode()); }
  explicit MemberSession(ENVIRONMENT environment) : Environment(environment) { Init(Platform::JsonNode()); }

  // "token" (an absent or empty one closes the session: an empty token opens nothing) and
  // "deviceId" (when missing or empty: "ADMIN_" + the device's unique identifier).
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // {"token", "deviceId"}, each only when present.
  Platform::JsonNode ToJSON() const override;

  void Open(const Platform::JsonNode& json) { Init(json); }
  void Close() { Token.reset(); }
  void Save() {}
  bool IsOpen() const { return Token.has_value(); }

  std::string DeviceId;
  std::optional<std::string> Token;
  ENVIRONMENT Environment = ENVIRONMENT::PRODUCTION;
};

}  // namespace Selvik::Services::Brevanta
