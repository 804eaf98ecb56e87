// What a local process can do to the DevTools endpoint without the token, or with it and bad
// manners, and what it cannot: hold more connections than the cap, keep the token's holder out
// with connections that send nothing or drip their heads, hold a request head past its time,
// make a thread that the system refuses end more than its own connection, make the endpoint hold a
// message's announced size before its bytes arrive or more than the budget of all connections (what
// a message's parsed value will hold counted in), pile up more requests on the UI thread than its
// share, or fill memory with answers it never reads.
#include "app/tests/devtools_endpoint_fixture.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace {

using apptest::DevToolsClient;

class DevToolsLimitsTest : public apptest::DevToolsEndpointFixture {
 protected:
  bool version_answers(const std::string& status) {
    return DevToolsClient::http(endpoint.port, "GET", "/json/version")
        .starts_with("HTTP/1.1 " + status);
  }
  // A frame head of a masked text frame of `length` bytes in the 64-bit form, key 0.
  static std::string text_head(std::uint64_t length, bool fin = true) {
    std::string head;
    head += static_cast<char>(fin ? 0x81 : 0x01);
    head += static_cast<char>(0x80 | 127);
    for (int s = 56; s >= 0; s -= 8) head += static_cast<char>((length >> s) & 0xFF);
    return head + std::string(4, '\0');
  }
  std::size_t held() const { return endpoint.outbox->budget->held(); }
};

TEST_F(DevToolsLimitsTest, UpgradedConnectionsPastTheCapRefuseANewOneUntilOneEnds) {
  app::DevToolsLimits limits;
  limits.connections = 3;
  start(limits);
  std::vector<std::unique_ptr<DevToolsClient>> upgraded;
  for (int i = 0; i < 3; ++i) {
    upgraded.push_back(std::make_unique<DevToolsClient>(endpoint.port));
    ASSERT_TRUE(upgraded.back()->upgrade(path()).starts_with("HTTP/1.1 101"));
  }
  const std::string refused = DevToolsClient::http(endpoint.port, "GET", "/json/version");
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << refused;
  EXPECT_EQ(body_of(refused), R"({"error":"too many connections"})");
  upgraded.front()->close();
  EXPECT_TRUE(eventually([&] { return version_answers("200 OK"); }))
      << "a connection that ended makes room for the next";
}

// Connections of a local process without the token: some send nothing, some drip a byte of a
// head, more than every place there is. They hold no more than the shares of those before the
// upgrade, and the token's holder comes through.
TEST_F(DevToolsLimitsTest, ConnectionsWithoutTheTokenNeverKeepItsHolderOut) {
  // The shares as they are; only the time limits are out of the way, so that no connection of the
  // crowd ends by its time.
  app::DevToolsLimits limits;
  limits.silent_time = limits.head_time = std::chrono::seconds(120);
  start(limits);
  std::vector<std::unique_ptr<DevToolsClient>> crowd;
  for (std::size_t i = 0; i < limits.connections + 10; ++i)
    crowd.push_back(std::make_unique<DevToolsClient>(endpoint.port));
  for (std::size_t i = 0; i < limits.connections + 10; ++i) {
    crowd.push_back(std::make_unique<DevToolsClient>(endpoint.port));
    ASSERT_TRUE(crowd.back()->send_raw("G"));
  }
  const std::size_t share = limits.silent + limits.before_upgrade;
  // Closed ones answer at once; each still open is waited on for a moment.
  const auto still_open = [](const auto& c) {
    return !c->wait_closed(std::chrono::milliseconds(5));
  };
  ASSERT_TRUE(eventually([&] {
    return std::ranges::count_if(crowd, still_open) <= std::ptrdiff_t(share);
  })) << "the crowd keeps no more than its shares";
  DevToolsClient holder(endpoint.port);
  ASSERT_TRUE(holder.upgrade(path()).starts_with("HTTP/1.1 101"));
  ASSERT_TRUE(holder.send_text(R"({"id":1,"method":"Browser.getVersion"})"));
  auto m = next();
  ASSERT_TRUE(m);
  EXPECT_TRUE(get_if<app::message::Cdp>(&*m));
  EXPECT_TRUE(version_answers("200 OK"));
}

