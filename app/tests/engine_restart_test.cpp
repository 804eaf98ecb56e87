// The engine starter's life against the stand-in: an engine that ends by itself (its process
// ends, or its address refuses connections) is said and started again after a pause; new starts
// that keep failing end in a last word; an engine stopped on purpose is not started again; a
// process that ended is an ended engine, whatever answers at its address, and its client sends
// its token there no more; nor to another program that took a connection at the address of a
// live engine. What cannot take a connection, an engine whose first thread has ended and a look
// that finds no descriptor left stop no engine.
#include "app/src/engine/engine_restart.h"
#include "app/src/engine/engine_reach.h"
#include "app/src/engine/engine_slot.h"
#include "app/tests/support/port_squatter.h"
#include "platform/src/unique_fd.h"
#include "platform/src/wake_flag.h"
#include "platform/tests/support/descriptors_held.h"
#include "platform/tests/support/process_probe.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/events/client_event_stream.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What the starter reported, in order, and its thread.
class StarterRun {
 public:
  explicit StarterRun(app::RestartPolicy policy)
      : thread_([this, policy] {
          app::run_engine_starter(
              [this](app::EngineStartReport report) {
                std::lock_guard lock(mutex_);
                reports_.push_back(std::move(report));
                changed_.notify_all();
              },
              [this] { return wanted_.load(); }, policy, std::nullopt, stop_);
          std::lock_guard lock(mutex_);
          ended_ = true;
          changed_.notify_all();
        }) {}
  ~StarterRun() {
    wanted_ = false;
    stop_->raise();
    thread_.join();
  }
  bool wait_for_reports(std::size_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, qvtest::kHangBound, [&] { return reports_.size() >= n; });
  }
  bool ended() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, qvtest::kHangBound, [&] { return ended_; });
  }
  const app::EngineStartReport& report(std::size_t i) {
    std::lock_guard lock(mutex_);
    return reports_.at(i);
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return reports_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<app::EngineStartReport> reports_;
  bool ended_ = false;
  std::atomic<bool> wanted_ = true;
  std::shared_ptr<platform::WakeFlag> stop_ = std::make_shared<platform::WakeFlag>();
  std::thread thread_;
};

// The engine in the slot once the starter has put it there.
std::optional<int> kept_pid(std::optional<int> other_than = std::nullopt) {
  const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (std::chrono::steady_clock::now() < give_up) {
    auto pid = app::engine_pid();
    if (pid && pid != other_than) return pid;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

std::string stopped_text(const app::EngineStartReport& report, bool restarting) {
  const auto* stopped = std::get_if<app::EngineStopped>(&report);
  if (!stopped) return "(not a stop)";
  EXPECT_EQ(stopped->restarting, restarting) << stopped->text;
  return stopped->text;
}

class RunEngineStarter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
        << "build the standin_engine target first";
    env_.set("KVO_CLI_BIN", qvtest::standin_binary().string());
    env_.set("QUELVARINE_HOME", (dir_ / "home").string());
    env_.set("HOME", (dir_ / "user").string());
  }
  void TearDown() override { app::stop_engine(); }

  qvtest::TempDir dir_;
  qvtest::ScopedEnv env_{{"KVO_CLI_BIN", std::nullopt},
                         {"KVO_SERVER_CONFIG", std::nullopt},
                         {"QUELVARINE_HOME", std::nullopt},
                         {"QUELVARINE_STANDIN_PACE_PERCENT", "10"},
                         {"XDG_DATA_HOME", std::nullopt}};
  app::RestartPolicy quick_{.first_delay = 10ms, .longest_delay = 20ms, .attempts = 2};
};

