/*
 * Turns numeric HTTP statuses into text: an identifier-like name, a standard phrase, and a
 * one-line error for failed responses. The name and phrase come from one constant table through a
 * shared binary search. The error line instead uses the version and reason phrase held by the
 * response itself, so it can differ from the table's wording.
 */
#include "platform/HttpResponse.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace Platform {
namespace {

struct StatusText {
  int status;
  // The form without spaces, returned by HttpStatusName.
  const char* name;
  // The readable form, returned by HttpReasonPhrase.
  const char* phrase;
};

// Must stay sorted by status without duplicates, because Find does a binary search; an entry out
// of order could make other statuses impossible to find.
constexpr StatusText kStatuses[] = {
    {100, "Continue", "Continue"},
    {101, "SwitchingProtocols", "Switching Protocols"},
    {102, "Processing", "Processing"},
    {103, "EarlyHints", "Early Hints"},
    {200, "OK", "OK"},
    {201, "Created", "Created"},
    {202, "Accepted", "Accepted"},
    {203, "NonAuthoritativeInformation", "Non-Authoritative Information"},
    {204, "NoContent", "No Content"},
    {205, "ResetContent", "Reset Content"},
    {206, "PartialContent", "Partial Content"},
    {207, "MultiStatus", "Multi-Status"},
    {208, "AlreadyReported", "Already Reported"},
    {226, "IMUsed", "IM Used"},
    {300, "MultipleChoices", "Multiple Choices"},
    {301, "MovedPermanently", "Moved Permanently"},
    {302, "Found", "Found"},
    {303, "SeeOther", "See Other"},
    {304, "NotModified", "Not Modified"},
    {305, "UseProxy", "Use Proxy"},
    {307, "TemporaryRedirect", "Temporary Redirect"},
    {308, "PermanentRedirect", "Permanent Redirect"},
    {400, "BadRequest", "Bad Request"},
    {401, "Unauthorized", "Unauthorized"},
    {402, "PaymentRequired", "Payment Required"},
    {403, "Forbidden", "Forbidden"},
    {404, "NotFound", "Not Found"},
    {405, "MethodNotAllowed", "Method Not Allowed"},
    {406, "NotAcceptable", "Not Acceptable"},
    {407, "ProxyAuthenticationRequired", "Proxy Authentication Required"},
    {408, "RequestTimeout", "Request Timeout"},
    {409, "Conflict", "Conflict"},
    {410, "Gone", "Gone"},
    {411, "LengthRequired", "Length Required"},
    {412, "PreconditionFailed", "Precondition Failed"},
    {413, "RequestEntityTooLarge", "Request Entity Too Large"},
    {414, "RequestUriTooLong", "Request-URI Too Long"},
    {415, "UnsupportedMediaType", "Unsupported Media Type"},
    {416, "RequestedRangeNotSatisfiable", "Requested Range Not Satisfiable"},
    {417, "ExpectationFailed", "Expectation Failed"},
    {421, "MisdirectedRequest", "Misdirected Request"},
    {422, "UnprocessableEntity", "Unprocessable Entity"},
    {423, "Locked", "Locked"},
    {424, "FailedDependency", "Failed Dependency"},
    {426, "UpgradeRequired", "Upgrade Required"},
    {428, "PreconditionRequired", "Precondition Required"},
    {429, "TooManyRequests", "Too Many Requests"},
    {431, "RequestHeaderFieldsTooLarge", "Request Header Fields Too Large"},
    {451, "UnavailableForLegalReasons", "Unavailable For Legal Reasons"},
    {500, "InternalServerError", "Internal Server Error"},
    {501, "NotImplemented", "Not Implemented"},
    {502, "BadGateway", "Bad Gateway"},
    {503, "ServiceUnavailable", "Service Unavailable"},
    {504, "GatewayTimeout", "Gateway Timeout"},
    {505, "HttpVersionNotSupported", "HTTP Version Not Supported"},
    {506, "VariantAlsoNegotiates", "Variant Also Negotiates"},
    {507, "InsufficientStorage", "Insufficient Storage"},
    {508, "LoopDetected", "Loop Detected"},
    {510, "NotExtended", "Not Extended"},
    {511, "NetworkAuthenticationRequired", "Network Authentication Required"},
};

// Finds the first entry not below the status, then checks that it is an exact match. For 306 the
// search stops at 307 and the result is null; for 600 it runs to the end, also null.
const StatusText* Find(int status) {
  auto it = std::lower_bound(std::begin(kStatuses), std::end(kStatuses), status,
                             [](const StatusText& s, int value) { return s.status < value; });
  // The end test has to come first, as the end iterator must not be dereferenced.
  return (it != std::end(kStatuses) && it->status == status) ? &*it : nullptr;
}

}  // namespace

std::string HttpStatusName(int status) {
  const StatusText* text = Find(status);
  // An unlisted status falls back to its digits: 404 gives "NotFound", 299 gives "299".
  return text ? text->name : std::to_string(status);
}

std::string HttpReasonPhrase(int status) {
  const StatusText* text = Find(status);
  // Unlike the name, an unknown status gives an empty phrase here, not its number.
  return text ? text->phrase : "";
}

std::string HttpResponse::StatusName() const { return HttpStatusName(status); }

std::string HttpResponse::ErrorText() const {
  // Anything below 400, redirects included, is not an error and gives an empty text.
  if (status < 400) return {};
  // With no version recorded, 1.1 is assumed: status 404 and phrase "Not Found" give "HTTP/1.1 404
  // Not Found". With version "2" and no phrase the line is "HTTP/2 404", without a trailing space.
  std::string line = fmt::format("HTTP/{} {}", httpVersion.empty() ? "1.1" : httpVersion, status);
  if (!reasonPhrase.empty()) line += " " + reasonPhrase;
  return line;
}

}  // namespace Platform
