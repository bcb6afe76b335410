/*
 * Checks where the loader takes its data from: a cache record first, then a static file, then the
 * network, with a fetch behind the answer when that answer was stale or came from a file. The fake
 * server's request count shows what reached the network, and the clock is moved by hand to let
 * records expire. A promise that is resolved without stepping frames was answered locally. Settle
 * waits for one answer, while Drain also lets the fetches behind it finish.
 */
#include "backoffice/requests/DataLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/requests/SelvikError.h"
#include "core/json/JSONBasedClass.h"
#include "platform/WebError.h"
#include "tests/backoffice/requests/BackOfficeFixture.h"

namespace {

using Platform::JsonNode;
using Selvik::Services::DevTools::DataLoader;
using Selvik::Shell::DataCache;
using Selvik::Shell::TIME_UNIT;
using Text = DataLoader::Text;

// A record matched by id across reloads.
struct Score : Selvik::Libs::JSON::JSONBasedClass {
  std::string id;
  int value = 0;
  void Init(const JsonNode& json) override {
    id = json["id"].Value();
    value = json["value"].AsInt();
  }
  using JSONBasedClass::Init;
  JsonNode ToJSON() const override {
    JsonNode json = JsonNode::Object();
    json.Set("id", id);
    json.Set("value", value);
    return json;
  }
  // The value is left out of the comparison, so a reloaded record with the same id and a new value
  // still matches. A record of another type gives a null cast and no match.
  bool IsSame(const JSONBasedClass& other) const override {
    auto* score = dynamic_cast<const Score*>(&other);
    return score && score->id == id;
  }
  // The cast to a reference throws on another type, so a successful IsSame has to come first. The
  // object is changed in place, and holders of the pointer see the new value.
  bool Update(const JSONBasedClass& other) override {
    value = dynamic_cast<const Score&>(other).value;
    return true;
  }
};

class DataLoaderTest : public BackOfficeTest {
 protected:
  static constexpr const char* kRoute = "/public/apps";
  static constexpr const char* kKey = "APPS";

  // GetJSONArray of kRoute's "apps" with the cache key, a lifetime of `seconds`, and options.
  Platform::Promise<JsonNode> LoadArray(int seconds = 60, Text file = std::nullopt, bool adminUse = false,
                                        bool forceReset = false, Text cacheKey = std::string(kKey)) {
    // adminUse also picks the route, so a test that sets it must prepare the server's answer for
    // "/admin/apps".
    return DataLoader::GetJSONArray(adminUse ? "/admin/apps" : kRoute, std::string("apps"), std::nullopt, {},
                                    cacheKey, true, true, file, adminUse, false, forceReset, true, nullptr, seconds,
                                    TIME_UNIT::Seconds);
  }

  void AnswerApps(const std::string& route, const std::string& apps) {
    // The apps text is pasted in as raw JSON and must be valid by itself. Path adds the selected
    // application: "/public/apps" is answered at "/selvik.golf/public/apps".
    backOffice.AnswerData(Path(route), R"({"apps":)" + apps + "}");
  }
};

TEST_F(DataLoaderTest, NetworkAnswerIsCachedAndAValidRecordAnswersWithoutARequest) {
  AnswerApps(kRoute, R"([{"id":"a"}])");
  auto first = LoadArray();
  ASSERT_TRUE(Settle(first));
  ASSERT_TRUE(first.IsResolved()) << ErrorText(first.Error());
  EXPECT_EQ(first.Value().ToString(), R"([{"id":"a"}])");

  // 59 of the 60 seconds have passed, so the record is still valid.
  clock->Advance(59);
  auto second = LoadArray();
  ASSERT_TRUE(second.IsResolved());
  EXPECT_EQ(second.Value().ToString(), R"([{"id":"a"}])");
  // A fetch started behind the cached answer would not be counted yet without this, and the check
  // for a single request could pass too early.
  Drain();
  EXPECT_EQ(backOffice.RequestCount(), 1u);
}

TEST_F(DataLoaderTest, AStaleRecordAnswersAtOnceAndOneFetchRefreshesIt) {
  DataCache::CacheJSONArray(kKey, JsonNode::Parse(R"(["old"])"), 1, TIME_UNIT::Seconds);
  // The record lives 1 second, or 1000 ms; 1001 ms puts it just past its end.
  clock->SetUtcMilliseconds(clock->UtcMilliseconds() + 1001);
  AnswerApps(kRoute, R"(["new"])");

  // The 60 seconds are for the record that the fetch will write; the old one expired by its own
  // lifetime of 1 second.
  auto stale = LoadArray(60);
  ASSERT_TRUE(stale.IsResolved());
  EXPECT_EQ(stale.Value().ToString(), R"(["old"])");
  Drain();
  EXPECT_EQ(backOffice.RequestCount(), 1u);
  // This read does not return expired records, so it shows both the new content and its new
  // lifetime.
  EXPECT_EQ(DataCache::GetJSONArray(kKey).ToString(), R"(["new"])");
}

TEST_F(DataLoaderTest, AStaleRecordStaysWhenItsFetchFails) {
  DataCache::CacheJSONArray(kKey, JsonNode::Parse(R"(["old"])"), 1, TIME_UNIT::Seconds);
  clock->SetUtcMilliseconds(clock->UtcMilliseconds() + 5000);
  backOffice.AnswerError(Path(kRoute), 500, "down");
  auto stale = LoadArray();
  ASSERT_TRUE(stale.IsResolved());
  Drain();
  std::shared_ptr<Selvik::Shell::CachedData> record;
  // The form with a record argument also hands out an expired record. It is needed here, as the
  // lifetime of 1 second ended 4 seconds ago.
  DataCache::GetJSONArray(kKey, record);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Data().ToString(), R"(["old"])");
}

