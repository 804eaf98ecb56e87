// The event intake: events of a scripted turn arrive typed through the sink, undecoded data is
// handed on by its text, a refused stream ends a run, and the thread ends once the sink closes.
#include "app/src/engine/event_intake.h"
#include "quelvarine/src/client/content_operations.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/tests/support/fake_sse_server.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace q = quelvarine;

// Collects what the intake posts; once closed it refuses every post.
class RecordingSink : public app::EventSink {
 public:
  // The closed check and the push share one lock with close(), so once close() has returned no
  // event is added. The false result is how a sink tells the reader to end its run.
  bool post_event(q::StreamEvent&& event) override {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    events_.push_back(std::move(event));
    changed_.notify_all();
    return true;
  }
  bool post_undecoded(std::string body) override {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    undecoded_.push_back(std::move(body));
    changed_.notify_all();
    return true;
  }
  bool is_open() const override {
    std::lock_guard lock(mutex_);
    ++open_checks_;
    return !closed_ && (close_after_checks_ < 0 || open_checks_ <= close_after_checks_);
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  void close_after_checks(int n) { close_after_checks_ = n; }
  template <class F>
  bool wait_until(F done) {
    // The predicate runs with mutex_ held and gets the events by reference, so it must not call
    // events(), undecoded() or anything else that locks the same mutex. The result is false when
    // 20 seconds pass without the predicate holding.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return done(events_); });
  }
  std::vector<q::StreamEvent> events() const {
    // Returns a copy made under the lock, so a test can look through it while the intake thread
    // goes on posting.
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> undecoded() const {
    std::lock_guard lock(mutex_);
    return undecoded_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<q::StreamEvent> events_;
  std::vector<std::string> undecoded_;
  bool closed_ = false;
  int close_after_checks_ = -1;
  mutable int open_checks_ = 0;
};

// Keeps arrival order and passes over events of other types as well as part updates that carry no
// delta, so the result can be compared whole with the expected pieces.
std::vector<std::string> deltas_of(const std::vector<q::StreamEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (const auto* p = std::get_if<q::EventMessagePartUpdated>(&e.event); p && p->properties.delta)
      out.push_back(*p->properties.delta);
  return out;
}

// Runs the thread body and tells whether it ended within the limit.
class IntakeThread {
 public:
  // Wraps the client in a feed that the test has no handle on. Tests that replace the engine or
  // ask for a reconnect build the feed themselves and use the other constructor.
  IntakeThread(q::EngineClient client, std::shared_ptr<app::EventSink> sink)
      : IntakeThread(std::make_shared<app::EngineClientFeed>(std::move(client)), std::move(sink)) {}
  IntakeThread(std::shared_ptr<app::EngineClientFeed> feed, std::shared_ptr<app::EventSink> sink)
      : thread_([this, feed = std::move(feed), sink = std::move(sink)]() mutable {
          app::run_event_stream_thread(std::move(feed), std::move(sink));
          std::lock_guard lock(state_->mutex);
          state_->ended = true;
          state_->changed.notify_all();
        }) {}
  ~IntakeThread() {
    // A zero limit only looks at the flag. Once it is set the thread body has nothing left but to
    // return, so the join is short.
    if (ended_within(0s))
      thread_.join();
    else
      thread_.detach();  // holds only shared state; a failed test must not hang
  }
  // The flag is looked at before any waiting, so a thread that ended earlier is reported at once,
  // and since it is never reset the question can be asked again.
  bool ended_within(std::chrono::seconds limit) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] { return state_->ended; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
  };
  // Declared ahead of thread_ because members are built in declaration order and the thread starts
  // as soon as thread_ is built.
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread thread_;
};

TEST(EventIntake, AScriptedTurnArrivesTypedAndTheThreadEndsWhenTheSinkCloses) {
  ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
      << "build the standin_engine target first";
  // Set before the engine is started, because a child process receives its environment when it is
  // launched.
  qvtest::ScopedEnv env{{"QUELVARINE_STANDIN_PACE_PERCENT", "10"}};
  qvtest::TempDir home;
  auto engine = qvtest::start_standin(home.path());
  ASSERT_TRUE(engine.has_value()) << engine.error().to_string();
  const auto client = q::new_engine_client(engine->url(), engine->token());
  const auto project = q::client_with_directory(client, home.path().string());

  auto sink = std::make_shared<RecordingSink>();
  IntakeThread intake(client, sink);
  // Waiting for the connected event shows that the stream is open before the session is made; a
  // prompt sent earlier could produce deltas that nobody is listening for.
  ASSERT_TRUE(sink->wait_until([](const auto& e) {
    return !e.empty() && std::holds_alternative<q::EventServerConnected>(e.front().event);
  }));

  auto session = q::session_create(project, {});
  ASSERT_TRUE(session.has_value()) << session.error().to_string();
  q::PromptRequest prompt;
  prompt.parts.emplace_back(q::TextPartInput{.text = "ticks:3"});
  auto sent = q::session_prompt_async(project, session->id, prompt);
  ASSERT_TRUE(sent.has_value()) << sent.error().to_string();
  // Waits for at least three, not exactly three, so that a surplus delta already received shows up
  // as a difference in the comparison below instead of as a timeout here.
  ASSERT_TRUE(sink->wait_until([](const auto& e) { return deltas_of(e).size() >= 3; }));
  EXPECT_EQ(deltas_of(sink->events()), (std::vector<std::string>{"tick 1 ", "tick 2 ", "tick 3 "}));
  for (const auto& e : sink->events())
    EXPECT_FALSE(std::holds_alternative<q::Event::Unknown>(e.event));
  EXPECT_TRUE(sink->undecoded().empty());

  // A closed sink ends the run at the next event, and the thread with it, without a pause.
  sink->close();
  // This session is wanted only for the event it causes: without one the stream could stay quiet
  // and the closed sink would have nothing to refuse.
  ASSERT_TRUE(q::session_create(project, {}).has_value());
  EXPECT_TRUE(intake.ended_within(5s));
  q::stop_engine_process(*engine);
}

TEST(ReadEngineEvents, HandsOnUndecodedDataAndEndsOnAnyOtherError) {
  const std::string connected =
      R"(data: {"directory":"/p","payload":{"type":"server.connected","properties":{}}})";
  qvtest::FakeSseServer server({
      {200, {{"data: {not json\n\n"}, {connected + "\n\n"}}, true},
      {401},
  });
  const auto client = q::new_engine_client(server.base_url(), "t");
  RecordingSink sink;
  // The sink takes the undecoded text and the event; a refusal after the first event ends the run.
  struct StopAfterEvent : RecordingSink {
    bool post_event(q::StreamEvent&& event) override {
      // Records before refusing, so the event that ends the run can still be inspected afterwards.
      RecordingSink::post_event(std::move(event));
      return false;
    }
  } first;
  // A run that the sink ends counts as a success, and the undecodable data ahead of the event
  // neither ends the run nor turns it into an error.
  EXPECT_TRUE(app::read_engine_events(client, first).has_value());
  EXPECT_EQ(first.undecoded(), std::vector<std::string>{"{not json"});
  ASSERT_EQ(first.events().size(), 1u);
  EXPECT_EQ(first.events()[0].directory, "/p");

  // The second request gets the 401, which comes back as the error of the call; the sink is not
  // what ended this run.
  auto refused = app::read_engine_events(client, sink);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(), "the server refused the event stream from " +
                                             server.base_url() +
                                             "/global/event (status 401); not reconnecting");
}

// A sink that holds events back for a batch is told to let them go before the stream waits for
// more: the events read so far are never kept while the engine is quiet.
TEST(ReadEngineEvents, LetsTheSinkPostWhatItHoldsBeforeWaitingForMore) {
  // Builds one complete event: an id line, a data line and the blank line that ends it. Without
  // the final empty line the reader would still be waiting for the rest of the event.
  auto connected = [](int id) {
    return "id: " + std::to_string(id) +
           "\ndata: {\"directory\":\"/p\",\"payload\":{\"type\":\"server.connected\","
           "\"properties\":{}}}\n\n";
  };
  qvtest::FakeSseServer server({{200, {{connected(1) + connected(2) + connected(3)}}, true}});
  struct HoldingSink : RecordingSink {
    // Events kept here do not reach events_, so the wait below can succeed only if the reader
    // calls flush. is_open() locks mutex_ while held_mutex is held, so no code may take the two in
    // the opposite order.
    bool post_event(q::StreamEvent&& event) override {
      std::lock_guard lock(held_mutex);
      held.push_back(std::move(event));
      return is_open();
    }
    void flush() override {
      // The held events are swapped out under the lock and posted after it is released, in the
      // order they came. A second flush finds the list empty and posts nothing.
      std::vector<q::StreamEvent> out;
      {
        std::lock_guard lock(held_mutex);
        out.swap(held);
      }
      for (auto& event : out) RecordingSink::post_event(std::move(event));
    }
    std::mutex held_mutex;
    std::vector<q::StreamEvent> held;
  };
  auto sink = std::make_shared<HoldingSink>();
  IntakeThread intake(q::new_engine_client(server.base_url(), "t"), sink);
  ASSERT_TRUE(sink->wait_until([](const auto& e) { return e.size() == 3; }))
      << "events held while the stream waits";
  sink->close();
}

TEST(RunEventStreamThread, StopsReopeningOnceTheEngineRefusesTheStreamAndSaysWhy) {
  // More refusals are scripted than the one request expected, so a thread that kept reopening the
  // stream would be answered again and show up in the request count.
  qvtest::FakeSseServer server({{401}, {401}, {401}});
  struct RefusalSink : RecordingSink {
    void stream_refused(std::string error) override { refusals.push_back(std::move(error)); }
    std::vector<std::string> refusals;
  };
  auto sink = std::make_shared<RefusalSink>();
  IntakeThread intake(q::new_engine_client(server.base_url(), "t"), sink);
  // The refusals are written on the intake thread without a lock of their own. Seeing the thread
  // ended comes first, which puts those writes before the reads below.
  ASSERT_TRUE(intake.ended_within(10s));
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(server.request_has(0, "Accept: text/event-stream"));
  ASSERT_EQ(sink->refusals.size(), 1u);
  EXPECT_NE(sink->refusals[0].find("(status 401); not reconnecting"), std::string::npos);
}

TEST(ReadEngineEvents, ResumesAfterTheLastEventIdAndTellsWhenTheEngineCannot) {
  const std::string connected =
      R"(data: {"directory":"/p","payload":{"type":"server.connected","properties":{}}})";
  // The three ids drive the three runs. The first run has nothing to resume and records 7; the
  // second asks for 7 and is answered with 7, so nothing is lost; the third asks for 7 again but
  // is answered with 2, an earlier id, which counts as one gap and makes 2 the new position.
  qvtest::FakeSseServer server({
      {200, {{"id: 7\n" + connected + "\n\n"}}, true},
      {200, {{"id: 7\n" + connected + "\n\n"}}, true},
      {200, {{"id: 2\n" + connected + "\n\n"}}, true},
  });
  const auto client = q::new_engine_client(server.base_url(), "t");
  struct GapSink : RecordingSink {
    bool post_event(q::StreamEvent&& event) override {
      RecordingSink::post_event(std::move(event));
      return false;  // one event per run
    }
    void resume_lost() override { ++gaps; }
    int gaps = 0;
  };
  GapSink sink;
  app::EventResume resume;
  ASSERT_TRUE(app::read_engine_events(client, sink, &resume).has_value());
  EXPECT_EQ(resume.last_event_id, "7");
  // An empty resume position must send no header at all.
  EXPECT_EQ(server.requests()[0].find("Last-Event-ID"), std::string::npos);
  ASSERT_TRUE(app::read_engine_events(client, sink, &resume).has_value());
  EXPECT_TRUE(server.request_has(1, "Last-Event-ID: 7"));
  EXPECT_EQ(sink.gaps, 0);
  ASSERT_TRUE(app::read_engine_events(client, sink, &resume).has_value());
  EXPECT_EQ(sink.gaps, 1);
  EXPECT_EQ(resume.last_event_id, "2");
}

TEST(RunEventStreamThread, FollowsTheEngineThatReplacesTheOldOneResumingAfterItsLastEvent) {
  auto connected = [](int id) {
    return "id: " + std::to_string(id) +
           "\ndata: {\"directory\":\"/p\",\"payload\":{\"type\":\"server.connected\","
           "\"properties\":{}}}\n\n";
  };
  // The old engine delivers up to id 7, then is gone; the new one resumes there.
  qvtest::FakeSseServer old_engine({{200, {{connected(7)}}, true}});
  // The new engine answers with the id that the old one ended on, so the sink must not be told of
  // a gap.
  qvtest::FakeSseServer new_engine({{200, {{connected(7)}}, true}});
  auto feed =
      std::make_shared<app::EngineClientFeed>(q::new_engine_client(old_engine.base_url(), "t"));
  struct GapSink : RecordingSink {
    void resume_lost() override { ++gaps; }
    // Atomic because the test reads it while the intake thread is still running.
    std::atomic<int> gaps = 0;
  };
  auto sink = std::make_shared<GapSink>();
  IntakeThread intake(feed, sink);
  ASSERT_TRUE(sink->wait_until([](const auto& e) { return e.size() == 1; }));

  // The resume position has to outlive the client: it was learned from the old engine and is sent
  // to the new one in the first request.
  feed->replace(q::new_engine_client(new_engine.base_url(), "t"));
  ASSERT_TRUE(sink->wait_until([](const auto& e) { return e.size() == 2; }));
  ASSERT_EQ(new_engine.requests().size(), 1u);
  EXPECT_TRUE(new_engine.request_has(0, "Last-Event-ID: 7"));
  EXPECT_EQ(old_engine.requests().size(), 1u) << "the old engine is not asked again";
  EXPECT_EQ(sink->gaps, 0);
  sink->close();
  // After its single event the new stream is quiet, so the closed sink has nothing to refuse.
  // Replacing the client once more makes the thread leave that stream and find the sink closed.
  feed->replace(q::new_engine_client(new_engine.base_url(), "t"));
  EXPECT_TRUE(intake.ended_within(5s));
}

// Asked to reconnect, the thread ends a stream that says nothing at once and opens the next to the
// same engine, long before the stream's own silence limit would; an engine that then refuses the
// stream closes the feed, which tells that no thread reads from it any more.
TEST(RunEventStreamThread, AReconnectOpensTheNextStreamAtOnceAndARefusalClosesTheFeed) {
  const std::string connected =
      "id: 1\ndata: {\"directory\":\"/p\",\"payload\":{\"type\":\"server.connected\","
      "\"properties\":{}}}\n\n";
  // One answer for each step: a stream that sends nothing, a stream with one event, and a refusal.
  qvtest::FakeSseServer engine({{200, {}, true}, {200, {{connected}}, true}, {401}});
  auto feed = std::make_shared<app::EngineClientFeed>(q::new_engine_client(engine.base_url(), "t"));
  auto sink = std::make_shared<RecordingSink>();
  IntakeThread intake(feed, sink);
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  // The silent stream posts nothing that the sink could wait for, so the request count is polled
  // instead. Reconnecting before the first request would not show that an open stream is ended.
  while (engine.requests().empty() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(engine.requests().size(), 1u);

  feed->reconnect();
  ASSERT_TRUE(sink->wait_until([](const auto& e) { return e.size() == 1; }))
      << "the silent stream was not ended";
  EXPECT_EQ(engine.requests().size(), 2u);
  // A reconnect alone must leave the feed open; only the refusal that follows closes it.
  EXPECT_FALSE(feed->closed());

  feed->reconnect();
  ASSERT_TRUE(intake.ended_within(20s));
  EXPECT_EQ(engine.requests().size(), 3u);
  EXPECT_TRUE(feed->closed()) << "a refused stream leaves its feed open";
}

}  // namespace
