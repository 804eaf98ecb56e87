// A client whose engine has ended, or whose connection reached another program at the engine's
// address, sends nothing with its token: its requests and its event stream are held back on the
// connection once it is made, before a byte goes out, and end with their own text; the stream
// does not reconnect after it. A connection held back alone fails its request, and the stream
// tries again. The far end of a connection is looked at once, when it is made; what counts is
// the program that took it, whoever listens at the address by the time it is looked at.
#include "platform/src/connection_holder.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/events/client_event_stream.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/tests/data/client/fake_engine.h"
#include "quelvarine/tests/support/fake_sse_server.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct TestEvent {};

std::expected<std::optional<TestEvent>, json::Error> any_event(std::string_view) {
  return TestEvent{};
}

// What the server received, once it has seen `count` connections.
std::vector<std::string> received(const qvtest::FakeSseServer& server, std::size_t count) {
  const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (server.requests().size() < count && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(10ms);
  return server.requests();
}

TEST(EngineRuns, OnceTheEngineHasEndedNothingGoesOutOnTheConnectionsMade) {
  qvtest::FakeSseServer server({{200, {{"id: 1\ndata: {}\n\n"}}}});
  auto runs = std::make_shared<std::atomic<bool>>(true);
  const auto client = quelvarine::new_engine_client(
      server.base_url(), "secret", {}, [runs](const quelvarine::PeerAddress*) {
        return runs->load() ? quelvarine::PeerVerdict::Engine : quelvarine::PeerVerdict::Ended;
      });
  quelvarine::EventStreamOptions options;
  options.initial_delay = 10ms;
  options.max_delay = 20ms;
  options.max_retries = 5;
  auto stream =
      quelvarine::open_global_event_stream<TestEvent>(client, std::move(options), any_event);
  auto first = stream.next_item();
  ASSERT_TRUE(first && std::holds_alternative<TestEvent>(*first)) << "a running engine is read";

  // The server ends the stream after its one event; by the reconnect the engine has ended.
  runs->store(false);
  auto next = stream.next_item();
  ASSERT_TRUE(next && std::holds_alternative<quelvarine::ClientError>(*next));
  EXPECT_EQ(std::get<quelvarine::ClientError>(*next).to_string(),
            "the engine that served " + server.base_url() +
                "/global/event has ended; the request was not sent");
  EXPECT_FALSE(stream.next_item());
  const auto health = quelvarine::global_health(client);
  ASSERT_FALSE(health.has_value());
  EXPECT_EQ(health.error().to_string(), "the engine that served " + server.base_url() +
                                            "/global/health has ended; the request was not sent");

  const auto requests = received(server, 3);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_TRUE(server.request_has(0, "Authorization: Bearer secret")) << requests[0];
  EXPECT_EQ(requests[1], "") << "the stream's reconnect connected and sent nothing";
  EXPECT_EQ(requests[2], "") << "and so did the request";
}

quelvarine::EventStreamOptions quick_stream() {
  quelvarine::EventStreamOptions options;
  options.initial_delay = 10ms;
  options.max_delay = 20ms;
  options.max_retries = 5;
  return options;
}

TEST(EngineRuns, NothingGoesOutOnAConnectionThatReachedAnotherProgram) {
  struct Case {
    quelvarine::PeerVerdict verdict;
    std::string said;  // before the request's address
  } cases[] = {
      {quelvarine::PeerVerdict::OtherProgram, "the engine's address {} is held by another program"},
      {quelvarine::PeerVerdict::Untold, "cannot tell which program holds the engine's address {}"},
  };
  for (const auto& c : cases) {
    qvtest::FakeSseServer server({});
    std::atomic<int> asked_made = 0;
    const auto client = quelvarine::new_engine_client(server.base_url(), "secret", {},
                                                      [&](const quelvarine::PeerAddress* made) {
                                                        if (made == nullptr)
                                                          return quelvarine::PeerVerdict::Engine;
                                                        ++asked_made;
                                                        return c.verdict;
                                                      });
    const auto said = [&](const std::string& path) {
      std::string text = c.said;
      text.replace(text.find("{}"), 2, server.base_url() + path);
      return text + "; the request was not sent";
    };
    const auto health = quelvarine::global_health(client);
    ASSERT_FALSE(health.has_value());
    EXPECT_EQ(health.error().to_string(), said("/global/health"));
    EXPECT_TRUE(health.error().held_back());
    auto stream =
        quelvarine::open_global_event_stream<TestEvent>(client, quick_stream(), any_event);
    auto first = stream.next_item();
    ASSERT_TRUE(first && std::holds_alternative<quelvarine::ClientError>(*first));
    EXPECT_EQ(std::get<quelvarine::ClientError>(*first).to_string(), said("/global/event"));
    EXPECT_FALSE(stream.next_item()) << "nobody reconnects";
    // A second request makes a connection of its own: the one held back is not taken again.
    EXPECT_FALSE(quelvarine::global_health(client).has_value());
    EXPECT_EQ(asked_made.load(), 3);
    const auto requests = received(server, 3);
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& head : requests) EXPECT_EQ(head, "") << "connected, and sent nothing";
  }
}