TEST_F(RunEngineStarter, StartsAKilledEngineAgainAndGivesUpWhenTheNewStartsKeepFailing) {
  StarterRun run(quick_);
  ASSERT_TRUE(run.wait_for_reports(1));
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(0)));
  const auto first = kept_pid();
  ASSERT_TRUE(first);

  ASSERT_EQ(::kill(*first, SIGKILL), 0);
  ASSERT_TRUE(run.wait_for_reports(3));
  EXPECT_EQ(stopped_text(run.report(1), true),
            "The engine stopped unexpectedly (signal: 9). Starting it again…");
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(2)));
  const auto second = kept_pid(first);
  ASSERT_TRUE(second);

  // The executable is gone: the next new start fails, and with it the last one allowed.
  const auto missing = dir_ / "missing" / "quelvarine";
  env_.set("KVO_CLI_BIN", missing.string());
  ASSERT_EQ(::kill(*second, SIGKILL), 0);
  ASSERT_TRUE(run.wait_for_reports(5));
  EXPECT_EQ(stopped_text(run.report(3), true),
            "The engine stopped unexpectedly (signal: 9). Starting it again…");
  const std::string last = stopped_text(run.report(4), false);
  EXPECT_TRUE(
      last.starts_with("The engine could not be started again: cannot start " + missing.string()))
      << last;
  EXPECT_TRUE(last.ends_with(". Restart the application to try again.")) << last;
  EXPECT_TRUE(run.ended());
  EXPECT_EQ(run.count(), 5u);
  EXPECT_FALSE(app::engine_pid());
}

TEST_F(RunEngineStarter, AnEngineStoppedOnPurposeIsNotStartedAgain) {
  StarterRun run(quick_);
  ASSERT_TRUE(run.wait_for_reports(1));
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(0)));
  ASSERT_TRUE(kept_pid());
  app::stop_engine();
  EXPECT_TRUE(run.ended());
  EXPECT_EQ(run.count(), 1u);
  EXPECT_FALSE(app::engine_pid());
}

const quelvarine::EngineClient& ready_client(const app::EngineStartReport& report) {
  return std::get<app::EngineReady>(report).client;
}

TEST_F(RunEngineStarter, AnEngineWhoseAddressRefusesConnectionsIsStoppedAndStartedAgain) {
  StarterRun run(quick_);
  ASSERT_TRUE(run.wait_for_reports(1));
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(0)));
  const auto first = kept_pid();
  ASSERT_TRUE(first);
  const auto& client = ready_client(run.report(0));

  // The process lives on; only its connections are refused, as when its server broke.
  ASSERT_EQ(qvtest::http("POST", client.shared->base_url + "/standin/test-control",
                         client.shared->token, R"({"refuseConnections":true})")
                .status,
            200);
  // The stand-in closes its socket a moment after it answered.
  bool refused = false;
  const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (!refused && std::chrono::steady_clock::now() < give_up) {
    refused = app::connect_engine_address(client.shared->base_url, 1s) == app::EngineReach::Refused;
    if (!refused) std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(refused);
  EXPECT_FALSE(platform_test::process_gone(*first));
  // What the event stream does when its connection breaks.
  app::raise_engine_alarm();
  ASSERT_TRUE(run.wait_for_reports(3));
  EXPECT_EQ(stopped_text(run.report(1), true),
            "The engine stopped unexpectedly (it refuses connections). Starting it again…");
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(2)));
  EXPECT_TRUE(platform_test::process_gone(*first)) << "what was left of it is stopped";
  const auto second = kept_pid(first);
  ASSERT_TRUE(second);
  EXPECT_TRUE(quelvarine::global_health(ready_client(run.report(2))).has_value());
}

// Stands for an engine handed to a server that runs on: the process started prints the address
// of an engine it leaves running, and ends.
constexpr std::string_view kLauncherScript = R"(#!/bin/sh
"$QV_STANDIN" "$@" > "$QV_LAUNCH_DIR/out.$$" &
echo $! >> "$QV_LAUNCH_DIR/engines"
while ! grep -q "server listening" "$QV_LAUNCH_DIR/out.$$"; do sleep 0.01; done
grep -m1 "server listening" "$QV_LAUNCH_DIR/out.$$"
)";

std::vector<pid_t> launched_engines(const std::filesystem::path& dir) {
  std::vector<pid_t> pids;
  std::ifstream in(dir / "engines");
  for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
  return pids;
}

TEST_F(RunEngineStarter, AnEngineThatOutlivesTheProcessStartedForItEndsWithIt) {
  const auto launcher = dir_ / "launcher";
  qvtest::write_program(launcher, kLauncherScript);
  env_.set("KVO_CLI_BIN", launcher.string());
  env_.set("QV_STANDIN", qvtest::standin_binary().string());
  env_.set("QV_LAUNCH_DIR", dir_.path().string());
  StarterRun run(quick_);
  // Each start's process ends at once: each is an engine that ended, until the starts are given
  // up, though the engine it left would have answered.
  ASSERT_TRUE(run.ended());
  ASSERT_EQ(run.count(), 6u);
  for (std::size_t i = 0; i < 6; i += 2) {
    EXPECT_TRUE(std::holds_alternative<app::EngineReady>(run.report(i))) << i;
    EXPECT_EQ(stopped_text(run.report(i + 1), i < 4),
              i < 4 ? "The engine stopped unexpectedly (exit code: 0). Starting it again…"
                    : "The engine stopped unexpectedly (exit code: 0). It stopped too often; "
                      "restart the application to try again.");
  }
  const auto engines = launched_engines(dir_.path());
  EXPECT_EQ(engines.size(), 3u);
  EXPECT_TRUE(platform_test::all_gone_within(engines, qvtest::kHangBound))
      << "what each left running is stopped with it";
}

