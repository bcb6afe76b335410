/*
 * Sends posts through RequestHandler to a scripted back office and checks both ends: the fields
 * the server receives and the promise the caller gets. A typical test scripts an answer for a
 * path, posts, calls Settle so that the answer is handled, then looks at the result, the recorded
 * requests and the captured log. Path adds the slug part of the selected application, so that
 * script and post meet at the same URL. Ordinary and admin posts differ in their session, device
 * and timestamp fields. The URL tests call GetURL directly and need no server.
 */
#include "backoffice/requests/RequestHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "backoffice/requests/SelvikError.h"
#include "platform/WebError.h"
#include "tests/support/SelfSignedTlsServer.h"
#include "tests/backoffice/requests/BackOfficeFixture.h"

namespace {

using Platform::JsonNode;
using Platform::LogLevel;
using Selvik::Services::Brevanta::MemberController;
using namespace Selvik::Services::DevTools::Request;

using RequestHandlerTest = BackOfficeTest;

// The code of a SelvikError rejection, or 0 for any other error.
int CodeOf(const std::exception_ptr& error) {
  // An exception_ptr gives no access to its object, so it is rethrown and sorted by the catch
  // clauses. It must not be null, as rethrowing a null pointer is undefined: check that the
  // promise is rejected first.
  try {
    std::rethrow_exception(error);
  } catch (const SelvikError& e) {
    return e.Code();
  } catch (...) {
    return 0;
  }
}

// True for E and for types derived from it, since a catch by reference matches both. As with
// CodeOf, the pointer must not be null.
template <class E>
bool Is(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const E&) {
    return true;
  } catch (...) {
    return false;
  }
}

TEST_F(RequestHandlerTest, PostSendsTheCommonFieldsAndResolvesWithTheEnvelope) {
  backOffice.AnswerData(Path("/public/scores"), R"({"best":12})");
  JsonNode parameters = JsonNode::Parse(R"({"level":3,"device":"ios"})");

  auto answer = RequestHandler::Post("/public/scores", parameters);
  ASSERT_TRUE(Settle(answer));

  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  EXPECT_EQ(answer.Value().Data["best"].AsInt(), 12);
  auto requests = backOffice.RequestsTo(Path("/public/scores"));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  // Numbers travel as text. The caller's device keeps its place but its value ios gives way to
  // android, and app_version and language follow.
  EXPECT_EQ(requests[0].fields,
            (TestSupport::TextPairs{{"level", "3"}, {"device", "android"}, {"app_version", "1.2.0"}, {"language", "en"}}));
  // The caller's object is left as it was.
  EXPECT_EQ(parameters.ToString(), R"({"level":3,"device":"ios"})");
}

TEST_F(RequestHandlerTest, FrenchDevicesSendFrAndOthersEn) {
  Platform::Device::Settings().systemLanguage = Platform::SystemLanguage::French;
  // Reset after the language change and before the post, so that the converter starts afresh with
  // the new setting.
  Selvik::Services::DevTools::Language::LanguageConverter::ResetForTests();
  auto answer = RequestHandler::Post("/public/x");
  ASSERT_TRUE(Settle(answer));
  ASSERT_EQ(backOffice.RequestCount(), 1u);
  EXPECT_EQ(backOffice.Requests()[0].Field("language"), "fr");
}

// Two slugs are joined by a dot, a single one stands alone, and with none the part is api. A route
// that is already an http or https URL is given back unchanged, whatever the slugs.
TEST(RequestHandlerUrl, RoutesGoUnderTheSlugPart) {
  using Slug = std::optional<std::string>;
  struct Case {
    std::string route;
    Slug org, app;
    std::string url;
  } cases[] = {
      {"/public/member/login", "org", "app", "https://bo/org.app/public/member/login"},
      {"/public/member/login", std::nullopt, std::nullopt, "https://bo/api/public/member/login"},
      {"/public/member/login", std::nullopt, "app", "https://bo/app/public/member/login"},
      {"/public/member/login", "org", std::nullopt, "https://bo/org/public/member/login"},
      {"/x", "", std::nullopt, "https://bo//x"},  // an empty slug still counts as given
      {"https://elsewhere/public/y", "org", "app", "https://elsewhere/public/y"},
      {"http://elsewhere/z", std::nullopt, std::nullopt, "http://elsewhere/z"},
  };
  for (const Case& c : cases) {
    // An absent slug is traced as a dash, which tells it from the empty slug.
    SCOPED_TRACE(c.route + " " + c.org.value_or("-") + " " + c.app.value_or("-"));
    EXPECT_EQ(RequestHandler::GetURL(c.route, "https://bo", c.org, c.app), c.url);
  }
}

