// The model fed by the stand-in engine through the event thread and the message loop on the
// headless backend: sessions appear, change and go; a scripted turn streams into the open
// transcript; requests wait in the cards until answered; the snapshot shows it all.
#include "app/src/core/engine_events.h"
#include "app/src/core/event_stream_start.h"
#include "app/src/core/streamed_events.h"
#include "app/src/model/build_model.h"
#include "app/src/model/event_lookups.h"
#include "app/src/model/json_read.h"
#include "app/tests/support/headless_root.h"
#include "app/tests/support/standin_project.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
namespace q = quelvarine;

// A test changes something through the engine's own interface and then pumps root_ until the model
// shows the effect. An assertion about the model therefore belongs after the pump that waits for
// it.
class ModelEndToEnd : public apptest::StandinProject {
 protected:
  void SetUp() override {
    StandinProject::SetUp();
    // A fatal assertion ends only the function it stands in, so the base SetUp can fail and still
    // return here. Without this check the root would be built over a project that was not set up.
    if (HasFatalFailure()) return;
    root_.emplace(project_.string());
  }
  void TearDown() override {
    // The reverse of SetUp: the root is gone before the base class takes down what it was built
    // on.
    root_.reset();
    StandinProject::TearDown();
  }

  std::string url() const { return engine_->url(); }
  std::string token() const { return engine_->token(); }
  std::string create_session() { return qvtest::create_session(url(), token(), project_.string()); }
  // A void function, because ASSERT_EQ returns without a value; its failure ends this helper and
  // not the calling test. The 204 only says that the prompt was taken: what the turn produces
  // comes later, through events.
  void prompt(const std::string& session, const std::string& text) {
    ASSERT_EQ(qvtest::send_prompt(url(), token(), project_.string(), session, text), 204);
  }
  // The engine is ready: the root lists the sessions and starts the event thread.
  void connect() {
    const auto client = q::new_engine_client(url(), token());
    // The store is in place before ServerReady is posted, so the handling of that message finds
    // it.
    root_->root().store = store();
    // Nothing here waits for the session list, so callers pump before they look at a session.
    root_->post(app::message::ServerReady{app::EngineInfo{}, client, q::BlockingClient(client)});
  }
  // Connects and waits until the session is listed, which it is once the stream is heard.
  void connect_with(const std::string& id) {
    connect();
    ASSERT_TRUE(root_->pump_until([&](const app::AppModel&) { return entry(id) != nullptr; }));
    // The rename is a probe. A listed session may come from the list request alone, but the new
    // title has to come through an event, so after this the turn's events will be heard. The title
    // stays "Listening" and the streaming test checks it again.
    ASSERT_TRUE(rename(id, "Listening"));
  }
  // Renames the session elsewhere; true once its event has brought the title to the model.
  bool rename(const std::string& id, const std::string& title) {
    // The request comes first and a refused one skips the wait. The session must already be
    // listed, since entry(id) is dereferenced unchecked, and the title goes into the JSON body
    // unescaped, so it must hold no quotes or backslashes.
    return call("PATCH", "/session/" + id, R"({"title":")" + title + R"("})").status == 200 &&
           root_->pump_until([&](const app::AppModel&) { return entry(id)->title == title; });
  }
  // The pointer leads into the model's own list and may dangle once a pump changes that list.
  // Callers ask again each time instead of keeping it.
  const app::SessionEntry* entry(const std::string& id) {
    const auto& s = root_->model().sessions;
    const auto it =
        std::find_if(s.begin(), s.end(), [&](const app::SessionEntry& e) { return e.id == id; });
    return it == s.end() ? nullptr : &*it;
  }
  // The two busy checks also hold before a turn has begun. It is notified_idle that tells a
  // finished first turn from one not yet started; in a later turn the id may be there already.
  bool idle_after_turn(const std::string& id) {
    return root_->pump_until([&](const app::AppModel& m) {
      const auto* e = entry(id);
      return e && !e->running && !m.busy_sessions.contains(id) && m.notified_idle.contains(id);
    });
  }

  std::optional<apptest::HeadlessRoot> root_;
};

