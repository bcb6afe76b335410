#include "tests/backoffice/http/HttpTest.h"

#include <chrono>
#include <thread>

#include "backoffice/http/HttpClientManager.h"
#include "backoffice/http/HttpStatusError.h"
#include "platform/HttpClient.h"
#include "platform/WebError.h"
#include "platform/WebRequests.h"

void HttpTest::TearDown() {
  Selvik::HTTPClient::Manager::HttpClientManager::Instance().Shutdown();
  RuntimeTest::TearDown();
}

bool HttpTest::PumpUntil(const std::function<bool()>& done, double maxSeconds, double frameSeconds) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  int idleFrames = 0;
  auto& manager = Selvik::HTTPClient::Manager::HttpClientManager::Instance();
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    const bool webBusy = Platform::WebRequests::InFlight() > 0;
    const bool clientBusy = Platform::HttpClient::Pending() > 0 || manager.QueuedCount() > 0;
    if (webBusy)
      Platform::WebRequests::WaitForActivity(0.05);
    else if (clientBusy)
      std::this_thread::yield();
    // While only the client's worker is busy the loop spins far faster than real time: its
    // frames take no time, or the client's time-outs (on the engine clock) would pass early.
    Step(webBusy || !clientBusy ? frameSeconds : 0);
    // Answers handed to the executor need a frame or two after the network went quiet.
    idleFrames = webBusy || clientBusy ? 0 : idleFrames + 1;
    if (idleFrames > 3) return done();
  }
  return true;
}

std::string Describe(const std::exception_ptr& error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const Platform::WebError& e) {
    return std::string("WebError: ") + e.what();
  } catch (const Selvik::Tools::NET::HttpStatusError& e) {
    return std::string("HttpStatusError: ") + e.what();
  } catch (const std::invalid_argument& e) {
    return std::string("invalid_argument: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  } catch (...) {
    return "?";
  }
}
