// The window squeezed by a side pane, on the real text system: at 900, 1024 and 1280 px wide,
// beside a pane saved wider than the window has room for, the pane narrows, then the sidebar
// gives way, so that the transcript keeps its least width; no button's label is cut, in the
// header, the composer's footer, the updates overlay or the settings panel; a code block wider
// than the transcript scrolls inside it. Frames of each layout in light and dark.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/update/update_status.h"
#include "app/src/views/header/pane_resize.h"
#include "app/tests/support/model_window.h"
#include "ui/src/scene.h"
#include "ui/src/text_system_layout.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// A code block in a nested list, where the column is narrowest, and one at the top.
constexpr const char* kAnswer =
    "Here is the loop that reads the file:\n\n"
    "1. The reader\n"
    "   - its one call\n\n"
    "     ```cpp\n"
    "     auto configuration = read_configuration(std::ifstream(path), options);\n"
    "     ```\n\n"
    "```cpp\n"
    "for (std::size_t line_number = 0; std::getline(input, line); ++line_number) "
    "{ if (line.empty()) break; configuration.push_back(parse_line(line, line_number)); }\n"
    "```\n\n"
    "It stops at the first blank line.";

// A window size in plain numbers, so the case tables stay short; open_at() turns it into pixels.
struct Size {
  float width, height;
};

// The second member goes into frame names and failure messages, so the two themes' frames do not
// overwrite each other.
constexpr std::pair<ui::Appearance, const char*> kThemes[] = {{ui::Appearance::Light, "light"},
                                                              {ui::Appearance::Dark, "dark"}};

// The scroll areas of the answer's code blocks: its markdown's "code" elements.
std::vector<ui::Bounds> code_areas(ui::headless::TestWindow& w) {
  // Reads the last frame, so a draw must come first. The ids are tied to the answer's message id
  // in fill(). Numbers without an element are skipped instead of ending the search, as the code
  // blocks need not be numbered in a row.
  std::vector<ui::Bounds> out;
  for (int n = 1; n < 40; ++n)
    if (auto b = w.bounds("msg_2-0-code-" + std::to_string(n))) out.push_back(*b);
  return out;
}

