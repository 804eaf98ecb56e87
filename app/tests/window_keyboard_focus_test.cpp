// The keyboard in the window against the stand-in, driven by key events and clicks: the picture
// viewer is the first thing escape closes, before a running turn (the next escape stops the
// turn), and letters typed while it shows stay out of the composer; when the element that held
// the keyboard goes away (a card answered with the mouse, the browser pane closed with its ×),
// the keys go on working: the shortcuts act and letters reach the composer.
#include "app/src/core/media_view_state.h"
#include "app/src/core/root.h"
#include "app/src/model/running_state.h"
#include "app/tests/support/media_fixtures.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/typed_keys.h"
#include "quelvarine/tests/support/standin.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

class WindowKeyboardFocus : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  const app::AppModel& model() { return win_->model(); }
  app::Root& root() { return win_->root(); }

  std::string open_session(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded) {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    open_window(rendering);
    EXPECT_TRUE(win_->pump_until([&] { return w().bounds("session-" + id).has_value(); }));
    EXPECT_TRUE(w().click("session-" + id));
    EXPECT_TRUE(win_->pump_until([&] { return model().active_session_id == id; }));
    return id;
  }
  // Each character as the key that types it.
  void type_keys(std::string_view text) {
    w().keystrokes(apptest::keys_typing(text));
    win_->draw();
  }
  void send(std::string_view prompt) {
    ASSERT_TRUE(w().click("composer"));
    type_keys(prompt);
    ASSERT_EQ(model().composer.text, prompt);
    w().keystrokes("enter");
    win_->draw();
  }
  bool running() { return app::running_active_session(model()).has_value(); }
  // Each key as the keyboard sends it, and the frames after it.
  void press(std::string_view keys) {
    w().keystrokes(keys);
    win_->draw();
    win_->draw();
  }
  std::string title(const std::string& id) {
    const auto row = std::ranges::find(model().sessions, id, &app::SessionEntry::id);
    return row == model().sessions.end() ? std::string() : row->title;
  }
  // Letters typed reach the composer, which is then emptied again.
  void expect_letters_reach_the_composer() {
    ASSERT_EQ(model().composer.text, "");
    type_keys("hi");
    EXPECT_EQ(model().composer.text, "hi") << "letters reach the composer, with no click";
    ASSERT_TRUE(w().click("composer"));
    press("ctrl-a backspace");
  }
};

// F2 renames the session in its row; Ctrl+K from that field saves the rename and opens the
// palette with the keys in it: the letters typed filter it. Whether Escape or Ctrl+K closes it,
// the keys are the window's again: letters typed reach the composer without a click.
TEST_F(WindowKeyboardFocus, CtrlKFromTheRenameFieldSavesItAndThePaletteTakesTheKeys) {
  const std::string id = open_session();
  for (const char* close : {"escape", "ctrl-k"}) {
    SCOPED_TRACE(close);
    press("f2");
    ASSERT_TRUE(root().sessions.renaming);
    press("ctrl-a");
    const std::string renamed = std::string("Renamed by ") + close;
    type_keys(renamed);
    press("ctrl-k");
    ASSERT_TRUE(model().overlays[app::Overlay::Palette]);
    EXPECT_FALSE(root().sessions.renaming) << "the rename ended";
    EXPECT_TRUE(win_->pump_until([&] { return title(id) == renamed; })) << title(id);
    EXPECT_TRUE(w().window().focus_in_sight());
    type_keys("zz");
    EXPECT_EQ(model().palette.query, "zz") << "the palette takes the keys";
    press(close);
    EXPECT_FALSE(model().overlays[app::Overlay::Palette]);
    EXPECT_TRUE(w().window().focus_in_sight());
    ASSERT_NO_FATAL_FAILURE(expect_letters_reach_the_composer());
  }
}