// A connection that sends nothing is closed sooner than a head that comes slowly.
TEST_F(DevToolsLimitsTest, AConnectionThatSendsNothingHasLessTimeThanAHeadThatComesSlowly) {
  app::DevToolsLimits limits;
  limits.silent_time = std::chrono::milliseconds(200);
  limits.head_time = std::chrono::seconds(120);
  start(limits);
  DevToolsClient dripping(endpoint.port);
  ASSERT_TRUE(dripping.send_raw("G"));
  DevToolsClient silent(endpoint.port);
  EXPECT_TRUE(silent.wait_closed());
  ASSERT_TRUE(dripping.send_raw("ET /json/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  EXPECT_TRUE(dripping.read_all().starts_with("HTTP/1.1 200 OK")) << "the head has its time";
}

// Past their share, the connections that have sent nothing, and those reading their head, give
// way to a newcomer: the one that has waited longest is closed, the others go on.
TEST_F(DevToolsLimitsTest, PastTheirSharesConnectionsBeforeTheUpgradeGiveWayOldestFirst) {
  app::DevToolsLimits limits;
  limits.silent = 2;
  limits.before_upgrade = 2;
  limits.silent_time = limits.head_time = std::chrono::seconds(120);
  start(limits);
  for (const bool dripping : {false, true}) {
    std::vector<std::unique_ptr<DevToolsClient>> clients;
    for (int i = 0; i < 3; ++i) {
      clients.push_back(std::make_unique<DevToolsClient>(endpoint.port));
      if (dripping) { ASSERT_TRUE(clients.back()->send_raw("G")); }
    }
    EXPECT_TRUE(clients[0]->wait_closed()) << dripping;
    EXPECT_FALSE(clients[1]->wait_closed(std::chrono::milliseconds(100))) << dripping;
    const std::string head = "GET /json/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(clients[1]->send_raw(dripping ? head.substr(1) : head));
    EXPECT_TRUE(clients[1]->read_all().starts_with("HTTP/1.1 200 OK")) << dripping;
  }
}

TEST_F(DevToolsLimitsTest, ARequestHeadHasItsTimeHoweverSlowlyItComes) {
  app::DevToolsLimits limits;
  limits.head_time = std::chrono::milliseconds(200);
  start(limits);
  DevToolsClient silent(endpoint.port);
  DevToolsClient dripping(endpoint.port);
  ASSERT_TRUE(dripping.send_raw("G"));
  bool cut = false;
  const auto until = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (!cut && std::chrono::steady_clock::now() < until)
    cut = !dripping.send_raw("E") || dripping.wait_closed(std::chrono::milliseconds(20));
  EXPECT_TRUE(cut) << "a byte now and then does not keep a head open";
  EXPECT_TRUE(silent.wait_closed()) << "nor does saying nothing";
  EXPECT_FALSE(next(std::chrono::milliseconds(50))) << "nothing reached the UI thread";
}

TEST_F(DevToolsLimitsTest, AThreadTheSystemRefusesEndsOnlyItsConnection) {
  // Starts a thread only while `allowed` lasts; the acceptor takes the first.
  auto allowed = std::make_shared<std::atomic<int>>(1);
  start({}, [allowed](std::function<void()> body) {
    if (allowed->fetch_sub(1) <= 0) return false;
    return app::start_detached_thread(std::move(body));
  });
  const std::string refused = DevToolsClient::http(endpoint.port, "GET", "/json/version");
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << refused;

  // The connection's thread, but no writer: the upgraded connection ends at once.
  allowed->store(1);
  DevToolsClient no_writer(endpoint.port);
  EXPECT_TRUE(no_writer.upgrade(path()).starts_with("HTTP/1.1 101"));
  EXPECT_TRUE(no_writer.wait_closed());
  auto closed = next();
  ASSERT_TRUE(closed);
  EXPECT_TRUE(get_if<app::message::CdpClosed>(&*closed));

  allowed->store(1000);
  DevToolsClient fine(endpoint.port);
  ASSERT_TRUE(fine.upgrade(path()).starts_with("HTTP/1.1 101"));
  ASSERT_TRUE(fine.send_text(R"({"id":1})"));
  auto m = next();
  ASSERT_TRUE(m);
  EXPECT_TRUE(get_if<app::message::Cdp>(&*m)) << "the acceptor went on through the refusals";
}

// A connection whose thread cannot even be asked for (no memory) is closed and gives up its place:
// a newcomer past the share then shuts down no socket that came to have its number.
TEST_F(DevToolsLimitsTest, AConnectionThatCannotBeServedGivesUpItsPlaceBeforeItsSocketCloses) {
  app::DevToolsLimits limits;
  limits.before_upgrade = 1;
  limits.silent_time = limits.head_time = std::chrono::seconds(120);
  // The acceptor's thread starts; the first connection's runs out of memory.
  auto calls = std::make_shared<std::atomic<int>>(0);
  start(limits, [calls](std::function<void()> body) {
    if (calls->fetch_add(1) == 1) throw std::bad_alloc();
    return app::start_detached_thread(std::move(body));
  });
  DevToolsClient unserved(endpoint.port);
  ASSERT_TRUE(unserved.send_raw("G"));
  ASSERT_TRUE(unserved.wait_closed());
  // Sockets of the process's own, among them one with the closed connection's number.
  std::vector<std::array<int, 2>> pairs(16);
  for (auto& pair : pairs) ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
  EXPECT_TRUE(version_answers("200 OK"));
  for (const auto& pair : pairs) {
    for (const int fd : pair) {
      char byte = 0;
      EXPECT_EQ(::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT), -1) << "socket " << fd << " shut";
    }
    ::close(pair[0]);
    ::close(pair[1]);
  }
}

TEST_F(DevToolsLimitsTest, AMessageHoldsWhatHasArrivedAndAllTogetherHoldNoMoreThanTheBudget) {
  app::DevToolsLimits limits;
  limits.held = 8 << 20;
  start(limits);
  DevToolsClient a(endpoint.port), b(endpoint.port);
  ASSERT_TRUE(a.upgrade(path()).starts_with("HTTP/1.1 101"));
  ASSERT_TRUE(b.upgrade(path()).starts_with("HTTP/1.1 101"));
  // `a` holds the first MB of a message in two fragments.
  const std::string first = R"({"id":1,"pad":")" + std::string((1 << 20) - 15, 'x');
  ASSERT_TRUE(a.send_raw(text_head(first.size(), false) + first));
  ASSERT_TRUE(eventually([&] { return held() >= first.size(); }));
  // `b` announces 200 MB, within one message's limit, and sends one: it holds one.
  ASSERT_TRUE(b.send_raw(text_head(200 << 20) + std::string(1 << 20, ' ')));
  ASSERT_TRUE(eventually([&] { return held() >= 2 * first.size(); }));
  // A buffer's room grows by doubling as the bytes arrive, however the reads cut them: at most
  // twice what came, far from the 200 MB announced.
  EXPECT_LE(held(), std::size_t{4} << 20) << "what was announced is not held before it comes";
  // Seven more MB would pass the budget: `b` is told the message is too big, and `a` goes on.
  (void)b.send_raw(std::string(7 << 20, ' '));
  EXPECT_EQ(b.read_close(), 1009);
  ASSERT_TRUE(a.send_raw(DevToolsClient::frame(0x80, R"("})")));
  std::optional<app::AppMessage> m;
  while ((m = next()) && !get_if<app::message::Cdp>(&*m)) {}
  ASSERT_TRUE(m);
  EXPECT_EQ(get_if<app::message::Cdp>(&*m)->request.find("pad")->as_string().size(),
            first.size() - 15);
  m.reset();
  EXPECT_TRUE(eventually([&] { return held() == 0; }))
      << "a message's bytes are given back once the UI thread is done with it: " << held();
}

TEST_F(DevToolsLimitsTest, AMessageIsChargedForWhatItsParsedValueHolds) {
  app::DevToolsLimits limits;
  limits.held = 4 << 20;
  start(limits);
  // 200 KB each: commas in a string are text; a hundred thousand zeros would hold megabytes.
  const std::string text = R"({"id":1,"s":")" + std::string(200 << 10, ',') + R"("})";
  std::string zeros = R"({"id":2,"a":[0)";
  while (zeros.size() < (200 << 10)) zeros += ",0";
  zeros += "]}";
  DevToolsClient c(endpoint.port);
  ASSERT_TRUE(c.upgrade(path()).starts_with("HTTP/1.1 101"));
  ASSERT_TRUE(c.send_text(text));
  auto m = next();
  ASSERT_TRUE(m && get_if<app::message::Cdp>(&*m));
  ASSERT_TRUE(c.send_text(zeros));
  EXPECT_EQ(c.read_close(), 1009) << "the zeros' parsed value would pass the budget";
  m.reset();
  EXPECT_TRUE(eventually([&] { return held() == 0; })) << held();
}

TEST_F(DevToolsLimitsTest, AConnectionReadsOnOnlyAsTheUiThreadTakesItsRequests) {
  app::DevToolsLimits limits;
  limits.waiting = 2;
  start(limits);
  DevToolsClient c(endpoint.port);
  ASSERT_TRUE(c.upgrade(path()).starts_with("HTTP/1.1 101"));
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(c.send_text(fmt::format(R"({{"id":{}}})", i)));
  auto one = next(), two = next();
  ASSERT_TRUE(one && two);
  EXPECT_FALSE(next(std::chrono::milliseconds(200))) << "two wait on the UI thread, the third not";
  one.reset();
  auto three = next();
  ASSERT_TRUE(three);
  EXPECT_EQ(json::write(get_if<app::message::Cdp>(&*three)->request), R"({"id":3})");
}

TEST_F(DevToolsLimitsTest, AClientThatNeverReadsIsCutOffPastItsQueue) {
  app::DevToolsLimits limits;
  limits.queued = 256 << 10;
  start(limits);
  DevToolsClient c(endpoint.port);
  ASSERT_TRUE(c.upgrade(path()).starts_with("HTTP/1.1 101"));
  json::Value answer = *json::parse(R"({"id":1,"result":{}})");
  answer.set("result", std::string(16 << 10, 'a'));
  // The test is the UI thread: every request is answered with 16 KB the client never reads.
  bool cut = false;
  const auto until = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (!cut && std::chrono::steady_clock::now() < until) {
    (void)c.send_text(R"({"id":1,"method":"Browser.getVersion"})");
    while (auto m = channel.second.try_recv()) {
      if (const auto* cdp = get_if<app::message::Cdp>(&*m))
        app::send_to_connection(*endpoint.outbox, cdp->connection, answer);
      cut = cut || get_if<app::message::CdpClosed>(&*m) != nullptr;
    }
  }
  EXPECT_TRUE(cut) << "the connection was closed";
  EXPECT_TRUE(eventually([&] { return held() == 0; })) << held();
}

}  // namespace
