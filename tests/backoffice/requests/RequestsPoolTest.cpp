/*
 * Drives the offline pool through DataLoader::FlushRequestsPool against the fake back office and
 * compares the promise's outcome, the requests the back office recorded and the entries left in
 * DataCache. To play an earlier run, a test writes the stored array and calls Restart, so that the
 * pool is loaded again from the store. Admin entries are sent only while a session is open, so
 * tests that expect a replay call OpenSession before the flush. A flush that sends something is
 * pumped with Settle before its result is read; one with nothing to send is resolved when the call
 * returns.
 */
#include "backoffice/requests/RequestsPool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backoffice/requests/APIRequest.h"
#include "backoffice/requests/SelvikError.h"
#include "tests/backoffice/requests/BackOfficeFixture.h"

namespace {

using Platform::JsonNode;
using Selvik::Services::DevTools::DataLoader;
using Selvik::Shell::DataCache;
using namespace Selvik::Services::DevTools::Request;

class RequestsPoolTest : public BackOfficeTest {
 protected:
  // What an earlier run left under "POOLED_REQUESTS"; the pool loads it at its next use.
  void StoreEarlierRun(const std::vector<APIRequest>& requests) {
    // The array is written straight to the cache under the pool's own key, in the order of the
    // argument, which is the order of replay.
    JsonNode array = JsonNode::Array();
    for (const APIRequest& request : requests) array.Add(request.ToJSON());
    DataCache::CacheJSONArray(RequestsPool::CACHE_KEY, array);
    // The restart has to follow the write: a pool already in memory would go on using its own
    // entries instead of the stored ones.
    Restart();
  }

  // Reads the store and not the pool in memory, so an expectation on it also shows that the change
  // was persisted. Routes come in stored order, head first.
  static std::vector<std::string> StoredRoutes() {
    std::vector<std::string> routes;
    for (JsonNode entry : DataCache::GetJSONArray(RequestsPool::CACHE_KEY).Children())
      routes.push_back(entry["route"].Value());
    return routes;
  }

  // The route is pasted into JSON text, so it must hold no quote or backslash. It comes back as
  // the parameter "n": Admin("/admin/a") carries {"n":"/admin/a"}, which lets a test check that
  // parameters travel with their entry.
  static APIRequest Admin(const std::string& route) {
    return APIRequest(route, JsonNode::Parse(R"({"n":")" + route + R"("})"), true);
  }

  // Keys come in the same order as StoredRoutes, so keys[0] belongs to the head of the pool.
  static std::vector<std::string> StoredKeys() {
    std::vector<std::string> keys;
    for (JsonNode entry : DataCache::GetJSONArray(RequestsPool::CACHE_KEY).Children())
      keys.push_back(entry["idempotencyKey"].Value());
    return keys;
  }
};

TEST_F(RequestsPoolTest, FlushReplaysAdminEntriesInOrderAndDropsTheOthersUnsent) {
  OpenSession("t-1");
  // Three entries are pooled and two are sent: the /public/ one in the middle leaves the pool
  // without a request, and the replay goes on past it.
  StoreEarlierRun({Admin("/admin/a"), APIRequest("/public/b", JsonNode::Object(), true), Admin("/master/c")});
  ASSERT_EQ(DataLoader::REQUESTS_POOL().Count(), 3u);

  auto flushed = DataLoader::FlushRequestsPool();
  ASSERT_TRUE(Settle(flushed));

  ASSERT_TRUE(flushed.IsResolved()) << ErrorText(flushed.Error());
  EXPECT_TRUE(flushed.Value());
  auto requests = backOffice.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, Path("/admin/a"));
  EXPECT_EQ(requests[0].Field("n"), "/admin/a");
  // The stored parameters hold only "n"; the token comes from the session open at the time of the
  // replay.
  EXPECT_EQ(requests[0].Field("token"), "t-1");
  EXPECT_EQ(requests[1].path, Path("/master/c"));
  EXPECT_TRUE(StoredRoutes().empty());
  EXPECT_EQ(DataLoader::REQUESTS_POOL().Count(), 0u);
}

TEST_F(RequestsPoolTest, RefusalsThatCannotSucceedLaterCountAsDone) {
  OpenSession("t-1");
  for (int code : {702, 100, 302, 601, 607}) {
    SCOPED_TRACE(code);
    // Code 601 closes the session, so each pass opens one again. Without this the 607 pass would
    // have /admin/a refused locally and never reach the back office.
    OpenSession("t-1");
    backOffice.AnswerError(Path("/admin/a"), code, "refused");
    StoreEarlierRun({Admin("/admin/a"), Admin("/admin/b")});
    auto flushed = DataLoader::FlushRequestsPool();
    ASSERT_TRUE(Settle(flushed));
    ASSERT_TRUE(flushed.IsResolved()) << ErrorText(flushed.Error());
    EXPECT_TRUE(StoredRoutes().empty());
    // 601 closed the session, so the next entry was refused locally with 607 and dropped too.
    EXPECT_EQ(backOffice.RequestsTo(Path("/admin/b")).size(), code == 601 ? 0u : 1u);
    // Records add up across passes; uncleared, the second pass would find two requests to /admin/b
    // instead of one.
    backOffice.ClearRecords();
  }
}

