#include "platform/WebRequests.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/WebError.h"
#include "platform/web/CurlSupport.h"
#include "platform/web/CurlTransfer.h"
#include "platform/web/TransferState.h"

#include <fmt/format.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {
namespace {

using WebDetail::CurlTransfer;
using WebDetail::TransferState;
using SteadyClock = std::chrono::steady_clock;

// Easy handles kept for reuse between requests; more are cleaned up.
constexpr std::size_t kIdleHandles = 16;
// Socket events read per epoll call, and rounds of them per frame: a socket that becomes
// writable once connected gets its request sent in the same frame.
constexpr int kEventsPerRound = 256;
constexpr int kRoundsPerFrame = 3;
// Requests added to the multi handle between two checks of the frame's budget.
constexpr int kStartChunk = 4;
// Sockets handed to libcurl between two checks of the budget.
constexpr int kSocketsPerCheck = 8;
constexpr double kNever = std::numeric_limits<double>::infinity();

// Requests enqueued and not yet settled. Outside the multi handle so that a frame with nothing
// in flight reads one atomic and never builds the multi handle.
std::atomic<std::size_t> g_live{0};
std::atomic<bool> g_built{false};

struct Settlement {
  std::shared_ptr<TransferState> state;
  std::optional<HttpResponse> response;
  std::exception_ptr error;
};

// The main thread's libcurl multi handle, driven through the socket interface: libcurl says
// which sockets it waits on (OnSocket) and when its next time-out is due (OnTimer), epoll says
// which sockets are ready, and only those are handed to libcurl. A frame with 200 requests in
// flight and nothing arriving costs one epoll_wait.
class EngineMulti {
 public:
  static EngineMulti& Get() {
    static EngineMulti multi;
    return multi;
  }

  EngineMulti() {
    g_built = true;
    WebDetail::SharedCache();  // built first, so it outlives this
    _epoll = epoll_create1(EPOLL_CLOEXEC);
    if (_epoll < 0) {
      Log::Error(fmt::format("[Web] Could not create the request poller (errno {}); web requests will fail.", errno));
      return;
    }
    if (!WebDetail::EnsureCurl() || !(_multi = curl_multi_init())) {
      Log::Error("[Web] Could not create the request multi handle; web requests will fail.");
      return;
    }
    curl_multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, &EngineMulti::OnSocket);
    curl_multi_setopt(_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(_multi, CURLMOPT_TIMERFUNCTION, &EngineMulti::OnTimer);
    curl_multi_setopt(_multi, CURLMOPT_TIMERDATA, this);
  }

  ~EngineMulti() {
    // At exit nothing is settled: continuations must not run into statics being torn down.
    DropAll();
    for (CURL* easy : _idle) curl_easy_cleanup(easy);
    if (_multi) curl_multi_cleanup(_multi);
    if (_epoll >= 0) close(_epoll);
  }

  HttpTransfer Enqueue(HttpRequest request, std::filesystem::path downloadFile) {
    static std::atomic<std::uint64_t> nextId{0};
    auto state = std::make_shared<TransferState>();
    state->id = ++nextId;
    state->request = std::move(request);
    state->downloadFile = std::move(downloadFile);
    {
      std::lock_guard lock(_mutex);
      // Counted before the pump can see it, so that its settling never comes first.
      g_live.fetch_add(1, std::memory_order_release);
      _starts.push_back(state);
    }
    return HttpTransfer(state);
  }

  void RequestAbort(const std::shared_ptr<TransferState>& state) {
    if (state->abortRequested.exchange(true)) return;
    std::lock_guard lock(_mutex);
    _aborts.push_back(state);
  }

  void Pump() {
    const auto deadline = SteadyClock::now() + _budget;
    std::vector<Settlement> done;
    std::vector<std::shared_ptr<TransferState>> starts, aborts;
    {
      std::lock_guard lock(_mutex);
      starts.swap(_starts);
      aborts.swap(_aborts);
    }
    for (auto& state : starts) _waiting.push_back(std::move(state));
    for (auto& state : aborts) Abort(state, done);
    // Starts take at most half the budget while answers are being read.
    StartWaiting(_active.empty() ? deadline : SteadyClock::now() + _budget / 2, done);
    if (!_active.empty()) Drive(deadline, done);
    ExpireOverdue(done);
    // Settled last, with libcurl left alone: a continuation may start or abort requests.
    for (auto& settlement : done) Settle(settlement);
  }

