// CurlTransfer: one HTTP exchange on a libcurl easy handle, as both senders drive it: the checks
// before anything is sent, the options every transfer carries (TLS, stall limits, host-name cache),
// the answer's status line, headers and body (in memory or into a download file), and the
// mapping of libcurl's result to an HttpResponse or a WebError.
#pragma once

#include <curl/curl.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/HttpRequest.h"
#include "platform/HttpUrl.h"
#include "platform/HttpResponse.h"
#include "platform/WebError.h"

namespace Platform::WebDetail {

struct TransferOptions {
  int defaultTimeoutSeconds = 30;
  std::filesystem::path downloadFile;  // empty: the body is kept in memory
};

std::exception_ptr MakeError(WebErrorKind kind, const std::string& text);

class CurlTransfer {
 public:
  // The error of a request that must not be sent (bad URL, method or header; a host under
  // ".invalid"), or null; `parsed` receives the URL when given.
  static std::exception_ptr Check(const HttpRequest& request, HttpUrl* parsed = nullptr);

  // Checks the request and sets up the easy handle (`easy` reset and reused, or a new one when
  // null). The transfer owns the handle until ReleaseEasy. SetupError() tells whether it can be
  // started: a request that Check refuses, a download file that cannot be opened.
  CurlTransfer(HttpRequest request, const TransferOptions& options, CURL* easy);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  std::exception_ptr SetupError() const { return _setupError; }
  CURL* Easy() const { return _easy; }

  // Seconds the whole exchange may last, or 0 for a download bounded by stalls instead. The
  // sender enforces it on the engine clock (Time::RealtimeSinceStartup), not libcurl on real
  // time, so that tests move it with their manual clock.
  int TimeoutSeconds() const { return _timeoutSeconds; }

  struct Outcome {
    std::optional<HttpResponse> response;
    std::exception_ptr error;  // set when response is not
  };
  // The result once libcurl reports the transfer done with `code`. Call once.
  Outcome Finish(CURLcode code);

  // Hands the easy handle back (the caller removed it from its multi handle first). A download
  // not finished deletes its partial file when the transfer is destroyed.
  CURL* ReleaseEasy();

 private:
  static int OnPrereq(void* self, char* primaryIp, char* localIp, int primaryPort, int localPort);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  void Setup(const TransferOptions& options, const HttpUrl& url);
  bool OpenDownload();
  void DiscardDownload();
  bool RefusedInsecureRedirect(CURLcode code) const;
  std::exception_ptr ErrorFor(CURLcode code) const;

  enum class BodyFailure { None, TooLarge, FileWrite };

  HttpRequest _request;
  CURL* _easy = nullptr;
  curl_slist* _headerList = nullptr;
  std::exception_ptr _setupError;
  int _timeoutSeconds = 0;
  HttpResponse _response;
  std::vector<HttpHeaders::Entry> _fields;  // of the answer being read
  char _errorBuffer[CURL_ERROR_SIZE] = {};
  BodyFailure _bodyFailure = BodyFailure::None;
  bool _reachedTls = false;        // a hop of the redirect chain used https
  bool _insecureRedirect = false;  // a later hop over http was refused

  std::filesystem::path _file;      // download target
  std::filesystem::path _partFile;  // where its body goes while it arrives
  std::FILE* _out = nullptr;
};

}  // namespace Platform::WebDetail
