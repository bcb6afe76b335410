#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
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

// Shuts down every connection this process accepted on the port. The server's threads wait on
// an idle kept-alive connection until its keep-alive time-out and do not look at a stop in the
// meantime; a shut-down socket wakes them at once. The descriptors stay open for the server to
// close: only the connection ends.
void ShutDownAcceptedConnections(int port) {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return;
  const int own = dirfd(fds);
  while (dirent* entry = readdir(fds)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (!end || *end != '\0' || fd == own) continue;
    struct stat info {};
    if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
    if (local.ss_family != AF_INET) continue;
    // Accepted connections have the server's port as their local port; the process's own
    // client sockets to the server have it as their peer's.
    if (ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port) == port)
      shutdown(static_cast<int>(fd), SHUT_RDWR);
  }
  closedir(fds);
}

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

LoopbackServer::LoopbackServer(Options options) : _server(std::make_unique<httplib::Server>()) {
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
  ShutDownAcceptedConnections(_port);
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