// Ctrl+Shift+J lists the chapters of a session with one prompt too, with or without a side pane:
// the list shows under its toggle holding the keys, and Escape closes it, the keys the window's
// again. Nor does a list left open over a session made meanwhile open by itself over its first
// prompt.
TEST_F(WindowKeyboardFocus, TheChapterListOfASinglePromptShowsAndNeverOpensByItself) {
  struct Case {
    const char* name;
    const char* pane;   // the keys that show a side pane first, if any
    const char* leave;  // how the list is left
  };
  const Case cases[] = {
      {"with the tasks pane", "ctrl-shift-t", "escape"},
      {"with no pane", nullptr, "escape"},
      {"a new session made from the list", nullptr, "ctrl-n"},
  };
  open_session();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    send("one");
    ASSERT_TRUE(win_->pump_until([&] { return model().chapters.size() == 1 && !running(); }));
    if (c.pane) press(c.pane);
    press("ctrl-shift-j");
    EXPECT_TRUE(w().bounds("chapter-0")) << "the list shows its one chapter";
    EXPECT_TRUE(root().view.chapter_list_focus.contains_focused(w().window()));
    EXPECT_TRUE(w().window().focus_in_sight());
    const std::optional<std::string> before = model().active_session_id;
    press(c.leave);
    // The new session is made by the engine: the list goes once the window shows it.
    if (std::string_view(c.leave) == "ctrl-n") {
      ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id != before; }));
      win_->draw();
    }
    EXPECT_FALSE(w().bounds("chapters"));
    EXPECT_TRUE(w().window().focus_in_sight());
    ASSERT_NO_FATAL_FAILURE(expect_letters_reach_the_composer());
    send("two");
    ASSERT_TRUE(win_->pump_until([&] { return !model().chapters.empty() && !running(); }));
    win_->draw();
    EXPECT_FALSE(w().bounds("chapters")) << "the prompt opened no list";
    EXPECT_FALSE(root().view.chapter_list_focus.contains_focused(w().window()));
    if (c.pane) press(c.pane);
    press("ctrl-n");
    ASSERT_TRUE(win_->pump_until([&] { return model().chapters.empty(); }));
  }
}

TEST_F(WindowKeyboardFocus, EscapeClosesThePictureFirstAndOnlyTheNextOneStopsTheTurn) {
  open_session();
  const std::filesystem::path picture = project_ / "shot.png";
  std::ofstream(picture, std::ios::binary) << apptest::png_bytes(64, 48);
  const auto box = w().bounds("composer");
  ASSERT_TRUE(box.has_value());
  w().drop_files(box->center(), {picture});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 1; }));
  send("ticks:1500");
  // The picture opens from the sent message while its turn runs.
  std::string chip;
  ASSERT_TRUE(win_->pump_until([&] {
    const auto sent = std::ranges::find(model().transcript, "user", &app::TranscriptMessage::role);
    if (sent == model().transcript.end()) return false;
    chip = fmt::format("sent-file-{}-1", sent->id);
    return running() && w().bounds(chip).has_value();
  }));
  ASSERT_TRUE(w().click(chip));
  ASSERT_TRUE(root().view.media->lightbox.has_value());

  type_keys("x");
  EXPECT_EQ(model().composer.text, "") << "the picture covers the composer";
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(root().view.media->lightbox.has_value());
  EXPECT_TRUE(running()) << "the first escape leaves the turn";
  w().keystrokes("escape");
  EXPECT_TRUE(win_->pump_until([&] { return !running(); }));
}