TEST_F(RequestsPoolTest, WithoutASessionEveryAdminEntryIsDroppedUnsent) {
  StoreEarlierRun({Admin("/admin/a"), Admin("/admin/b")});
  auto flushed = DataLoader::FlushRequestsPool();
  // No Settle here: with every entry refused locally there is no answer to wait for, and the
  // promise is already resolved.
  ASSERT_TRUE(flushed.IsResolved());
  EXPECT_TRUE(StoredRoutes().empty());
  Drain();
  EXPECT_EQ(backOffice.RequestCount(), 0u);
}

TEST_F(RequestsPoolTest, OtherFailuresEndTheFlushAndKeepTheEntryAtTheHead) {
  OpenSession("t-1");
  // 500 is not one of the codes that count as done, so the flush rejects with the back office's
  // message and the entry stays for a later attempt.
  backOffice.AnswerError(Path("/admin/a"), 500, "access denied");
  StoreEarlierRun({Admin("/admin/a"), Admin("/admin/b")});

  auto flushed = DataLoader::FlushRequestsPool();
  ASSERT_TRUE(Settle(flushed));

  ASSERT_TRUE(flushed.IsRejected());
  EXPECT_EQ(ErrorText(flushed.Error()), "access denied");
  EXPECT_EQ(StoredRoutes(), (std::vector<std::string>{"/admin/a", "/admin/b"}));
  // The flush stops at the first such failure, so /admin/b cannot overtake /admin/a and the order
  // of the pool holds for the next flush.
  EXPECT_TRUE(backOffice.RequestsTo(Path("/admin/b")).empty());

  // A transport failure keeps it too.
  backOffice.AnswerDropped(Path("/admin/a"));
  auto again = DataLoader::FlushRequestsPool();
  ASSERT_TRUE(Settle(again));
  EXPECT_TRUE(again.IsRejected());
  EXPECT_EQ(StoredRoutes().front(), "/admin/a");
}

TEST_F(RequestsPoolTest, ASecondFlushJoinsTheRunningOneSoNoEntryIsReplayedTwice) {
  OpenSession("t-1");
  // The answer is held back for 0.2 seconds so that the first flush is still running when the
  // second call comes.
  backOffice.AnswerSlowly(Path("/admin/a"), 0.2);
  StoreEarlierRun({Admin("/admin/a"), Admin("/admin/b")});

  auto first = DataLoader::FlushRequestsPool();
  // Passing true does not start a run of its own while another is in progress; both promises
  // settle with the one replay.
  auto second = DataLoader::FlushRequestsPool(true);
  EXPECT_TRUE(DataLoader::REQUESTS_POOL().IsFlushing());
  ASSERT_TRUE(Settle(first));
  ASSERT_TRUE(Settle(second));

  EXPECT_TRUE(first.IsResolved());
  EXPECT_TRUE(second.IsResolved());
  EXPECT_EQ(backOffice.RequestsTo(Path("/admin/a")).size(), 1u);
  EXPECT_EQ(backOffice.RequestsTo(Path("/admin/b")).size(), 1u);
  EXPECT_TRUE(StoredRoutes().empty());

  // Once settled, a new flush runs again (and finds nothing).
  auto third = DataLoader::FlushRequestsPool();
  EXPECT_TRUE(third.IsResolved());
}

TEST_F(RequestsPoolTest, AddedRequestsArePersistedForTheNextRun) {
  DataLoader::REQUESTS_POOL().AddRequest(Admin("/admin/a"));
  DataLoader::REQUESTS_POOL().AddRequest(APIRequest("/public/b", JsonNode::Object(), false));
  // Nothing is saved or closed between the adds and this read, so AddRequest itself writes the
  // store. The public entry is stored as well, although a flush would drop it unsent.
  EXPECT_EQ(StoredRoutes(), (std::vector<std::string>{"/admin/a", "/public/b"}));
  Restart();
  ASSERT_EQ(DataLoader::REQUESTS_POOL().Count(), 2u);
  const APIRequest& head = DataLoader::REQUESTS_POOL().PooledRequests().front();
  EXPECT_EQ(head.Route, "/admin/a");
  EXPECT_EQ(head.Parameters["n"].Value(), "/admin/a");
  EXPECT_TRUE(head.UseAppSlug);
}

