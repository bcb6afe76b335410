// HTTP transports against a loopback server started in this process:
// - BM_QueuedJsonPosts: 2,000 small JSON posts through HttpClientManager (queued, one at a time,
//   answers handed to the main thread, which steps frames meanwhile), beside a bare libcurl
//   easy-handle loop making the same posts in the same repetition. Counters: posts per second
//   of each, their ratio (target >= 0.9) and the connections each used (1 = reused throughout).
// - BM_ConcurrentGets: 200 GETs in flight at once through WebRequest (the engine's multi
//   handle; the server answers each after 20 ms). Counters: total time, frames, the main
//   thread's cost (Engine::Step) of the frame that starts them and of the frames after it
//   while they are in flight.
//
//   build/release/bench/bench_HttpClientBench --benchmark_repetitions=7
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <thread>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "backoffice/http/HttpClientManager.h"
#include "backoffice/http/WebRequest.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/Engine.h"
#include "platform/HttpHeaders.h"
#include "platform/JsonNode.h"
#include "platform/WebRequests.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Platform::Engine;
using Selvik::HTTPClient::Manager::HttpClientManager;
using Selvik::Tools::NET::WebRequest;
using TestSupport::LoopbackServer;
using TestSupport::ScriptedAnswer;

constexpr int kPosts = 2000;
constexpr int kGets = 200;
const std::string kBody = R"({"messages":[{"attributes":{"name":"game_start","value":"1","level":"3"}}]})";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

LoopbackServer& Server() {
  static LoopbackServer server(LoopbackServer::Options{.threads = kGets + 16, .keepAliveSeconds = 30});
  static bool scripted = [] {
    server.Script("/v1/publish", ScriptedAnswer::Json(R"({"messageIds":["1"]})"));
    server.Script("/json/", ScriptedAnswer::Delayed(0.02, ScriptedAnswer::Json(R"({"countryCode":"FR"})")));
    return true;
  }();
  (void)scripted;
  return server;
}

void StartEngine() {
  static bool started = [] {
    Engine::Start();
    Selvik::Shell::MainThreadExecutor::initEngineThread(false);
    Engine::Step();
    return true;
  }();
  (void)started;
}

// Seconds for kPosts posts through the manager until every caller has its answer on the main
// thread; false in `ok` when one was not a 200. The main thread steps frames back to back
// (spinning), or one frame per millisecond (paced: the queue does not wait for frames, only the
// delivery of its answers does, so a faster frame rate only shortens the last one's wait).
double ManagerRun(const std::string& url, bool paced, bool& ok) {
  auto& manager = HttpClientManager::Instance();
  Platform::HttpHeaders headers = HttpClientManager::RequestHeaders();
  headers.Set("Authorization", "Bearer benchmark-token");
  int settled = 0;
  int good = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kPosts; ++i) {
    manager.PostJsonAsync(url, kBody, headers).Then([&](const HttpClientManager::Answer& answer) {
      ++settled;
      good += answer && answer->status == 200 ? 1 : 0;
    });
  }
  while (settled < kPosts) {
    if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Engine::Step();
  }
  ok = good == kPosts;
  return Seconds(Clock::now() - start);
}

size_t Keep(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The same posts with one easy handle, one after another, on this thread.
double CurlRun(const std::string& url, bool& ok) {
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: text/plain; charset=utf-8");
  headers = curl_slist_append(headers, "Authorization: Bearer benchmark-token");
  headers = curl_slist_append(headers, "Accept: application/json");
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  int good = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kPosts; ++i) {
    body.clear();
    long status = 0;
    if (curl_easy_perform(easy) == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
        status == 200)
      ++good;
  }
  const double seconds = Seconds(Clock::now() - start);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  ok = good == kPosts;
  return seconds;
}

