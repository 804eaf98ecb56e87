// The stand-in engine's scripted turns read through the event stream with the event decoder:
// every event of a turn arrives typed (none left unknown), the deltas in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "json/src/json.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/events/event_stream.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

namespace quelvarine {
namespace {

using namespace std::chrono_literals;

// The events the reader thread hands over to the test thread. The mutex guards the vector, and the
// condition variable wakes a waiting test on each arrival. Events are appended and not removed, so
// an index or count taken earlier still marks the same place later; the turn boundaries in the
// tests rest on that.
class Received {
 public:
  void add(StreamEvent e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
    changed_.notify_all();
  }
  template <class F>
  bool wait_until(F done) {
    // The result is the last answer of `done`, so false means 20 seconds went by without it
    // holding. `done` runs with the mutex held and must not call back into this object, as a
    // std::mutex can't be locked twice by one thread.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return done(events_); });
  }
  // Hands out a copy, so the caller can walk it without the lock while the reader keeps adding.
  std::vector<StreamEvent> all() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<StreamEvent> events_;
};

// Matches on the session id too, so another session going idle does not count.
bool idle(const std::vector<StreamEvent>& events, const std::string& session) {
  for (const auto& e : events)
    if (const auto* i = std::get_if<EventSessionIdle>(&e.event);
        i && i->properties.session_id == session)
      return true;
  return false;
}

std::string session_of(const Part& part) {
  return std::visit(
      [](const auto& p) -> std::string {
        // Not every kind of part need have a session id; one without it gives an empty string,
        // which the comparison with the real session then rejects.
        if constexpr (requires { p.session_id; }) return p.session_id;
        return {};
      },
      part);
}

// One stand-in engine with a session, and every event of its stream collected in order.
class EventsDecodeStandin : public ::testing::Test {
 protected:
  // The order matters: the stream is open and has delivered its first event before the session is
  // created, so the session's own creation event is among those collected.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
        << "build the standin_engine target first";
    auto started = qvtest::start_standin(home.path());
    ASSERT_TRUE(started.has_value()) << started.error().to_string();
    engine.emplace(std::move(*started));
    EventStreamOptions options;
    options.idle_timeout = 10s;
    // Without retries the stream ends once the engine is gone. The reader's loop needs that end,
    // because stop() joins it.
    options.max_retries = 0;
    stream.emplace(open_global_event_stream<StreamEvent>(
        {engine->url(), engine->token(), std::nullopt}, options, decode_event));
    // Runs until next_item gives nothing. An item is either an event or a client error; decode
    // errors are counted and other errors passed over. The thread uses the stream, `received` and
    // the counter, so it has to be joined before they are destroyed.
    reader = std::thread([this] {
      while (auto item = stream->next_item()) {
        if (auto* e = std::get_if<StreamEvent>(&*item))
          received.add(std::move(*e));
        else if (std::get<ClientError>(*item).as<ClientError::Decode>())
          ++decode_errors;
      }
    });
    // The connected event must be the very first. If something else came first, this would wait
    // out its time and fail.
    ASSERT_TRUE(received.wait_until([](const auto& e) {
      return !e.empty() && std::holds_alternative<EventServerConnected>(e.front().event);
    }));
    session = qvtest::create_session(engine->url(), engine->token(), project);
    ASSERT_FALSE(session.empty());
  }

  // Also runs after a test that called stop() itself and after a SetUp that failed halfway, which
  // is why stop() checks both the engine and the thread.
  void TearDown() override { stop(); }

  // Stops the engine, which ends the stream; every event it sent is in `received` then.
  void stop() {
    // The engine goes first: the reader may be blocked waiting for the next item, and joining it
    // earlier would wait for a stream still open.
    if (engine) quelvarine::stop_engine_process(*engine);
    if (reader.joinable()) reader.join();
  }

  // Sends one text part and returns the HTTP status. The tests expect 204, which says nothing of
  // how the turn went; that is read from the events.
  long prompt(std::string text) {
    PromptRequest request;
    TextPartInput part;
    part.text = std::move(text);
    request.parts.emplace_back(std::move(part));
    std::string body;
    write_prompt_request(request, body);
    return post("/session/" + session + "/prompt_async", body);
  }

  long post(const std::string& path, const std::string& body = "") {
    return qvtest::http("POST", qvtest::with_directory(engine->url() + path, project),
                        engine->token(), body)
        .status;
  }

  // Waits until the session is idle in the events from `from` on; the count of events then.
  bool wait_idle_after(std::size_t from, std::size_t* end = nullptr) {
    // The size check keeps begin() + from inside the vector and asks for at least one new event.
    // Looking at the tail alone keeps the idle event of an earlier turn from ending this wait at
    // once.
    bool done = received.wait_until([&](const auto& e) {
      return e.size() > from &&
             idle(std::vector<StreamEvent>(e.begin() + static_cast<std::ptrdiff_t>(from), e.end()),
                  session);
    });
    // Counted under a new lock after the wait, so events that came in just behind the idle one
    // fall into this turn. It is set after a timeout as well.
    if (end) *end = received.all().size();
    return done;
  }

