#include "tests/support/SelfSignedTlsServer.h"

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// A P-256 certificate for IP 127.0.0.1, signed by its own key and valid from 2000 to 2199, so
// neither the clock nor the name can be what a client refuses. It is a fixed test identity
// rather than one made at start-up, so the tests need no OpenSSL of their own; its key guards
// nothing.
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
  auto count = [this](const httplib::Request&, httplib::Response& response) {
    ++_requests;
    response.set_content("{}", "application/json");
  };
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
