/*
 * Checks how a member session opens from a login answer and closes again, first on sessions built
 * directly and then through the static controller that holds sessions by environment. The
 * controller's sessions outlive a single test, so the fixture resets the shared state before and
 * after each one.
 */
#include "backoffice/models/MemberSession.h"

#include <gtest/gtest.h>

#include "backoffice/models/MemberController.h"
#include "platform/Device.h"
#include "platform/JsonNode.h"
#include "platform/TestHooks.h"

namespace {

using Platform::JsonNode;
using Selvik::Services::Brevanta::MemberController;
using Selvik::Services::Brevanta::MemberSession;
using ENVIRONMENT = MemberSession::ENVIRONMENT;

class MemberSessionTest : public ::testing::Test {
 protected:
  // Every test sees the same device, also for the sessions the controller made in an earlier one.
  void SetUp() override {
    Platform::TestHooks::ResetAll();  // every session closed
    // Default device ids are built from this value: "device-1" becomes "ADMIN_device-1".
    Platform::Device::Settings().deviceUniqueIdentifier = "device-1";
  }
  void TearDown() override { Platform::TestHooks::ResetAll(); }
};

TEST_F(MemberSessionTest, SessionsStartClosedWithTheDeviceId) {
  MemberSession session(ENVIRONMENT::LOCAL);
  EXPECT_FALSE(session.IsOpen());
  EXPECT_EQ(session.DeviceId, "ADMIN_device-1");
  EXPECT_EQ(session.Environment, ENVIRONMENT::LOCAL);
  EXPECT_EQ(session.ToString(), R"({"deviceId":"ADMIN_device-1"})");
  // These belong to the controller and are apart from the local object above, which does not add
  // to them.
  EXPECT_EQ(MemberController::SESSIONS().size(), 2u);
  EXPECT_FALSE(MemberController::IsSessionOpen());
}

TEST_F(MemberSessionTest, LoginAnswerOpensWithItsDeviceIdOrTheDefault) {
  MemberSession session;
  session.Open(JsonNode::Parse(R"({"token":"t-1","deviceId":"phone-9"})"));
  EXPECT_TRUE(session.IsOpen());
  EXPECT_EQ(session.DeviceId, "phone-9");
  // Opening an open session replaces its token, and as this answer names no device, "phone-9"
  // gives way to the default id.
  session.Open(JsonNode::Parse(R"({"token":"t-2"})"));
  EXPECT_EQ(*session.Token, "t-2");
  EXPECT_EQ(session.DeviceId, "ADMIN_device-1");
  EXPECT_EQ(session.ToString(), R"({"token":"t-2","deviceId":"ADMIN_device-1"})");
}

TEST_F(MemberSessionTest, EmptyTokenOpensNothing) {
  MemberSession session;
  session.Open(JsonNode::Parse(R"({"token":""})"));
  EXPECT_FALSE(session.IsOpen());
}

TEST_F(MemberSessionTest, LogOutClosesTheCurrentSessionAndKeepsItsDeviceId) {
  MemberController::GetSession().Open(JsonNode::Parse(R"({"token":"t","deviceId":"phone-9"})"));
  MemberController::GetSession(ENVIRONMENT::LOCAL).Open(JsonNode::Parse(R"({"token":"local"})"));
  EXPECT_TRUE(MemberController::IsSessionOpen());
  MemberController::LogOut();
  EXPECT_FALSE(MemberController::IsSessionOpen());
  // Logging out drops the open state but does not put the default "ADMIN_device-1" back.
  EXPECT_EQ(MemberController::GetSession().DeviceId, "phone-9");
  EXPECT_TRUE(MemberController::IsSessionOpen(ENVIRONMENT::LOCAL));  // another environment's session
}

}  // namespace