  qvtest::ScopedEnv env{{"QUELVARINE_STANDIN_PACE_PERCENT", "10"}};
  qvtest::TempDir home;
  // Initialised from `home`, so it has to stay declared after it.
  const std::string project = home.path().string();
  std::optional<EngineServer> engine;
  std::optional<EventStream<StreamEvent>> stream;
  std::thread reader;
  Received received;
  // Raised on the reader thread; the tests read it after stop() has joined that thread, when it is
  // final.
  std::atomic<int> decode_errors{0};
  std::string session;
};

TEST_F(EventsDecodeStandin, ScriptedTurnsArriveTyped) {
  ASSERT_EQ(prompt("count ticks:3"), 204);
  std::size_t after_ticks = 0;
  // `after_ticks` ends the first turn: the second wait starts from it, and deltas from there on
  // are left out of the comparison.
  ASSERT_TRUE(wait_idle_after(0, &after_ticks));
  ASSERT_EQ(prompt("make a todo list"), 204);
  ASSERT_TRUE(wait_idle_after(after_ticks));
  // Once the reader is joined, the copy taken next is complete.
  stop();

  const auto events = received.all();
  std::vector<std::string> deltas;
  std::size_t todos = 0, statuses = 0, created = 0, messages = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const StreamEvent& e = events[i];
    // The text after << is built just when the check fails, so std::get is reached with an Unknown
    // event alone and does not throw.
    EXPECT_FALSE(std::holds_alternative<Event::Unknown>(e.event))
        << "event " << i << ": " << json::write(std::get<Event::Unknown>(e.event).value);
    if (const auto* p = std::get_if<EventMessagePartUpdated>(&e.event)) {
      EXPECT_EQ(session_of(p->properties.part), session);
      if (p->properties.delta && i < after_ticks) deltas.push_back(*p->properties.delta);
    }
    if (std::holds_alternative<EventTodoUpdated>(e.event)) ++todos;
    if (std::holds_alternative<EventSessionStatus>(e.event)) ++statuses;
    if (std::holds_alternative<EventMessageUpdated>(e.event)) ++messages;
    // Creation came before the first prompt, so the loop has to start at event 0 to find it.
    if (const auto* c = std::get_if<EventSessionCreated>(&e.event)) {
      ++created;
      EXPECT_EQ(c->properties.info.id, session);
      EXPECT_EQ(e.directory, project);
    }
  }
  EXPECT_EQ(deltas, (std::vector<std::string>{"tick 1 ", "tick 2 ", "tick 3 "}));
  EXPECT_EQ(created, 1u);
  // Lower bounds, so further status or message updates do not break the test; four statuses over
  // the two turns come to two a turn.
  EXPECT_GE(todos, 1u);
  EXPECT_GE(statuses, 4u);
  EXPECT_GE(messages, 2u);
  EXPECT_EQ(decode_errors.load(), 0);
}

// The id of the first request of type E asked in the events from `from` on.
template <class E>
std::optional<std::string> asked_after(const std::vector<StreamEvent>& events, std::size_t from) {
  // Starting at `from` matters because permission and question turns each run twice: from 0, the
  // second turn would find the id already answered in the first.
  for (std::size_t i = from; i < events.size(); ++i)
    if (const auto* asked = std::get_if<E>(&events[i].event)) return asked->properties.id;
  return std::nullopt;
}

