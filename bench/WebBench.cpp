// Web layer costs against loopback servers:
// - 2,000 small JSON posts through HttpClient beside a bare libcurl easy-handle loop doing the
//   same posts on a reused connection, in the same run: the ratio of their throughputs is what
//   to read (client_vs_bare; client_vs_bare_p50, the median over neighbouring slices, is the
//   steadier figure on a busy machine). Two client modes: all queued at once and sent one at a time (the
//   queued client's use), and each awaited by the caller before the next is sent.
// - 200 concurrent GETs through the engine's web requests: the total time until all are
//   answered, and the main thread's cost per frame (Engine::Step, pump included) while they are
//   in flight, with frames back to back and with frames paced at 60 Hz.
//
//   build/release/bench/bench_WebBench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchScene.h"
#include "platform/Engine.h"
#include "platform/Web.h"
#include "tests/support/LoopbackServer.h"

namespace {

using namespace Platform;
using SteadyClock = std::chrono::steady_clock;
using TestSupport::LoopbackServer;
using TestSupport::ScriptedAnswer;

constexpr int kPosts = 2000;
const std::string kJson = R"({"events":[{"name":"start game","level":3,"skin":"NONE"}]})";

double Seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU time of the calling thread: a frame's cost without the time the thread was preempted
// (the machine is shared, and 200 server threads wake at once).
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

LoopbackServer& PostServer() {
  static LoopbackServer server({.threads = 4});
  static bool scripted = [] {
    server.Script("/publish", ScriptedAnswer::Json(R"({"messageIds":["1"]})"));
    return true;
  }();
  (void)scripted;
  return server;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// The baseline: one easy handle, the same request each time, its connection reused.
class BareCurl {
 public:
  explicit BareCurl(const std::string& url) : _easy(curl_easy_init()) {
    _headers = curl_slist_append(_headers, "Accept: application/json");
    _headers = curl_slist_append(_headers, "Content-Type: text/plain; charset=utf-8");
    _headers = curl_slist_append(_headers, "Expect:");
    curl_easy_setopt(_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers);
    curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, kJson.c_str());
    curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kJson.size()));
    curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(_easy, CURLOPT_TIMEOUT, 20L);
  }
  ~BareCurl() {
    curl_slist_free_all(_headers);
    curl_easy_cleanup(_easy);
  }
  double Posts(int count) {
    auto start = SteadyClock::now();
    for (int i = 0; i < count; ++i)
      if (curl_easy_perform(_easy) != CURLE_OK) std::abort();
    return Seconds(SteadyClock::now() - start);
  }

 private:
  CURL* _easy;
  curl_slist* _headers = nullptr;
};

HttpRequest Post(const std::string& url) {
  HttpRequest request{.method = "POST", .url = url, .content = HttpContent::Text(kJson)};
  request.headers.Add("Accept", "application/json");
  return request;
}

// Waits until the promise settles on the worker; this thread sleeps on a condition variable.
template <class T>
void Await(const Promise<T>& promise) {
  std::mutex mutex;
  std::condition_variable done;
  bool settled = false;
  promise.Finally([&] {
    std::lock_guard lock(mutex);
    settled = true;
    done.notify_all();
  });
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return settled; });
}

// All queued at once; the client sends them one at a time, in order.
double QueuedClientPosts(const std::string& url, int count) {
  HttpClient::SetMaxInFlight(1);
  std::atomic<int> failures{0};
  auto start = SteadyClock::now();
  Promise<HttpResponse> last;
  for (int i = 0; i < count; ++i) {
    last = HttpClient::Send(Post(url));
    last.Then([&](const HttpResponse& r) { failures += r.status != 200; },
              [&](std::exception_ptr) { ++failures; });
  }
  Await(last);
  double seconds = Seconds(SteadyClock::now() - start);
  HttpClient::SetMaxInFlight(HttpClient::kDefaultMaxInFlight);
  if (failures) std::abort();
  return seconds;
}

// Each sent from the continuation of the one before, on the worker: how a queue above the
// client drains itself one request at a time without a thread hand-over.
double ChainedClientPosts(const std::string& url, int count) {
  struct Chain {
    std::string url;
    int left;
    int failures = 0;
    Promise<void> done{};
    void Next() {
      if (left-- == 0) {
        done.Resolve();
        return;
      }
      HttpClient::Send(Post(url)).Then([this](const HttpResponse& r) { failures += r.status != 200; Next(); },
                                       [this](std::exception_ptr) { ++failures; Next(); });
    }
  };
  Chain chain{url, count};
  auto start = SteadyClock::now();
  chain.Next();
  Await(chain.done);
  double seconds = Seconds(SteadyClock::now() - start);
  if (chain.failures) std::abort();
  return seconds;
}

// Each awaited by the caller before it sends the next: two thread hand-overs per post.
double AwaitedClientPosts(const std::string& url, int count) {
  auto start = SteadyClock::now();
  for (int i = 0; i < count; ++i) {
    auto answer = HttpClient::Send(Post(url));
    Await(answer);
    if (!answer.IsResolved()) std::abort();
  }
  return Seconds(SteadyClock::now() - start);
}

