// The HTTP client under peers that never answer, stop mid-answer, send too much or cannot be
// reached: every call ends within its bound, with a text that says which bound it met.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/tests/data/client/fake_engine.h"
#include "quelvarine/tests/support/fake_sse_server.h"

namespace {

using namespace std::chrono_literals;
using quelvarine::ClientError;
using quelvarine::HttpLimits;
using qvtest::FakeResponse;

// Runs single client calls against local peers that stall, flood or never complete a handshake,
// and checks both the error text and the time taken. The limits set here are short, so a call that
// honours them ends within a second or two. `failing` turns a call into a text and a duration, and
// the tests compare these with the wording of the bound that should have been met. The last test
// goes through the blocking client, to show that the limits travel with the engine client it
// wraps.
constexpr HttpLimits kFast{.connect = 300ms, .silence = 1s, .max_body = std::size_t{1} << 20};

// The call's error text and how long it took.
template <class Call>
std::pair<std::string, std::chrono::steady_clock::duration> failing(Call call) {
  const auto start = std::chrono::steady_clock::now();
  auto result = call();
  const auto took = std::chrono::steady_clock::now() - start;
  // A call that unexpectedly succeeds gives a text that no error has, so the comparisons in the
  // tests fail instead of reading an error that is not there.
  if (result) return {"<no error>", took};
  return {result.error().to_string(), took};
}

TEST(HttpLimits, EachBoundEndsTheCallWithItsOwnText) {
  const std::string megabyte(std::size_t{1} << 20, ' ');
  struct Case {
    const char* name;
    FakeResponse response;
    std::string text;  // after the URL
  };
  // In the last case the opening bracket already uses one byte, so one full megabyte of spaces
  // after it makes 1,048,577 bytes, one more than the cap.
  const Case cases[] = {
      {"a server that accepts and stays silent",
       {200, {}, false, true},
       ": the server sent nothing for 1 s"},
      {"an answer that stops mid-body",
       {200, {{"{\"healthy\":"}}, true},
       " (status 200) was cut off: the server sent nothing for 1 s"},
      {"an answer without a length that grows past the cap",
       {200, {{"[", 0ms, 1}, {megabyte, 0ms, 2}}},
       " (status 200) was cut off: the answer is larger than 1 MB"},
  };
  for (const auto& c : cases) {
    qvtest::FakeSseServer server({c.response});
    const auto client = quelvarine::new_engine_client(server.base_url(), "t", kFast);
    const auto [text, took] = failing([&] { return quelvarine::global_health(client); });
    // Only the URL and what follows it are compared; the words before the URL are left unchecked.
    EXPECT_NE(text.find(server.base_url() + "/global/health" + c.text), std::string::npos)
        << c.name << ": " << text;
    // The slack over the 1 s silence limit keeps a slow machine from failing the test, while a
    // call that hangs is still caught.
    EXPECT_LT(took, 5s) << c.name;
  }
}

TEST(HttpLimits, AnAnswerWhoseLengthIsPastTheCapIsNotRead) {
  qvtest::FakeEngine engine;
  // One byte past the cap: 1,048,577 against 1,048,576.
  engine.answer(200, std::string((std::size_t{1} << 20) + 1, ' '));
  const auto client = quelvarine::new_engine_client(engine.base_url(), "t", kFast);
  const auto [text, took] = failing([&] { return quelvarine::global_health(client); });
  EXPECT_EQ(text, "the response body from " + engine.base_url() +
                      "/global/health (status 200) was cut off: the answer is larger than 1 MB");
  // Just under the cap is still read whole (and then fails to decode as health).
  engine.answer(200, std::string(std::size_t{1} << 20, ' '));
  // This body is exactly as long as the cap, so the cap itself is still allowed and only a longer
  // answer is cut off.
  EXPECT_EQ(failing([&] { return quelvarine::global_health(client); }).first.find("cut off"),
            std::string::npos);
}

// A listener whose accept queue is full and never drained: the next handshake gets no answer.
class Unreachable {
 public:
  Unreachable() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which lets the kernel pick a free one at bind.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 0);
    // Writes the chosen port back into `addr`, which the filler connections below also use as
    // their target.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The sockets are non-blocking because a blocking connect would hang the constructor as soon
    // as the queue is full.
    for (int i = 0; i < 4; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      // Kept open until the destructor, so that the connections go on taking up the queue while
      // the test runs.
      fillers_.push_back(fd);
    }
  }
  ~Unreachable() {
    for (int fd : fillers_) ::close(fd);
    ::close(listener_);
  }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::vector<int> fillers_;
};

TEST(HttpLimits, AServerThatCannotBeReachedInTimeIsATransportError) {
  Unreachable server;
  const auto client = quelvarine::new_engine_client(server.base_url(), "t", kFast);
  const auto [text, took] = failing([&] { return quelvarine::global_health(client); });
  // The 300 ms in the text is the connect limit of `kFast`, not its silence limit.
  EXPECT_EQ(text, "cannot reach the server at " + server.base_url() +
                      "/global/health: could not connect within 300 ms");
  EXPECT_LT(took, 5s);
}

TEST(HttpLimits, BlockingCallsKeepTheClientsBounds) {
  qvtest::FakeSseServer server({{200, {}, false, true}});
  const quelvarine::BlockingClient blocking(
      quelvarine::new_engine_client(server.base_url(), "t", kFast));
  const auto start = std::chrono::steady_clock::now();
  auto sessions = blocking.blocking_list_sessions();
  ASSERT_FALSE(sessions.has_value());
  EXPECT_NE(sessions.error().full_text().find("the server sent nothing for 1 s"), std::string::npos)
      << sessions.error().full_text();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