// A program lying in wait on a killed engine's port takes it the moment the engine's sockets
// close, a moment before its end shows, and answers even the health route: it is not the engine.
// Neither the old engine's event stream, which comes back to its address after the break, nor a
// request that was under way (the person's prompt, say) hands it the token; a new engine is
// started, and the old client stays silent after it.
TEST_F(RunEngineStarter, AProgramThatTakesAKilledEnginesPortIsNeverSentItsToken) {
  StarterRun run(quick_);
  ASSERT_TRUE(run.wait_for_reports(1));
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(0)));
  const auto first = kept_pid();
  ASSERT_TRUE(first);
  const quelvarine::EngineClient old = ready_client(run.report(0));
  auto options = quelvarine::EventStreamOptions{};
  options.initial_delay = 10ms;
  options.max_delay = 20ms;
  options.max_retries = 20;
  auto stream = quelvarine::open_global_event_stream<quelvarine::StreamEvent>(
      old, std::move(options), quelvarine::decode_event);
  auto connected = stream.next_item();
  ASSERT_TRUE(connected && std::holds_alternative<quelvarine::StreamEvent>(*connected));

  apptest::PortSquatter squatter(apptest::port_of(old.shared->base_url));
  ASSERT_EQ(::kill(*first, SIGKILL), 0);
  ASSERT_TRUE(squatter.wait_bound());
  const auto sent = quelvarine::global_health(old);
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error().to_string(), "the engine that served " + old.shared->base_url +
                                          "/global/health has ended; the request was not sent");
  const auto after_break = stream.next_item();
  ASSERT_TRUE(after_break && std::holds_alternative<quelvarine::ClientError>(*after_break));
  EXPECT_EQ(std::get<quelvarine::ClientError>(*after_break).to_string(),
            "the engine that served " + old.shared->base_url +
                "/global/event has ended; the request was not sent");
  EXPECT_FALSE(stream.next_item()) << "and nobody reconnects";

  ASSERT_TRUE(run.wait_for_reports(3));
  EXPECT_EQ(stopped_text(run.report(1), true),
            "The engine stopped unexpectedly (signal: 9). Starting it again…");
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(2)));
  EXPECT_TRUE(quelvarine::global_health(ready_client(run.report(2))).has_value());
  EXPECT_FALSE(quelvarine::global_health(old).has_value());
  const auto received = squatter.received();
  EXPECT_FALSE(received.empty()) << "the old address was tried";
  for (const auto& head : received)
    EXPECT_EQ(head.find(old.shared->token), std::string::npos) << head;
}