TEST_F(DataLoaderTest, OfflineRuleRefusesRoutesThatAreNeitherPublicNorAdmin) {
  auto array = DataLoader::GetJSONArray("/custom_user_data/send", std::string("x"), std::nullopt, {},
                                        std::string("EMPTY_KEY"));
  // Rejected on return, before a frame has run: the route is refused without trying the network.
  ASSERT_TRUE(array.IsRejected());
  EXPECT_EQ(ErrorText(array.Error()), "OFFLINE SELECTED");
  auto map = DataLoader::GetMap<Score>("/private/map", std::string("x"));
  ASSERT_TRUE(map.IsRejected());
  // Map loads apply the same rule but report it with a text of their own.
  EXPECT_EQ(ErrorText(map.Error()), "SETUP NO INTERNET");
  Drain();
  EXPECT_EQ(backOffice.RequestCount(), 0u);
}

TEST_F(DataLoaderTest, AdminForceResetSkipsCacheAndFileButStillCachesTheAnswer) {
  OpenSession("t-1");
  DataCache::CacheJSONArray(kKey, JsonNode::Parse(R"(["cached"])"), 60, TIME_UNIT::Seconds);
  Selvik::Shell::ShellStaticData::Instance()->Set("apps.json", R"(["file"])");
  AnswerApps("/admin/apps", R"(["network"])");

  // The cached array is valid and the file is present, so either could have answered at once;
  // getting "network" shows that both were passed over.
  auto forced = LoadArray(60, std::string("apps.json"), /*adminUse=*/true, /*forceReset=*/true);
  ASSERT_TRUE(Settle(forced));
  ASSERT_TRUE(forced.IsResolved()) << ErrorText(forced.Error());
  EXPECT_EQ(forced.Value().ToString(), R"(["network"])");
  EXPECT_EQ(DataCache::GetJSONArray(kKey).ToString(), R"(["network"])");

  // forceReset without adminUse changes nothing: the cache answers.
  auto plain = LoadArray(60, std::nullopt, false, true);
  ASSERT_TRUE(plain.IsResolved());
  // This load uses the public route yet gets the admin route's array, because a record is found by
  // its cache key and not by its route. Loads that share a key share the record.
  EXPECT_EQ(plain.Value().ToString(), R"(["network"])");
  EXPECT_EQ(backOffice.RequestCount(), 1u);
}

TEST_F(DataLoaderTest, StaticFileAnswersFirstAndTheNetworkArrayReplacesItInTheCache) {
  Selvik::Shell::ShellStaticData::Instance()->Set("apps.json", R"(["file"])");
  AnswerApps(kRoute, R"(["network"])");

  auto first = LoadArray(60, std::string("apps.json"));
  ASSERT_TRUE(first.IsResolved());
  EXPECT_EQ(first.Value().ToString(), R"(["file"])");
  // The file's answer leaves a fetch running, which must finish before the cache holds the network
  // array.
  Drain();
  auto second = LoadArray(60, std::string("apps.json"));
  ASSERT_TRUE(second.IsResolved());
  // The file is still set, so this also shows that a valid cache record goes before it.
  EXPECT_EQ(second.Value().ToString(), R"(["network"])");
  EXPECT_EQ(backOffice.RequestCount(), 1u);
}

