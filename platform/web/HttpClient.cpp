#include "platform/HttpClient.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/WebError.h"
#include "platform/web/CurlSupport.h"
#include "platform/web/CurlTransfer.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {
namespace {

using WebDetail::CurlTransfer;

constexpr std::size_t kIdleHandles = 8;
// The worker wakes at least this often even when libcurl has no time-out due (and it is woken
// at once by every Send, SetMaxInFlight and Shutdown anyway).
constexpr int kPollMs = 1000;
constexpr double kNever = std::numeric_limits<double>::infinity();

// The earliest time-out of the worker's requests in flight (Time::RealtimeSinceStartup), kNever
// when none: the frame loop reads it to wake the worker (CheckTimeOuts). Outside the client, so
// that a frame of a program that never sends builds nothing.
std::atomic<double> g_nextDeadline{kNever};

struct Job {
  HttpRequest request;
  Promise<HttpResponse> promise;
};

struct Active {
  std::unique_ptr<CurlTransfer> transfer;
  Promise<HttpResponse> promise;
  double deadline = kNever;  // Time::RealtimeSinceStartup at which its time-out passes
};

// The process-wide client: a queue in front of one multi handle that only the worker thread
// touches. The multi handle keeps its connections between requests, so sequential requests to
// one host reuse one connection (and its TLS session).
class Client {
 public:
  static Client& Get() {
    static Client client;
    return client;
  }

  Client() { WebDetail::SharedCache(); }  // built first, so it outlives the worker's handles

  ~Client() { Stop(/*settle=*/false); }

  Promise<HttpResponse> Send(HttpRequest request) {
    Promise<HttpResponse> promise;
    {
      std::unique_lock lock(_mutex);
      if (_running && !_stopRequested) {
        Queue(std::move(request), promise);
        return promise;
      }
      if (std::this_thread::get_id() == _workerId) {
        // A continuation of the stopping worker: nothing will send it.
        lock.unlock();
        promise.Reject(WebError(WebErrorKind::ShutDown, WebError::kShutDown));
        return promise;
      }
    }
    std::lock_guard lifecycle(_lifecycle);
    JoinStopped();
    std::lock_guard lock(_mutex);
    if (!_running) StartWorker();
    Queue(std::move(request), promise);
    return promise;
  }

  void SetMaxInFlight(int count) {
    std::lock_guard lock(_mutex);
    _maxInFlight = std::max(1, count);
    Wake();
  }

  int MaxInFlight() {
    std::lock_guard lock(_mutex);
    return _maxInFlight;
  }

  std::size_t Pending() const { return _pending.load(std::memory_order_acquire); }

  void WakeWorker() {
    std::lock_guard lock(_mutex);
    Wake();
  }

  void Stop(bool settle) {
    {
      std::lock_guard lock(_mutex);
      if (!_running) return;
      _stopRequested = true;
      _settleOnStop = settle;
      Wake();
      if (std::this_thread::get_id() == _workerId) return;  // the worker ends after this turn
    }
    std::lock_guard lifecycle(_lifecycle);
    JoinStopped();
  }

 private:
  // Call with _mutex held. Not from the worker itself: it only runs callers' code while it
  // settles answers, and looks at the queue again before it waits. A wakeup from there would
  // only end its next wait at once, for an extra round through libcurl per request, which is
  // what a queue above the client (one request sent from the answer of the one before) pays.
  void Wake() {
    if (std::this_thread::get_id() == _workerId) return;
    if (_multi)
      curl_multi_wakeup(_multi);
    else
      _wake.notify_all();
  }

  // Call with _mutex held.
  void Queue(HttpRequest request, const Promise<HttpResponse>& promise) {
    _queue.push_back(Job{std::move(request), promise});
    _pending.fetch_add(1, std::memory_order_release);
    Wake();
  }

  // Call with _mutex held.
  void StartWorker() {
    if (!WebDetail::EnsureCurl() || !(_multi = curl_multi_init())) {
      Log::Error("[Web] Could not create the HTTP client's multi handle; its requests will fail.");
      _multi = nullptr;
    }
    _running = true;
    _stopRequested = false;
    _settleOnStop = true;
    _thread = std::thread([this, multi = _multi] { Run(multi); });
    _workerId = _thread.get_id();
  }