// Each entry has its own key, kept in the store with it and sent with every replay, so a back
// office that applied an attempt whose answer was lost does not apply the next one again.
TEST_F(RequestsPoolTest, EveryReplayOfAnEntryCarriesTheKeyStoredWithIt) {
  OpenSession("t-1");
  DataLoader::REQUESTS_POOL().AddRequest(Admin("/admin/a"));
  DataLoader::REQUESTS_POOL().AddRequest(Admin("/admin/b"));
  const std::vector<std::string> keys = StoredKeys();
  ASSERT_EQ(keys.size(), 2u);
  // A generated key has 32 characters.
  EXPECT_EQ(keys[0].size(), 32u);
  EXPECT_NE(keys[0], keys[1]);

  // Refused, so the entry stays; after a restart the same key goes with the next attempt.
  backOffice.AnswerError(Path("/admin/a"), 500, "busy");
  auto refused = DataLoader::FlushRequestsPool();
  ASSERT_TRUE(Settle(refused));
  ASSERT_TRUE(refused.IsRejected());
  // The restart drops the pool in memory, so the key of the next attempt can only come from the
  // store.
  Restart();
  backOffice.AnswerData(Path("/admin/a"));
  auto flushed = DataLoader::FlushRequestsPool();
  ASSERT_TRUE(Settle(flushed));
  ASSERT_TRUE(flushed.IsResolved()) << ErrorText(flushed.Error());

  auto sentA = backOffice.RequestsTo(Path("/admin/a"));
  // The first request is the refused attempt, the second the one after the restart.
  ASSERT_EQ(sentA.size(), 2u);
  EXPECT_EQ(sentA[0].Header("Idempotency-Key"), keys[0]);
  EXPECT_EQ(sentA[1].Header("Idempotency-Key"), keys[0]);
  EXPECT_EQ(backOffice.RequestsTo(Path("/admin/b")).at(0).Header("Idempotency-Key"), keys[1]);
  EXPECT_EQ(backOffice.Applied(Path("/admin/a")), 1);
}

// Stored by a version without keys, or with a key that cannot go into a header: each entry gets
// a key of its own at load, stored at once so that it stays the same across restarts.
TEST_F(RequestsPoolTest, EntriesStoredWithoutAUsableKeyGetOneAtLoad) {
  // The first entry has no key, the second has one with a line break, which would end the header
  // line early, and the third has a usable one that must be kept.
  JsonNode array = JsonNode::Parse(
      R"([{"route":"/admin/a","parameters":{"n":1},"useAppSlug":true},)"
      R"({"route":"/admin/b","parameters":{},"useAppSlug":true,"idempotencyKey":"bad\r\nX-Injected: 1"},)"
      R"({"route":"/admin/c","parameters":{},"useAppSlug":true,"idempotencyKey":"kept-1"}])");
  DataCache::CacheJSONArray(RequestsPool::CACHE_KEY, array);
  Restart();
  ASSERT_EQ(DataLoader::REQUESTS_POOL().Count(), 3u);
  // Read only after Count has made the pool load: before that the store still holds the three
  // entries as written above.
  const std::vector<std::string> keys = StoredKeys();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].size(), 32u);
  EXPECT_EQ(keys[1].size(), 32u);
  EXPECT_EQ(keys[2], "kept-1");
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 3u);
  EXPECT_EQ(DataLoader::REQUESTS_POOL().PooledRequests()[0].Parameters["n"].AsInt(), 1);
  Restart();
  // The bare call is there for its effect, since the pool loads at its first use. Without it the
  // store would be compared with itself and a load that made new keys would go unnoticed.
  DataLoader::REQUESTS_POOL();
  EXPECT_EQ(StoredKeys(), keys);

  OpenSession("t-1");
  auto flushed = DataLoader::FlushRequestsPool();
  ASSERT_TRUE(Settle(flushed));
  ASSERT_TRUE(flushed.IsResolved()) << ErrorText(flushed.Error());
  EXPECT_EQ(backOffice.RequestsTo(Path("/admin/b")).at(0).Header("Idempotency-Key"), keys[1]);
  EXPECT_FALSE(backOffice.RequestsTo(Path("/admin/b")).at(0).HasHeader("X-Injected"));
}

TEST_F(RequestsPoolTest, GarbageUnderThePoolKeyGivesAnEmptyPool) {
  // SetString goes round CacheJSONArray, which takes a node, so that text which is no JSON can be
  // stored.
  Platform::Preferences::SetString(RequestsPool::CACHE_KEY, "not json");
  Restart();
  EXPECT_EQ(DataLoader::REQUESTS_POOL().Count(), 0u);
  EXPECT_TRUE(DataLoader::FlushRequestsPool().IsResolved());
}

}  // namespace