TEST_F(DataLoaderTest, StaticFileThatIsNoArrayFallsBackToTheNetwork) {
  Selvik::Shell::ShellStaticData::Instance()->Set("apps.json", R"({"not":"array"})");
  AnswerApps(kRoute, R"(["network"])");
  auto answer = LoadArray(60, std::string("apps.json"));
  // The file cannot answer at once here, so frames are needed until the request is done.
  ASSERT_TRUE(Settle(answer));
  EXPECT_EQ(answer.Value().ToString(), R"(["network"])");
}

TEST_F(DataLoaderTest, ListsNeedADataKeyAndMissingKeysGiveEmptyArrays) {
  backOffice.AnswerData(Path(kRoute), R"({"other":1})");
  auto noKey = DataLoader::GetJSONArray(kRoute, std::nullopt);
  ASSERT_TRUE(Settle(noKey));
  ASSERT_TRUE(noKey.IsRejected());
  EXPECT_EQ(ErrorText(noKey.Error()), "dataKey should be defined");

  // The server's data has no "apps". This is an empty result, unlike the call above, where the
  // caller named no list at all.
  auto missing = DataLoader::GetJSONArray(kRoute, std::string("apps"));
  ASSERT_TRUE(Settle(missing));
  EXPECT_EQ(missing.Value().ToString(), "[]");
}

TEST_F(DataLoaderTest, BackOfficeRefusalRejectsWithItsCodedError) {
  backOffice.AnswerError(Path(kRoute), 404, "no such page");
  auto answer = LoadArray();
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(ErrorText(answer.Error()), "no such page");
  // A refusal leaves no record behind, so a later load with this key is not answered by an empty
  // array.
  EXPECT_TRUE(DataCache::GetJSONArray(kKey).IsAbsent());
}

TEST_F(DataLoaderTest, GetOneGivesTheFirstRecordTheWholeDataOrNone) {
  // Without a data key the whole data object is taken as the record.
  backOffice.AnswerData(Path("/public/one"), R"({"id":"whole","value":3})");
  auto whole = DataLoader::GetOne<Score>("/public/one", std::nullopt);
  ASSERT_TRUE(Settle(whole));
  ASSERT_TRUE(whole.IsResolved()) << ErrorText(whole.Error());
  ASSERT_TRUE(whole.Value());
  EXPECT_EQ(whole.Value()->id, "whole");

  backOffice.AnswerData(Path("/public/list"), R"({"scores":[]})");
  auto none = DataLoader::GetData<Score>("/public/list", std::string("scores"));
  ASSERT_TRUE(Settle(none));
  EXPECT_TRUE(none.Value().empty());

  // The key may name a single object instead of a list, and that object is then the record.
  backOffice.AnswerData(Path("/public/profile"), R"({"profile":{"id":"p","value":9}})");
  auto profile = DataLoader::GetOne<Score>("/public/profile", std::string("profile"));
  ASSERT_TRUE(Settle(profile));
  ASSERT_TRUE(profile.Value());
  EXPECT_EQ(profile.Value()->value, 9);
}

TEST_F(DataLoaderTest, TypedReloadKeepsMatchingRecordsAndDropsTheOthers) {
  // The second answer reorders the list, drops "b", adds "c" and changes "a" from 1 to 5, so one
  // reload covers a match, a removal and an addition.
  backOffice.AnswerInTurn(Path("/public/scores"),
                          {TestSupport::FakeBackOffice::SuccessEnvelope(R"({"scores":[{"id":"a","value":1},{"id":"b","value":2}]})"),
                           TestSupport::FakeBackOffice::SuccessEnvelope(R"({"scores":[{"id":"c","value":7},{"id":"a","value":5}]})")});
  auto load = [&] {
    return DataLoader::GetList<Score>("/public/scores", std::string("scores"), std::nullopt, {}, std::string("SCORES"),
                                      true, true, std::nullopt, false, false, false, true, nullptr, 0,
                                      TIME_UNIT::Seconds);  // lifetime 0: always refetched
  };
  auto first = load();
  ASSERT_TRUE(Settle(first));
  ASSERT_EQ(first.Value().size(), 2u);
  // Kept to compare addresses after the reload; equal content alone would not show that the
  // instance survived.
  std::shared_ptr<Score> a = first.Value()[0];

  auto stale = load();  // a lifetime of 0 is never valid: the stale list answers, one fetch runs
  ASSERT_TRUE(stale.IsResolved());
  Drain();
  auto reloaded = DataCache::GetList<Score>("SCORES");
  // Even the record just refreshed has a lifetime of 0, so the normal read gives nothing and the
  // list is taken from the record itself below.
  EXPECT_FALSE(reloaded.has_value());  // still expired
  std::shared_ptr<Selvik::Shell::CachedData> record;
  DataCache::GetJSONArray("SCORES", record);
  ASSERT_TRUE(record);
  auto list = record->ConvertToList<Score>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  // The order is that of the new answer, not of the old list: "c" comes first although "a" was
  // there before.
  EXPECT_EQ((*list)[0]->id, "c");
  EXPECT_EQ((*list)[1].get(), a.get());  // the same instance, updated
  EXPECT_EQ(a->value, 5);
  // One request for the first load and one for the refresh; reading the cache directly adds none.
  EXPECT_EQ(backOffice.RequestCount(), 2u);
}

