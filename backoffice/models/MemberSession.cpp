/*
 * Turns JSON into a staff session and back; the constructors and Open all go through Init, which
 * leaves Environment untouched.
 */
#include "backoffice/models/MemberSession.h"

#include "platform/Device.h"

namespace Selvik::Services::Brevanta {

void MemberSession::Init(const Platform::JsonNode& json) {
  std::string token = json["token"].Value();
  if (token.empty())
    Token.reset();
  else
    Token = std::move(token);
  std::string deviceId = json["deviceId"].Value();
  // The fallback is applied at each Init, so an id given by an earlier Open does not carry over.
  DeviceId = deviceId.empty() ? kDeviceIdPrefix + Platform::Device::DeviceUniqueIdentifier() : std::move(deviceId);
}

Platform::JsonNode MemberSession::ToJSON() const {
  Platform::JsonNode json = Platform::JsonNode::Object();
  if (Token) json.Set("token", *Token);
  if (!DeviceId.empty()) json.Set("deviceId", DeviceId);
  return json;
}

}  // namespace Selvik::Services::Brevanta