  void SetBudget(double seconds) {
    _budget = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0));
  }
  double Budget() const { return std::chrono::duration<double>(_budget).count(); }

  bool Wait(double maxSeconds) {
    if (g_live.load(std::memory_order_acquire) == 0) return false;
    {
      std::lock_guard lock(_mutex);
      if (!_starts.empty() || !_aborts.empty()) return true;
    }
    if (!_waiting.empty()) return true;
    if (_epoll < 0) return false;
    double seconds = std::isfinite(maxSeconds) ? std::clamp(maxSeconds, 0.0, 3600.0) : 0.0;
    auto timeout = std::chrono::duration<double>(seconds);
    if (_timerArmed) {
      auto untilTimer = _timerDue - SteadyClock::now();
      if (untilTimer <= SteadyClock::duration::zero()) return true;
      timeout = std::min<std::chrono::duration<double>>(timeout, untilTimer);
    }
    if (_nextDeadline != kNever) {
      // Exact on the system clock; a manual clock only moves between frames anyway.
      double untilDeadline = _nextDeadline - Time::RealtimeSinceStartup();
      if (untilDeadline <= 0) return true;
      timeout = std::min<std::chrono::duration<double>>(timeout, std::chrono::duration<double>(untilDeadline));
    }
    int ms = static_cast<int>(std::ceil(timeout.count() * 1000.0));
    epoll_event events[16];
    int ready = epoll_wait(_epoll, events, 16, ms);
    return ready > 0 || (_timerArmed && SteadyClock::now() >= _timerDue);
  }

  void Reset() {
    DropAll();
    std::lock_guard lock(_mutex);
    _starts.clear();
    _aborts.clear();
    g_live.store(0, std::memory_order_release);
  }

 private:
  // Starts waiting requests in chunks, each kicked off at once (its connect is made then), until
  // none is left or the frame's budget is spent; at least one chunk per frame.
  void StartWaiting(SteadyClock::time_point deadline, std::vector<Settlement>& done) {
    while (!_waiting.empty()) {
      int added = 0;
      for (int i = 0; i < kStartChunk && !_waiting.empty(); ++i) {
        auto state = std::move(_waiting.front());
        _waiting.pop_front();
        added += Start(state, done);
      }
      if (added > 0) {
        int running = 0;
        curl_multi_socket_action(_multi, CURL_SOCKET_TIMEOUT, 0, &running);
      }
      if (SteadyClock::now() >= deadline) break;
    }
  }

  // Whether the request went into the multi handle; otherwise it is settled or skipped.
  bool Start(const std::shared_ptr<TransferState>& state, std::vector<Settlement>& done) {
    // Aborted while waiting: its abort settles it.
    if (state->abortRequested.load() || state->finished) return false;
    if (!_multi) {
      done.push_back({state, std::nullopt,
                      WebDetail::MakeError(WebErrorKind::Other, "Network error: web requests are unavailable")});
      return false;
    }
    CURL* easy = nullptr;
    if (!_idle.empty()) {
      easy = _idle.back();
      _idle.pop_back();
    }
    WebDetail::TransferOptions options{WebRequests::kDefaultTimeoutSeconds, state->downloadFile};
    auto transfer = std::make_unique<CurlTransfer>(std::move(state->request), options, easy);
    if (auto error = transfer->SetupError()) {
      Recycle(*transfer);
      done.push_back({state, std::nullopt, error});
      return false;
    }
    CURLMcode added = curl_multi_add_handle(_multi, transfer->Easy());
    if (added != CURLM_OK) {
      Recycle(*transfer);
      done.push_back({state, std::nullopt,
                      WebDetail::MakeError(WebErrorKind::Other,
                                           std::string("Network error: ") + curl_multi_strerror(added))});
      return false;
    }
    _active.emplace(transfer->Easy(), state);
    state->deadline = 0;
    if (const int timeout = transfer->TimeoutSeconds(); timeout > 0) {
      state->deadline = Time::RealtimeSinceStartup() + timeout;
      _nextDeadline = std::min(_nextDeadline, state->deadline);
    }
    state->transfer = std::move(transfer);
    return true;
  }

  // Fails the transfers whose time-out passed on the engine clock. Runs after the frame's
  // answers were read, so an answer that came in time wins; scans only once the earliest
  // deadline is due (answered transfers leave it early, which costs one extra scan).
  void ExpireOverdue(std::vector<Settlement>& done) {
    if (_active.empty()) {
      _nextDeadline = kNever;
      return;
    }
    if (_nextDeadline == kNever) return;
    const double now = Time::RealtimeSinceStartup();
    if (now < _nextDeadline) return;
    _nextDeadline = kNever;
    std::vector<std::shared_ptr<TransferState>> overdue;
    for (const auto& [easy, state] : _active) {
      if (state->deadline <= 0) continue;
      if (now >= state->deadline)
        overdue.push_back(state);
      else
        _nextDeadline = std::min(_nextDeadline, state->deadline);
    }
    // In the order they were started, whatever the map's order.
    std::sort(overdue.begin(), overdue.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    for (const auto& state : overdue) {
      Detach(*state);
      done.push_back({state, std::nullopt, WebDetail::MakeError(WebErrorKind::Timeout, WebError::kTimeout)});
    }
  }

  void Abort(const std::shared_ptr<TransferState>& state, std::vector<Settlement>& done) {
    if (state->finished) return;  // answered first
    if (state->transfer) Detach(*state);  // otherwise still waiting: never started
    done.push_back({state, std::nullopt, WebDetail::MakeError(WebErrorKind::Aborted, WebError::kAborted)});
  }

  // Hands ready sockets and a due timer to libcurl, in rounds, and collects the finished
  // transfers, until nothing is ready or the budget is spent (checked every few sockets; what is
  // left stays ready for the next frame, epoll being level-triggered).
  void Drive(SteadyClock::time_point deadline, std::vector<Settlement>& done) {
    int running = 0;
    epoll_event events[kEventsPerRound];
    for (int round = 0; round < kRoundsPerFrame; ++round) {
      int ready = _epoll >= 0 ? epoll_wait(_epoll, events, kEventsPerRound, 0) : 0;
      bool spent = false;
      for (int i = 0; i < ready && !spent; ++i) {
        int mask = 0;
        if (events[i].events & EPOLLIN) mask |= CURL_CSELECT_IN;
        if (events[i].events & EPOLLOUT) mask |= CURL_CSELECT_OUT;
        if (events[i].events & (EPOLLERR | EPOLLHUP)) mask |= CURL_CSELECT_ERR;
        curl_multi_socket_action(_multi, events[i].data.fd, mask, &running);
        if (i % kSocketsPerCheck == kSocketsPerCheck - 1) {
          CollectDone(done);
          spent = SteadyClock::now() >= deadline;
        }
      }
      bool timerDue = _timerArmed && SteadyClock::now() >= _timerDue;
      if (timerDue) {
        _timerArmed = false;
        curl_multi_socket_action(_multi, CURL_SOCKET_TIMEOUT, 0, &running);
      }
      CollectDone(done);
      if (spent || (ready <= 0 && !timerDue) || SteadyClock::now() >= deadline) break;
    }
  }

  void CollectDone(std::vector<Settlement>& done) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      CURLcode code = message->data.result;
      auto found = _active.find(easy);
      if (found == _active.end()) continue;
      std::shared_ptr<TransferState> state = found->second;
      auto outcome = state->transfer->Finish(code);
      Detach(*state);
      done.push_back({state, std::move(outcome.response), outcome.error});
    }
  }

  // Takes the transfer out of the multi handle and keeps its easy handle for reuse.
  void Detach(TransferState& state) {
    CURL* easy = state.transfer->Easy();
    curl_multi_remove_handle(_multi, easy);
    _active.erase(easy);
    Recycle(*state.transfer);
    state.transfer.reset();
  }

  void Recycle(CurlTransfer& transfer) {
    CURL* easy = transfer.ReleaseEasy();
    if (!easy) return;
    if (_idle.size() < kIdleHandles)
      _idle.push_back(easy);
    else
      curl_easy_cleanup(easy);
  }

  void Settle(Settlement& settlement) {
    TransferState& state = *settlement.state;
    if (state.finished) return;
    state.finished = true;
    g_live.fetch_sub(1, std::memory_order_acq_rel);
    if (settlement.response)
      state.promise.Resolve(std::move(*settlement.response));
    else
      state.promise.Reject(settlement.error);
  }

  void DropAll() {
    for (auto& [easy, state] : _active) {
      curl_multi_remove_handle(_multi, easy);
      state->finished = true;
      state->transfer.reset();  // deletes a partial download
    }
    _active.clear();
    for (auto& state : _waiting) state->finished = true;
    _waiting.clear();
    _timerArmed = false;
    _nextDeadline = kNever;
  }

  static int OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    auto* multi = static_cast<EngineMulti*>(self);
    if (multi->_epoll < 0) return 0;
    if (what == CURL_POLL_REMOVE) {
      epoll_ctl(multi->_epoll, EPOLL_CTL_DEL, socket, nullptr);  // already gone when closed
      return 0;
    }
    epoll_event event{};
    event.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    event.data.fd = socket;
    if (epoll_ctl(multi->_epoll, EPOLL_CTL_MOD, socket, &event) != 0 && errno == ENOENT)
      epoll_ctl(multi->_epoll, EPOLL_CTL_ADD, socket, &event);
    return 0;
  }

  static int OnTimer(CURLM*, long timeoutMs, void* self) {
    auto* multi = static_cast<EngineMulti*>(self);
    if (timeoutMs < 0) {
      multi->_timerArmed = false;
      return 0;
    }
    multi->_timerArmed = true;
    multi->_timerDue = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    return 0;
  }

  std::mutex _mutex;  // guards _starts and _aborts
  std::vector<std::shared_ptr<TransferState>> _starts;
  std::vector<std::shared_ptr<TransferState>> _aborts;

  // Main thread only.
  CURLM* _multi = nullptr;
  int _epoll = -1;
  std::deque<std::shared_ptr<TransferState>> _waiting;  // queued, not yet started
  std::unordered_map<CURL*, std::shared_ptr<TransferState>> _active;
  std::vector<CURL*> _idle;
  bool _timerArmed = false;
  SteadyClock::time_point _timerDue;
  double _nextDeadline = kNever;  // earliest deadline of _active, or earlier (see ExpireOverdue)
  SteadyClock::duration _budget = std::chrono::microseconds(2000);
};

}  // namespace