TEST_F(DataLoaderTest, MapsLoadFromTheNetworkThenFromTheCache) {
  backOffice.AnswerData(Path("/public/map"), R"({"scores":{"x":{"id":"x","value":1},"y":{"id":"y","value":2}}})");
  auto load = [&] {
    return DataLoader::GetMap<Score>("/public/map", std::string("scores"), std::nullopt, {}, std::string("MAP"));
  };
  auto first = load();
  ASSERT_TRUE(Settle(first));
  ASSERT_TRUE(first.IsResolved()) << ErrorText(first.Error());
  ASSERT_EQ(first.Value().size(), 2u);
  // The map is keyed by the names in the JSON object, not by the records' own ids, which merely
  // happen to be equal here.
  EXPECT_EQ(first.Value().at("y")->value, 2);

  auto second = load();
  // Resolved without a frame, so the records were rebuilt or taken from the cache under "MAP".
  ASSERT_TRUE(second.IsResolved());
  EXPECT_EQ(second.Value().at("x")->id, "x");
  EXPECT_EQ(backOffice.RequestCount(), 1u);
}

// A query names only what it changes; the rest keeps the named operations' defaults.
TEST_F(DataLoaderTest, QueriesNameOnlyWhatTheyChange) {
  // One prepared answer serves the three loads; each picks its part by data key.
  backOffice.AnswerData(Path(kRoute), R"({"apps":[{"id":"a","value":1}],"one":{"id":"b","value":3}})");
  auto array = DataLoader::LoadJSONArray({.route = kRoute, .dataKey = "apps", .cacheKey = "Q"});
  // Names no cache key, so it sends its own request although the load above asks for the same
  // route and list.
  auto list = DataLoader::Load<Score>({.route = kRoute, .dataKey = "apps"});
  auto one = DataLoader::LoadOne<Score>({.route = kRoute, .dataKey = "one"});
  ASSERT_TRUE(Settle(array) && Settle(list) && Settle(one));
  ASSERT_TRUE(array.IsResolved()) << ErrorText(array.Error());
  EXPECT_EQ(array.Value().ToString(), R"([{"id":"a","value":1}])");
  ASSERT_TRUE(list.IsResolved() && list.Value().size() == 1u);
  EXPECT_EQ(list.Value()[0]->id, "a");
  ASSERT_TRUE(one.IsResolved() && one.Value());
  EXPECT_EQ(one.Value()->value, 3);

  // Cached for the default 3 hours.
  clock->Advance(3 * 3600 - 1);
  // 10799 of the 10800 seconds have passed, so the record is in its last valid second.
  auto cached = DataLoader::LoadJSONArray({.route = kRoute, .dataKey = "apps", .cacheKey = "Q"});
  ASSERT_TRUE(cached.IsResolved());
  // One request for each of the three first loads; the fourth was answered from the cache.
  EXPECT_EQ(backOffice.RequestCount(), 3u);
}

