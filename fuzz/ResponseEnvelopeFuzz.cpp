// Fuzz target: a server body as the request handler reads it: parsed as JSON, read as the
// response envelope, logged with its credentials masked, copied into a login answer, and settled
// into the caller's promise. An envelope must write JSON that reads back as the same envelope.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "backoffice/http/LogMasking.h"
#include "backoffice/requests/APIResponse.h"
#include "backoffice/requests/LoginResponse.h"
#include "backoffice/requests/RequestHandler.h"
#include "fuzz/FuzzSupport.h"
#include "platform/JsonNode.h"
#include "platform/Promise.h"

namespace {

using Selvik::Services::DevTools::Request::APIResponse;
using Selvik::Services::DevTools::Request::LoginResponse;
using Selvik::Services::DevTools::Request::RequestHandler;
using Selvik::Tools::NET::LogMasking;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LogMasking::MaskedBodyText(text);
  const Platform::JsonNode body = Platform::JsonNode::Parse(text);

  Platform::Promise<APIResponse> promise;
  RequestHandler::ResolvePromise("https://backoffice.invalid/api/route", body, promise, false);
  FUZZ_CHECK(!promise.IsPending(), "an answer left the caller's promise pending");
  if (!body.IsObject()) return 0;

  const APIResponse response(body);
  const std::string written = response.ToJSON().ToString();
  LogMasking::MaskedText(response.ToJSON());
  response.ToString();
  const LoginResponse login(response);
  FUZZ_CHECK(login.Status == response.Status, "the login answer lost the status");

  // A null Data (a "data" that was no object) is left out of the JSON and so reads back as an
  // empty object: from the second reading on, the text must stay the same.
  const APIResponse again(Platform::JsonNode::Parse(written));
  FUZZ_CHECK(again.Status == response.Status && again.Errors.size() == response.Errors.size(),
             "the envelope's JSON reads back as another envelope");
  for (std::size_t i = 0; i < again.Errors.size(); ++i)
    FUZZ_CHECK(again.Errors[i].Code() == response.Errors[i].Code() &&
                   std::string_view(again.Errors[i].what()) == response.Errors[i].what(),
               "an error reads back changed");
  const std::string rewritten = again.ToJSON().ToString();
  FUZZ_CHECK(APIResponse(Platform::JsonNode::Parse(rewritten)).ToJSON().ToString() == rewritten,
             "the envelope's JSON does not settle into one text");
  return 0;
}