// 2,000 posts each way per iteration, interleaved in slices of 100 (alternating which goes
// first) so that both see the same state of this shared machine. Besides the ratio of the
// totals, the median of the ratios of neighbouring slices: a burst of load from other work on
// the machine then spoils a pair or two, not the figure.
template <double (*Client)(const std::string&, int)>
void BM_HttpClientJsonPostsVsBareCurl(benchmark::State& state) {
  constexpr int kSlice = 100;
  LoopbackServer& server = PostServer();
  const std::string url = server.Url("/publish");
  BareCurl bareCurl(url);
  bareCurl.Posts(10);  // both connections open before timing
  Client(url, 10);
  double bare = 0, client = 0;
  std::vector<double> pairRatios;
  for (auto _ : state) {
    for (int slice = 0; slice < kPosts / kSlice; ++slice) {
      double bareSlice, clientSlice;
      if (slice % 2) {
        bareSlice = bareCurl.Posts(kSlice);
        clientSlice = Client(url, kSlice);
      } else {
        clientSlice = Client(url, kSlice);
        bareSlice = bareCurl.Posts(kSlice);
      }
      bare += bareSlice;
      client += clientSlice;
      pairRatios.push_back(bareSlice / clientSlice);
    }
  }
  std::sort(pairRatios.begin(), pairRatios.end());
  const double n = static_cast<double>(state.iterations()) * kPosts;
  state.counters["client_rps"] = n / client;
  state.counters["bare_rps"] = n / bare;
  state.counters["client_vs_bare"] = bare / client;  // throughput ratio of the totals
  state.counters["client_vs_bare_p50"] = pairRatios[pairRatios.size() / 2];
}
BENCHMARK_TEMPLATE(BM_HttpClientJsonPostsVsBareCurl, QueuedClientPosts)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HttpClientJsonPostsVsBareCurl, ChainedClientPosts)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HttpClientJsonPostsVsBareCurl, AwaitedClientPosts)->Iterations(4)->Unit(benchmark::kMillisecond);

// The client's connection reuse over one batch of posts, counted by the server.
void BM_HttpClientConnectionsPer2000Posts(benchmark::State& state) {
  LoopbackServer server({.threads = 4});
  server.Script("/publish", ScriptedAnswer::Json("{}"));
  const std::string url = server.Url("/publish");
  for (auto _ : state) QueuedClientPosts(url, kPosts);
  state.counters["connections"] = static_cast<double>(server.ConnectionCount());
  state.counters["requests"] = static_cast<double>(server.RequestCount());
}
BENCHMARK(BM_HttpClientConnectionsPer2000Posts)->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 GETs started at once; frames run until every answer has settled. The server answers
// after `delayMs` (0: at once), so that with a delay most frames find nothing arrived.
void ConcurrentGets(benchmark::State& state, bool paced) {
  constexpr int kGets = 200;
  const double delay = static_cast<double>(state.range(0)) / 1000.0;
  LoopbackServer server({.threads = kGets + 16});
  server.Handle("/creative", [delay](const TestSupport::RecordedRequest&) {
    return ScriptedAnswer::Delayed(delay, ScriptedAnswer::Json(R"({"ok":true})"));
  });
  const std::string url = server.Url("/creative");
  ClearScene();
  std::vector<double> frameCosts;
  double worstWall = 0;
  double total = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    int answered = 0;
    auto start = SteadyClock::now();
    for (int i = 0; i < kGets; ++i)
      WebRequests::Get(url).Response().Then([&](const HttpResponse& r) { answered += r.status == 200; },
                                            [&](std::exception_ptr) {});
    auto nextFrame = start;
    while (WebRequests::InFlight() > 0) {
      auto frameStart = SteadyClock::now();
      double cpuStart = ThreadSeconds();
      Engine::Step();
      frameCosts.push_back(ThreadSeconds() - cpuStart);
      worstWall = std::max(worstWall, Seconds(SteadyClock::now() - frameStart));
      ++frames;
      if (paced) {
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
      } else {
        WebRequests::WaitForActivity(0.001);
      }
    }
    total += Seconds(SteadyClock::now() - start);
    if (answered != kGets) state.SkipWithError("not every GET was answered");
  }
  std::sort(frameCosts.begin(), frameCosts.end());
  double sum = 0;
  for (double c : frameCosts) sum += c;
  const double iterations = static_cast<double>(state.iterations());
  state.counters["total_ms"] = total / iterations * 1e3;
  state.counters["frames"] = static_cast<double>(frames) / iterations;
  state.counters["frame_wall_max_us"] = worstWall * 1e6;
  state.counters["frame_mean_us"] = frameCosts.empty() ? 0 : sum / frameCosts.size() * 1e6;
  state.counters["frame_median_us"] = frameCosts.empty() ? 0 : frameCosts[frameCosts.size() / 2] * 1e6;
  state.counters["frame_p99_us"] = frameCosts.empty() ? 0 : frameCosts[frameCosts.size() * 99 / 100] * 1e6;
  state.counters["frame_max_us"] = frameCosts.empty() ? 0 : frameCosts.back() * 1e6;
  ClearScene();
}

void BM_Concurrent200Gets(benchmark::State& state) { ConcurrentGets(state, false); }
void BM_Concurrent200GetsAt60Hz(benchmark::State& state) { ConcurrentGets(state, true); }
BENCHMARK(BM_Concurrent200Gets)->Arg(0)->Arg(100)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Concurrent200GetsAt60Hz)->Arg(0)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);

// Reference: a frame with nothing in flight (the pump reads one atomic).
void BM_FrameWithNothingInFlight(benchmark::State& state) {
  ClearScene();
  for (auto _ : state) Engine::Step();
  ClearScene();
}
BENCHMARK(BM_FrameWithNothingInFlight);

}  // namespace

BENCHMARK_MAIN();