// A live engine that closed its listener, and a program lying in wait that takes its port the
// moment it is free and answers whatever asks. The first connection the client makes there,
// a request's or the event stream's reconnect, finds the listener held by a process that is not
// the engine nor one it started: nothing goes out on it, the engine counts as gone from its
// address, and it is stopped and started again.
TEST_F(RunEngineStarter, AProgramThatTakesTheAddressOfALiveEngineIsSentNothing) {
  enum class FirstContact { Request, StreamReconnect };
  for (const FirstContact contact : {FirstContact::Request, FirstContact::StreamReconnect}) {
    SCOPED_TRACE(contact == FirstContact::Request ? "a request" : "the stream's reconnect");
    StarterRun run(quick_);
    ASSERT_TRUE(run.wait_for_reports(1));
    ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(0)));
    const auto first = kept_pid();
    ASSERT_TRUE(first);
    const quelvarine::EngineClient client = ready_client(run.report(0));
    const std::string url = client.shared->base_url;
    auto options = quelvarine::EventStreamOptions{};
    options.initial_delay = 10ms;
    options.max_delay = 20ms;
    options.max_retries = 20;
    auto stream = quelvarine::open_global_event_stream<quelvarine::StreamEvent>(
        client, std::move(options), quelvarine::decode_event);
    auto connected = stream.next_item();
    ASSERT_TRUE(connected && std::holds_alternative<quelvarine::StreamEvent>(*connected));

    apptest::PortSquatter squatter(apptest::port_of(url));
    ASSERT_EQ(qvtest::http("POST", url + "/standin/test-control", client.shared->token,
                           R"({"refuseConnections":true})")
                  .status,
              200);
    ASSERT_TRUE(squatter.wait_bound());
    EXPECT_FALSE(platform_test::process_gone(*first)) << "the engine lives on";
    if (contact == FirstContact::Request) {
      const auto sent = quelvarine::global_health(client);
      ASSERT_FALSE(sent.has_value());
      EXPECT_EQ(sent.error().to_string(),
                "the engine's address " + url +
                    "/global/health is held by another program; the request was not sent");
    } else {
      // The stream's own connection was cut with the listener; it comes back to the address.
      const auto after_break = stream.next_item();
      ASSERT_TRUE(after_break && std::holds_alternative<quelvarine::ClientError>(*after_break));
      EXPECT_EQ(std::get<quelvarine::ClientError>(*after_break).to_string(),
                "the engine's address " + url +
                    "/global/event is held by another program; the request was not sent");
      EXPECT_FALSE(stream.next_item()) << "and nobody reconnects";
    }

    ASSERT_TRUE(run.wait_for_reports(3));
    EXPECT_EQ(stopped_text(run.report(1), true),
              "The engine stopped unexpectedly (another program holds its address). Starting it "
              "again…");
    ASSERT_TRUE(std::holds_alternative<app::EngineReady>(run.report(2)));
    EXPECT_TRUE(platform_test::process_gone(*first)) << "what was left of it is stopped";
    EXPECT_TRUE(quelvarine::global_health(ready_client(run.report(2))).has_value());
    EXPECT_FALSE(quelvarine::global_health(client).has_value());
    const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
    while (squatter.received().empty() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(10ms);
    const auto received = squatter.received();
    EXPECT_FALSE(received.empty()) << "the address was tried";
    for (const auto& head : received) EXPECT_EQ(head, "") << "connected, and sent nothing";
    app::stop_engine();
  }
}

// A client of the engine's own that makes a connection of its own for its first request.
quelvarine::EngineClient new_connections(const quelvarine::EngineClient& client) {
  return quelvarine::new_engine_client(client.shared->base_url, client.shared->token, {},
                                       client.shared->engine_runs);
}

// Whether the first thread of process `pid` ends (its status says it waits to be reaped) while
// its other threads run on.
bool first_thread_ends(pid_t pid) {
  const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (std::chrono::steady_clock::now() < give_up) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close != std::string::npos && line.substr(close + 2, 1) == "Z") return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The engine the starter made ready first: its process and its client.
struct ReadyEngine {
  int pid = 0;
  quelvarine::EngineClient client;
};
std::optional<ReadyEngine> first_ready(StarterRun& run) {
  if (!run.wait_for_reports(1) || !std::holds_alternative<app::EngineReady>(run.report(0)))
    return std::nullopt;
  const auto pid = kept_pid();
  if (!pid) return std::nullopt;
  return ReadyEngine{*pid, ready_client(run.report(0))};
}

// A request and an event stream, each on a connection of its own, reach the engine that was
// started first, and no new one is started.
void expect_served_and_kept(StarterRun& run, const quelvarine::EngineClient& client, int pid) {
  const auto answered = quelvarine::global_health(new_connections(client));
  EXPECT_TRUE(answered.has_value()) << answered.error().to_string();
  auto stream = quelvarine::open_global_event_stream<quelvarine::StreamEvent>(
      new_connections(client), {}, quelvarine::decode_event);
  const auto connected = stream.next_item();
  ASSERT_TRUE(connected);
  EXPECT_TRUE(std::holds_alternative<quelvarine::StreamEvent>(*connected))
      << std::get<quelvarine::ClientError>(*connected).to_string();
  EXPECT_EQ(app::engine_pid(), pid) << "the engine is kept";
  EXPECT_EQ(run.count(), 1u) << "and none is started in its place";
}

