#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace TestSupport {
namespace {

bool NamesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

TextPairs ParsePairs(std::string_view text) {
  TextPairs pairs;
  while (!text.empty()) {
    auto amp = text.find('&');
    std::string_view pair = text.substr(0, amp);
    if (!pair.empty()) {
      auto eq = pair.find('=');
      pairs.emplace_back(Decoded(pair.substr(0, eq)),
                         eq == std::string_view::npos ? std::string() : Decoded(pair.substr(eq + 1)));
    }
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
  return pairs;
}

const std::string* FindIn(const TextPairs& pairs, std::string_view name, bool anyCase) {
  for (const auto& [key, value] : pairs)
    if (anyCase ? NamesEqual(key, name) : key == name) return &value;
  return nullptr;
}

bool IsPseudoHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// A system call again while a signal cut it short.
template <class Call>
auto Retried(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// A socket stream for the connection loop below. Reads are buffered (the library reads request
// lines a byte at a time); each read and write waits at most its time-out.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(int sock, int readTimeoutMs, int writeTimeoutMs)
      : _sock(sock), _readTimeoutMs(readTimeoutMs), _writeTimeoutMs(writeTimeoutMs) {}

  bool is_readable() const override { return _begin < _end || Ready(POLLIN, _readTimeoutMs); }
  bool is_writable() const override { return Ready(POLLOUT, _writeTimeoutMs); }

  ssize_t read(char* ptr, size_t size) override {
    if (_begin == _end) {
      if (!Ready(POLLIN, _readTimeoutMs)) return -1;
      if (size >= sizeof _buffer) return Retried([&] { return ::recv(_sock, ptr, size, 0); });
      const ssize_t got = Retried([&] { return ::recv(_sock, _buffer, sizeof _buffer, 0); });
      if (got <= 0) return got;
      _begin = 0;
      _end = static_cast<std::size_t>(got);
    }
    const std::size_t count = std::min(size, _end - _begin);
    std::memcpy(ptr, _buffer + _begin, count);
    _begin += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!Ready(POLLOUT, _writeTimeoutMs)) return -1;
    return Retried([&] { return ::send(_sock, ptr, size, MSG_NOSIGNAL); });
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    Address(::getpeername, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    Address(::getsockname, ip, port);
  }
  int socket() const override { return _sock; }

  // Whether the socket has something to read (a request, or its end) within timeoutMs.
  bool Ready(short events, int timeoutMs) const {
    pollfd entry{_sock, events, 0};
    return Retried([&] { return ::poll(&entry, 1, timeoutMs); }) > 0;
  }

 private:
  void Address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ip.clear();
    port = 0;
    if (query(_sock, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET) return;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) ip = text;
    port = ntohs(address.sin_port);
  }

  int _sock;
  int _readTimeoutMs;
  int _writeTimeoutMs;
  char _buffer[4096];
  std::size_t _begin = 0;
  std::size_t _end = 0;
};

// A request held in memory; what the server writes back is dropped.
class MemoryStream final : public httplib::Stream {
 public:
  explicit MemoryStream(std::string text) : _text(std::move(text)) {}
  bool is_readable() const override { return _read < _text.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const std::size_t count = std::min(size, _text.size() - _read);
    std::memcpy(ptr, _text.data() + _read, count);
    _read += count;
    return static_cast<ssize_t>(count);
  }
  ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 0; }
  void get_local_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 0; }
  int socket() const override { return INVALID_SOCKET; }

 private:
  std::string _text;
  std::size_t _read = 0;
};