// Fixture on a model filled by hand, with no engine. A test opens a window of a given size with
// open_at(), changes the model or runs a command, redraws, and then measures the elements of that
// frame. Each combination of case and theme gets a new window, so a change made for one does not
// carry into the next.
class WindowSqueezedLayout : public apptest::ModelWindow {
 protected:
  void SetUp() override {}  // each case opens its own window
  // The state that puts every measured element on screen: an active session with a long answer, an
  // agent and a model for their pills, and one background command for the background pill. Tests
  // add to it, so the ids used here must not be reused there.
  void fill(app::AppModel& m) override {
    m.sessions = {
        app::SessionEntry{.id = "ses_1", .title = "Why the parser stops early", .directory = "/p"}};
    m.active_session_id = "ses_1";
    m.transcript = {
        app::TranscriptMessage{"msg_1", "user", {app::TextPart{"Why?"}}, {"prt_1"}, 0},
        app::TranscriptMessage{"msg_2", "assistant", {app::TextPart{kAnswer}}, {"prt_2"}, 1}};
    m.settings.agents = {app::SkillEntry{"build", "Builds things"}};
    m.settings.model = "stand-in/model";
    m.tasks.push_back(app::TaskEntry{.id = "tsk_1", .title = "npm run dev", .background = true});
    m.panes.rail = true;
  }
  // The window is resized after it opens and then redrawn, so the bounds a test reads belong to
  // the new size. Pixels rendering is used so that frames can be written out.
  void open_at(Size size, ui::Appearance appearance) {
    open(ui::headless::Rendering::Pixels, appearance);
    w().platform_window().resize({ui::px(size.width), ui::px(size.height)});
    redraw();
  }
  // Ends with a redraw, so model changes made just before a command show up in the same frame as
  // its effect.
  void run(app::RootCommand command) {
    auto root = ui::root_view<app::Root>(w().window());
    (void)root->update(w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      app::run_root_command(r, std::move(command), w().window(), cx);
    });
    redraw();
  }
  void keep_frame(const std::string& name) {
    // Frames are written when the variable names a folder, and the result of writing is ignored;
    // they are for looking at, and no test passes or fails by them.
    if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
      (void)w().write_png(std::string(keep) + "/" + name + ".png");
  }
  float width_of(const std::string& id) {
    const auto b = w().bounds(id);
    // A missing element gives -1, so a check for a least width fails instead of reading an empty
    // value.
    return b ? b->size.width.f() : -1;
  }
  // Every text the last frame painted from inside the element's box: whole (no "…" put in its
  // end) and ending inside the box.
  void expect_whole_labels(const std::string& id, const std::string& where) {
    // Goes through the texts in the painted scene instead of element bounds, because a button can
    // keep its full box while the label in it is shortened.
    const auto box = w().bounds(id);
    // Leaves this helper alone, not the test, so callers that use the same element's bounds
    // afterwards check them again.
    ASSERT_TRUE(box) << id << " " << where;
    std::size_t texts = 0;
    for (const ui::scene::Primitive& p : w().platform_window().scene().primitives()) {
      const auto* text = std::get_if<ui::scene::Text>(&p);
      if (!text) continue;
      const ui::Bounds painted{text->origin, text->layout->size()};
      // Text belongs to the box by where it starts, not by where it ends, so a label that runs out
      // on the right is still caught. The half pixel lets one that starts right on the edge count
      // as inside.
      if (!box->contains(painted.origin + ui::Point{ui::px(0.5f), ui::px(0.5f)})) continue;
      ++texts;
      EXPECT_FALSE(text->layout->truncated()) << id << ": its label is cut, " << where;
      EXPECT_LE(painted.right().f(), box->right().f() + 0.5f) << id << " runs out, " << where;
    }
    // Without this a button that lost its label altogether would pass, as the loop would have
    // found nothing to fault.
    EXPECT_GE(texts, 1u) << id << " " << where;
  }
};