// Any local user may bind "::" on a live engine's port for IPv6 alone, beside the engine's
// listener on 127.0.0.1: no connection to 127.0.0.1 can reach that socket, and it is never taken
// for the program that took one.
TEST_F(RunEngineStarter, AnIpv6OnlySocketBesideTheEngineTakesNothingFromIt) {
  StarterRun run(quick_);
  const auto engine = first_ready(run);
  ASSERT_TRUE(engine);
  const platform::UniqueFd v6_only(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!v6_only.valid()) GTEST_SKIP() << "a system without IPv6";
  const int yes = 1;
  ASSERT_EQ(::setsockopt(v6_only.get(), IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof(yes)), 0);
  sockaddr_in6 any{};
  any.sin6_family = AF_INET6;
  any.sin6_addr = in6addr_any;
  any.sin6_port = htons(apptest::port_of(engine->client.shared->base_url));
  ASSERT_EQ(::bind(v6_only.get(), reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
  ASSERT_EQ(::listen(v6_only.get(), 4), 0);
  expect_served_and_kept(run, engine->client, engine->pid);
}

// An engine whose first thread has ended while its others serve: its own descriptor table lists
// nothing, its threads' tables hold its sockets, and it is served.
TEST_F(RunEngineStarter, AnEngineWhoseMainThreadHasEndedIsServed) {
  env_.set("QUELVARINE_STANDIN_MAIN_THREAD_ENDS", "1");
  StarterRun run(quick_);
  const auto engine = first_ready(run);
  ASSERT_TRUE(engine);
  ASSERT_TRUE(first_thread_ends(engine->pid));
  expect_served_and_kept(run, engine->client, engine->pid);
}

// The application held at its descriptor limit cannot look at a connection just made to the
// engine: that connection is held back alone, and once descriptors are free again the engine,
// kept, is served.
TEST_F(RunEngineStarter, ALookWithNoDescriptorLeftHoldsBackItsConnectionAloneAndKeepsTheEngine) {
  StarterRun run(quick_);
  const auto engine = first_ready(run);
  ASSERT_TRUE(engine);
  const std::uint16_t port = apptest::port_of(engine->client.shared->base_url);
  const platform::UniqueFd made(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  ASSERT_EQ(::connect(made.get(), reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
  sockaddr_in own{};
  socklen_t size = sizeof(own);
  ASSERT_EQ(::getsockname(made.get(), reinterpret_cast<sockaddr*>(&own), &size), 0);
  const quelvarine::PeerAddress peer{"127.0.0.1", port, "127.0.0.1", ntohs(own.sin_port)};
  quelvarine::PeerVerdict verdict = quelvarine::PeerVerdict::Engine;
  {
    platform_test::DescriptorsHeld held;
    ASSERT_TRUE(held.held());
    verdict = engine->client.shared->engine_runs(&peer);
  }
  EXPECT_EQ(verdict, quelvarine::PeerVerdict::NoDescriptors) << static_cast<int>(verdict);
  expect_served_and_kept(run, engine->client, engine->pid);
}

TEST(ReachEngine, OnlyALoopbackAddressThatRefusesIsRefused) {
  // A port nobody listens on: bound, then closed again.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  socklen_t size = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string port = std::to_string(ntohs(address.sin_port));
  ::close(fd);
  struct Case {
    std::string url;
    app::EngineReach reach;
  } cases[] = {
      {"http://127.0.0.1:" + port, app::EngineReach::Refused},
      {"http://localhost:" + port + "/", app::EngineReach::Refused},
      {"https://127.0.0.1:" + port, app::EngineReach::Unknown},
      {"http://192.0.2.1:" + port, app::EngineReach::Unknown},
      {"http://127.0.0.1", app::EngineReach::Unknown},
      {"http://127.0.0.1:x1", app::EngineReach::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::connect_engine_address(c.url, 500ms), c.reach) << c.url;
}

TEST(RestartDelay, DoublesFromTheFirstUpToTheLongestWithItsJitter) {
  const app::RestartPolicy policy;
  struct Case {
    std::uint32_t attempt;
    std::chrono::milliseconds middle;
  } cases[] = {{1, 1000ms}, {2, 2000ms}, {3, 4000ms}, {5, 16000ms}, {6, 30000ms}, {40, 30000ms}};
  for (const auto& c : cases)
    for (int draw = 0; draw < 20; ++draw) {
      const auto delay = app::restart_delay(policy, c.attempt);
      EXPECT_GE(delay, c.middle * 3 / 4) << c.attempt;
      EXPECT_LE(delay, c.middle * 5 / 4) << c.attempt;
    }
}

}  // namespace
