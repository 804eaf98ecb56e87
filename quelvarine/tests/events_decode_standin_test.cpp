// The stand-in engine's scripted turns read through the event stream with the event decoder:
// every event of a turn arrives typed (none left unknown), the deltas in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "json/src/json.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/events/event_stream.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

namespace quelvarine {
namespace {

using namespace std::chrono_literals;

class Received {
 public:
  void add(StreamEvent e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
    changed_.notify_all();
  }
  template <class F>
  bool wait_until(F done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return done(events_); });
  }
  std::vector<StreamEvent> all() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<StreamEvent> events_;
};

bool idle(const std::vector<StreamEvent>& events, const std::string& session) {
  for (const auto& e : events)
    if (const auto* i = std::get_if<EventSessionIdle>(&e.event); i && i->properties.session_id == session) return true;
  return false;
}

std::string session_of(const Part& part) {
  return std::visit(
      [](const auto& p) -> std::string {
        if constexpr (requires { p.session_id; }) return p.session_id;
        return {};
      },
      part);
}

TEST(EventsDecodeStandin, ScriptedTurnsArriveTyped) {
  ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary())) << "build the standin_engine target first";
  qvtest::ScopedEnv env{{"QUELVARINE_STANDIN_PACE_PERCENT", "10"}};
  qvtest::TempDir home;
  const std::string project = home.path().string();
  auto engine = qvtest::start_standin(home.path());
  ASSERT_TRUE(engine.has_value()) << engine.error().to_string();

  EventStreamOptions options;
  options.idle_timeout = 10s;
  options.max_retries = 0;
  auto stream = open_global_event_stream<StreamEvent>({engine->url(), engine->token(), std::nullopt}, options, decode_event);
  Received received;
  std::atomic<int> decode_errors{0};
  std::thread reader([&] {
    while (auto item = stream.next_item()) {
      if (auto* e = std::get_if<StreamEvent>(&*item))
        received.add(std::move(*e));
      else if (std::get<ClientError>(*item).as<ClientError::Decode>())
        ++decode_errors;
    }
  });

  ASSERT_TRUE(received.wait_until([](const auto& e) {
    return !e.empty() && std::holds_alternative<EventServerConnected>(e.front().event);
  }));
  const std::string session = qvtest::create_session(engine->url(), engine->token(), project);
  ASSERT_FALSE(session.empty());
  auto prompt = [&](std::string text) {
    PromptRequest request;
    TextPartInput part;
    part.text = std::move(text);
    request.parts.emplace_back(std::move(part));
    std::string body;
    write_prompt_request(request, body);
    return qvtest::http("POST", qvtest::with_directory(engine->url() + "/session/" + session + "/prompt_async", project),
                        engine->token(), body)
        .status;
  };
  ASSERT_EQ(prompt("count ticks:3"), 204);
  ASSERT_TRUE(received.wait_until([&](const auto& e) { return idle(e, session); }));
  const std::size_t after_ticks = received.all().size();
  ASSERT_EQ(prompt("make a todo list"), 204);
  ASSERT_TRUE(received.wait_until([&](const auto& e) {
    return e.size() > after_ticks && idle(std::vector<StreamEvent>(e.begin() + static_cast<std::ptrdiff_t>(after_ticks), e.end()), session);
  }));
  quelvarine::stop_engine_process(*engine);
  reader.join();

  const auto events = received.all();
  std::vector<std::string> deltas;
  std::size_t todos = 0, statuses = 0, created = 0, messages = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const StreamEvent& e = events[i];
    EXPECT_FALSE(std::holds_alternative<Event::Unknown>(e.event))
        << "event " << i << ": " << json::write(std::get<Event::Unknown>(e.event).value);
    if (const auto* p = std::get_if<EventMessagePartUpdated>(&e.event)) {
      EXPECT_EQ(session_of(p->properties.part), session);
      if (p->properties.delta && i < after_ticks) deltas.push_back(*p->properties.delta);
    }
    if (std::holds_alternative<EventTodoUpdated>(e.event)) ++todos;
    if (std::holds_alternative<EventSessionStatus>(e.event)) ++statuses;
    if (std::holds_alternative<EventMessageUpdated>(e.event)) ++messages;
    if (const auto* c = std::get_if<EventSessionCreated>(&e.event)) {
      ++created;
      EXPECT_EQ(c->properties.info.id, session);
      EXPECT_EQ(e.directory, project);
    }
  }
  EXPECT_EQ(deltas, (std::vector<std::string>{"tick 1 ", "tick 2 ", "tick 3 "}));
  EXPECT_EQ(created, 1u);
  EXPECT_GE(todos, 1u);
  EXPECT_GE(statuses, 4u);
  EXPECT_GE(messages, 2u);
  EXPECT_EQ(decode_errors.load(), 0);
}

}  // namespace
}  // namespace quelvarine
