// Clients that misbehave: requests refused before any route (framing, size, Host), clients
// too slow to finish their request, and idle, slow and streaming sockets that must not keep
// health from answering.
#include "standin-engine/tests/support/engine_process.h"
#include "standin-engine/tests/support/raw_socket.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace standin::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string health_request(std::string_view host) {
  return fmt::format("GET /global/health HTTP/1.1\r\nHost: {}\r\nConnection: close\r\n\r\n", host);
}

TEST(BadClients, RequestsRefusedBeforeAnyRoute) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  const std::string auth = fmt::format("Authorization: Bearer {}\r\n", kToken);
  const std::string post = "POST /session?directory=/tmp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth;
  struct Case {
    const char* name;
    std::string request;
    int status;
    const char* error_name;  // of the JSON error; empty for an answer that is served
  };
  const std::vector<Case> cases{
      {"two lengths", post + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400, "BadRequest"},
      {"length and chunked",
       post + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400,
       "BadRequest"},
      {"white space before the colon", post + "Content-Length : 2\r\n\r\n{}", 400, "BadRequest"},
      {"declared body over the limit", post + "Content-Length: 104857600\r\n\r\n", 413,
       "PayloadTooLarge"},
      {"chunk over the limit", post + "Transfer-Encoding: chunked\r\n\r\n1100000\r\n", 413,
       "PayloadTooLarge"},
      {"foreign host", health_request("evil.example"), 421, "MisdirectedRequest"},
      {"rebound look-alike", health_request("127.0.0.1.evil.example:80"), 421,
       "MisdirectedRequest"},
      {"no host", "GET /global/health HTTP/1.1\r\nConnection: close\r\n\r\n", 421,
       "MisdirectedRequest"},
      {"two hosts", "GET /global/health HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n\r\n",
       421, "MisdirectedRequest"},
      {"localhost", health_request("LOCALHOST:" + std::to_string(engine.port)), 200, ""},
      {"loopback address", health_request("127.0.0.5"), 200, ""},
      {"ipv6 loopback", health_request("[::1]:80"), 200, ""},
      {"chunked body",
       post + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 200,
       ""},
  };
  for (const auto& c : cases) {
    RawSocket socket(engine.port);
    ASSERT_TRUE(socket.valid()) << c.name;
    socket.send(c.request);
    auto answer = parse_answer(socket.read_to_close(5s));
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_EQ(answer->status, c.status) << c.name;
    Json body = Json::parse(answer->body, nullptr, false);
    if (*c.error_name) {
      EXPECT_EQ(body.value("name", ""), c.error_name) << c.name << ": " << answer->body;
      EXPECT_FALSE(body["data"].value("message", "").empty()) << c.name;
    } else {
      EXPECT_TRUE(body.is_object()) << c.name << ": " << answer->body;
    }
  }

  // A body that is really sent, too large, is refused as a whole; the engine stays well.
  Answer big = call(engine, "POST", "/session?directory=/tmp",
                    Json{{"title", std::string(17 << 20, 'x')}}.dump());
  EXPECT_EQ(big.status, 413);
  EXPECT_EQ(big.body.value("name", ""), "PayloadTooLarge");
  EXPECT_EQ(call(engine, "GET", "/global/health").status, 200);

  // A client asking to continue gets the go-ahead first, then the answer.
  RawSocket expecting(engine.port);
  expecting.send(post + "Content-Length: 2\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(expecting.read_until("\r\n\r\n").starts_with("HTTP/1.1 100 Continue\r\n\r\n"));
  expecting.send("{}");
  std::string rest = expecting.read_to_close(5s);
  auto answer = parse_answer(std::string_view(rest).substr(rest.find("\r\n\r\n") + 4));
  ASSERT_TRUE(answer.has_value()) << rest;
  EXPECT_EQ(answer->status, 200);
}

// Requests whose meaning would be left to whoever reads them are refused at once, as two
// lengths are: the time limit is set far past the wait here, so an answer only at the limit is
// no answer.
TEST(BadClients, AmbiguousOrUnknownRequestsAreRefusedAtOnce) {
  TempDir home;
  Engine engine(home.path, {{"QUELVARINE_STANDIN_REQUEST_MS", "60000"}});
  ASSERT_TRUE(engine.started());
  const std::string auth = fmt::format("Authorization: Bearer {}\r\n", kToken);
  const std::string host = "Host: 127.0.0.1\r\nConnection: close\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
    const char* error_name;
  };
  const std::vector<Case> cases{
      {"two authorizations, the first right",
       "GET /session HTTP/1.1\r\n" + host + auth + "Authorization: Bearer wrong\r\n\r\n", 400,
       "BadRequest"},
      {"two authorizations, the second right",
       "GET /session HTTP/1.1\r\n" + host + "Authorization: Bearer wrong\r\n" + auth + "\r\n", 400,
       "BadRequest"},
      {"a directory that is not UTF-8",
       "GET /session?directory=%2Ftmp%2F%FF%FE HTTP/1.1\r\n" + host + auth + "\r\n", 400,
       "BadRequest"},
      {"an overlong slash in the directory",
       "GET /session?directory=%C0%AFtmp HTTP/1.1\r\n" + host + auth + "\r\n", 400, "BadRequest"},
      {"an unknown method", "BREW /session HTTP/1.1\r\n" + host + auth + "\r\n", 501,
       "NotImplemented"},
      {"an unknown version", "GET /session HTTP/2.0\r\n" + host + auth + "\r\n", 505,
       "VersionNotSupported"},
      {"no version word", "GET /session HTTQ/1.1\r\n" + host + auth + "\r\n", 505,
       "VersionNotSupported"},
      {"a directory in UTF-8",
       "GET /session?directory=%2Ftmp%2F%C3%A9t%C3%A9 HTTP/1.1\r\n" + host + auth + "\r\n", 200,
       ""},
      {"HTTP/1.0", "GET /session HTTP/1.0\r\n" + host + auth + "\r\n", 200, ""},
  };
  for (const auto& c : cases) {
    RawSocket socket(engine.port);
    ASSERT_TRUE(socket.valid()) << c.name;
    socket.send(c.request);
    auto answer = parse_answer(socket.read_to_close(5s));
    ASSERT_TRUE(answer.has_value()) << c.name << ": no answer within 5 s";
    EXPECT_EQ(answer->status, c.status) << c.name;
    Json body = Json::parse(answer->body, nullptr, false);
    if (*c.error_name) {
      EXPECT_EQ(body.is_object() ? body.value("name", "") : "", c.error_name)
          << c.name << ": " << answer->body;
    } else {
      EXPECT_TRUE(body.is_array()) << c.name << ": " << answer->body;
    }
  }
}