// The library's server with its connection loop replaced by one that knows its sockets. The
// library's own loop waits on an idle kept-alive connection until the keep-alive time-out without
// looking at a stop, and closes the socket on its own thread, so nothing else may safely touch
// it. Here each socket is registered while its loop runs and closed by that loop only after it
// left the register; Stop shuts the registered ones down under the same lock, which wakes their
// loops at once.
class ConnectionServer final : public httplib::Server {
 public:
  // The library builds its request-line parser on first use, a function-local static behind a
  // guard that ThreadSanitizer cannot see in the uninstrumented library: built by one server
  // thread and used by another, it is reported as a race. Parsing one request here, once per
  // process and before any server thread exists, builds it first. The method has no handler.
  void BuildRequestParser() {
    static std::once_flag once;
    std::call_once(once, [this] {
      MemoryStream stream("TRACE / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
      bool closed = false;
      process_request(stream, /*close_connection=*/true, closed, nullptr);
    });
  }

  // Refuses every later connection and shuts down the open ones (their loops close them).
  void CloseConnections() {
    std::lock_guard lock(_mutex);
    _closing = true;
    for (int sock : _open) ::shutdown(sock, SHUT_RDWR);
  }

 private:
  bool process_and_close_socket(int sock) override {
    bool ok = false;
    if (Register(sock)) {
      int on = 1;
      setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      ConnectionStream stream(sock, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                              Milliseconds(write_timeout_sec_, write_timeout_usec_));
      const int keepAliveMs = Milliseconds(keep_alive_timeout_sec_, 0);
      for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
        // Idle until the next request, the keep-alive time-out or a shut-down socket.
        if (!stream.Ready(POLLIN, keepAliveMs) || svr_sock_ == INVALID_SOCKET) break;
        bool closed = false;
        ok = process_request(stream, /*close_connection=*/left == 1, closed, nullptr);
        if (!ok || closed) break;
      }
      Unregister(sock);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  static int Milliseconds(time_t seconds, time_t microseconds) {
    return static_cast<int>(std::min<time_t>(seconds * 1000 + microseconds / 1000, 3600 * 1000));
  }

  bool Register(int sock) {
    std::lock_guard lock(_mutex);
    if (_closing) return false;
    _open.insert(sock);
    return true;
  }

  void Unregister(int sock) {
    std::lock_guard lock(_mutex);
    _open.erase(sock);
  }

  std::mutex _mutex;
  bool _closing = false;
  std::set<int> _open;
};

}  // namespace

// ---- RecordedRequest ----

std::string RecordedRequest::Header(std::string_view name) const {
  const std::string* value = FindIn(headers, name, true);
  return value ? *value : std::string();
}
bool RecordedRequest::HasHeader(std::string_view name) const { return FindIn(headers, name, true) != nullptr; }
std::string RecordedRequest::Field(std::string_view name) const {
  const std::string* value = FindIn(fields, name, false);
  return value ? *value : std::string();
}
bool RecordedRequest::HasField(std::string_view name) const { return FindIn(fields, name, false) != nullptr; }
std::string RecordedRequest::Query(std::string_view name) const {
  const std::string* value = FindIn(query, name, false);
  return value ? *value : std::string();
}
const RecordedFile* RecordedRequest::File(std::string_view field) const {
  for (const auto& file : files)
    if (file.field == field) return &file;
  return nullptr;
}

// ---- ScriptedAnswer ----

ScriptedAnswer ScriptedAnswer::Json(std::string json, int status) {
  ScriptedAnswer answer;
  answer.status = status;
  answer.body = std::move(json);
  return answer;
}

ScriptedAnswer ScriptedAnswer::Text(std::string text, int status, std::string contentType) {
  ScriptedAnswer answer;
  answer.status = status;
  answer.body = std::move(text);
  answer.contentType = std::move(contentType);
  return answer;
}

ScriptedAnswer ScriptedAnswer::Delayed(double seconds) { return Delayed(seconds, ScriptedAnswer{}); }

ScriptedAnswer ScriptedAnswer::Delayed(double seconds, ScriptedAnswer answer) {
  answer.delaySeconds = seconds;
  return answer;
}

ScriptedAnswer ScriptedAnswer::Dropped(std::string body) {
  ScriptedAnswer answer;
  answer.body = std::move(body);
  answer.dropMidAnswer = true;
  return answer;
}

// ---- LoopbackServer ----

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) {
  auto server = std::make_unique<ConnectionServer>();
  server->BuildRequestParser();
  _server = std::move(server);
  _fallback = ScriptedAnswer::Json(R"({"error":"not scripted"})", 404);
  const int threads = std::max(1, options.threads);
  _server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  _server->set_keep_alive_max_count(1000000);
  // Headers and body leave in separate writes: without this, Nagle and delayed ACKs hold the
  // body back 40 ms.
  _server->set_tcp_nodelay(true);
  _server->set_keep_alive_timeout(std::max(1, options.keepAliveSeconds));

  auto record = [this](const httplib::Request& req, std::string body, TextPairs fields,
                       std::vector<RecordedFile> files, httplib::Response& res) {
    RecordedRequest request;
    request.method = req.method;
    request.path = req.path;
    request.target = req.target;
    if (auto mark = req.target.find('?'); mark != std::string::npos)
      request.query = ParsePairs(std::string_view(req.target).substr(mark + 1));
    for (const auto& [name, value] : req.headers)
      if (!IsPseudoHeader(name)) request.headers.emplace_back(name, value);
    request.body = std::move(body);
    request.fields = std::move(fields);
    request.files = std::move(files);
    request.remotePort = req.remote_port;
    Serve(request, &res);
  };

  // Requests without a body.
  auto plain = [record](const httplib::Request& req, httplib::Response& res) {
    record(req, req.body, {}, {}, res);
  };
  // Requests with a body, read as it comes so that multipart parts keep their order.
  auto withBody = [record](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) {
    std::string body;
    TextPairs fields;
    std::vector<RecordedFile> files;
    if (req.is_multipart_form_data()) {
      struct Part {
        httplib::MultipartFormData header;
        std::string content;
      };
      std::vector<Part> parts;
      reader(
          [&](const httplib::MultipartFormData& header) {
            parts.push_back({header, {}});
            return true;
          },
          [&](const char* data, std::size_t length) {
            if (!parts.empty()) parts.back().content.append(data, length);
            return true;
          });
      for (auto& part : parts) {
        if (part.header.filename.empty() && part.header.content_type.empty())
          fields.emplace_back(part.header.name, std::move(part.content));
        else
          files.push_back({part.header.name, part.header.filename, part.header.content_type, std::move(part.content)});
      }
    } else {
      reader([&](const char* data, std::size_t length) {
        body.append(data, length);
        return true;
      });
      if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        fields = ParsePairs(body);
    }
    record(req, std::move(body), std::move(fields), std::move(files), res);
  };

  const std::string any = ".*";
  _server->Get(any, plain);
  _server->Options(any, plain);
  _server->Post(any, withBody);
  _server->Put(any, withBody);
  _server->Patch(any, withBody);
  _server->Delete(any, withBody);

  int listening = -1;
  _server->set_socket_options([&listening](int socket) {
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    listening = socket;
  });
  _port = _server->bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("LoopbackServer: no port on 127.0.0.1");
  // The library listens with a backlog of 5: a burst of connections would lose its SYNs and
  // wait a second for their retransmission. Listening again raises it.
  if (listening >= 0) ::listen(listening, 1024);
  _thread = std::thread([this] { _server->listen_after_bind(); });
  // Stop() only works on a running server; connections made before this are held in the
  // listen backlog, so this waits only for the thread to get going.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!_server->is_running() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::Stop() {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _stopping = true;
  }
  _changed.notify_all();  // cuts delays short
  _server->stop();
  static_cast<ConnectionServer&>(*_server).CloseConnections();
  if (_thread.joinable()) _thread.join();
}

