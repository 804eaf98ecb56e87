// The window against the stand-in engine on the headless backend, driven by element id: the
// sidebar lists the project's sessions, a click opens one, a turn started from outside streams
// into the open transcript while the running dot of a session turns on and off, and the frame
// looks as it should in light and dark.
#include "app/src/views/conversation/transcript.h"
#include "app/src/views/root_view.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Drives a window on the headless backend by element id while the engine is changed from outside
// over HTTP. Tests first create titled sessions, which needs no window, then call open() and pump
// until the model lists them. From there they click, send prompts straight to the engine and wait
// on the model, since what the engine does arrives asynchronously. Element bounds are compared
// after a draw, so that they match the state just reached.
class WindowEndToEnd : public apptest::StandinWindow {
 protected:
  void open(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light) {
    open_window(rendering, appearance);
  }
  // The title is pasted into the JSON body unescaped, so it must hold no quotes or backslashes. A
  // failed rename is recorded but the id is still returned, as ASSERT cannot be used in a function
  // that returns a value.
  std::string session(const std::string& title) {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    EXPECT_EQ(call("PATCH", "/session/" + id, R"({"title":")" + title + R"("})").status, 200);
    return id;
  }
  // The pointer leads into the model's own session list, so callers look the entry up again on
  // each poll instead of keeping it while the window pumps. An unlisted id gives null.
  const app::SessionEntry* entry(const std::string& id) {
    const auto& s = win_->model().sessions;
    auto it =
        std::find_if(s.begin(), s.end(), [&](const app::SessionEntry& e) { return e.id == id; });
    return it == s.end() ? nullptr : &*it;
  }
  // Returns once the engine has taken the prompt (204); the answer comes later. A failed ASSERT
  // here leaves only this helper, not the test that called it.
  void prompt(const std::string& id, const std::string& text) {
    ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id, text),
              204);
  }
  // Two messages are the least that can hold a prompt and its answer. One text part is enough, so
  // this can already be true while the answer streams; callers add idle() to wait for the end.
  bool assistant_answered() {
    const auto& t = win_->model().transcript;
    return t.size() >= 2 && t.back().role == "assistant" &&
           std::any_of(t.back().parts.begin(), t.back().parts.end(),
                       [](const auto& p) { return std::holds_alternative<app::TextPart>(p); });
  }
  // Also true before a turn has begun, so it proves an end only together with a sign that the turn
  // ran. An unlisted session is not idle.
  bool idle(const std::string& id) { return entry(id) && !entry(id)->running; }
};

TEST_F(WindowEndToEnd, TheSidebarListsTheSessionsAndAClickOpensOne) {
  const std::string first = session("Tidy the parser");
  const std::string second = session("Write the release notes");
  open();
  ASSERT_TRUE(win_->pump_until([&] { return entry(first) && entry(second); }));
  auto& w = win_->window();
  ASSERT_TRUE(w.bounds("section-folder:" + project_.string()));
  ASSERT_TRUE(w.bounds("session-" + first));
  ASSERT_TRUE(w.bounds("session-" + second));
  // y grows downwards: the smaller value is the header, above its rows.
  EXPECT_LT(w.bounds("section-folder:" + project_.string())->origin.y,
            w.bounds("session-" + second)->origin.y);
  EXPECT_FALSE(w.bounds("engine-status")) << "the toolbar says nothing while connected";

  ASSERT_TRUE(w.click("session-" + first));
  EXPECT_EQ(win_->model().active_session_id, first);
  EXPECT_EQ(app::active_session_title(win_->model()), "Tidy the parser");

  // A header click collapses its section and keeps the header.
  ASSERT_TRUE(w.click("section-folder:" + project_.string()));
  win_->draw();
  EXPECT_FALSE(w.bounds("session-" + first));
  EXPECT_TRUE(w.bounds("section-folder:" + project_.string()));
}

TEST_F(WindowEndToEnd, OpeningTheOpenSessionAgainBringsThePersonToItsComposer) {
  const std::string id = session("Tidy the parser");
  open();
  ASSERT_TRUE(win_->pump_until([&] { return entry(id) != nullptr; }));
  auto& w = win_->window();
  ASSERT_TRUE(w.click("session-" + id));
  win_->draw();
  ASSERT_TRUE(win_->root().view.composer.field);
  const auto& field = *win_->root().view.composer.field;
  EXPECT_TRUE(app::text_field_focused(field, w.window()));
  // Takes the focus off the text field first; otherwise the second click could do nothing and the
  // check would still pass.
  w.window().focus(win_->root().view.composer.root_focus);
  ASSERT_FALSE(app::text_field_focused(field, w.window()));
  ASSERT_TRUE(w.click("session-" + id));
  win_->draw();
  EXPECT_TRUE(app::text_field_focused(field, w.window()));
  EXPECT_FALSE(win_->root().view.notice) << "no refusal for the session already open";
}