namespace WebDetail {
void RequestAbort(const std::shared_ptr<TransferState>& state) { EngineMulti::Get().RequestAbort(state); }
}  // namespace WebDetail

HttpTransfer WebRequests::Get(std::string url, HttpHeaders headers, int timeoutSeconds) {
  return Send(HttpRequest{"GET", std::move(url), std::move(headers), {}, timeoutSeconds});
}

HttpTransfer WebRequests::PostForm(std::string url, const FormData& form, int timeoutSeconds,
                                   HttpHeaders headers) {
  HttpContent content = form.HasFiles() ? HttpContent::Multipart(form) : HttpContent::FormUrlEncoded(form);
  return Send(HttpRequest{"POST", std::move(url), std::move(headers), std::move(content), timeoutSeconds});
}

HttpTransfer WebRequests::DownloadToFile(std::string url, std::filesystem::path file,
                                         HttpHeaders headers, int timeoutSeconds) {
  if (file.empty()) file = "/";  // no file name: refused when the transfer is set up
  return EngineMulti::Get().Enqueue(
      HttpRequest{"GET", std::move(url), std::move(headers), {}, timeoutSeconds}, std::move(file));
}

HttpTransfer WebRequests::Send(HttpRequest request) {
  return EngineMulti::Get().Enqueue(std::move(request), {});
}

std::size_t WebRequests::InFlight() { return g_live.load(std::memory_order_acquire); }

void WebRequests::Pump() {
  if (g_live.load(std::memory_order_acquire) == 0) return;
  try {
    EngineMulti::Get().Pump();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("[Web] Web request pump failed: {}", e.what()));
  }
}

void WebRequests::SetFrameBudget(double seconds) { EngineMulti::Get().SetBudget(seconds); }

double WebRequests::FrameBudget() { return EngineMulti::Get().Budget(); }

bool WebRequests::WaitForActivity(double maxSeconds) {
  if (g_live.load(std::memory_order_acquire) == 0) return false;
  return EngineMulti::Get().Wait(maxSeconds);
}

#ifdef PARVENZA_TEST_HOOKS
void WebRequests::ResetForTests() {
  if (g_built.load()) EngineMulti::Get().Reset();
}

void WebRequests::SetTrustedRootsForTests(std::string pem) { WebDetail::SetTrustedRoots(std::move(pem)); }
#endif

}  // namespace Platform