std::string LoopbackServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

std::string LoopbackServer::Url(std::string_view path) const { return BaseUrl() + std::string(path); }

void LoopbackServer::Script(std::string path, ScriptedAnswer answer) {
  ScriptSequence(std::move(path), {std::move(answer)});
}

void LoopbackServer::ScriptSequence(std::string path, std::vector<ScriptedAnswer> answers) {
  std::lock_guard lock(_mutex);
  _scripts[std::move(path)] = PathScript{std::move(answers), 0, nullptr};
}

void LoopbackServer::Handle(std::string path, Handler handler) {
  std::lock_guard lock(_mutex);
  _scripts[std::move(path)] = PathScript{{}, 0, std::move(handler)};
}

void LoopbackServer::SetFallback(ScriptedAnswer answer) {
  std::lock_guard lock(_mutex);
  _fallback = std::move(answer);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

std::vector<RecordedRequest> LoopbackServer::RequestsTo(std::string_view path) const {
  std::lock_guard lock(_mutex);
  std::vector<RecordedRequest> matching;
  for (const auto& request : _requests)
    if (request.path == path) matching.push_back(request);
  return matching;
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(_mutex);
  return _requests.size();
}

void LoopbackServer::ClearRecords() {
  std::lock_guard lock(_mutex);
  _requests.clear();
  _ports.clear();
  _maxInFlight = _inFlight;
}

int LoopbackServer::InFlight() const {
  std::lock_guard lock(_mutex);
  return _inFlight;
}

int LoopbackServer::MaxInFlight() const {
  std::lock_guard lock(_mutex);
  return _maxInFlight;
}

std::size_t LoopbackServer::ConnectionCount() const {
  std::lock_guard lock(_mutex);
  return _ports.size();
}

bool LoopbackServer::WaitForRequests(std::size_t count, double maxSeconds) const {
  std::unique_lock lock(_mutex);
  return _changed.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                           [&] { return _requests.size() >= count; });
}

ScriptedAnswer LoopbackServer::AnswerFor(const RecordedRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(_mutex);
    auto found = _scripts.find(request.path);
    if (found == _scripts.end()) return _fallback;
    PathScript& script = found->second;
    if (!script.handler) {
      if (script.answers.empty()) return _fallback;
      const ScriptedAnswer& answer = script.answers[std::min(script.next, script.answers.size() - 1)];
      ++script.next;
      return answer;
    }
    handler = script.handler;
  }
  return handler(request);  // without the lock: it may read the records
}

void LoopbackServer::Serve(const RecordedRequest& request, void* response) {
  auto& res = *static_cast<httplib::Response*>(response);
  {
    std::lock_guard lock(_mutex);
    _requests.push_back(request);
    _ports.insert(request.remotePort);
    _maxInFlight = std::max(_maxInFlight, ++_inFlight);
  }
  _changed.notify_all();
  struct Leave {
    LoopbackServer* server;
    ~Leave() {
      std::lock_guard lock(server->_mutex);
      --server->_inFlight;
    }
  } leave{this};

  ScriptedAnswer answer = AnswerFor(request);
  if (answer.delaySeconds > 0) {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, std::chrono::duration<double>(answer.delaySeconds), [&] { return _stopping; });
  }
  res.status = answer.status;
  for (const auto& [name, value] : answer.headers) res.set_header(name, value);
  if (answer.dropMidAnswer) {
    // The length promises the whole body; half of it goes, then the provider fails, which
    // makes the server close the connection.
    auto body = std::make_shared<std::string>(answer.body);
    res.set_content_provider(body->size(), answer.contentType,
                             [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                               sink.write(body->data(), body->size() / 2);
                               return false;
                             });
    return;
  }
  res.set_content(answer.body, answer.contentType);
}

}  // namespace TestSupport