TEST_F(ModelEndToEnd, SessionsAppearChangeAndGo) {
  const std::string first = create_session();
  ASSERT_FALSE(first.empty());
  connect();
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel&) { return entry(first) != nullptr; }));
  EXPECT_EQ(entry(first)->directory, project_.string());
  EXPECT_EQ(root_->model().sidebar.visible_ids, std::vector<std::string>{first});
  EXPECT_EQ(root_->model().server.status, app::ServerStatus::Ready);

  // A rename made elsewhere reaches the title through its event.
  ASSERT_TRUE(rename(first, "First"));

  // A session made elsewhere reaches the list through its event.
  const std::string second = create_session();
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel&) { return entry(second) != nullptr; }));
  ASSERT_EQ(call("PATCH", "/session/" + second, R"({"title":"Renamed here"})").status, 200);
  // The wait above has shown that the second session is listed, so entry(second) can be
  // dereferenced here.
  ASSERT_TRUE(root_->pump_until(
      [&](const app::AppModel&) { return entry(second)->title == "Renamed here"; }));
  // The second session was both created and renamed after the first one's last change, so it must
  // lead the list.
  EXPECT_EQ(root_->model().sessions.front().id, second) << "the newest update comes first";

  ASSERT_EQ(call("DELETE", "/session/" + first).status, 200);
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel&) { return entry(first) == nullptr; }));
  // A deleted session leaves the list and the sidebar, but its id is remembered in
  // forgotten_sessions.
  EXPECT_TRUE(root_->model().forgotten_sessions.contains(first));
  EXPECT_EQ(root_->model().sidebar.visible_ids, std::vector<std::string>{second});
}

TEST_F(ModelEndToEnd, AScriptedTurnStreamsIntoTheOpenTranscriptAndReloadsTheSame) {
  const std::string id = create_session();
  connect_with(id);
  // Opened before the prompt, so that there is an active transcript for the turn's events to
  // change.
  app::open_session(root_->root(), id);
  prompt(id, "Look around todo");
  // The paced turn can pass within one pump, so its busy state is not polled for here: the
  // "finished" notice below is raised only for a session the model saw busy.
  ASSERT_TRUE(
      root_->pump_until([&](const app::AppModel& m) { return m.notified_idle.contains(id); }));
  // The notice alone does not say that the running and busy marks are down, so this waits for
  // those as well.
  ASSERT_TRUE(idle_after_turn(id));
  const app::AppModel& m = root_->model();
  ASSERT_EQ(m.transcript.size(), 2u);
  EXPECT_EQ(m.transcript[0].role, "user");
  EXPECT_EQ(m.transcript[1].role, "assistant");
  const auto& parts = m.transcript[1].parts;
  // The parts are searched by kind and not by index, so the test does not depend on how many parts
  // the turn has or on where each one stands.
  EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const auto& p) {
    return std::holds_alternative<app::ReasoningPart>(p);
  }));
  EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const auto& p) {
    const auto* tool = std::get_if<app::ToolPart>(&p);
    return tool && tool->tool == "list" && tool->status == "completed";
  }));
  const auto text = std::find_if(parts.begin(), parts.end(), [](const auto& p) {
    return std::holds_alternative<app::TextPart>(p);
  });
  ASSERT_NE(text, parts.end());
  EXPECT_FALSE(std::get<app::TextPart>(*text).text.empty());
  ASSERT_EQ(m.chapters.size(), 1u);
  // The chapter takes its title from the user's prompt, while the session keeps the title given by
  // the rename.
  EXPECT_EQ(m.chapters[0].title, "Look around todo");
  EXPECT_EQ(entry(id)->title, "Listening");
  EXPECT_EQ(m.todos.size(), 3u);
  EXPECT_FALSE(m.usage.context_limit == 0);
  ASSERT_FALSE(m.notifications.empty());
  EXPECT_EQ(m.notifications.back().title, "quelvarine finished");
  // The body of the notice names the session by its title, here "Listening".
  EXPECT_EQ(entry(id)->title, m.notifications.back().body);

  // The store and the engine give back what streamed.
  const auto streamed = m.transcript;
  // The load finishes later. While it runs, transcript_load.session_id is set, and the pump below
  // waits for it to be empty. The streamed transcript was copied beforehand, since comparing the
  // model's list with itself would prove nothing.
  app::load_active_transcript(root_->root());
  ASSERT_TRUE(root_->pump_until(
      [&](const app::AppModel&) { return !root_->root().transcript_load.session_id; }));
  // Each message's id, role and the kinds of its parts in order, for the failure message.
  auto kinds = [](const std::vector<app::TranscriptMessage>& transcript) {
    std::string out;
    for (const auto& message : transcript) {
      out += message.id + " " + message.role + ":";
      // The index is the position of the part's type in the variant, so a message "a" from the
      // user with one part of the first type prints as "a user: 0". The comparison below covers
      // whole messages, so two transcripts can differ while these lines agree.
      for (const auto& part : message.parts) out += " " + std::to_string(part.index());
      out += "\n";
    }
    return out;
  };
  EXPECT_EQ(root_->model().transcript, streamed)
      << "read again:\n"
      << kinds(root_->model().transcript) << "streamed:\n"
      << kinds(streamed);

  const json::Value snapshot = root_->snapshot();
  EXPECT_EQ(app::string_or_empty(snapshot, "/activeSessionId"), id);
  EXPECT_EQ(snapshot.pointer("/transcript")->size(), 2u);
  // The 1 in the path is an array index: the second message, which is the answer.
  EXPECT_EQ(app::string_or_empty(snapshot, "/transcript/1/role"), "assistant");
  EXPECT_EQ(snapshot.pointer("/todos")->size(), 3u);
}

