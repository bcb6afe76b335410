// Peer and host verification have no switch: a server whose certificate nobody vouches for
// gets no request from any of the transports.
#include <gtest/gtest.h>

#include <string>

#include "backoffice/http/HttpClientManager.h"
#include "backoffice/http/WebRequest.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/WebError.h"
#include "tests/backoffice/http/HttpTest.h"
#include "tests/support/SelfSignedTlsServer.h"

namespace {

using Platform::JsonNode;
using Selvik::HTTPClient::Manager::HttpClientManager;
using Selvik::Tools::NET::WebRequest;
using TlsVerificationTest = HttpTest;

// Rethrowing is how the typed exception inside an exception_ptr is reached. A WebError of another
// kind, such as a time-out, gives false, as does any other exception type. The pointer must not be
// null, so callers check IsRejected() first.
bool IsSecureConnectionError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Platform::WebError& e) {
    return e.Kind() == Platform::WebErrorKind::SecureConnection;
  } catch (...) {
    return false;
  }
}

TEST_F(TlsVerificationTest, UntrustedCertificateGetsNoRequestFromAnyTransport) {
  SelfSignedTlsServer server;
  Platform::LogCapture capture;

  auto get = WebRequest::GetRequest(server.Url("/json/"));
  auto post = WebRequest::PostRequest(server.Url("/api/public/member/login"), JsonNode::Parse(R"({"password":"p"})"));
  auto download = WebRequest::DownloadTextFile(server.Url("/file.txt"));
  auto publish = HttpClientManager::Instance().PostJsonAsync(server.Url("/v1/publish"), "{}");
  // The four requests run side by side and share one wait; the checks below need all of them
  // settled.
  ASSERT_TRUE(PumpUntil([&] {
    return !get.IsPending() && !post.IsPending() && !download.IsPending() && !publish.IsPending();
  }));

  EXPECT_TRUE(get.IsRejected() && IsSecureConnectionError(get.Error())) << Describe(get.Error());
  EXPECT_TRUE(post.IsRejected() && IsSecureConnectionError(post.Error())) << Describe(post.Error());
  EXPECT_TRUE(download.IsRejected() && IsSecureConnectionError(download.Error())) << Describe(download.Error());
  // PostJsonAsync reports failure in its own way: the promise resolves with an empty value and the
  // error goes to the log.
  ASSERT_TRUE(publish.IsResolved());
  EXPECT_FALSE(publish.Value().has_value());
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "HTTPCLIENTMANAGER ERROR: "));
  // No request counted means the connection failed before the login body with its password was
  // sent.
  EXPECT_EQ(server.RequestCount(), 0);
}

}  // namespace