void BM_QueuedJsonPosts(benchmark::State& state) {
  StartEngine();
  LoopbackServer& server = Server();
  const std::string url = server.Url("/v1/publish");
  int first = 0;
  double spinning = 0, paced = 0, curl = 0;
  double spinningConnections = 0, pacedConnections = 0, curlConnections = 0;
  for (auto _ : state) {
    bool okSpinning = false, okPaced = false, okCurl = false;
    // Rotate which goes first, so none always finds a warmer machine.
    for (int turn = 0; turn < 3; ++turn) {
      server.ClearRecords();
      switch ((first + turn) % 3) {
        case 0:
          spinning = ManagerRun(url, false, okSpinning);
          spinningConnections = static_cast<double>(server.ConnectionCount());
          break;
        case 1:
          paced = ManagerRun(url, true, okPaced);
          pacedConnections = static_cast<double>(server.ConnectionCount());
          break;
        default:
          curl = CurlRun(url, okCurl);
          curlConnections = static_cast<double>(server.ConnectionCount());
      }
    }
    first = (first + 1) % 3;
    if (!okSpinning || !okPaced || !okCurl) state.SkipWithError("a post was not answered with 200");
    state.SetIterationTime(paced);
  }
  state.counters["curl_posts_per_s"] = kPosts / curl;
  state.counters["mgr_paced_posts_per_s"] = kPosts / paced;
  state.counters["mgr_spin_posts_per_s"] = kPosts / spinning;
  state.counters["ratio_paced"] = curl / paced;
  state.counters["ratio_spin"] = curl / spinning;
  // 1 each: every post of a run went over one kept-alive connection.
  state.counters["connections"] = spinningConnections + pacedConnections + curlConnections;
}
BENCHMARK(BM_QueuedJsonPosts)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConcurrentGets(benchmark::State& state) {
  StartEngine();
  LoopbackServer& server = Server();
  const std::string url = server.Url("/json/");
  std::vector<double> frameCosts;
  double totalSeconds = 0;
  int maxAtServer = 0;
  for (auto _ : state) {
    server.ClearRecords();
    frameCosts.clear();
    int settled = 0;
    int good = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kGets; ++i) {
      WebRequest::GetRequest(url).Then([&](const Platform::JsonNode& answer) {
        ++settled;
        good += answer["countryCode"].Value() == "FR" ? 1 : 0;
      });
    }
    // A frame loop that sleeps until a socket is ready (at most one 60 Hz frame), then steps.
    while (settled < kGets) {
      Platform::WebRequests::WaitForActivity(1.0 / 60);
      const auto frameStart = Clock::now();
      Engine::Step();
      frameCosts.push_back(Seconds(Clock::now() - frameStart));
    }
    totalSeconds = Seconds(Clock::now() - start);
    maxAtServer = server.MaxInFlight();
    if (good != kGets) state.SkipWithError("a GET was not answered");
    state.SetIterationTime(totalSeconds);
  }
  // The first frame starts all 200 transfers (handles made, connections opened); the others
  // drive them and settle what arrived.
  const double startFrame = frameCosts.empty() ? 0 : frameCosts.front();
  std::vector<double> sorted(frameCosts.begin() + (frameCosts.empty() ? 0 : 1), frameCosts.end());
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double cost : sorted) sum += cost;
  state.counters["frames"] = static_cast<double>(frameCosts.size());
  state.counters["start_frame_us"] = 1e6 * startFrame;
  state.counters["frame_us_mean"] = sorted.empty() ? 0 : 1e6 * sum / sorted.size();
  state.counters["frame_us_p50"] = sorted.empty() ? 0 : 1e6 * sorted[sorted.size() / 2];
  state.counters["frame_us_p99"] = sorted.empty() ? 0 : 1e6 * sorted[sorted.size() * 99 / 100];
  state.counters["frame_us_max"] = sorted.empty() ? 0 : 1e6 * sorted.back();
  state.counters["max_at_server"] = maxAtServer;
}
BENCHMARK(BM_ConcurrentGets)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
