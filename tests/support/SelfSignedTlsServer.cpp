#include "tests/support/SelfSignedTlsServer.h"

#include <httplib.h>

#include <chrono>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/WebRequests.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBLTCB1KADAgECAgEBMAoGCCqGSM49BAMCMBQxEjAQBgNVBAMMCTEyNy4wLjAu
MTAiGA8yMDAwMDEwMTAwMDAwMFoYDzIxOTkxMjMxMjM1OTU5WjAUMRIwEAYDVQQD
DAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAQvqkg7BzmFPPjn
pIx2C9jfVNYMJEMbUmqGuwp4vkFhzu6pgeP3DgMvaoxKqqCc+58ciRXNGDVTmAsm
BA5hFzzBoxMwETAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUCIA7R
3pcwFKQ2ZIS6FVgq7arWC/D7y5r3akz0IqO6g/r/AiEAguRzoaIlAfFkn21bILmn
4u01cUA48XtMlV5ySnMvWRI=
-----END CERTIFICATE-----
)";
constexpr const char* kPrivateKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg/qA8kYjDnS1+qttC
gSeCjbBWrlwx6H4/up5HHTsBL7WhRANCAAQvqkg7BzmFPPjnpIx2C9jfVNYMJEMb
UmqGuwp4vkFhzu6pgeP3DgMvaoxKqqCc+58ciRXNGDVTmAsmBA5hFzzB
-----END PRIVATE KEY-----
)";


fs::path TlsFolder() {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  fs::path folder = (root ? fs::path(root) : fs::temp_directory_path()) / "tls" / std::to_string(::getpid());
  fs::create_directories(folder);
  return folder;
}

void WriteText(const fs::path& file, const char* text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("could not write " + file.string());
}

}  // namespace

SelfSignedTlsServer::SelfSignedTlsServer() {
  fs::path folder = TlsFolder();
  fs::path certFile = folder / "cert.pem";
  fs::path keyFile = folder / "key.pem";
  WriteText(certFile, kCertificate);
  WriteText(keyFile, kPrivateKey);
  _server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
  if (!_server->is_valid()) throw std::runtime_error("the TLS test server could not load its certificate");
  std::ifstream pem(certFile, std::ios::binary);
  _certificatePem.assign(std::istreambuf_iterator<char>(pem), std::istreambuf_iterator<char>());
  auto count = [this](const httplib::Request& request, httplib::Response& response) {
    ++_requests;
    {
      std::lock_guard lock(_mutex);
      if (auto found = _redirects.find(request.path); found != _redirects.end()) {
        response.status = found->second.second;
        response.set_header("Location", found->second.first);
        return;
      }
    }
    response.set_content("{}", "application/json");
  };
  // One request per connection: a connection kept alive by a client would hold stop() until
  // the server's keep-alive time-out.
  _server->set_keep_alive_max_count(1);
  _server->Get(".*", count);
  _server->Post(".*", count);
  _port = _server->bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("the TLS test server could not bind");
  _thread = std::thread([this] { _server->listen_after_bind(); });
  // Connections wait in the listen backlog meanwhile; this only lets stop() find it running.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!_server->is_running() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
}

SelfSignedTlsServer::~SelfSignedTlsServer() {
  _server->stop();
  if (_thread.joinable()) _thread.join();
}

std::string SelfSignedTlsServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

void SelfSignedTlsServer::Redirect(std::string path, std::string location, int status) {
  std::lock_guard lock(_mutex);
  _redirects[std::move(path)] = {std::move(location), status};
}

ScopedTrustedRoots::ScopedTrustedRoots(const std::string& pem) { Platform::WebRequests::SetTrustedRootsForTests(pem); }

ScopedTrustedRoots::~ScopedTrustedRoots() { Platform::WebRequests::SetTrustedRootsForTests({}); }
