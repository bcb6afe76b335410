// The tests' loopback server itself: Stop must end a kept-alive connection that waits idle for
// its next request, instead of leaving its thread waiting out the keep-alive time-out.
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/WebFixture.h"

namespace {

using TestSupport::LoopbackServer;
using TestSupport::ScriptedAnswer;

// Reads until `text` has arrived or the peer closed; the bytes read.
std::string ReadUntil(int sock, const std::string& text) {
  std::string seen;
  char buffer[1024];
  while (seen.find(text) == std::string::npos) {
    pollfd entry{sock, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(kNetworkCap * 1000)) != 1) break;
    const ssize_t got = ::recv(sock, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return seen;
}

TEST(LoopbackServer, StopEndsAKeptAliveConnectionThatWaitsForItsNextRequest) {
  LoopbackServer server({.keepAliveSeconds = 600});
  server.Script("/ping", ScriptedAnswer::Json(R"({"pong":1})"));

  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string request = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_EQ(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  ASSERT_NE(ReadUntil(sock, R"({"pong":1})").find(R"({"pong":1})"), std::string::npos);

  // The connection is idle and kept alive now.
  std::mutex mutex;
  std::condition_variable changed;
  bool stopped = false;
  std::thread stopper([&] {
    server.Stop();
    std::lock_guard lock(mutex);
    stopped = true;
    changed.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::duration<double>(kNetworkCap), [&] { return stopped; }));
  }
  EXPECT_EQ(ReadUntil(sock, "never sent"), "");  // the server closed its end
  ::close(sock);  // lets a server that missed the connection stop, so the thread can be joined
  stopper.join();
}

}  // namespace