TEST(EngineRuns, TheFarEndIsLookedAtOnceForEachConnectionMade) {
  qvtest::FakeEngine engine;
  engine.answer(200, R"({"healthy":true,"version":"1"})");
  std::mutex mutex;
  std::vector<std::optional<std::pair<std::string, std::uint16_t>>> asked;
  const auto client = quelvarine::new_engine_client(
      engine.base_url(), "secret", {}, [&](const quelvarine::PeerAddress* made) {
        std::lock_guard lock(mutex);
        asked.emplace_back();
        if (made) asked.back().emplace(std::string(made->address), made->port);
        return quelvarine::PeerVerdict::Engine;
      });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(quelvarine::global_health(client).has_value()) << i;
  const auto seen = engine.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].remote_port, seen[2].remote_port) << "one connection, taken again";
  ASSERT_EQ(asked.size(), 3u) << "asked before each request";
  const std::string port = engine.base_url().substr(engine.base_url().rfind(':') + 1);
  ASSERT_TRUE(asked[0]) << "the connection made has its far end looked at";
  EXPECT_EQ(asked[0]->first, "127.0.0.1");
  EXPECT_EQ(std::to_string(asked[0]->second), port);
  EXPECT_FALSE(asked[1]) << "a connection taken again does not";
  EXPECT_FALSE(asked[2]);
}

