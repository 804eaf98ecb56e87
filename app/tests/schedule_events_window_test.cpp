// The engine's own schedules against the stand-in: a turn whose agent schedules a follow-up
// sends the schedule's created, fired, updated and removed events; the application reads each as
// its own kind and writes it back whole, and the session the schedule fired into shows in the
// sidebar, where it plays the follow-up's prompt like a typed one.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/transcript.h"
#include "app/src/values/value_writer.h"
#include "app/tests/support/standin_window.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace q = quelvarine;
using namespace std::chrono_literals;

constexpr std::string_view kTitle = "Follow-up check";
constexpr std::string_view kPrompt = "Look over the project folder once more";

class ScheduleEvents : public apptest::StandinWindow {
 protected:
  // The pointer leads into the model's session list, so it holds only until that list changes;
  // null when no session has the title.
  const app::SessionEntry* listed_titled(std::string_view title) {
    const auto& s = win_->model().sessions;
    auto it = std::ranges::find_if(s, [&](const app::SessionEntry& e) { return e.title == title; });
    return it == s.end() ? nullptr : &*it;
  }
  // The events the stand-in sent, as the application decodes them from their data text.
  std::vector<q::StreamEvent> sent_events() {
    // Each call reads the logs again from their start, so a caller can repeat it until an event
    // turns up.
    std::vector<q::StreamEvent> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
      if (entry.path().filename() != "event-log.jsonl") continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        auto logged = json::parse(line);
        // Lines that do not parse or have no data are passed over, such as a last line read while
        // it is still being written.
        if (!logged || !logged->find("data")) continue;
        auto event = q::decode_event(json::write(*logged->find("data")));
        EXPECT_TRUE(event.has_value()) << line;
        // The result has two layers: a decoding error has already failed the check above, while a
        // success that holds no event is simply left out.
        if (event && *event) out.push_back(std::move(**event));
      }
    }
    return out;
  }
};

// The pointer leads into `events`, so the vector has to outlive it.
template <class E>
const E* first_of(const std::vector<q::StreamEvent>& events) {
  for (const auto& e : events)
    if (const auto* found = std::get_if<E>(&e.event)) return found;
  return nullptr;
}

TEST_F(ScheduleEvents, AScheduledFollowUpRunsInANewSessionShownInTheSidebar) {
  const std::string id =
      qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  open_window();
  ASSERT_TRUE(win_->pump_until([&] {
    return std::ranges::any_of(win_->model().sessions, [&](const auto& e) { return e.id == id; });
  }));
  // The prompt waits for the event stream, so that the events it sets off find the window
  // listening.
  ASSERT_TRUE(until_stream_connected(id));
  EXPECT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                "Set up a follow-up schedule:once"),
            204);

  ASSERT_TRUE(win_->pump_until([&] { return listed_titled(kTitle) != nullptr; }))
      << "the session the schedule fired into is listed";
  // A copy, because the pumping below may change the session list under a pointer.
  const app::SessionEntry fired = *listed_titled(kTitle);
  EXPECT_EQ(fired.directory, project_.string());

  // Its turn plays the follow-up's prompt, which the window shows once the session is opened.
  auto root = ui::root_view<app::Root>(win_->window().window());
  (void)root->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    (void)app::dispatch_command(r, app::command::OpenSession{fired.id}, win_->window().window(),
                                cx);
  });
  ASSERT_TRUE(win_->pump_until([&] {
    for (const auto& m : win_->model().transcript)
      for (const auto& p : m.parts)
        if (const auto* t = std::get_if<app::TextPart>(&p); t && t->text == kPrompt) return true;
    return false;
  })) << "the follow-up's prompt reached the engine in the new session";

  // The four events, each read as its own kind, and written back with what they carry.
  ASSERT_TRUE(win_->pump_until([&] { return first_of<q::EventScheduleRemoved>(sent_events()); }));
  // Kept in a named vector because the pointers below lead into it; the wait above looked into
  // temporary ones.
  const auto events = sent_events();
  const auto* created = first_of<q::EventScheduleCreated>(events);
  const auto* fired_event = first_of<q::EventScheduleFired>(events);
  const auto* updated = first_of<q::EventScheduleUpdated>(events);
  const auto* removed = first_of<q::EventScheduleRemoved>(events);
  ASSERT_TRUE(created && fired_event && updated && removed);
  for (const auto& e : events)
    EXPECT_FALSE(std::holds_alternative<q::Event::Unknown>(e.event)) << "no event left unread";

  // The created event shows the schedule before its run, with a next run and no last run. The
  // updated event shows it after: one run counted, a last run set and, as it runs once, no next
  // run.
  const q::ScheduledTask& task = created->properties.info;
  EXPECT_EQ(task.title, kTitle);
  EXPECT_EQ(task.prompt, kPrompt);
  EXPECT_EQ(task.directory, project_.string());
  EXPECT_TRUE(std::holds_alternative<q::ScheduledTaskSpecOnce>(task.spec));
  EXPECT_TRUE(task.enabled);
  EXPECT_TRUE(task.next_run.has_value());
  EXPECT_FALSE(task.last_run.has_value());
  EXPECT_EQ(fired_event->properties.id, task.id);
  EXPECT_EQ(fired_event->properties.session_id, fired.id);
  EXPECT_EQ(updated->properties.info.id, task.id);
  EXPECT_EQ(updated->properties.info.run_count, 1);
  EXPECT_TRUE(updated->properties.info.last_run.has_value());
  EXPECT_FALSE(updated->properties.info.next_run.has_value());
  EXPECT_EQ(removed->properties.id, task.id);

  // Only the updated events are written back here, since they carry the missing next run.
  for (const auto& e : events) {
    if (!std::holds_alternative<q::EventScheduleUpdated>(e.event)) continue;
    auto value = app::write_event_to_value(e.event);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->pointer("/type")->as_string(), "schedule.updated");
    const json::Value* info = value->pointer("/properties/info");
    ASSERT_NE(info, nullptr);
    // The key must be there with a null value; leaving it out would fail. The first `find` guards
    // the second from a null pointer.
    EXPECT_TRUE(info->find("nextRun") && info->find("nextRun")->is_null())
        << "a schedule with no next run says so: " << json::write(*value);
    EXPECT_TRUE(info->find("lastRun"));
    EXPECT_EQ(info->pointer("/spec/type")->as_string(), "once");
  }
}

}  // namespace
