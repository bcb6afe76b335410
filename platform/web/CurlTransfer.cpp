#include "platform/web/CurlTransfer.h"

#include "platform/HttpUrl.h"
#include "platform/WebRequests.h"
#include "platform/web/CurlSupport.h"

#include <fmt/format.h>

#include <atomic>
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace Platform::WebDetail {
namespace {

// A name for a download's temporary file that no other transfer of this run uses.
std::string NextPartSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  return fmt::format(".part{}", ++counter);
}

// The URL as an error may show it: without query or fragment, which may carry tokens.
std::string Shown(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// Whether the URL text begins with "<scheme>:", the scheme compared without regard to case.
bool HasScheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

// The parse of the URL text, kept for the last URL this thread checked: senders post to a few
// endpoints again and again (the analytics publisher to one), and a parse through libcurl's URL
// API, which allocates for every part, is a few microseconds of a loopback exchange of sixty.
const std::optional<HttpUrl>& ParsedUrl(const std::string& text) {
  thread_local std::string lastText;
  thread_local std::optional<HttpUrl> last;
  thread_local bool parsed = false;
  if (!parsed || text != lastText) {
    last = HttpUrl::Parse(text);
    lastText = text;
    parsed = true;
  }
  return last;
}

bool IsSecureConnectionFailure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::exception_ptr MakeError(WebErrorKind kind, const std::string& text) {
  return std::make_exception_ptr(WebError(kind, text));
}

std::exception_ptr CurlTransfer::Check(const HttpRequest& request, HttpUrl* parsed) {
  if (!HttpHeaders::IsValidName(request.method))
    return MakeError(WebErrorKind::InvalidRequest,
                     fmt::format("Invalid HTTP method '{}'", request.method));
  const std::optional<HttpUrl>& url = ParsedUrl(request.url);
  if (!url)
    return MakeError(WebErrorKind::InvalidRequest, fmt::format("Invalid URL '{}'", Shown(request.url)));
  if (url->IsReservedInvalidName())
    return MakeError(WebErrorKind::CannotResolveHost, WebError::kCannotResolveHost);
  for (const auto& [name, value] : request.headers) {
    if (!HttpHeaders::IsValidName(name) || !HttpHeaders::IsValidValue(value))
      return MakeError(WebErrorKind::InvalidRequest,
                       fmt::format("Invalid request header '{}'", HttpHeaders::IsValidName(name) ? name : "?"));
  }
  if (!HttpHeaders::IsValidValue(request.content.contentType))
    return MakeError(WebErrorKind::InvalidRequest, "Invalid content type");
  if (parsed) *parsed = *url;
  return nullptr;
}

CurlTransfer::CurlTransfer(HttpRequest request, const TransferOptions& options, CURL* easy)
    : _request(std::move(request)), _easy(easy) {
  HttpUrl url;
  _setupError = Check(_request, &url);
  if (_setupError) return;
  if (_easy)
    curl_easy_reset(_easy);
  else if (EnsureCurl())
    _easy = curl_easy_init();
  if (!_easy) {
    _setupError = MakeError(WebErrorKind::Other, "Network error: no transfer could be created");
    return;
  }
  Setup(options, url);
}

CurlTransfer::~CurlTransfer() {
  DiscardDownload();
  if (_easy) curl_easy_cleanup(_easy);
  if (_headerList) curl_slist_free_all(_headerList);
}

CURL* CurlTransfer::ReleaseEasy() {
  // An idle handle still points into this transfer (error buffer, header list, callback data):
  // libcurl reads those only during a transfer, and the next one resets every option first.
  CURL* easy = _easy;
  _easy = nullptr;
  return easy;
}

void CurlTransfer::Setup(const TransferOptions& options, const HttpUrl& url) {
  const bool secure = url.scheme == "https";
  const int timeout =
      _request.timeoutSeconds > 0 ? _request.timeoutSeconds : options.defaultTimeoutSeconds;

  curl_easy_setopt(_easy, CURLOPT_URL, _request.url.c_str());
  curl_easy_setopt(_easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect chain never leaves TLS once a hop used it. From an https start libcurl refuses
  // an http hop itself, before connecting; a chain that climbs from http to https is watched
  // hop by hop (OnPrereq), because the allowed schemes cannot change during a transfer.
  _reachedTls = secure;
  curl_easy_setopt(_easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(_easy, CURLOPT_PREREQFUNCTION, &CurlTransfer::OnPrereq);
  curl_easy_setopt(_easy, CURLOPT_PREREQDATA, this);
  curl_easy_setopt(_easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(_easy, CURLOPT_MAXREDIRS, 10L);
  // TLS 1.2 or later, with the peer's certificate and host name always verified.
  curl_easy_setopt(_easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(_easy, CURLOPT_DNS_CACHE_TIMEOUT, kDnsCacheTimeoutSeconds);
  if (CURLSH* share = SharedCache()) curl_easy_setopt(_easy, CURLOPT_SHARE, share);
#ifdef PARVENZA_TEST_HOOKS
  if (std::shared_ptr<const std::string> roots = TrustedRoots()) {
    curl_blob blob{const_cast<char*>(roots->data()), roots->size(), CURL_BLOB_COPY};
    curl_easy_setopt(_easy, CURLOPT_CAINFO_BLOB, &blob);
  }
#endif
  if (!options.downloadFile.empty() && _request.timeoutSeconds <= 0) {
    // A download of a large file may rightly take long: without a time-out of its own it is
    // bounded by stalls instead (connect, or under a byte per second, for the default time).
    curl_easy_setopt(_easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.defaultTimeoutSeconds));
    curl_easy_setopt(_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(_easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.defaultTimeoutSeconds));
  } else {
    _timeoutSeconds = timeout;  // enforced by the sender on the engine clock
  }
  curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _errorBuffer);
  curl_easy_setopt(_easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
  curl_easy_setopt(_easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
  curl_easy_setopt(_easy, CURLOPT_WRITEDATA, this);
  // Loopback never goes through a proxy from the environment.
  if (url.IsLoopback()) curl_easy_setopt(_easy, CURLOPT_PROXY, "");

  bool hasExpect = false;
  for (const auto& [name, value] : _request.headers) {
    // "Name:" would remove the header in libcurl; "Name;" sends it with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    _headerList = curl_slist_append(_headerList, line.c_str());
    hasExpect = hasExpect || HttpHeaders::NamesEqual(name, "Expect");
  }
  const HttpContent& content = _request.content;
  // Without a type of its own, a body goes without one (libcurl would add a form type).
  std::string typeLine = content.contentType.empty() ? std::string("Content-Type:")
                                                     : "Content-Type: " + content.contentType;
  _headerList = curl_slist_append(_headerList, typeLine.c_str());
  // No "Expect: 100-continue" wait before large bodies: servers that ignore it cost a second.
  if (!hasExpect) _headerList = curl_slist_append(_headerList, "Expect:");
  curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headerList);

  const std::string& method = _request.method;
  const bool hasBody = !content.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
  if (method == "GET" && !hasBody) {
    curl_easy_setopt(_easy, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(_easy, CURLOPT_NOBODY, 1L);
  } else {
    if (hasBody) {
      curl_easy_setopt(_easy, CURLOPT_POST, 1L);
      curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(content.body.size()));
      curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, content.body.data());
    }
    if (method != "POST") curl_easy_setopt(_easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  if (!options.downloadFile.empty()) {
    _file = options.downloadFile;
    if (!OpenDownload())
      _setupError = MakeError(WebErrorKind::FileError,
                              fmt::format("Cannot write the download file '{}'", _file.string()));
  }
}

bool CurlTransfer::OpenDownload() {
  if (_file.filename().empty()) return false;
  std::error_code error;
  if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), error);
  _partFile = _file;
  _partFile += NextPartSuffix();
  _out = std::fopen(_partFile.c_str(), "wb");
  if (!_out) _partFile.clear();
  return _out != nullptr;
}

void CurlTransfer::DiscardDownload() {
  if (_out) {
    std::fclose(_out);
    _out = nullptr;
  }
  if (!_partFile.empty()) {
    std::error_code error;
    std::filesystem::remove(_partFile, error);
    _partFile.clear();
  }
}

int CurlTransfer::OnPrereq(void* self, char*, char*, int, int) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  // Called once per hop, connected but before its request leaves; the effective URL is the hop's.
  char* url = nullptr;
  curl_easy_getinfo(transfer->_easy, CURLINFO_EFFECTIVE_URL, &url);
  if (url && HasScheme(url, "https")) {
    transfer->_reachedTls = true;
    return CURL_PREREQFUNC_OK;
  }
  if (!transfer->_reachedTls) return CURL_PREREQFUNC_OK;
  transfer->_insecureRedirect = true;
  return CURL_PREREQFUNC_ABORT;
}

std::size_t CurlTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  const std::size_t length = size * count;
  std::string_view line(data, length);
  HttpResponse& response = transfer->_response;

  if (line.starts_with("HTTP/")) {
    // A new answer (after a redirect or a 100 Continue): only the last one's fields count.
    transfer->_fields.clear();
    response.reasonPhrase.clear();
    std::string_view rest = Trimmed(line.substr(5));
    auto space = rest.find(' ');
    response.httpVersion = std::string(rest.substr(0, space));
    if (space == std::string_view::npos) return length;
    rest = Trimmed(rest.substr(space + 1));
    auto codeEnd = rest.find(' ');
    std::string_view code = rest.substr(0, codeEnd);
    int status = 0;
    std::from_chars(code.data(), code.data() + code.size(), status);
    response.status = status;
    if (codeEnd != std::string_view::npos) response.reasonPhrase = std::string(Trimmed(rest.substr(codeEnd + 1)));
    return length;
  }
  std::string_view trimmed = Trimmed(line);
  if (trimmed.empty()) return length;
  auto& fields = transfer->_fields;
  if (line.front() == ' ' || line.front() == '\t') {
    // A folded line continues the previous field.
    if (!fields.empty()) {
      fields.back().second += ' ';
      fields.back().second += trimmed;
    }
    return length;
  }
  auto colon = trimmed.find(':');
  if (colon == std::string_view::npos || colon == 0) return length;  // not a field: ignored
  fields.emplace_back(std::string(Trimmed(trimmed.substr(0, colon))),
                      std::string(Trimmed(trimmed.substr(colon + 1))));
  return length;
}

std::size_t CurlTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  const std::size_t length = size * count;
  // A download writes its body into the file; the body of an error status stays in memory.
  if (transfer->_out && transfer->_response.status < 400) {
    if (std::fwrite(data, 1, length, transfer->_out) != length) {
      transfer->_bodyFailure = BodyFailure::FileWrite;
      return 0;
    }
    return length;
  }
  std::string& body = transfer->_response.body;
  if (body.size() + length > WebRequests::kMaxAnswerBytes) {
    transfer->_bodyFailure = BodyFailure::TooLarge;
    return 0;
  }
  body.append(data, length);
  return length;
}

CurlTransfer::Outcome CurlTransfer::Finish(CURLcode code) {
  Outcome outcome;
  if (code != CURLE_OK) {
    DiscardDownload();
    outcome.error = ErrorFor(code);
    return outcome;
  }
  long status = 0;
  curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
  _response.status = static_cast<int>(status);
  char* effectiveUrl = nullptr;
  if (curl_easy_getinfo(_easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl) == CURLE_OK && effectiveUrl)
    _response.url = effectiveUrl;
  if (_response.reasonPhrase.empty()) _response.reasonPhrase = HttpReasonPhrase(_response.status);
  for (auto& [name, value] : _fields) _response.headers.Add(std::move(name), std::move(value));

  if (_out) {
    if (_response.status >= 400) {
      DiscardDownload();
    } else {
      bool written = std::fclose(_out) == 0;
      _out = nullptr;
      std::error_code error;
      if (written) std::filesystem::rename(_partFile, _file, error);
      if (!written || error) {
        DiscardDownload();
        outcome.error = MakeError(WebErrorKind::FileError,
                                  fmt::format("Cannot write the download file '{}'", _file.string()));
        return outcome;
      }
      _partFile.clear();
      _response.file = _file;
    }
  }
  outcome.response = std::move(_response);
  return outcome;
}

bool CurlTransfer::RefusedInsecureRedirect(CURLcode code) const {
  if (_insecureRedirect) return true;
  // libcurl's own refusal of an http hop from an https start: the chain stopped at that hop.
  if (code != CURLE_UNSUPPORTED_PROTOCOL || !_reachedTls) return false;
  char* url = nullptr;
  curl_easy_getinfo(_easy, CURLINFO_EFFECTIVE_URL, &url);
  return url && HasScheme(url, "http");
}

std::exception_ptr CurlTransfer::ErrorFor(CURLcode code) const {
  if (RefusedInsecureRedirect(code))
    return MakeError(WebErrorKind::SecureConnection, WebError::kInsecureRedirect);
  std::string detail = _errorBuffer[0] ? std::string(_errorBuffer) : curl_easy_strerror(code);
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return MakeError(WebErrorKind::CannotResolveHost, WebError::kCannotResolveHost);
    case CURLE_COULDNT_CONNECT:
      return MakeError(WebErrorKind::CannotConnect, WebError::kCannotConnect);
    case CURLE_OPERATION_TIMEDOUT:
      return MakeError(WebErrorKind::Timeout, WebError::kTimeout);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return MakeError(WebErrorKind::ConnectionDropped, WebError::kConnectionDropped);
    case CURLE_TOO_MANY_REDIRECTS:
      return MakeError(WebErrorKind::TooManyRedirects, WebError::kTooManyRedirects);
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return MakeError(WebErrorKind::InvalidRequest, "Invalid URL: " + detail);
    case CURLE_WRITE_ERROR:
      if (_bodyFailure == BodyFailure::TooLarge)
        return MakeError(WebErrorKind::AnswerTooLarge, WebError::kAnswerTooLarge);
      if (_bodyFailure == BodyFailure::FileWrite)
        return MakeError(WebErrorKind::FileError,
                         fmt::format("Cannot write the download file '{}'", _file.string()));
      break;
    default:
      break;
  }
  if (IsSecureConnectionFailure(code))
    return MakeError(WebErrorKind::SecureConnection, "Secure connection failed: " + detail);
  return MakeError(WebErrorKind::Other, "Network error: " + detail);
}

}  // namespace Platform::WebDetail
