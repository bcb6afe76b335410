// HTTP transports against a loopback server started in this process:
// - BM_QueuedJsonPosts: 2,000 small JSON posts through HttpClientManager (queued, one at a time,
//   answers handed to the main thread, which steps frames meanwhile), beside a bare libcurl
//   easy-handle loop making the same posts, the sides interleaved in slices of 250. Counters:
//   posts per second of each, their ratio (target >= 0.9; the _p50 ones are the medians over
//   rounds, steadier on a busy machine) and the connections they used (3 = one each, reused
//   throughout).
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
#include <set>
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

// Seconds for `count` posts through the manager until every caller has its answer on the main
// thread; false in `ok` when one was not a 200. The main thread steps frames back to back
// (spinning), or one frame per millisecond (paced: the queue does not wait for frames, only the
// delivery of its answers does, so a faster frame rate only shortens the last one's wait).
double ManagerRun(const std::string& url, int count, bool paced, bool& ok) {
  auto& manager = HttpClientManager::Instance();
  Platform::HttpHeaders headers = HttpClientManager::RequestHeaders();
  headers.Set("Authorization", "Bearer benchmark-token");
  int settled = 0;
  int good = 0;
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    manager.PostJsonAsync(url, kBody, headers).Then([&](const HttpClientManager::Answer& answer) {
      ++settled;
      good += answer && answer->status == 200 ? 1 : 0;
    });
  }
  while (settled < count) {
    if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Engine::Step();
  }
  ok = good == count;
  return Seconds(Clock::now() - start);
}

size_t Keep(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The same posts with one easy handle, one after another, on this thread; the handle (and its
// connection) is kept from one call to the next, as the client keeps its own.
class CurlLoop {
 public:
  explicit CurlLoop(const std::string& url) : _easy(curl_easy_init()) {
    _headers = curl_slist_append(_headers, "Content-Type: text/plain; charset=utf-8");
    _headers = curl_slist_append(_headers, "Authorization: Bearer benchmark-token");
    _headers = curl_slist_append(_headers, "Accept: application/json");
    curl_easy_setopt(_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(_easy, CURLOPT_PROXY, "");
    curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers);
    curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, kBody.c_str());
    curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
    curl_easy_setopt(_easy, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(_easy, CURLOPT_WRITEDATA, &_body);
  }
  ~CurlLoop() {
    curl_slist_free_all(_headers);
    curl_easy_cleanup(_easy);
  }
  double Run(int count, bool& ok) {
    int good = 0;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
      _body.clear();
      long status = 0;
      if (curl_easy_perform(_easy) == CURLE_OK &&
          curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200)
        ++good;
    }
    ok = good == count;
    return Seconds(Clock::now() - start);
  }

 private:
  CURL* _easy;
  curl_slist* _headers = nullptr;
  std::string _body;
};

// kPosts posts each way per repetition, interleaved in slices of kSlice, the order of the three
// rotating from slice to slice, so that every side sees the same moments of this shared
// machine (one block per side swung the ratio from 0.6 to 2.2). A paced slice ends with up to a
// frame's wait for its last answer: slices of 250 keep that under a few percent.
void BM_QueuedJsonPosts(benchmark::State& state) {
  constexpr int kSlice = 250;
  StartEngine();
  LoopbackServer& server = Server();
  const std::string url = server.Url("/v1/publish");
  CurlLoop curlLoop(url);
  enum Side { kSpinning, kPaced, kCurl, kSides };
  double seconds[kSides] = {};
  std::set<int> ports[kSides];
  bool allGood = true;
  // Connections open on both sides before timing.
  bool warm = false;
  curlLoop.Run(5, warm);
  ManagerRun(url, 5, false, warm);
  server.ClearRecords();
  int first = 0;
  std::vector<double> spinRatios, pacedRatios;  // per round of the three slices
  for (auto _ : state) {
    double paced = 0;
    for (int slice = 0; slice < kPosts / kSlice; ++slice) {
      double round[kSides] = {};
      for (int turn = 0; turn < kSides; ++turn) {
        const int side = (first + turn) % kSides;
        bool ok = false;
        round[side] = side == kCurl ? curlLoop.Run(kSlice, ok) : ManagerRun(url, kSlice, side == kPaced, ok);
        seconds[side] += round[side];
        allGood = allGood && ok;
        for (const auto& request : server.Requests()) ports[side].insert(request.remotePort);
        server.ClearRecords();
      }
      paced += round[kPaced];
      spinRatios.push_back(round[kCurl] / round[kSpinning]);
      pacedRatios.push_back(round[kCurl] / round[kPaced]);
      first = (first + 1) % kSides;
    }
    if (!allGood) state.SkipWithError("a post was not answered with 200");
    state.SetIterationTime(paced);
  }
  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  const double n = static_cast<double>(state.iterations()) * kPosts;
  state.counters["curl_posts_per_s"] = n / seconds[kCurl];
  state.counters["mgr_paced_posts_per_s"] = n / seconds[kPaced];
  state.counters["mgr_spin_posts_per_s"] = n / seconds[kSpinning];
  state.counters["ratio_paced"] = seconds[kCurl] / seconds[kPaced];
  state.counters["ratio_spin"] = seconds[kCurl] / seconds[kSpinning];
  // The medians over rounds: a burst of other load on the machine spoils a round, not the figure.
  state.counters["ratio_paced_p50"] = median(pacedRatios);
  state.counters["ratio_spin_p50"] = median(spinRatios);
  // 3: each side's posts went over one kept-alive connection throughout.
  state.counters["connections"] =
      static_cast<double>(ports[kSpinning].size() + ports[kPaced].size() + ports[kCurl].size());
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
