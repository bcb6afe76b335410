// APIRequest: a back-office request kept for later replay by the offline pool: its route, its
// parameters and whether the URL takes the application's slug. Admin requests (routes naming
// "admin" or "master") are replayed; the others are dropped unsent.
//
//   APIRequest request("/admin/application/update", parameters, /*useAppSlug=*/true);
//   if (request.UseAdmin()) RequestHandler::PostAsAdmin(request.Route, {}, request.Parameters);
//   Platform::JsonNode stored = request.ToJSON();   // {"route", "parameters", "useAppSlug", ...}
#pragma once

#include <string>

#include "core/json/JSONBasedClass.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::DevTools::Request {

class APIRequest : public Libs::JSON::JSONBasedClass {
 public:
  APIRequest() = default;
  APIRequest(std::string route, Platform::JsonNode parameters, bool useAppSlug)
      : Route(std::move(route)), Parameters(std::move(parameters)), UseAppSlug(useAppSlug) {}

  // Route contains "admin" or "master" (case-sensitive substrings).
  bool UseAdmin() const;

  // "route" as text, "parameters" as an object, "useAppSlug" as a bool; an absent object changes
  // nothing.
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // {"route", "parameters", "useAppSlug"} in that order, then "idempotencyKey" when there is one.
  Platform::JsonNode ToJSON() const override;

  std::string Route;
  Platform::JsonNode Parameters;
  bool UseAppSlug = false;
  // Given by the offline pool and sent with every replay, so that a back office that has already
  // applied the request (its answer lost to a time-out or a kill) does not apply it again.
  std::string IdempotencyKey;
};

}  // namespace Selvik::Services::DevTools::Request