// Every marker turn, answered the way a person would, brings each event the application's
// handlers read, typed; the retry statuses carry their attempt, reason and next time.
TEST_F(EventsDecodeStandin, MarkerTurnsBringEveryHandledEventTyped) {
  enum class Answer { None, PermissionOnce, PermissionReject, QuestionReply, QuestionReject };
  struct Case {
    const char* prompt;
    Answer answer;
    std::vector<std::string_view> expected;
  };
  // The position of a case counts: the checks further down pick turns 0, 2 and 5 by index, so a
  // new case belongs at the end. The expected names must each occur in the turn, in whatever order
  // and among others.
  const std::vector<Case> cases{
      {"retry please", Answer::None, {"session.status", "session.idle"}},
      {"end in an error", Answer::None, {"session.error"}},
      {"error:engine", Answer::None, {"session.error"}},
      {"remove a draft", Answer::None, {"message.part.removed", "message.removed"}},
      {"todo", Answer::None, {"todo.updated"}},
      {"show the diff", Answer::None, {"session.diff"}},
      {"permission", Answer::PermissionOnce, {"permission.asked", "permission.replied"}},
      {"permission", Answer::PermissionReject, {"permission.asked", "permission.replied"}},
      {"question", Answer::QuestionReply, {"question.asked", "question.replied"}},
      {"question", Answer::QuestionReject, {"question.asked", "question.rejected"}},
  };
  // Leaves out what SetUp brought, such as the connected event.
  std::size_t from = received.all().size();
  std::vector<std::pair<std::size_t, std::size_t>> turns;
  for (const Case& c : cases) {
    ASSERT_EQ(prompt(c.prompt), 204) << c.prompt;
    if (c.answer == Answer::PermissionOnce || c.answer == Answer::PermissionReject) {
      std::optional<std::string> id;
      // The predicate fills `id` as it searches, so it is set whenever the wait succeeds; the
      // ASSERT keeps an empty one from being read below.
      ASSERT_TRUE(received.wait_until([&](const auto& e) {
        return (id = asked_after<EventPermissionAsked>(e, from)).has_value();
      }));
      const char* reply =
          c.answer == Answer::PermissionOnce ? R"({"reply":"once"})" : R"({"reply":"reject"})";
      EXPECT_EQ(post("/permission/" + *id + "/reply", reply), 200);
    } else if (c.answer == Answer::QuestionReply || c.answer == Answer::QuestionReject) {
      std::optional<std::string> id;
      ASSERT_TRUE(received.wait_until([&](const auto& e) {
        return (id = asked_after<EventQuestionAsked>(e, from)).has_value();
      }));
      if (c.answer == Answer::QuestionReply)
        EXPECT_EQ(post("/question/" + *id + "/reply", R"({"answers":[["Short"]]})"), 200);
      else
        EXPECT_EQ(post("/question/" + *id + "/reject", "{}"), 200);
    }
    std::size_t end = 0;
    ASSERT_TRUE(wait_idle_after(from, &end)) << c.prompt;
    // Each turn is a half-open range, and the next starts where it ends, so no event falls between
    // two turns or into both.
    turns.emplace_back(from, end);
    from = end;
  }
  stop();

  const auto events = received.all();
  // A failed ASSERT above would have left the test, so here there is one range for each case.
  for (std::size_t n = 0; n < cases.size(); ++n) {
    std::vector<std::string_view> names;
    for (std::size_t i = turns[n].first; i < turns[n].second; ++i) {
      EXPECT_FALSE(std::holds_alternative<Event::Unknown>(events[i].event))
          << cases[n].prompt << ": "
          << json::write(std::get<Event::Unknown>(events[i].event).value);
      names.push_back(event_name(events[i].event));
    }
    for (std::string_view name : cases[n].expected)
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
          << cases[n].prompt << ": no " << name;
  }

  // The retry turn: busy, two retries (the second a rate limit), busy again, ..., idle.
  std::vector<std::string> statuses;
  std::vector<SessionStatusRetry> retries;
  for (std::size_t i = turns[0].first; i < turns[0].second; ++i) {
    const auto* s = std::get_if<EventSessionStatus>(&events[i].event);
    if (!s) continue;
    std::visit(
        [&](const auto& status) {
          using T = std::decay_t<decltype(status)>;
          if constexpr (std::is_same_v<T, SessionStatusRetry>) {
            statuses.push_back("retry");
            retries.push_back(status);
          } else if constexpr (std::is_same_v<T, SessionStatusBusy>) {
            statuses.push_back("busy");
          } else if constexpr (std::is_same_v<T, SessionStatusIdle>) {
            statuses.push_back("idle");
          } else {
            // A status of some other kind is kept under this name, so it breaks the comparison
            // below instead of vanishing from it.
            statuses.push_back("other");
          }
        },
        s->properties.status);
  }
  // The whole sequence is fixed here. The last entry is the idle status; the separate session.idle
  // event is not a status and is not in the list.
  EXPECT_EQ(statuses, (std::vector<std::string>{"busy", "retry", "retry", "busy", "idle"}));
  // Must stop the test on a mismatch, since the next lines index both entries.
  ASSERT_EQ(retries.size(), 2u);
  EXPECT_EQ(retries[0].attempt, 1);
  EXPECT_EQ(retries[1].attempt, 2);
  EXPECT_NE(retries[1].message.find("429"), std::string::npos);
  // Counted from 1970, 1e11 milliseconds falls in 1973, so a present-day time passes, while a
  // delay such as 60000 would not.
  EXPECT_GT(retries[0].next, 1e11);  // an absolute time in milliseconds

  // The engine-wide error names no session; the session's own error does.
  std::size_t without_session = 0;
  // Turn 2 is the error:engine prompt.
  for (std::size_t i = turns[2].first; i < turns[2].second; ++i)
    if (const auto* e = std::get_if<EventSessionError>(&events[i].event);
        e && !e->properties.session_id)
      ++without_session;
  EXPECT_EQ(without_session, 1u);

  // The diff event carries the changed file.
  for (std::size_t i = turns[5].first; i < turns[5].second; ++i)
    if (const auto* d = std::get_if<EventSessionDiff>(&events[i].event)) {
      // With no diff event this loop would check nothing, but session.diff is already demanded by
      // the expected names of turn 5.
      ASSERT_EQ(d->properties.diff.size(), 1u);
      EXPECT_EQ(d->properties.diff[0].file, "src/example.cpp");
    }
  EXPECT_EQ(decode_errors.load(), 0);
}

}  // namespace
}  // namespace quelvarine
