// The event stream against the stand-in engine, killed mid-stream and started again on the same
// port: every event the engine logged arrives once, in order, the missed ones by replay.
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "platform/src/wake_flag.h"
#include "quelvarine/src/events/event_stream.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What the test decoder keeps of an event: its type and its whole data, written again compactly.
struct Seen {
  std::string type;
  std::string data;
  std::string session;
  std::string delta;
};

std::expected<std::optional<Seen>, json::Error> decode_seen(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return std::unexpected(value.error());
  if (const json::Value* type = value->find("type");
      type && type->is_string() && type->as_string() == "server.heartbeat")
    return std::optional<Seen>();
  Seen seen;
  auto text_at = [&](const char* pointer) {
    const json::Value* v = value->pointer(pointer);
    return v && v->is_string() ? v->as_string() : std::string();
  };
  seen.type = text_at("/payload/type");
  seen.session = text_at("/payload/properties/part/sessionID");
  seen.delta = text_at("/payload/properties/delta");
  seen.data = json::write(*value);
  return seen;
}

// Holds the stream's reconnect delays until the test lets them pass.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

class Received {
 public:
  void add(Seen seen) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(seen));
    changed_.notify_all();
  }
  // Waits until `done` holds of the events so far; false after the limit.
  template <class F>
  bool wait_until(F done, std::chrono::seconds limit = 20s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return done(events_); });
  }
  std::vector<Seen> all() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Seen> events_;
};

std::size_t ticks_of(const std::vector<Seen>& events, const std::string& session) {
  return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const Seen& s) {
    return s.type == "message.part.updated" && s.session == session && !s.delta.empty();
  }));
}

// The engine's own log of every event it sent, data written again compactly.
std::vector<std::string> logged_events(const std::filesystem::path& home) {
  std::vector<std::string> out;
  std::ifstream in(home / ".local" / "share" / "quelvarine" / "event-log.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto entry = json::parse(line);
    if (entry && entry->find("data")) out.push_back(json::write(*entry->find("data")));
  }
  return out;
}

TEST(StreamAgainstStandin, NothingIsLostOrRepeatedAcrossAKillAndRestart) {
  ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
      << "build the standin_engine target first";
  qvtest::TempDir home;
  const std::string project = home.path().string();
  const std::string token = quelvarine::generate_server_token();
  auto first = qvtest::start_standin_with_token(home.path(), 0, token);
  ASSERT_TRUE(first.has_value()) << first.error().to_string();
  const std::uint16_t port = qvtest::port_of(first->url());

  Gate gate;
  Received received;
  quelvarine::EventStreamOptions options;
  options.last_event_id = "0";  // from the engine's first event on
  options.initial_delay = 50ms;
  options.max_delay = 100ms;
  options.idle_timeout = 10s;
  options.max_retries = 3;  // once the last engine is stopped the stream ends soon
  quelvarine::StreamTiming timing = quelvarine::system_stream_timing();
  timing.sleep = [&gate](std::chrono::nanoseconds d, const platform::WakeFlag*) {
    gate.wait();
    std::this_thread::sleep_for(d);
  };
  auto stream = quelvarine::open_global_event_stream<Seen>({first->url(), token, std::nullopt},
                                                           options, decode_seen, timing);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      auto item = stream.next_item();
      if (!item) break;
      if (auto* seen = std::get_if<Seen>(&*item)) received.add(std::move(*seen));
    }
  });

  ASSERT_TRUE(received.wait_until(
      [](const auto& e) { return !e.empty() && e.front().type == "server.connected"; }));
  const std::string one = qvtest::create_session(first->url(), token, project);
  ASSERT_FALSE(one.empty());
  ASSERT_EQ(qvtest::send_prompt(first->url(), token, project, one, "count ticks:40"), 204);
  ASSERT_TRUE(received.wait_until([&](const auto& e) { return ticks_of(e, one) >= 5; }));
  quelvarine::stop_engine_process(*first);  // SIGKILL, mid-turn and mid-stream

  auto second = qvtest::start_standin_with_token(home.path(), port, token);
  ASSERT_TRUE(second.has_value()) << second.error().to_string();
  ASSERT_EQ(second->url(), first->url());
  const std::string two = qvtest::create_session(second->url(), token, project);
  ASSERT_FALSE(two.empty());
  ASSERT_EQ(qvtest::send_prompt(second->url(), token, project, two, "ticks:5"), 204);
  // The second turn runs while the stream is away; it must come by replay.
  for (int i = 0; i < 200; ++i) {
    auto log = logged_events(home.path());
    if (std::count_if(log.begin(), log.end(), [](const std::string& d) {
          return d.find("\"tick 5 \"") != std::string::npos;
        }) >= 2)
      break;
    std::this_thread::sleep_for(20ms);
  }
  gate.open();

  auto without_connected = [](std::vector<Seen> events) {
    std::vector<std::string> data;
    for (auto& e : events)
      if (e.type != "server.connected") data.push_back(std::move(e.data));
    return data;
  };
  const bool caught_up = received.wait_until([&](const auto& e) {
    return ticks_of(e, two) == 5 && without_connected(e) == logged_events(home.path());
  });
  stop = true;
  quelvarine::stop_engine_process(*second);
  reader.join();

  const auto events = received.all();
  EXPECT_TRUE(caught_up);
  EXPECT_EQ(without_connected(events), logged_events(home.path()));
  EXPECT_EQ(ticks_of(events, two), 5u);
  // The first turn's ticks came in order, each once, up to where the kill cut it.
  std::vector<std::string> deltas;
  for (const auto& e : events)
    if (e.type == "message.part.updated" && e.session == one && !e.delta.empty())
      deltas.push_back(e.delta);
  ASSERT_GE(deltas.size(), 5u);
  for (std::size_t i = 0; i < deltas.size(); ++i)
    EXPECT_EQ(deltas[i], "tick " + std::to_string(i + 1) + " ");
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const Seen& s) { return s.type == "server.connected"; }),
            2);
}

}  // namespace