TEST_F(ModelEndToEnd, RequestsWaitInTheCardsUntilAnsweredAndAFailedTurnShowsItsBanner) {
  const std::string id = create_session();
  connect_with(id);
  app::open_session(root_->root(), id);
  prompt(id, "permission question");
  // A request leaves the model once it is answered, so these flags remember that each kind was
  // seen.
  bool asked_permission = false, asked_question = false;
  // The predicate does the answering itself. The requests wait for a reply, so one that only
  // looked would wait for a turn that cannot end.
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel& m) {
    if (m.pending.permission) {
      asked_permission = true;
      const auto reply =
          call("POST", "/permission/" + m.pending.permission->id + "/reply", R"({"reply":"once"})");
      EXPECT_EQ(reply.status, 200);
      // Waits inside the outer pump until the card is gone; otherwise the next call of the
      // predicate could answer the same request twice.
      root_->pump_until([&](const app::AppModel& n) { return !n.pending.permission; });
    }
    if (m.pending.question) {
      asked_question = true;
      const auto reply = call("POST", "/question/" + m.pending.question->id + "/reply",
                              R"({"answers":[["Yes"]]})");
      EXPECT_EQ(reply.status, 200);
      root_->pump_until([&](const app::AppModel& n) { return !n.pending.question; });
    }
    // The flags keep a turn that ended without asking both things from passing.
    return asked_permission && asked_question && m.notified_idle.contains(id);
  }));
  // at() throws for a missing key, so this also checks that the session's entry remains, with an
  // empty list, after the last answer.
  EXPECT_TRUE(root_->model().permission_requests.at(id).empty());
  EXPECT_TRUE(root_->model().question_requests.at(id).empty());
  const auto& titles = root_->model().notifications;
  EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const auto& n) {
    return n.title == "quelvarine needs your approval";
  }));
  EXPECT_TRUE(std::any_of(titles.begin(), titles.end(),
                          [](const auto& n) { return n.title == "quelvarine has a question"; }));

  prompt(id, "error");
  // The first turn has already put the id into notified_idle, so this second turn is waited for by
  // its banner.
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel& m) { return m.banner.has_value(); }));
  EXPECT_EQ(root_->model().banner->kind, app::BannerKind::Error);
  EXPECT_FALSE(root_->model().banner->text.empty());
}

TEST_F(ModelEndToEnd, ARetriedTurnShowsItsRetryBannersAndRemovedPartsLeaveTheTranscript) {
  const std::string id = create_session();
  connect_with(id);
  app::open_session(root_->root(), id);
  // A second listener keeps the events, to replay them one by one.
  auto [tx, rx] = ui::channel<app::AppMessage>();
  const auto stream = app::start_engine_event_stream(q::new_engine_client(url(), token()), tx);
  std::vector<json::Value> events;
  // Takes whatever has arrived without blocking. One message can carry several events, and they
  // are kept in the order they came.
  auto take_events = [&, &rx = rx] {
    while (auto m = rx.try_recv())
      for (auto& event : app::stream_message_json(*m)) events.push_back(std::move(event));
  };
  // The first event shows that the second listener is connected. Prompting before that could lose
  // the start of the turn, and the deadline turns a silent stream into a failure instead of a
  // hang.
  const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (events.empty() && std::chrono::steady_clock::now() < deadline) {
    take_events();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_FALSE(events.empty());
  prompt(id, "retry remove diff");
  // The wait also covers a transcript load still under way, so the copy taken below is not of a
  // half-updated state.
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel& m) {
    return m.notified_idle.contains(id) && !root_->root().transcript_load.session_id;
  }));
  EXPECT_FALSE(root_->model().banner) << "new content cleared the retry banner";
  // The diff the turn reported marks the changes stale, and the refresh loads them again.
  EXPECT_TRUE(root_->pump_until([&](const app::AppModel& m) {
    // The stale mark is also absent before any diff has been reported, so the non-empty diff is
    // what shows that the refresh took place.
    const auto it = m.session_diffs.find(id);
    return !m.diff_stale.contains(id) && it != m.session_diffs.end() && !it->second.empty();
  }));
  // What the engine removed is gone from the transcript, which now matches the engine's.
  const auto shown = root_->model().transcript;
  app::load_active_transcript(root_->root());
  ASSERT_TRUE(root_->pump_until(
      [&](const app::AppModel&) { return !root_->root().transcript_load.session_id; }));
  EXPECT_EQ(root_->model().transcript, shown);
  EXPECT_EQ(shown.size(), 2u);

  auto saw_idle = [&] {
    return std::any_of(events.begin(), events.end(),
                       [&](const json::Value& e) { return app::idle_session_id(e) == id; });
  };
  const auto idle_deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
  // This listener runs apart from the root's, so an idle model does not mean that the idle event
  // has arrived here. The loop drains once before its first check and then every 5 ms until the
  // event is in or the deadline passes.
  for (take_events(); !saw_idle() && std::chrono::steady_clock::now() < idle_deadline;
       take_events())
    std::this_thread::sleep_for(5ms);
  // A retry banner can come and go within one pump, so the banners are checked on a second model
  // that takes the events one at a time. The active session is set by hand, as open_session does
  // not run on this model.
  app::AppModel replay = app::build_model({});
  replay.active_session_id = id;
  std::vector<std::string> banners;
  for (const auto& event : events) {
    app::apply_model_event_handlers(replay, event);
    // A banner that stands across several events is noted once, and a new text adds an entry. The
    // two attempts therefore give exactly two entries.
    if (replay.banner && (banners.empty() || banners.back() != replay.banner->text))
      banners.push_back(replay.banner->text);
  }
  EXPECT_EQ(banners, (std::vector<std::string>{
                         "The provider is overloaded · retrying (attempt 1)",
                         "429 Too Many Requests: rate limit reached · retrying (attempt 2)"}));
  EXPECT_FALSE(replay.banner);
}

