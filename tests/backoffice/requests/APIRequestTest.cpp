/*
 * Checks that a request tells from its route whether it is an admin one, and that its fields
 * survive the way to JSON and back.
 */
#include "backoffice/requests/APIRequest.h"

#include <gtest/gtest.h>

#include "platform/JsonNode.h"

namespace {

using Platform::JsonNode;
using Selvik::Services::DevTools::Request::APIRequest;

TEST(APIRequest, AdminRoutesNameAdminOrMaster) {
  // The match is case-sensitive and looks inside a segment: "/app-admin/..." counts,
  // "/Admin/upper" does not.
  struct Case {
    const char* route;
    bool admin;
  } cases[] = {{"/admin/member/get", true},
               {"/app-admin/application/update", true},
               {"/master/list", true},
               {"/public/member/login", false},
               {"/Admin/upper", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    EXPECT_EQ(APIRequest(c.route, JsonNode::Object(), true).UseAdmin(), c.admin);
  }
}

TEST(APIRequest, JsonFormRoundTripsInKeyOrder) {
  APIRequest request("/admin/x", JsonNode::Parse(R"({"a":1})"), true);
  EXPECT_EQ(request.ToJSON().ToString(), R"({"route":"/admin/x","parameters":{"a":1},"useAppSlug":true})");

  APIRequest back;
  // The keys come in another order than ToJSON writes them, so they have to be read by name.
  back.Init(JsonNode::Parse(R"({"useAppSlug":false,"parameters":{"b":"c"},"route":"/master/y"})"));
  EXPECT_EQ(back.Route, "/master/y");
  EXPECT_EQ(back.Parameters.ToString(), R"({"b":"c"})");
  EXPECT_FALSE(back.UseAppSlug);
}

TEST(APIRequest, InitOfNullChangesNothing) {
  APIRequest request("/admin/x", JsonNode::Object(), true);
  // A default node stands for null; the fields must keep their values, not fall back to defaults.
  request.Init(JsonNode());
  EXPECT_EQ(request.Route, "/admin/x");
  EXPECT_TRUE(request.UseAppSlug);
}

}  // namespace