// GetMap takes needSDKInitialized before forceReset, unlike the other loads: each flag must
// still land in its own field, and the query names them.
TEST_F(DataLoaderTest, MapLoadsKeepForceResetAndAccountCreationApart) {
  using Map = DataLoader::RecordDictionary<Score>;
  OpenSession("t-1");
  // The server holds the value 2 and the cache the value 1, so the value of "a" tells which one
  // answered.
  backOffice.AnswerData(Path("/admin/map"), R"({"scores":{"a":{"id":"a","value":2}}})");
  const Text route = std::string("/admin/map"), key = std::string("scores"), cacheKey = std::string("MAP");
  struct Case {
    const char* what;
    std::function<Platform::Promise<Map>()> load;
    bool fetched;
  };
  // If the two flags were swapped, the first case would answer 1 from the cache and the second
  // would fetch 2, so the pair catches a mix-up in both directions.
  const std::vector<Case> cases = {
      {"positional, forceReset",
       [&] { return DataLoader::GetMap<Score>(*route, key, std::nullopt, {}, cacheKey, true, true, std::nullopt,
                                              true, false, /*needSDKInitialized=*/false, /*forceReset=*/true); },
       true},
      {"positional, needSDKInitialized",
       [&] { return DataLoader::GetMap<Score>(*route, key, std::nullopt, {}, cacheKey, true, true, std::nullopt,
                                              true, false, /*needSDKInitialized=*/true, /*forceReset=*/false); },
       false},
      {"query, forceReset",
       [&] { return DataLoader::LoadMap<Score>({.route = *route, .dataKey = key, .cacheKey = cacheKey,
                                                .adminUse = true, .forceReset = true}); },
       true},
      {"query, cache", [&] { return DataLoader::LoadMap<Score>({.route = *route, .dataKey = key, .cacheKey = cacheKey, .adminUse = true}); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, since a case that fetches leaves the value 2 behind and would hide
    // where the next answer came from.
    auto cachedScore = std::make_shared<Score>();
    cachedScore->id = "a";
    cachedScore->value = 1;
    DataCache::CacheDictionary(*cacheKey, Map{{"a", cachedScore}}, 1, TIME_UNIT::Hours);
    // Sets the request count back for this case; the answer prepared before the loop has to stay
    // in place.
    backOffice.ClearRecords();
    auto map = c.load();
    ASSERT_TRUE(Settle(map));
    ASSERT_TRUE(map.IsResolved()) << ErrorText(map.Error());
    EXPECT_EQ(map.Value().at("a")->value, c.fetched ? 2 : 1);
    EXPECT_EQ(backOffice.RequestCount(), c.fetched ? 1u : 0u);
  }
}

TEST_F(DataLoaderTest, UnresolvedHostPoolsThePooledRequestWithoutCredentials) {
  OpenSession("t-1");
  // The top-level domain "invalid" is reserved and does not resolve, so the request fails at the
  // host lookup.
  workspace->ProductionUrl = "http://backoffice.invalid";
  JsonNode parameters = JsonNode::Parse(R"({"a":1})");
  // The false among the flags turns the application slug off, which the pool must remember for the
  // replay.
  auto answer = DataLoader::GetInternetArray("/admin/update", std::string("x"), std::nullopt, parameters, true, false,
                                             true, /*adminUse=*/true, /*poolRequest=*/true, true, nullptr);
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(ErrorText(answer.Error()), Platform::WebError::kCannotResolveHost);
  auto& pool = DataLoader::REQUESTS_POOL();
  ASSERT_EQ(pool.Count(), 1u);
  EXPECT_EQ(pool.PooledRequests()[0].Route, "/admin/update");
  // Just the caller's parameters, though a session with a token is open: nothing from the session
  // is stored with the request.
  EXPECT_EQ(pool.PooledRequests()[0].Parameters.ToString(), R"({"a":1})");
  EXPECT_FALSE(pool.PooledRequests()[0].UseAppSlug);

  // Without poolRequest nothing is pooled.
  auto unpooled = DataLoader::GetInternetArray("/admin/update", std::string("x"), std::nullopt, parameters, true,
                                               false, true, true, false, true, nullptr);
  ASSERT_TRUE(Settle(unpooled));
  // Still the one entry from the first request, so the second failure added nothing.
  EXPECT_EQ(pool.Count(), 1u);

  // Back online: the next pooled request first replays the pool.
  workspace->ProductionUrl = backOffice.BaseUrl();
  auto online = DataLoader::GetInternetArray("/admin/other", std::string("x"), std::nullopt, {}, true, true, true,
                                             true, true, true, nullptr);
  ASSERT_TRUE(Settle(online));
  ASSERT_TRUE(online.IsResolved()) << ErrorText(online.Error());
  auto requests = backOffice.Requests();
  // The two failed attempts did not reach the server; these are the replay and the new request.
  ASSERT_EQ(requests.size(), 2u);
  // The replay comes first and has no ".golf" in its path, because the pooled request kept its
  // slug flag off. The new request has the flag on and goes to "/selvik.golf/admin/other".
  EXPECT_EQ(requests[0].path, "/selvik/admin/update");
  EXPECT_EQ(requests[1].path, Path("/admin/other"));
  // A replayed request leaves the pool, so it is not sent a second time by the next pooled load.
  EXPECT_EQ(pool.Count(), 0u);
}

}  // namespace