TEST_F(WindowKeyboardFocus, WhenTheElementThatHeldTheKeyboardGoesTheKeysGoOnWorking) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"a card answered with the mouse",
       [&] {
         send("permission");
         ASSERT_TRUE(win_->pump_until([&] { return w().bounds("permission-once").has_value(); }));
         ASSERT_TRUE(w().click("permission-once"));
         ASSERT_TRUE(win_->pump_until([&] { return !w().bounds("permission-card"); }));
       }},
      {"the browser pane closed with its ×",
       [&] {
         w().keystrokes("ctrl-shift-b");
         win_->draw();
         ASSERT_TRUE(w().click("browser-url"));
         win_->draw();
         ASSERT_TRUE(w().click("browser-close"));
         win_->draw();
         ASSERT_EQ(model().panes.right, "none");
       }},
  };
  open_session();
  for (const auto& [way, act] : ways) {
    SCOPED_TRACE(way);
    act();
    win_->draw();
    ASSERT_TRUE(w().window().focused());
    EXPECT_TRUE(w().window().focus_drawn(w().window().focused()->id()))
        << "the keyboard is on an element the window draws";
    w().keystrokes("ctrl-k");
    win_->draw();
    EXPECT_TRUE(model().overlays[app::Overlay::Palette]) << "the window's shortcuts act";
    w().keystrokes("escape");
    win_->draw();
    ASSERT_FALSE(model().overlays[app::Overlay::Palette]);
    type_keys("hi");
    EXPECT_EQ(model().composer.text, "hi") << "letters reach the composer";
    ASSERT_TRUE(w().click("composer"));
    w().keystrokes("ctrl-a backspace");
    win_->draw();
  }
}

// The sidebar's search card holds the keyboard while it is open and lets it go whichever way it
// closes: Tab goes round its own controls (Shift+Tab back, from its field too, leaving the mode of
// the session beneath alone), a letter typed on one of them reaches no composer under the card,
// Escape closes it from any of them, and a new session or one opened from the palette closes it
// first. Opened from the palette, it is reached without the mouse.
TEST_F(WindowKeyboardFocus, TheSearchCardHoldsTheKeysAndEveryWayOutClosesIt) {
  const std::string zebra = titled_session("Zebra walk");
  const std::string id = open_session(ui::headless::Rendering::Pixels);
  ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + zebra).has_value(); }));
  auto focused = [&] { return model().focus.id.value_or(""); };
  auto press = [&](std::string_view keys) {
    w().keystrokes(keys);
    win_->draw();
    win_->draw();
  };
  auto open_card = [&] {
    press("ctrl-k");
    type_keys("search sessions");
    press("enter");
    ASSERT_TRUE(w().bounds("search-card"));
    ASSERT_EQ(focused(), "search-field");
  };
  open_card();
  type_keys("zeb");
  write_frames("search-card");
  ASSERT_EQ(model().sidebar.search, "zeb");
  const auto mode = model().active_permission_mode();
  std::vector<std::string> round;
  for (int i = 0; i < 12; ++i) {
    press("tab");
    EXPECT_TRUE(focused().starts_with("search-")) << focused();
    round.push_back(focused());
  }
  const std::vector<std::string> controls = {"search-close",   "search-hit-" + zebra,
                                             "search-new",     "search-open-folder",
                                             "search-history", "search-field"};
  EXPECT_EQ(std::vector<std::string>(round.begin(), round.begin() + 6), controls);
  press("shift-tab");
  EXPECT_EQ(focused(), "search-history") << "back from the field to the card's last control";
  write_frames("search-card-ring");
  EXPECT_EQ(model().active_permission_mode(), mode);
  type_keys("x");
  EXPECT_EQ(model().composer.text, "") << "nothing typed on the card reaches the composer";
  press("escape");
  EXPECT_FALSE(w().bounds("search-card")) << "escape closes it from its buttons";
  EXPECT_EQ(model().sidebar.search, "");

  open_card();
  type_keys("zz");
  press("ctrl-n");
  EXPECT_FALSE(w().bounds("search-card")) << "a new session closes it first";
  EXPECT_EQ(model().sidebar.search, "");
  ASSERT_TRUE(win_->pump_until([&] {
    return model().active_session_id && *model().active_session_id != id &&
           *model().active_session_id != zebra;
  }));
  type_keys("hi");
  EXPECT_EQ(model().composer.text, "hi") << "the keys are the window's again";

  open_card();
  press("ctrl-k");
  type_keys("zebra");
  press("enter");
  ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id == zebra; }));
  win_->draw();
  EXPECT_FALSE(w().bounds("search-card")) << "a session opened from the palette closes it";
  EXPECT_EQ(model().sidebar.search, "");
}

}  // namespace