TEST(RequestHandlerUrl, SlugsThatCouldLeaveTheirPathSegmentAreRefused) {
  // A slash, question mark, hash, space or double dot would change how the URL is split or
  // resolved. Each text is tried as the organisation slug beside a valid application slug, then as
  // the application slug alone.
  for (const char* slug : {"../admin", "a/b", "a?b", "..", "a#b", "a b"}) {
    SCOPED_TRACE(slug);
    EXPECT_THROW(RequestHandler::GetURL("/x", "https://bo", std::string(slug), std::string("app")),
                 std::invalid_argument);
    EXPECT_THROW(RequestHandler::GetURL("/x", "https://bo", std::nullopt, std::string(slug)), std::invalid_argument);
  }
}

TEST_F(RequestHandlerTest, PostWithAnUnsafeSlugRejectsWithoutSending) {
  // Here the slug comes from the selected application. Post turns the exception of GetURL into a
  // rejection, and since the URL is built first, the server sees no request.
  SelectApplication("selvik", "../admin", "1.0.0");
  auto answer = RequestHandler::Post("/public/x");
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_TRUE(Is<std::invalid_argument>(answer.Error()));
  EXPECT_EQ(backOffice.RequestCount(), 0u);
}

TEST_F(RequestHandlerTest, WithoutASelectedApplicationTheSlugPartIsApiAndNoVersionIsSent) {
  // Deselecting takes away both slugs and the version; app_version is then left out, not sent
  // empty.
  Selvik::Services::Brevanta::ApplicationController::DeselectApplication();
  auto answer = RequestHandler::Post("/public/x");
  ASSERT_TRUE(Settle(answer));
  auto requests = backOffice.RequestsTo("/api/public/x");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].HasField("app_version"));
}

TEST_F(RequestHandlerTest, SignedRoutesGetATimestampOnOrdinaryPostsOnly) {
  // A fixed time makes the field predictable: UTC milliseconds written as decimal text.
  clock->SetUtcMilliseconds(1700000000123);
  // The admin post needs this session: without it the post would be refused with 607 and there
  // would be no request to inspect.
  OpenSession("t-1");
  auto ordinary = RequestHandler::Post("/public/signed/x");
  auto admin = RequestHandler::PostAsAdmin("/admin/signed/y");
  ASSERT_TRUE(Settle(ordinary));
  ASSERT_TRUE(Settle(admin));
  auto first = backOffice.RequestsTo(Path("/public/signed/x"));
  auto second = backOffice.RequestsTo(Path("/admin/signed/y"));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].Field("timestamp"), "1700000000123");
  EXPECT_FALSE(second[0].HasField("timestamp"));
}

TEST_F(RequestHandlerTest, SettingsCarryTheServerTheTimeoutInSecondsAndTheSlugs) {
  auto settings = RequestHandler::Init(false);
  // Init gives back a settled promise, so its value can be read without Settle.
  ASSERT_TRUE(settings.IsResolved());
  EXPECT_EQ(settings.Value().at("ProdServerURL"), backOffice.BaseUrl());
  // 5000 ms in the workspace: the transport counts seconds.
  EXPECT_EQ(settings.Value().at("RequestTimeout"), "5");
  EXPECT_EQ(settings.Value().at("AppSlug"), "golf");
  EXPECT_EQ(settings.Value().at("VersionNumber"), "1.2.0");
  EXPECT_EQ(settings.Value().at("OrgSlug"), "selvik");

  // An explicit server replaces the one of the workspace. The last two flags, true and false, keep
  // the organisation slug and leave the application slug out.
  auto orgOnly = RequestHandler::Init(false, std::string("https://other"), false, true, false);
  ASSERT_TRUE(orgOnly.IsResolved());
  EXPECT_EQ(orgOnly.Value().at("ProdServerURL"), "https://other");
  EXPECT_EQ(orgOnly.Value().count("AppSlug"), 0u);
  EXPECT_EQ(orgOnly.Value().at("OrgSlug"), "selvik");

  auto none = RequestHandler::Init(false, std::nullopt, false, false, false);
  // With both slugs off only the server and the timeout remain, so the version number goes away
  // together with the application.
  EXPECT_EQ(none.Value().size(), 2u);
}