TEST(EventThread, EveryStreamedEventReachesTheUiThreadAsEventJsonInStreamOrder) {
  // Set before the engine starts, because a process gets its environment when it is launched.
  qvtest::ScopedEnv env{{"QUELVARINE_STANDIN_PACE_PERCENT", "10"}};
  qvtest::TempDir home;
  auto engine = qvtest::start_standin(home.path());
  ASSERT_TRUE(engine.has_value()) << engine.error().to_string();
  auto [tx, rx] = ui::channel<app::AppMessage>();
  const auto stream =
      app::start_engine_event_stream(q::new_engine_client(engine->url(), engine->token()), tx);
  std::vector<json::Value> events;
  // Takes one message per round, checks the condition after each, and sleeps only when the channel
  // is empty. The final done() makes a timeout return false, yet still accepts a condition met
  // just at the deadline.
  auto wait_for = [&](auto done) {
    const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      if (auto m = rx.try_recv())
        for (auto& event : app::stream_message_json(*m)) events.push_back(std::move(event));
      else
        std::this_thread::sleep_for(5ms);
    }
    return done();
  };
  ASSERT_TRUE(wait_for([&] { return !events.empty(); }));
  // The session is created only after this first event has arrived, so session.created and the
  // deltas fall inside the recorded stream.
  EXPECT_EQ(app::event_type(events.front()), "server.connected");
  const std::string id =
      qvtest::create_session(engine->url(), engine->token(), home.path().string());
  ASSERT_EQ(
      qvtest::send_prompt(engine->url(), engine->token(), home.path().string(), id, "ticks:3"),
      204);
  // Built anew from all events at each call. Events without a string at that path add nothing.
  auto deltas = [&] {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (auto d = app::string_at(e, "/properties/delta")) out.emplace_back(*d);
    return out;
  };
  // Waits for at least three, and the comparison below then fails on an extra, missing or
  // reordered delta among those received.
  ASSERT_TRUE(wait_for([&] { return deltas().size() >= 3; }));
  EXPECT_EQ(deltas(), (std::vector<std::string>{"tick 1 ", "tick 2 ", "tick 3 "}));
  for (const auto& e : events) {
    ASSERT_TRUE(e.is_object());
    // The entries are read by position, so the order of the keys counts and not just their
    // presence. The check above must come first, as only an object can be indexed this way.
    EXPECT_EQ(e.as_object()[0].key, "type");
    EXPECT_EQ(e.as_object()[1].key, "properties");
  }
  // Whole numbers arrive as integers.
  const auto created = std::find_if(events.begin(), events.end(), [](const auto& e) {
    return app::event_type(e) == "session.created";
  });
  ASSERT_NE(created, events.end());
  EXPECT_TRUE(created->pointer("/properties/info/time/created")->is_u64());
  q::stop_engine_process(*engine);
}

}  // namespace