// Runs each pane at each of its sizes in both themes. The checks go from the outside in: the
// columns and their order, the pills in the composer's footer, the title, and last the code blocks
// in the transcript.
TEST_F(WindowSqueezedLayout, BesideAWidePaneTheTranscriptKeepsItsLeastWidthAndEveryLabel) {
  struct Case {
    Size window;
    const char* pane;
    std::optional<float> saved;  // the pane's saved width; none: its default
    quelvarine::blocking::PermissionMode mode;
    int background;  // running background commands
  };
  using quelvarine::blocking::PermissionMode;
  // The saved widths are ones the window cannot grant, such as 900 in a window of 900, which would
  // leave the transcript nothing. The modes and the numbers of commands vary the text in the
  // pills.
  const Case cases[] = {
      {{900, 820}, "diff", 900, PermissionMode::Default, 1},
      {{900, 820}, "terminal", std::nullopt, PermissionMode::BypassPermissions, 3},
      {{1024, 700}, "browser", 1200, PermissionMode::AcceptEdits, 1},
      {{1024, 700}, "tasks", std::nullopt, PermissionMode::Default, 2},
      {{1280, 820}, "terminal", std::nullopt, PermissionMode::Default, 1},
      {{1280, 820}, "diff", 1000, PermissionMode::BypassPermissions, 1},
  };
  for (const Case& c : cases) {
    for (const auto& [appearance, theme] : kThemes) {
      const std::string where = fmt::format("{} px beside {} ({})", c.window.width, c.pane, theme);
      open_at(c.window, appearance);
      model().permission_modes["ses_1"] = c.mode;
      // fill() already made tsk_1, so this adds the rest: for 3 it adds tsk_2 and tsk_3, and for 1
      // it adds nothing.
      for (int n = 1; n < c.background; ++n)
        model().tasks.push_back(app::TaskEntry{
            .id = "tsk_" + std::to_string(n + 1), .title = "npm test", .background = true});
      // Stored under the pane's name, as if an earlier drag had saved it.
      if (c.saved) model().layout.panes[c.pane] = *c.saved;
      model().panes.right = c.pane;
      redraw();
      keep_frame(fmt::format("squeezed_{}_{}_{}", c.window.width, c.pane, theme));

      const auto main = w().bounds("main");
      // The browser pane has an element id of its own; the others share one.
      const auto pane = w().bounds(std::string(c.pane) == "browser" ? "browser-pane" : "side-pane");
      ASSERT_TRUE(main && pane) << where;
      // The half pixel here and below allows for rounding in the layout.
      EXPECT_GE(main->size.width.f(), app::kTranscriptMinWidth - 0.5f) << where;
      EXPECT_GE(pane->size.width.f(), app::kPaneWidthLimits.min - 0.5f) << where;
      EXPECT_LE(pane->right().f(), c.window.width + 0.5f) << where << ": the pane runs out";
      // The transcript must end where the pane begins; both could have their least width and still
      // overlap.
      EXPECT_LE(main->right().f(), pane->left().f() + 0.5f) << where;

      for (const std::string id : {"agent-pill", "model-pill", "mode-pill", "background-pill"}) {
        expect_whole_labels(id, where);
        const auto footer = w().bounds("composer-footer");
        const auto b = w().bounds(id);
        // Repeated because a failed ASSERT in the helper does not stop this test, and the lines
        // below dereference both.
        ASSERT_TRUE(footer && b) << id << " " << where;
        EXPECT_GE(b->left().f(), footer->left().f()) << id << " " << where;
        EXPECT_LE(b->right().f(), footer->right().f() + 0.5f)
            << id << " leaves the footer, " << where;
        EXPECT_LE(b->bottom().f(), footer->bottom().f() + 0.5f) << id << " " << where;
      }
      EXPECT_GE(width_of("session-title"), 80) << where << ": the title shows more than a \"…\"";
      const std::vector<ui::Bounds> code = code_areas(w());
      // The answer holds two fenced blocks, one nested and one at the top. Finding fewer would
      // leave the check below with less to measure, so it would pass for the wrong reason.
      ASSERT_EQ(code.size(), 2u) << where;
      // These are the visible scroll areas, not the code in them: the long lines may go on to the
      // right inside, but their area must end with the transcript.
      for (const ui::Bounds& block : code)
        EXPECT_LE(block.right().f(), main->right().f()) << where << ": code runs under the pane";
    }
  }
}

// A second session in the split view beside a pane: the columns give way for the split view too,
// the transcript keeps its least width and its header's buttons stay over it, whatever room the
// split view has left.
TEST_F(WindowSqueezedLayout, BesideTheSplitViewAndAPaneTheTranscriptKeepsItsLeastWidth) {
  for (const Size size : {Size{900, 820}, Size{1280, 820}, Size{1600, 1000}}) {
    for (const auto& [appearance, theme] : kThemes) {
      const std::string where = fmt::format("{} px ({})", size.width, theme);
      open_at(size, appearance);
      // Added before the split is opened, since the command refers to the session by its id.
      model().sessions.push_back(
          app::SessionEntry{.id = "ses_2", .title = "The second session", .directory = "/p"});
      run(app::command::OpenSplit{"ses_2"});
      // With no engine to load the second session's messages, it is given the first one's, so the
      // split view has real text to lay out.
      model().split.transcript = model().transcript;
      // Set after the split is open, so the window has three columns to fit and not two.
      model().panes.right = "terminal";
      redraw();
      keep_frame(fmt::format("squeezed_split_{}_{}", size.width, theme));

      const auto main = w().bounds("main");
      const auto split = w().bounds("split-view");
      const auto pane = w().bounds("side-pane");
      const auto toolbar = w().bounds("toolbar");
      ASSERT_TRUE(main && split && pane && toolbar) << where;
      // All three columns have a least width, and all three must hold at once, even in the 900 px
      // window.
      EXPECT_GE(main->size.width.f(), app::kTranscriptMinWidth - 0.5f) << where;
      EXPECT_GE(split->size.width.f(), app::kSplitViewMinWidth - 0.5f) << where;
      EXPECT_GE(pane->size.width.f(), app::kPaneWidthLimits.min - 0.5f) << where;
      // From left to right: transcript, split view, pane, each ending before the next begins and
      // the last ending inside the window.
      EXPECT_LE(main->right().f(), split->left().f() + 0.5f) << where;
      EXPECT_LE(split->right().f(), pane->left().f() + 0.5f) << where;
      EXPECT_LE(pane->right().f(), size.width + 0.5f) << where << ": the pane runs out";
      // The toolbar is held to the transcript's column, so narrowing that column has to narrow the
      // toolbar too.
      EXPECT_LE(toolbar->right().f(), main->right().f() + 0.5f)
          << where << ": the header's buttons run over the split view";
      for (const std::string id : {"agent-pill", "model-pill", "mode-pill", "background-pill"})
        expect_whole_labels(id, where);
      for (const ui::Bounds& block : code_areas(w()))
        EXPECT_LE(block.right().f(), main->right().f()) << where << ": code runs under the split";
    }
  }
}