TEST(EngineRuns, AConnectionHeldBackAloneFailsItsRequestAndTheStreamTriesAgain) {
  struct Case {
    quelvarine::PeerVerdict verdict;
    std::string said;  // about the request's address, written {}
    std::string stream_failure;
  } cases[] = {
      {quelvarine::PeerVerdict::Closed,
       "cannot reach the server at {}: the connection was closed before the request went out",
       "the connection was closed before the request went out"},
      {quelvarine::PeerVerdict::NoDescriptors,
       "cannot look at the engine's connection to {}: the application has no file descriptors "
       "left; the request was not sent",
       "the application has no file descriptors left to look at the connection with"},
  };
  for (const auto& c : cases) {
    qvtest::FakeSseServer server({{}, {}, {200, {{"id: 1\ndata: {}\n\n"}}, true}});
    std::atomic<int> made_count = 0;
    // The first two connections made are held back alone; the third goes out.
    const auto client = quelvarine::new_engine_client(server.base_url(), "secret", {},
                                                      [&](const quelvarine::PeerAddress* made) {
                                                        if (made == nullptr || ++made_count > 2)
                                                          return quelvarine::PeerVerdict::Engine;
                                                        return c.verdict;
                                                      });
    const auto health = quelvarine::global_health(client);
    ASSERT_FALSE(health.has_value());
    std::string said = c.said;
    said.replace(said.find("{}"), 2, server.base_url() + "/global/health");
    EXPECT_EQ(health.error().to_string(), said);
    EXPECT_FALSE(health.error().held_back()) << "the engine is not gone from its address";

    std::vector<std::string> failures;
    auto options = quick_stream();
    options.on_error = std::make_shared<std::function<void(const quelvarine::StreamFailure&)>>(
        [&](const quelvarine::StreamFailure& failure) {
          if (const auto* failed = std::get_if<quelvarine::StreamFailure::Failed>(&failure.cause))
            failures.push_back(failed->message);
        });
    auto stream =
        quelvarine::open_global_event_stream<TestEvent>(client, std::move(options), any_event);
    auto first = stream.next_item();
    ASSERT_TRUE(first && std::holds_alternative<TestEvent>(*first))
        << "the connection after the one held back is read";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], c.stream_failure);
    const auto requests = received(server, 3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "") << "connected, and sent nothing";
    EXPECT_EQ(requests[1], "") << "connected, and sent nothing";
    EXPECT_TRUE(server.request_has(2, "Authorization: Bearer secret")) << requests[2];
  }
}

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// A listening socket held by a process of its own, not one of this process's ancestors, which
// closes it and listens again on the same port when told. The process does nothing but that,
// with system calls alone.
class ListenerOfItsOwn {
 public:
  ListenerOfItsOwn() {
    const int listener = listen_on(0);
    if (listener < 0) return;
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pair[0]);
      obey(pair[1], listener, port_);
      ::_exit(0);
    }
    ::close(pair[1]);
    ::close(listener);
    orders_ = pair[0];
  }
  ~ListenerOfItsOwn() {
    if (orders_ >= 0) ::close(orders_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  std::uint16_t port() const { return port_; }
  bool close_listener() { return order('c'); }
  bool listen_again() { return order('l'); }

 private:
  static int listen_on(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    const sockaddr_in address = loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 8) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  static void obey(int orders, int listener, std::uint16_t port) {
    char order = 0;
    while (::read(orders, &order, 1) == 1) {
      if (order == 'c') {
        ::close(listener);
        listener = -1;
      } else {
        listener = listen_on(port);
      }
      const char done = listener >= 0 || order == 'c' ? 'y' : 'n';
      if (::write(orders, &done, 1) != 1) return;
    }
  }
  bool order(char what) {
    char done = 0;
    return ::write(orders_, &what, 1) == 1 && ::read(orders_, &done, 1) == 1 && done == 'y';
  }

  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
  int orders_ = -1;
};

// A program of the test's own lying in wait on a port: it binds it the moment it is free, takes
// one connection, lets the port go at once and keeps what that connection sends.
class TakesOneConnection {
 public:
  explicit TakesOneConnection(std::uint16_t port) : thread_([this, port] { run(port); }) {}
  ~TakesOneConnection() { thread_.join(); }
  bool wait_bound() {
    return wait([&] { return bound_; });
  }
  bool wait_taken() {
    return wait([&] { return taken_; });
  }
  // What the connection sent until it closed (or to the end of a request's head).
  std::optional<std::string> received() {
    if (!wait([&] { return received_.has_value(); })) return std::nullopt;
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  template <class Seen>
  bool wait(Seen seen) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, qvtest::kHangBound, seen);
  }
  void tell(bool& what) {
    std::lock_guard lock(mutex_);
    what = true;
    changed_.notify_all();
  }
  void run(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // So that the port can be bound again while the connection it took lives on.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    const sockaddr_in address = loopback(port);
    const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
    bool bound = false;
    while (!bound && std::chrono::steady_clock::now() < give_up)
      bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!bound || ::listen(fd, 1) != 0) {
      ::close(fd);
      return;
    }
    tell(bound_);
    const int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(fd);
    tell(taken_);
    std::string text;
    char buffer[4096];
    pollfd watch{peer, POLLIN, 0};
    while (text.find("\r\n\r\n") == std::string::npos &&
           ::poll(&watch, 1, static_cast<int>(qvtest::kHangBound.count() * 1000)) == 1) {
      const ssize_t n = ::recv(peer, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(peer);
    std::lock_guard lock(mutex_);
    received_ = std::move(text);
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool bound_ = false;                   // guarded by mutex_
  bool taken_ = false;                   // guarded by mutex_
  std::optional<std::string> received_;  // guarded by mutex_
  std::thread thread_;
};

// An engine that closes its listener and opens it again, and a program that takes the port in
// between, takes one connection and lets the port go: by the time the connection is looked at the
// engine listens again, and the connection is still the other program's.
TEST(EngineRuns, AConnectionTakenByAnotherProgramIsSentNothingThoughTheEngineListensAgain) {
  ListenerOfItsOwn engine;
  ASSERT_GT(engine.pid(), 0);
  TakesOneConnection other(engine.port());
  ASSERT_TRUE(engine.close_listener());
  ASSERT_TRUE(other.wait_bound());
  const std::string url = "http://127.0.0.1:" + std::to_string(engine.port());
  const auto client =
      quelvarine::new_engine_client(url, "secret", {}, [&](const quelvarine::PeerAddress* made) {
        if (made == nullptr) return quelvarine::PeerVerdict::Engine;
        EXPECT_TRUE(other.wait_taken());
        EXPECT_TRUE(engine.listen_again());
        const platform::ConnectionEnds ends{made->local_address, made->local_port, made->address,
                                            made->port};
        switch (platform::connection_holder(ends, engine.pid())) {
          case platform::ConnectionHolder::Tree: return quelvarine::PeerVerdict::Engine;
          case platform::ConnectionHolder::Other: return quelvarine::PeerVerdict::OtherProgram;
          default: return quelvarine::PeerVerdict::Untold;
        }
      });
  const auto health = quelvarine::global_health(client);
  ASSERT_FALSE(health.has_value());
  EXPECT_EQ(health.error().to_string(),
            "the engine's address " + url +
                "/global/health is held by another program; the request was not sent");
  EXPECT_EQ(other.received(), "") << "the program that took the connection got nothing";
}

}  // namespace
