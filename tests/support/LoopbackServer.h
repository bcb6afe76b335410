// LoopbackServer: an HTTP server on 127.0.0.1 (a port chosen by the system) for tests and
// benchmarks. It records every request (method, path, query, headers, form fields, file parts,
// client port), counts requests in flight and connections, and answers as the test scripts it,
// per path: status, body, headers, a delay, a connection dropped mid-answer, or a handler.
//
//   TestSupport::LoopbackServer server;
//   server.Script("/api/ping", TestSupport::ScriptedAnswer::Json(R"({"ok":true})"));
//   Platform::WebRequests::Get(server.Url("/api/ping"));  ...  server.Requests()[0].Header("Accept");
//
// It serves plain HTTP only and listens on loopback only, on threads of its own (a pool of
// Options::threads: one per open connection, so give at least as many as the test keeps
// connections open at once). Scripts may change while it runs. Stop() (or the destructor) cuts
// every delay short, closes the connections and joins the threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace TestSupport {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

struct RecordedFile {
  std::string field;
  std::string fileName;
  std::string contentType;
  std::string bytes;
};

struct RecordedRequest {
  std::string method;
  std::string path;    // without the query
  std::string target;  // path and query as sent
  TextPairs query;     // decoded, in order
  TextPairs headers;   // by name (the server sorts them), without its own pseudo headers
  TextPairs fields;    // form fields, URL-encoded or multipart text parts, decoded, in order
  std::vector<RecordedFile> files;  // multipart parts with a file name or a content type
  std::string body;    // the raw body; empty for multipart (see fields and files)
  int remotePort = 0;  // the client's port: the same for every request of one connection

  // First value, names without regard to case; "" when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  std::string Field(std::string_view name) const;
  bool HasField(std::string_view name) const;
  std::string Query(std::string_view name) const;
  const RecordedFile* File(std::string_view field) const;
};

struct ScriptedAnswer {
  int status = 200;
  std::string body = "{}";
  std::string contentType = "application/json";
  TextPairs headers;
  double delaySeconds = 0;     // waited before answering; cut short when the server stops
  bool dropMidAnswer = false;  // announces the whole body, sends half of it, closes the connection

  static ScriptedAnswer Json(std::string json, int status = 200);
  static ScriptedAnswer Text(std::string text, int status = 200, std::string contentType = "text/plain");
  static ScriptedAnswer Delayed(double seconds);  // {} after the delay
  static ScriptedAnswer Delayed(double seconds, ScriptedAnswer answer);
  static ScriptedAnswer Dropped(std::string body = R"({"partial":"answer that never ends"})");
};

class LoopbackServer {
 public:
  struct Options {
    int threads = 16;          // connections served at once
    int keepAliveSeconds = 5;  // an idle connection is closed after this
  };
  using Handler = std::function<ScriptedAnswer(const RecordedRequest&)>;

  LoopbackServer();
  explicit LoopbackServer(Options options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void Stop();

  int Port() const { return _port; }
  std::string BaseUrl() const;                   // "http://127.0.0.1:<port>"
  std::string Url(std::string_view path) const;  // BaseUrl() + path

  // Every request to the path (query ignored) gets this answer.
  void Script(std::string path, ScriptedAnswer answer);
  // Each request takes the next answer; the last one repeats.
  void ScriptSequence(std::string path, std::vector<ScriptedAnswer> answers);
  // The handler answers (on a server thread); it sees the recorded request.
  void Handle(std::string path, Handler handler);
  // Paths without a script; by default 404 with {"error":"not scripted"}.
  void SetFallback(ScriptedAnswer answer);

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(std::string_view path) const;
  std::size_t RequestCount() const;
  void ClearRecords();

  int InFlight() const;     // requests being answered now (recorded, answer not yet sent)
  int MaxInFlight() const;  // the most at once since the start (or ClearRecords)
  // Connections seen (distinct client ports) since the start (or ClearRecords).
  std::size_t ConnectionCount() const;

  // Waits until at least `count` requests were recorded, at most maxSeconds; for tests whose
  // requests are sent from another thread.
  bool WaitForRequests(std::size_t count, double maxSeconds) const;

 private:
  struct PathScript {
    std::vector<ScriptedAnswer> answers;
    std::size_t next = 0;
    Handler handler;
  };

  void Serve(const RecordedRequest& request, void* response);
  ScriptedAnswer AnswerFor(const RecordedRequest& request);

  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  int _port = 0;

  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  bool _stopping = false;
  std::map<std::string, PathScript, std::less<>> _scripts;
  ScriptedAnswer _fallback;
  std::vector<RecordedRequest> _requests;
  std::set<int> _ports;
  int _inFlight = 0;
  int _maxInFlight = 0;
};

}  // namespace TestSupport