TEST_F(RequestHandlerTest, ErrorEnvelopeRejectsWithItsFirstCodedError) {
  backOffice.AnswerError(Path("/public/buy"), 702, "done");
  auto answer = RequestHandler::Post("/public/buy");
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(CodeOf(answer.Error()), 702);
  EXPECT_EQ(ErrorText(answer.Error()), "done");
  // A coded refusal is still a valid envelope, so it is logged as Info; failures of the transport
  // are logged as Error.
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[POST][<--][" + backOffice.BaseUrl() + Path("/public/buy") + "] "));
}

TEST_F(RequestHandlerTest, AnswersThatAreNoEnvelopeFailAsTheTransportDoes) {
  // None of these answers yields a coded error, so CodeOf gives 0 for each. A body with status 1
  // does not help when the HTTP status is 500.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> script;
  } cases[] = {
      {"not json", [&](const std::string& p) { backOffice.AnswerNotJson(p); }},
      {"array", [&](const std::string& p) { backOffice.AnswerBody(p, "[1,2]"); }},
      {"error without errors", [&](const std::string& p) { backOffice.AnswerBody(p, R"({"status":0})"); }},
      {"http 500 with an envelope", [&](const std::string& p) { backOffice.AnswerBody(p, R"({"status":1})", 500); }},
      {"dropped", [&](const std::string& p) { backOffice.AnswerDropped(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.Clear();
    // The first letter of the name makes the route, so "not json" posts to /public/n. The letters
    // n, a, e, h and d differ, which keeps the scripts apart; a new case needs a new first letter.
    const std::string path = Path(std::string("/public/") + c.name[0]);
    c.script(path);
    auto answer = RequestHandler::Post(std::string("/public/") + c.name[0]);
    ASSERT_TRUE(Settle(answer));
    ASSERT_TRUE(answer.IsRejected());
    EXPECT_EQ(CodeOf(answer.Error()), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[POST][<--][" + backOffice.BaseUrl() + path + "] ERROR : "));
  }
}

TEST_F(RequestHandlerTest, UnresolvableHostRejectsWithTheTransportText) {
  // The invalid top-level domain is reserved for names that do not resolve, so the failure comes
  // from the name lookup.
  workspace->ProductionUrl = "http://backoffice.invalid";
  auto answer = RequestHandler::Post("/public/x");
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(ErrorText(answer.Error()), Platform::WebError::kCannotResolveHost);
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "[POST][<--][http://backoffice.invalid/selvik.golf/public/x] ERROR : Cannot resolve"));
}

TEST_F(RequestHandlerTest, ProductionTrafficKeepsTlsVerification) {
  SelfSignedTlsServer untrusted;
  const std::string root = untrusted.Url("");
  // A route starts with a slash, so a trailing slash is cut from the root to avoid a double one in
  // the URL.
  workspace->ProductionUrl = root.substr(0, root.size() - (root.ends_with("/") ? 1 : 0));
  auto answer = RequestHandler::Post("/public/x");
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_TRUE(Is<Platform::WebError>(answer.Error()));
  // The self-signed certificate has to fail the TLS handshake, which comes before any HTTP
  // request, so the server counts none.
  EXPECT_EQ(untrusted.RequestCount(), 0);
}

TEST_F(RequestHandlerTest, NullParameterRejectsThePromiseInsteadOfThrowing) {
  // Declared outside so that ASSERT_NO_THROW can wrap the call: a bad parameter has to reach the
  // caller through the promise, like any other failure of a post.
  Platform::Promise<APIResponse> answer;
  ASSERT_NO_THROW(answer = RequestHandler::Post("/public/x", JsonNode::Parse(R"({"a":1,"b":null})")));
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_TRUE(Is<std::invalid_argument>(answer.Error()));
  // The message names the parameter at fault, b, and not the valid a.
  EXPECT_NE(ErrorText(answer.Error()).find("'b'"), std::string::npos);
  EXPECT_EQ(backOffice.RequestCount(), 0u);
}

TEST_F(RequestHandlerTest, ParametersThatAreNoObjectRejectThePromise) {
  // An array has no names to send as form fields, so it is refused before anything leaves.
  auto answer = RequestHandler::Post("/public/x", JsonNode::Parse("[1]"));
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(backOffice.RequestCount(), 0u);
}

TEST_F(RequestHandlerTest, ExchangeLinesMaskCredentialsAtAnyDepthWhileTheServerGetsThem) {
  // Both directions are logged, so credentials sit in the answer as well as in the parameters.
  // Their names differ in case and wording, and their depth runs from the top level to an object
  // inside a list.
  backOffice.AnswerData(Path("/public/member/login"),
                        R"({"token":"answer-token","member":{"name":"Ana","Session_Token":"deep"}})");
  JsonNode parameters = JsonNode::Parse(
      R"({"mail":"a@b.c","password":"hunter2","profile":{"apiSecret":"s3","list":[{"refreshToken":"r1"}]}})");

  auto answer = RequestHandler::Post("/public/member/login", parameters);
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());

  for (const char* secret : {"hunter2", "s3", "r1", "answer-token", "deep"}) {
    SCOPED_TRACE(secret);
    for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  }
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[POST][-->]["));
  // Mail and name stay readable: this shows that the lines were written with their contents and
  // that masking touches the credential fields only.
  EXPECT_TRUE(capture.Contains(LogLevel::Info, R"("mail":"a@b.c")"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, R"("name":"Ana")"));
  auto request = backOffice.RequestsTo(Path("/public/member/login")).at(0);
  EXPECT_EQ(request.Field("password"), "hunter2");
  // A nested object travels as its JSON text in a single form field, with its values unmasked.
  EXPECT_EQ(request.Field("profile"), R"({"apiSecret":"s3","list":[{"refreshToken":"r1"}]})");
  EXPECT_EQ(answer.Value().Data["token"].Value(), "answer-token");
}

// Counts how often its JSON is built: masking an answer for the log writes the whole answer.
struct CountedRecord : Platform::JsonRecord {
  // Mutable because ToJSON is const and still has to count its calls.
  mutable int written = 0;
  JsonNode ToJSON() const override {
    ++written;
    return JsonNode::Parse(R"({"token":"t","n":1})");
  }
};

// Masking a large answer costs milliseconds: a line whose source is off must not pay for it.
TEST_F(RequestHandlerTest, AnswerLineIsMaskedOnlyWhenItIsWritten) {
  for (bool webOn : {false, true}) {
    SCOPED_TRACE(webOn);
    tags->EnableTag(Selvik::Shell::LogSource::Web, webOn);
    capture.Clear();
    auto record = std::make_shared<CountedRecord>();
    JsonNode body = JsonNode::Parse(R"({"status":1,"data":{}})");
    // The node shares the record with the test, so the counter can be read after the answer has
    // been handled.
    body["data"]["big"] = JsonNode(record);
    Platform::Promise<APIResponse> answer;
    // Called directly with a ready body, so no server takes part and the promise is resolved when
    // the call returns.
    RequestHandler::ResolvePromise("https://host/x", body, answer);
    ASSERT_TRUE(answer.IsResolved());
    // One build for the written line and none when the source is off; 2 would mean that one line
    // builds the whole answer twice.
    EXPECT_EQ(record->written, webOn ? 1 : 0);
    EXPECT_EQ(capture.Contains(LogLevel::Info, R"([POST][<--][https://host/x] {"data":{"big":{"token":"***","n":1}})"),
              webOn);
  }
}

TEST_F(RequestHandlerTest, PostsAreNotQueuedOneBehindAnother) {
  // Each answer takes 0.3 seconds, which leaves the first request open while the second arrives.
  // Posts sent one behind another would give a MaxInFlight of 1.
  backOffice.AnswerSlowly(Path("/public/slow"), 0.3);
  auto first = RequestHandler::Post("/public/slow");
  auto second = RequestHandler::Post("/public/slow");
  ASSERT_TRUE(Settle(first));
  ASSERT_TRUE(Settle(second));
  EXPECT_TRUE(first.IsResolved());
  EXPECT_TRUE(second.IsResolved());
  EXPECT_EQ(backOffice.MaxInFlight(), 2);
}

// ---- Admin posts ---------------------------------------------------------------------------

TEST_F(RequestHandlerTest, AdminPostWithoutASessionIsRefusedAtOnceWith607) {
  auto answer = RequestHandler::PostAsAdmin("/admin/member/get");
  // The session is checked before anything is sent, so the promise is already rejected and needs
  // no Settle.
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(CodeOf(answer.Error()), 607);
  EXPECT_EQ(ErrorText(answer.Error()), "You are not logged in.");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[web]: You are not logged in."));
  // Pending work is run first, so that a request on its way would be counted.
  Drain();
  EXPECT_EQ(backOffice.RequestCount(), 0u);
}

TEST_F(RequestHandlerTest, AdminPostCarriesTheSessionAndLeavesTheCallersObjectWithoutIt) {
  OpenSession("t-1");
  JsonNode parameters = JsonNode::Parse(R"({"device":"android","x":1})");
  auto answer = RequestHandler::PostAsAdmin("/admin/member/get", std::nullopt, parameters);
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  auto request = backOffice.RequestsTo(Path("/admin/member/get")).at(0);
  // The caller's android is replaced by editor, while deviceId and token are added. These changes
  // go to a copy, as the unchanged parameters below show.
  EXPECT_EQ(request.fields, (TestSupport::TextPairs{{"device", "editor"}, {"x", "1"}, {"deviceId", "admin-pc"},
                                                    {"token", "t-1"}}));
  EXPECT_EQ(parameters.ToString(), R"({"device":"android","x":1})");
  for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("t-1"), std::string::npos) << line.text;
}