  // Joins a worker that was asked to stop. Call with _lifecycle held, not _mutex.
  void JoinStopped() {
    if (!_thread.joinable()) return;
    {
      std::lock_guard lock(_mutex);
      if (!_stopRequested) return;
    }
    _thread.join();
    std::lock_guard lock(_mutex);
    _running = false;
    _stopRequested = false;
    _workerId = {};
  }

  void Run(CURLM* multi) {
    std::unordered_map<CURL*, Active> active;
    std::vector<CURL*> idle;
    std::vector<std::pair<Promise<HttpResponse>, CurlTransfer::Outcome>> done;

    std::vector<Job> starting;  // kept, with its capacity, from one turn to the next
    for (;;) {
      starting.clear();
      {
        std::lock_guard lock(_mutex);
        if (_stopRequested) break;
        // In the order sent, up to the limit.
        while (!_queue.empty() && active.size() + starting.size() < static_cast<std::size_t>(_maxInFlight)) {
          starting.push_back(std::move(_queue.front()));
          _queue.pop_front();
        }
      }
      for (auto& job : starting) {
        if (!multi) {
          auto error = WebDetail::MakeError(WebErrorKind::Other, "Network error: the HTTP client is unavailable");
          done.push_back({job.promise, CurlTransfer::Outcome{std::nullopt, error}});
          continue;
        }
        CURL* easy = nullptr;
        if (!idle.empty()) {
          easy = idle.back();
          idle.pop_back();
        }
        auto transfer = std::make_unique<CurlTransfer>(
            std::move(job.request), WebDetail::TransferOptions{HttpClient::kDefaultTimeoutSeconds, {}}, easy);
        auto error = transfer->SetupError();
        if (!error) {
          CURLMcode added = curl_multi_add_handle(multi, transfer->Easy());
          if (added != CURLM_OK)
            error = WebDetail::MakeError(WebErrorKind::Other, std::string("Network error: ") + curl_multi_strerror(added));
        }
        if (error) {
          Recycle(*transfer, idle);
          done.push_back({job.promise, CurlTransfer::Outcome{std::nullopt, error}});
          continue;
        }
        CURL* handle = transfer->Easy();
        const int timeout = transfer->TimeoutSeconds();
        const double deadline = timeout > 0 ? Time::RealtimeSinceStartup() + timeout : kNever;
        active.emplace(handle, Active{std::move(transfer), job.promise, deadline});
      }

      if (multi && !active.empty()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
          if (message->msg != CURLMSG_DONE) continue;
          auto found = active.find(message->easy_handle);
          if (found == active.end()) continue;
          auto outcome = found->second.transfer->Finish(message->data.result);
          curl_multi_remove_handle(multi, message->easy_handle);
          Recycle(*found->second.transfer, idle);
          done.push_back({found->second.promise, std::move(outcome)});
          active.erase(found);
        }
      }
      // After the answers that arrived, so one that came in time wins.
      const double next = ExpireOverdue(multi, active, idle, done);
      g_nextDeadline.store(next, std::memory_order_release);

      if (!done.empty()) {
        // No lock held: a continuation may send the next request.
        for (auto& [promise, outcome] : done) Settle(promise, outcome);
        done.clear();
        continue;  // start what the queue holds before waiting
      }
      if (multi) {
        // Until the next time-out at most: exact on the system clock; a manual clock moves only
        // between frames, and the frame wakes the worker (CheckTimeOuts).
        int waitMs = kPollMs;
        if (next != kNever) {
          const double left = std::ceil((next - Time::RealtimeSinceStartup()) * 1000.0);
          waitMs = static_cast<int>(std::clamp(left, 0.0, static_cast<double>(kPollMs)));
        }
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
      } else {
        // Without a multi handle every request fails at once; wait for the next one.
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [&] { return _stopRequested || !_queue.empty(); });
      }
    }

