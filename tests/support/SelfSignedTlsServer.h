// SelfSignedTlsServer: an HTTPS server on 127.0.0.1 (a port chosen by the system) whose
// certificate (fixed, valid 2000-2199, guarding nothing) is signed by itself, so no client trusts
// it unless a test trusts CertificatePem() (ScopedTrustedRoots). The certificate names 127.0.0.1
// as its address: the only fault a client can find is the trust.
//
//   SelfSignedTlsServer server;
//   auto answer = WebRequest::GetRequest(server.Url("/"));   // must fail: untrusted peer
//   EXPECT_EQ(server.RequestCount(), 0);                     // no request got through
//
// Every path answers {} with status 200, unless Redirect() sent it elsewhere.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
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
  // The server's certificate as PEM text.
  const std::string& CertificatePem() const { return _certificatePem; }

  // Requests to the path (query ignored) get `status` with Location: location.
  void Redirect(std::string path, std::string location, int status = 302);

 private:
  std::unique_ptr<httplib::SSLServer> _server;
  std::thread _thread;
  int _port = 0;
  std::atomic<int> _requests{0};
  std::string _certificatePem;
  std::mutex _mutex;
  std::map<std::string, std::pair<std::string, int>, std::less<>> _redirects;
};

// Trusts only the given PEM certificates for every web transfer of the process (engine requests
// and the HTTP client) while it lives; the system's roots again afterwards.
class ScopedTrustedRoots {
 public:
  explicit ScopedTrustedRoots(const std::string& pem);
  ~ScopedTrustedRoots();
  ScopedTrustedRoots(const ScopedTrustedRoots&) = delete;
  ScopedTrustedRoots& operator=(const ScopedTrustedRoots&) = delete;
};
