// SelfSignedTlsServer: an HTTPS server on 127.0.0.1 (a port chosen by the system) whose
// certificate is signed by itself, so no client trusts it. The certificate names 127.0.0.1 as
// its address and is valid for two centuries: the only fault a client can find is the trust.
//
//   SelfSignedTlsServer server;
//   auto answer = WebRequest::GetRequest(server.Url("/"));   // must fail: untrusted peer
//   EXPECT_EQ(server.RequestCount(), 0);                     // no request got through
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class SSLServer;
}

class SelfSignedTlsServer {
 public:
  SelfSignedTlsServer();
  ~SelfSignedTlsServer();
  SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
  SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

  std::string Url(std::string_view path) const;
  int RequestCount() const { return _requests.load(); }

 private:
  std::unique_ptr<httplib::SSLServer> _server;
  std::thread _thread;
  int _port = 0;
  std::atomic<int> _requests{0};
};
