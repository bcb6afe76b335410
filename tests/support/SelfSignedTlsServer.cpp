#include "tests/support/SelfSignedTlsServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/WebRequests.h"

namespace {

namespace fs = std::filesystem;

fs::path TlsFolder() {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  fs::path folder = (root ? fs::path(root) : fs::temp_directory_path()) / "tls" / std::to_string(::getpid());
  fs::create_directories(folder);
  return folder;
}

// A P-256 key and a certificate for IP 127.0.0.1 signed by that key, written as PEM files.
void WriteSelfSigned(const fs::path& certFile, const fs::path& keyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("could not make a test key");
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
  }
  X509_sign(cert, key, EVP_sha256());

  FILE* out = std::fopen(certFile.c_str(), "wb");
  if (out) {
    PEM_write_X509(out, cert);
    std::fclose(out);
  }
  out = std::fopen(keyFile.c_str(), "wb");
  if (out) {
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
}

}  // namespace

SelfSignedTlsServer::SelfSignedTlsServer() {
  fs::path folder = TlsFolder();
  fs::path certFile = folder / "cert.pem";
  fs::path keyFile = folder / "key.pem";
  WriteSelfSigned(certFile, keyFile);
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