TEST(BadClients, ARequestMustArriveWithinTheTimeLimit) {
  TempDir home;
  Engine engine(home.path, {{"QUELVARINE_STANDIN_REQUEST_MS", "500"}});
  ASSERT_TRUE(engine.started());
  RawSocket idle(engine.port);
  RawSocket slow(engine.port);
  slow.send("GET /global/health HTTP/1.1\r\n");
  auto start = Clock::now();
  EXPECT_TRUE(idle.closed_within(5s));
  auto answer = parse_answer(slow.read_to_close(5s));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 408);
  EXPECT_EQ(Json::parse(answer->body, nullptr, false).value("name", ""), "RequestTimeout");
  EXPECT_GE(Clock::now() - start, 400ms);
  // A kept-alive connection is served again and again within the limit.
  auto client = engine.client();
  client->set_keep_alive(true);
  for (int i = 0; i < 3; ++i) {
    auto result = client->Get("/global/health");
    ASSERT_TRUE(result) << i;
    EXPECT_EQ(result->status, 200);
  }
}

// The limit counts a request's time from its first byte: one begun just before a kept-alive
// connection's idle limit is not cut at that limit (a large prompt sent then was).
TEST(BadClients, ARequestBegunLateOnAKeptAliveConnectionGetsItsWholeTime) {
  TempDir home;
  Engine engine(home.path, {{"QUELVARINE_STANDIN_REQUEST_MS", "600"}});
  ASSERT_TRUE(engine.started());
  RawSocket kept(engine.port);
  const std::string request = "GET /global/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  kept.send(request);
  // The first answer whole; the connection stays open, idle from its end.
  const std::string first = kept.read_to_close(300ms);
  ASSERT_TRUE(first.starts_with("HTTP/1.1 200")) << first;
  std::this_thread::sleep_for(200ms);
  kept.send(request.substr(0, 10));
  std::this_thread::sleep_for(400ms);  // past the idle limit, well within the request's own
  kept.send(request.substr(10));
  const std::string both = kept.read_to_close(1s);
  EXPECT_TRUE(both.substr(first.size()).starts_with("HTTP/1.1 200")) << both;
}

// 1,000 idle sockets, 100 clients sending their request a byte at a time and 80 open event
// streams at once: health still answers at once (before, the first two kept it waiting for
// seconds and the streams took every worker).
TEST(BadClients, IdleSlowAndStreamingClientsDoNotStarveHealth) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  std::vector<std::unique_ptr<RawSocket>> idle, slow, streams;
  for (int i = 0; i < 1000; ++i) idle.push_back(std::make_unique<RawSocket>(engine.port));
  for (int i = 0; i < 100; ++i) slow.push_back(std::make_unique<RawSocket>(engine.port));
  const std::string stream_request = fmt::format(
      "GET /global/event HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer {}\r\n\r\n", kToken);
  for (int i = 0; i < 80; ++i) {
    streams.push_back(std::make_unique<RawSocket>(engine.port));
    streams.back()->send(stream_request);
  }
  for (const auto& stream : streams) {
    EXPECT_NE(stream->read_until("server.connected", 10s).find("server.connected"),
              std::string::npos);
  }

  std::atomic<bool> done{false};
  std::thread dribble([&] {
    const std::string request = health_request("127.0.0.1");
    for (std::size_t at = 0; at < request.size() && !done; ++at) {
      for (auto& socket : slow) socket->send(request.substr(at, 1));
      std::this_thread::sleep_for(100ms);
    }
  });
  std::this_thread::sleep_for(300ms);
  std::vector<std::chrono::milliseconds> times;
  for (int i = 0; i < 10; ++i) {
    auto start = Clock::now();
    Answer health = call(engine, "GET", "/global/health");
    times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
    EXPECT_EQ(health.status, 200) << i;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(call(engine, "GET", "/session").status, 200);
  done = true;
  dribble.join();
  auto slowest = *std::max_element(times.begin(), times.end());
  std::sort(times.begin(), times.end());
  std::cout << "health under load: median " << times[times.size() / 2].count() << " ms, slowest "
            << slowest.count() << " ms\n";
  // Well above the 100 ms the engine answers in, so a loaded machine does not fail it; a
  // starved engine takes seconds.
  EXPECT_LT(slowest, 1000ms);
}

}  // namespace
}  // namespace standin::test