TEST_F(RequestHandlerTest, AdminPostWithoutCredentialsNeedsNoSession) {
  // Both slug flags are false, so the route goes under api. Without credentials there is no
  // session check and no token, yet device is still sent as editor.
  auto answer = RequestHandler::PostAsAdmin("/admin/x", std::nullopt, {}, false, false, /*noCredentials=*/true);
  ASSERT_TRUE(Settle(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  auto request = backOffice.RequestsTo("/api/admin/x").at(0);
  EXPECT_EQ(request.Field("device"), "editor");
  EXPECT_FALSE(request.HasField("token"));
}

TEST_F(RequestHandlerTest, WrongTokenClosesTheSessionOfThePostsOwnEnvironment) {
  // LOCAL and PRODUCTION both lead to the same test server here, so the recorded token is what
  // tells which session the post used.
  workspace->LocalIP = "127.0.0.1";
  workspace->LocalPort = backOffice.Port();
  OpenSession("prod-token", ENVIRONMENT::PRODUCTION);
  OpenSession("local-token", ENVIRONMENT::LOCAL);
  backOffice.AnswerError(Path("/admin/x"), 601, "wrong token");

  auto answer = RequestHandler::PostAsAdmin("/admin/x", std::nullopt, {}, true, true, false, nullptr, ENVIRONMENT::LOCAL);
  ASSERT_TRUE(Settle(answer));

  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(CodeOf(answer.Error()), 601);
  // Code 601 closes only the session of the environment passed to PostAsAdmin. Closing the default
  // one instead would log the user out of production and keep the refused local token.
  EXPECT_FALSE(MemberController::IsSessionOpen(ENVIRONMENT::LOCAL));
  EXPECT_TRUE(MemberController::IsSessionOpen(ENVIRONMENT::PRODUCTION));
  // LOCAL is the developer's machine over plain http.
  EXPECT_EQ(backOffice.RequestsTo(Path("/admin/x")).at(0).Field("token"), "local-token");
}

TEST_F(RequestHandlerTest, OrdinaryPostsKeepTheSessionOnWrongToken) {
  OpenSession("t-1");
  backOffice.AnswerError(Path("/public/x"), 601, "wrong token");
  auto answer = RequestHandler::Post("/public/x");
  ASSERT_TRUE(Settle(answer));
  // The code still reaches the caller, but the same 601 that closes the session after an admin
  // post leaves it open here.
  EXPECT_EQ(CodeOf(answer.Error()), 601);
  EXPECT_TRUE(MemberController::IsSessionOpen());
}

}  // namespace