// A row holds a status text and its buttons. The long error is the hard case: the text has to give
// way, not the labels.
TEST_F(WindowSqueezedLayout, TheUpdatesButtonsKeepTheirLabelsBesideALongStatusLine) {
  struct Case {
    const char* name;
    app::UpdateState state;
    std::optional<std::string> error;
    // The ids to look for in this state: with an update ready there is an install button beside
    // the check, and after an error just the check.
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {"ready", app::UpdateState::Ready, std::nullopt, {"update-dialog-install", "update-check"}},
      {"failed",
       app::UpdateState::Error,
       "could not fetch https://updates.example/quelvarine/feed.json: could not connect within "
       "10 s",
       {"update-check"}},
  };
  for (const Case& c : cases) {
    for (const auto& [appearance, theme] : kThemes) {
      const std::string where = fmt::format("{} ({})", c.name, theme);
      open_at({900, 820}, appearance);
      // Set by hand before the overlay opens; the command's redraw then shows the state, the
      // version and the error together.
      model().update.status = c.state;
      model().update.version = "0.2.0";
      model().update.error = c.error;
      run(app::command::OpenUpdates{});
      keep_frame(fmt::format("squeezed_updates_{}_{}", c.name, theme));
      const auto row = w().bounds("update-row");
      ASSERT_TRUE(row) << where;
      for (const std::string& id : c.buttons) {
        expect_whole_labels(id, where);
        const auto b = w().bounds(id);
        ASSERT_TRUE(b) << id << " " << where;
        // A label can be whole and its button still pushed past the end of the row, so the two are
        // checked apart.
        EXPECT_LE(b->right().f(), row->right().f()) << id << " runs out of its row, " << where;
      }
    }
  }
}

// A larger font widens the labels while the window stays at 900 px, so each size is laid out and
// measured on its own.
TEST_F(WindowSqueezedLayout, EverySettingsTabShowsItsWholeLabelAtEveryFontSize) {
  for (const std::uint8_t size : {14, 15, 16}) {
    for (const auto& [appearance, theme] : kThemes) {
      const std::string where = fmt::format("font size {} ({})", size, theme);
      open_at({900, 820}, appearance);
      // The setting is named by a pointer to its member. It is changed before the panel opens, so
      // the panel is laid out at the new size from the start.
      run(app::command::SetSetting{&app::AppSettings::font_size, size});
      run(app::command::OpenSettings{});
      keep_frame(fmt::format("squeezed_settings_{}_{}", size, theme));
      // Each key completes a tab's element id. A tab missing from the panel fails inside the
      // helper, with its id in the message.
      for (const std::string key : {"general", "account", "models", "permissions", "mcp", "plugins",
                                    "status", "shortcuts", "about"})
        expect_whole_labels("settings-tab-" + key, where);
      const auto tab = w().bounds("settings-tab-shortcuts");
      const auto content = w().bounds("settings-content");
      ASSERT_TRUE(tab && content) << where;
      // The tabs stand to the left of the content, so a tab that grew with its label must still
      // end before the content starts.
      EXPECT_LE(tab->right().f(), content->left().f()) << where << ": the tab runs into the text";
    }
  }
}

}  // namespace
