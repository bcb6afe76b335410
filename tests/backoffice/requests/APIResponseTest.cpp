/*
 * Checks how the back office's answer envelope is read, with its status, data and coded errors,
 * and the login answer built from it. Error codes are kept as numbers and turned into names when
 * text is made, so unknown codes are not lost. The data can read as an object, as an empty object
 * or as absent, and that reading has to survive JSON, text, copies and the data cache.
 */
#include "backoffice/requests/APIResponse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/requests/ERROR_STATUS.h"
#include "backoffice/requests/LoginResponse.h"
#include "backoffice/requests/SelvikError.h"
#include "core/persistence/DataCache.h"
#include "platform/JsonNode.h"
#include "tests/core/persistence/DataCacheFixture.h"

namespace {

using Platform::JsonNode;
using namespace Selvik::Services::DevTools::Request;

TEST(ERROR_STATUS, DeclarationOrderKeepsTheBackOfficeListing) {
  // Asserted rather than expected, because the reads by index below need at least 31 entries.
  ASSERT_EQ(kAllErrorStatuses.size(), 40u);
  EXPECT_EQ(kAllErrorStatuses.front(), ERROR_STATUS::UNKNOWN_ERROR);
  // The place in the list is pinned here, not the code: NOT_ENOUGH_X is at index 28 while its code
  // is 711.
  EXPECT_EQ(kAllErrorStatuses[28], ERROR_STATUS::NOT_ENOUGH_X);
  EXPECT_EQ(kAllErrorStatuses[29], ERROR_STATUS::CANNOT_RECEIVE_MONEY);
  EXPECT_EQ(kAllErrorStatuses[30], ERROR_STATUS::FRIENDSHIP_WRONG_STATUS);
  EXPECT_EQ(kAllErrorStatuses.back(), ERROR_STATUS::YOU_ARE_BANNED);
}

TEST(ERROR_STATUS, CodesReadAsNamesAndUnknownCodesStayNumbers) {
  // 999 and 0 have no name, so their text is the number itself, whereas ErrorStatusName gives no
  // value for such a code.
  struct Case {
    int code;
    std::string text;
  } cases[] = {{-1, "UNKNOWN_ERROR"}, {601, "WRONG_TOKEN"}, {607, "NOT_LOGGED_IN"}, {711, "NOT_ENOUGH_X"},
               {999, "999"},          {0, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ErrorStatusText(c.code), c.text);
  }
  EXPECT_FALSE(ErrorStatusName(999).has_value());
}

TEST(SelvikError, ReadsCodeAndMessageFromAnErrorObject) {
  SelvikError error(JsonNode::Parse(R"({"code":702,"message":"done"})"));
  EXPECT_EQ(error.Code(), 702);
  EXPECT_STREQ(error.what(), "done");

  // A missing code reads as 0 and a null message as "", so what() still gives a usable string.
  SelvikError bare(JsonNode::Parse(R"({"message":null})"));
  EXPECT_EQ(bare.Code(), 0);
  EXPECT_STREQ(bare.what(), "");

  // An error raised on the client takes its code from the enum value, 607 here, and so reads like
  // one sent by the server.
  SelvikError local(ERROR_STATUS::NOT_LOGGED_IN, "You are not logged in.");
  EXPECT_EQ(local.Code(), 607);
  EXPECT_EQ(local.Message(), "You are not logged in.");
}

TEST(APIResponse, ErrorEnvelopeCarriesItsCodedErrors) {
  APIResponse response(JsonNode::Parse(R"({"status":0,"errors":[{"code":702,"message":"done"},{"code":999}]})"));
  EXPECT_FALSE(response.IsSuccess());
  ASSERT_EQ(response.Errors.size(), 2u);
  EXPECT_EQ(response.Errors[0].Code(), 702);
  EXPECT_EQ(response.Errors[0].Message(), "done");
  EXPECT_EQ(response.Errors[1].Code(), 999);
}

TEST(APIResponse, DataReadsAsAnObjectAnEmptyObjectOrNull) {
  // A missing "data" and a null "data" differ: the first reads as "{}", the second as absent,
  // whose text is empty.
  struct Case {
    const char* json;
    bool isNull;
    std::string dataText;
  } cases[] = {
      {R"({"status":1})", false, "{}"},
      {R"({"status":1,"data":{"a":1}})", false, R"({"a":1})"},
      {R"({"status":1,"data":[]})", true, ""},
      {R"({"status":1,"data":"text"})", true, ""},
      {R"({"status":1,"data":null})", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    APIResponse response(JsonNode::Parse(c.json));
    EXPECT_TRUE(response.IsSuccess());
    EXPECT_EQ(response.Data.IsAbsent(), c.isNull);
    EXPECT_EQ(response.Data.ToString(), c.dataText);
    EXPECT_TRUE(response.Errors.empty());
  }
}

// An envelope read once keeps its reading however often it is written and read again: a "data"
// that was no object stays without data instead of turning into an empty object.
using APIResponseCacheTest = DataCacheTest;
TEST_F(APIResponseCacheTest, DataKeepsItsReadingThroughCopiesAndTheCache) {
  struct Case {
    const char* json;
    std::string dataText;  // "" for no data
  } cases[] = {
      {R"({"status":1,"data":[]})", ""},
      {R"({"status":1,"data":"text"})", ""},
      {R"({"status":1,"data":null})", ""},
      {R"({"status":1,"data":{"a":1}})", R"({"a":1})"},
      {R"({"status":1})", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    APIResponse response(JsonNode::Parse(c.json));
    // ToJSON has to write something under "data" even when it is absent. If the key were left out,
    // the case with [] would read back as "{}", as a missing key does.
    APIResponse copy(response.ToJSON());
    APIResponse fromText(JsonNode::Parse(response.ToJSON().ToString()));
    LoginResponse login(response);
    Selvik::Shell::DataCache::CacheOne("envelope", std::make_shared<APIResponse>(response));
    // Read before the restart, so the record can come from memory; the read after it has to
    // rebuild the response from the store.
    std::shared_ptr<APIResponse> fromMemory = Selvik::Shell::DataCache::GetOne<APIResponse>("envelope");
    Restart();
    std::shared_ptr<APIResponse> fromStore = Selvik::Shell::DataCache::GetOne<APIResponse>("envelope");
    ASSERT_TRUE(fromMemory && fromStore);
    // The login response takes part through its base, so its copy of the envelope is held to the
    // same reading.
    const std::vector<const APIResponse*> reads = {&response, &copy, &fromText, &login, fromMemory.get(),
                                                   fromStore.get()};
    for (const APIResponse* read : reads) {
      EXPECT_EQ(read->Data.IsAbsent(), c.dataText.empty());
      EXPECT_EQ(read->Data.ToString(), c.dataText);
      EXPECT_TRUE(read->IsSuccess());
    }
  }
}

TEST(APIResponse, MissingStatusOrErrorsThatAreNoArrayReadAsFailureWithoutErrors) {
  APIResponse response(JsonNode::Parse(R"({"errors":{"code":1}})"));
  // A missing status reads as 0, the value of a failure.
  EXPECT_EQ(response.Status, 0);
  EXPECT_TRUE(response.Errors.empty());
}

TEST(APIResponse, JsonFormHasDataStatusAndErrorsInOrder) {
  // The input has its keys in another order, so the order expected below is the writer's own.
  APIResponse response(JsonNode::Parse(R"({"errors":[{"code":601,"message":"bad"}],"status":0,"data":{"x":true}})"));
  EXPECT_EQ(response.ToJSON().ToString(), R"({"data":{"x":true},"status":0,"errors":[{"code":601,"message":"bad"}]})");
  EXPECT_EQ(APIResponse::SuccessResponse().ToJSON().ToString(), R"({"data":{},"status":1,"errors":[]})");
}

TEST(APIResponse, TextNamesStatusDataAndEachError) {
  APIResponse response(JsonNode::Parse(R"({"status":0,"data":{"a":1},"errors":[{"code":601,"message":"bad"},{"code":999,"message":"odd"}]})"));
  EXPECT_EQ(response.ToString(),
            "Status : ERROR\nData : {\"a\":1}\nErrors : [\tCode : WRONG_TOKEN\n\tMessage : bad\n"
            "\tCode : 999\n\tMessage : odd\n]");
  // Absent data and an empty error list leave their lines out, so the status line is all that
  // remains.
  APIResponse noData(JsonNode::Parse(R"({"status":1,"data":[]})"));
  EXPECT_EQ(noData.ToString(), "Status : SUCCESS\n");
}

TEST(APIResponse, DefaultIsACopyOfTheSharedSuccess) {
  APIResponse response;
  EXPECT_TRUE(response.IsSuccess());
  EXPECT_EQ(response.Data.ToString(), "{}");
  // The change must stay in this copy. If the data were shared with the common success response,
  // later default responses would carry "changed" too.
  response.Data["changed"] = 1;
  EXPECT_EQ(APIResponse::SuccessResponse().Data.ToString(), "{}");
  EXPECT_FALSE(APIResponse::FailResponse().IsSuccess());
}

TEST(LoginResponse, CopiesTheEnvelopeAndReadsTheLoginFields) {
  LoginResponse login(APIResponse(JsonNode::Parse(R"({"status":1,"data":{"new_user":true,"mergeFrom":"abc"}})")));
  EXPECT_TRUE(login.IsSuccess());
  EXPECT_TRUE(login.IsNewUser);
  EXPECT_EQ(login.MergeFrom, "abc");

  EXPECT_TRUE(LoginResponse::ValidResponse().IsSuccess());
  EXPECT_FALSE(LoginResponse::ValidResponse().IsNewUser);
  // Without a "mergeFrom" the field holds no value, which differs from an empty string.
  EXPECT_FALSE(LoginResponse::ValidResponse().MergeFrom.has_value());
  EXPECT_FALSE(LoginResponse::InvalidResponse().IsSuccess());
}

}  // namespace
