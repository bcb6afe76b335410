/*
 * Checks the texts derived from a status: its name, its standard phrase and the error line built
 * from version, number and phrase.
 */
#include "platform/HttpResponse.h"

#include <gtest/gtest.h>

namespace {

using Platform::HttpResponse;

TEST(HttpResponse, StatusNamesAndPhrasesOfStandardStatuses) {
  struct Case {
    int status;
    const char* name;
    const char* phrase;
  };
  // The last row is a status without a standard meaning: its name is the number itself and its
  // phrase is empty.
  const std::vector<Case> cases = {
      {200, "OK", "OK"},
      {204, "NoContent", "No Content"},
      {404, "NotFound", "Not Found"},
      {429, "TooManyRequests", "Too Many Requests"},
      {500, "InternalServerError", "Internal Server Error"},
      {503, "ServiceUnavailable", "Service Unavailable"},
      {299, "299", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(Platform::HttpStatusName(c.status), c.name);
    EXPECT_EQ(Platform::HttpReasonPhrase(c.status), c.phrase);
  }
}

TEST(HttpResponse, ErrorTextNamesTheStatusLineOfErrorStatusesOnly) {
  HttpResponse answer;
  answer.httpVersion = "1.1";
  answer.status = 302;
  answer.reasonPhrase = "Found";
  // A redirect status is no error, so the text stays empty.
  EXPECT_EQ(answer.ErrorText(), "");
  answer.status = 404;
  answer.reasonPhrase = "Not Found";
  EXPECT_EQ(answer.ErrorText(), "HTTP/1.1 404 Not Found");
  answer.httpVersion = "2";
  answer.status = 599;
  answer.reasonPhrase = "";
  // With an empty phrase the line ends at the number, without a trailing blank.
  EXPECT_EQ(answer.ErrorText(), "HTTP/2 599");
  EXPECT_FALSE(answer.IsSuccess());
}

}  // namespace