TEST_F(WindowEndToEnd, ATurnFromOutsideStreamsIntoTheOpenWindowAndTheDotFollowsIt) {
  const std::string open_one = session("Open one");
  const std::string other = session("Other one");
  open();
  ASSERT_TRUE(win_->pump_until([&] { return entry(open_one) && entry(other); }));
  // The prompt goes out only once events reach the window, so that the turn is followed live from
  // its start.
  ASSERT_TRUE(until_stream_connected(open_one));
  ASSERT_TRUE(win_->window().click("session-" + open_one));

  prompt(open_one, "Say hello");
  bool list_followed = true;
  ASSERT_TRUE(win_->pump_until([&] {
    if (!win_->model().transcript.empty() && win_->root().view.follow_tail) {
      // The list holds one key per message plus the tail key at the end: two messages make three
      // keys. The flag is combined with its earlier value, so a single mismatch during streaming
      // fails the test even if the list catches up later.
      const auto& keys = win_->root().view.transcript_list.keys;
      list_followed = list_followed && keys.back() == app::kTailKey &&
                      keys.size() == win_->model().transcript.size() + 1;
    }
    return assistant_answered() && idle(open_one);
  }));
  EXPECT_TRUE(list_followed);
  const auto& t = win_->model().transcript;
  EXPECT_TRUE(win_->window().bounds("message-" + t.front().id));
  EXPECT_TRUE(win_->window().bounds("message-" + t.back().id));

  // A session that is not open shows its dot while it works, and loses it after. Its turn
  // waits on a question, so that no frame can miss it; the pointer leaves the list first, as a
  // row under it shows its menu button in place of the dot.
  win_->window().move_to(ui::Point{ui::px(900), ui::px(400)});
  prompt(other, "Look around, then a question");
  ASSERT_TRUE(
      win_->pump_until([&] { return win_->window().bounds("running-" + other).has_value(); }));
  std::string question;
  // Asks the engine on each poll until a question is pending. An unparsable body, a non-array or
  // an empty array just means trying again.
  ASSERT_TRUE(win_->pump_until([&] {
    auto listed = json::parse(call("GET", "/question").body);
    if (!listed || !listed->is_array() || listed->as_array().empty()) return false;
    const json::Value* id = listed->as_array().front().find("id");
    if (id && id->is_string()) question = id->as_string();
    return !question.empty();
  }));
  ASSERT_EQ(call("POST", "/question/" + question + "/reply", R"({"answers":[["yes"]]})").status,
            200);
  // The dot was seen before the reply, so idle here means the turn has ended, not that it has yet
  // to start.
  ASSERT_TRUE(win_->pump_until([&] { return idle(other); }));
  win_->draw();
  EXPECT_FALSE(win_->window().bounds("running-" + other));
}

TEST_F(WindowEndToEnd, CapturedFramesInLightAndDark) {
  for (auto [appearance, name] : {std::pair{ui::Appearance::Light, "window_light.png"},
                                  std::pair{ui::Appearance::Dark, "window_dark.png"}}) {
    // The earlier round's window goes before new sessions are made and the next one opens in the
    // other appearance.
    win_.reset();
    std::vector<std::string> ids;
    for (const char* title :
         {"Fix the flaky upload test", "Explain the event stream", "Rename the config keys"})
      ids.push_back(session(title));
    open(ui::headless::Rendering::Pixels, appearance);
    ASSERT_TRUE(win_->pump_until([&] {
      return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return entry(id); });
    }));
    ASSERT_TRUE(until_stream_connected(ids.back()));
    // Sets the title session() already gave, now that the stream is connected; the wait below
    // holds the capture until the entry reads it.
    ASSERT_EQ(
        call("PATCH", "/session/" + ids.back(), R"({"title":"Rename the config keys"})").status,
        200);
    ASSERT_TRUE(win_->window().click("session-" + ids.back()));
    prompt(ids.back(), "Say hello");
    ASSERT_TRUE(win_->pump_until([&] {
      return assistant_answered() && idle(ids.back()) &&
             entry(ids.back())->title == "Rename the config keys";
    }));
    // The click left the pointer on a session row, whose hover look would otherwise be in the
    // frame.
    win_->window().move_to(ui::Point{ui::px(900), ui::px(810)});
    win_->draw();
    const std::string path = std::string(QV_TEST_DATA) + "/" + name;
    auto same = ui::headless::match_reference(win_->window().capture(), path, 48, 20000);
    // The streamed text is evaluated only when the check fails, so error() is read only when there
    // is one.
    EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
    // Sessions of the earlier round stay listed: the engine keeps them.
    for (const auto& id : ids) call("DELETE", "/session/" + id);
  }
}

}  // namespace