    // Stopping: abort what is in flight, and answer every unanswered request unless at exit.
    std::deque<Job> queued;
    bool settle;
    {
      std::lock_guard lock(_mutex);
      queued.swap(_queue);
      settle = _settleOnStop;
    }
    std::vector<Promise<HttpResponse>> unanswered;
    for (auto& [easy, entry] : active) {
      curl_multi_remove_handle(multi, easy);
      entry.transfer.reset();
      unanswered.push_back(entry.promise);
    }
    active.clear();
    g_nextDeadline.store(kNever, std::memory_order_release);
    for (auto& job : queued) unanswered.push_back(job.promise);
    for (CURL* easy : idle) curl_easy_cleanup(easy);
    {
      std::lock_guard lock(_mutex);
      _multi = nullptr;  // no wakeup may reach it any more
    }
    if (multi) curl_multi_cleanup(multi);
    _pending.fetch_sub(unanswered.size(), std::memory_order_acq_rel);
    if (settle)
      for (auto& promise : unanswered) promise.Reject(WebError(WebErrorKind::ShutDown, WebError::kShutDown));
  }

  // Takes the requests whose time-out passed on the engine clock out of the multi handle, failed
  // with "Request timeout" (earliest first), and returns the next deadline of those left.
  static double ExpireOverdue(CURLM* multi, std::unordered_map<CURL*, Active>& active,
                              std::vector<CURL*>& idle,
                              std::vector<std::pair<Promise<HttpResponse>, CurlTransfer::Outcome>>& done) {
    if (active.empty()) return kNever;
    const double now = Time::RealtimeSinceStartup();
    double next = kNever;
    std::vector<std::pair<double, CURL*>> overdue;
    for (const auto& [easy, entry] : active) {
      if (now >= entry.deadline)
        overdue.emplace_back(entry.deadline, easy);
      else
        next = std::min(next, entry.deadline);
    }
    std::sort(overdue.begin(), overdue.end());
    for (const auto& [deadline, easy] : overdue) {
      auto found = active.find(easy);
      curl_multi_remove_handle(multi, easy);
      Recycle(*found->second.transfer, idle);
      done.push_back({found->second.promise,
                      CurlTransfer::Outcome{std::nullopt, WebDetail::MakeError(WebErrorKind::Timeout, WebError::kTimeout)}});
      active.erase(found);
    }
    return next;
  }

  void Settle(const Promise<HttpResponse>& promise, CurlTransfer::Outcome& outcome) {
    _pending.fetch_sub(1, std::memory_order_acq_rel);
    if (outcome.response)
      promise.Resolve(std::move(*outcome.response));
    else
      promise.Reject(outcome.error);
  }

  static void Recycle(CurlTransfer& transfer, std::vector<CURL*>& idle) {
    CURL* easy = transfer.ReleaseEasy();
    if (!easy) return;
    if (idle.size() < kIdleHandles)
      idle.push_back(easy);
    else
      curl_easy_cleanup(easy);
  }

  std::mutex _lifecycle;  // serialises starting and joining the worker; taken before _mutex
  std::mutex _mutex;      // guards everything below
  std::condition_variable _wake;  // only used when there is no multi handle
  std::deque<Job> _queue;
  int _maxInFlight = HttpClient::kDefaultMaxInFlight;
  bool _running = false;
  bool _stopRequested = false;
  bool _settleOnStop = true;
  CURLM* _multi = nullptr;  // the worker's, for curl_multi_wakeup; null once it is torn down
  std::thread _thread;
  std::thread::id _workerId;
  std::atomic<std::size_t> _pending{0};
};

}  // namespace

Promise<HttpResponse> HttpClient::Send(HttpRequest request) { return Client::Get().Send(std::move(request)); }

void HttpClient::SetMaxInFlight(int count) { Client::Get().SetMaxInFlight(count); }

int HttpClient::MaxInFlight() { return Client::Get().MaxInFlight(); }

std::size_t HttpClient::Pending() { return Client::Get().Pending(); }

void HttpClient::Shutdown() { Client::Get().Stop(/*settle=*/true); }

void HttpClient::CheckTimeOuts() {
  const double next = g_nextDeadline.load(std::memory_order_acquire);
  if (next == kNever || Time::RealtimeSinceStartup() < next) return;
  Client::Get().WakeWorker();
}

}  // namespace Platform
