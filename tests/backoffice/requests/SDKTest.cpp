/*
 * Checks which initialisation calls replay the offline pool, and that a failed replay does not
 * fail the initialisation. The first SDK::Init of a run decides: its promise is stored and later
 * calls return it, so the pool is flushed only if that first call asks for account creation.
 * RequestHandler::Post can be that first call too, when its route is not public. Each test that
 * needs a pool starts a new run through StorePooledAdminRequest, and the requests the back office
 * recorded show whether a flush took place.
 */
#include "backoffice/requests/SDK.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "backoffice/requests/APIRequest.h"
#include "backoffice/requests/RequestsPool.h"
#include "tests/backoffice/requests/BackOfficeFixture.h"

namespace {

using Platform::JsonNode;
using Platform::LogLevel;
using Selvik::Services::DevTools::DataLoader;
using Selvik::Shell::DataCache;
using namespace Selvik::Services::DevTools::Request;

class SDKTest : public BackOfficeTest {
 protected:
  // A pool an earlier run stored, with one admin entry the next flush replays.
  void StorePooledAdminRequest() {
    JsonNode array = JsonNode::Array();
    array.Add(APIRequest("/admin/a", JsonNode::Object(), true).ToJSON());
    DataCache::CacheJSONArray(RequestsPool::CACHE_KEY, array);
    // Starts a new run, which forgets the stored initialisation as well as the pool in memory; the
    // session is opened afterwards, because a flush without one would drop the entry unsent.
    Restart();
    OpenSession("t-1");
  }
};

TEST_F(SDKTest, InitWithoutAccountCreationResolvesWithTheValidResponseEveryTime) {
  auto first = SDK::Init(false);
  auto second = SDK::Init(false);
  ASSERT_TRUE(first.IsResolved());
  ASSERT_TRUE(second.IsResolved());
  EXPECT_TRUE(first.Value().IsSuccess());
  EXPECT_TRUE(second.Value().IsSuccess());
  EXPECT_TRUE(SDK::Init(false, false, /*isSDKInit=*/true).IsResolved());
}

TEST_F(SDKTest, FirstInitWithAccountCreationReplaysThePoolOfTheEarlierRun) {
  StorePooledAdminRequest();
  auto init = SDK::Init(true);
  ASSERT_TRUE(Settle(init));
  ASSERT_TRUE(init.IsResolved());
  EXPECT_EQ(backOffice.RequestsTo(Path("/admin/a")).size(), 1u);
  EXPECT_EQ(DataLoader::REQUESTS_POOL().Count(), 0u);

  // Later calls reuse the stored initialisation: no second flush.
  DataLoader::REQUESTS_POOL().AddRequest(APIRequest("/admin/b", JsonNode::Object(), true));
  auto again = SDK::Init(true);
  ASSERT_TRUE(again.IsResolved());
  // Gives a request started by mistake the time to arrive, so that finding none is not just a
  // matter of looking too early.
  Drain();
  EXPECT_TRUE(backOffice.RequestsTo(Path("/admin/b")).empty());
}

TEST_F(SDKTest, InitWithAccountCreationAfterOneWithoutReturnsTheStoredPromiseAndDoesNotFlush) {
  StorePooledAdminRequest();
  // This call settles the matter for the run: the later one with account creation gets its
  // promise, and the entry stays pooled.
  ASSERT_TRUE(SDK::Init(false).IsResolved());
  auto init = SDK::Init(true);
  ASSERT_TRUE(init.IsResolved());
  Drain();
  EXPECT_EQ(backOffice.RequestCount(), 0u);
  EXPECT_EQ(DataLoader::REQUESTS_POOL().Count(), 1u);
}

TEST_F(SDKTest, AFailingFlushIsLoggedAndInitialisationGoesOn) {
  StorePooledAdminRequest();
  // A 500 keeps the entry in the pool, which is why one is still counted at the end although
  // initialisation succeeded.
  backOffice.AnswerError(Path("/admin/a"), 500, "access denied");
  auto init = SDK::Init(true);
  ASSERT_TRUE(Settle(init));
  ASSERT_TRUE(init.IsResolved());
  EXPECT_TRUE(init.Value().IsSuccess());
  EXPECT_FALSE(SDK::HasFailed());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: Failed to flush the requests queue"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: access denied"));
  EXPECT_EQ(DataLoader::REQUESTS_POOL().Count(), 1u);
}

TEST_F(SDKTest, PublicRoutesNeverCreateAnAccountFirst) {
  StorePooledAdminRequest();
  // The post asks for an initialised SDK, yet for a public route that happens without account
  // creation, so the pool is not flushed. Only the end of the post matters here, not its answer.
  auto publicPost = RequestHandler::Post("/public/x", {}, /*needSDKInitialized=*/true);
  ASSERT_TRUE(Settle(publicPost));
  EXPECT_TRUE(backOffice.RequestsTo(Path("/admin/a")).empty());

  // A fresh run whose first post is not public creates the account, which flushes the pool.
  StorePooledAdminRequest();
  auto privatePost = RequestHandler::Post("/private/x", {}, true);
  ASSERT_TRUE(Settle(privatePost));
  ASSERT_TRUE(privatePost.IsResolved()) << ErrorText(privatePost.Error());
  // The first half left no request to /admin/a, so the one counted here comes from the private
  // post.
  EXPECT_EQ(backOffice.RequestsTo(Path("/admin/a")).size(), 1u);
}

TEST_F(SDKTest, InitServicesRunsBothInitialisationsAndResolvesTrue) {
  auto started = SDK::InitServices();
  ASSERT_TRUE(Settle(started));
  ASSERT_TRUE(started.IsResolved());
  EXPECT_TRUE(started.Value());
}

TEST_F(SDKTest, PingPostsAnEmptyFormToTheServerRoot) {
  backOffice.AnswerBody("/", R"({"alive":true})");
  auto ping = SDK::Ping();
  ASSERT_TRUE(Settle(ping));
  ASSERT_TRUE(ping.IsResolved()) << ErrorText(ping.Error());
  EXPECT_TRUE(ping.Value()["alive"].AsBool());
  ASSERT_EQ(backOffice.RequestsTo("/").size(), 1u);
  // The form is not literally without fields: it carries this one filler field.
  EXPECT_EQ(backOffice.RequestsTo("/")[0].Field("Fill"), "Empty");
}

}  // namespace
