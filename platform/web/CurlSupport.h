// CurlSupport: what both senders share over libcurl: the one-time global set-up and the
// process-wide cache of host names and TLS sessions.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace Platform::WebDetail {

// Process-wide host-name cache lifetime of every transfer.
constexpr long kDnsCacheTimeoutSeconds = 60;

// Initialises libcurl once for the process; safe from any thread. False when it failed (logged).
bool EnsureCurl();

// The share of host names and TLS sessions used by every transfer of the process (the engine's
// requests on the main thread and the HTTP client's worker), locked per kind of data. Null when
// libcurl could not be set up. Lives until the end of the process: whoever uses it must call it
// before building anything that holds transfers, so that it is destroyed after them.
CURLSH* SharedCache();

#ifdef PARVENZA_TEST_HOOKS
// The PEM roots that replace the system's for new transfers (WebRequests::SetTrustedRootsForTests),
// or null for the system's. Safe from any thread. Test builds only: the release game always
// verifies peers against the system's roots.
void SetTrustedRoots(std::string pem);
std::shared_ptr<const std::string> TrustedRoots();
#endif

}  // namespace Platform::WebDetail
