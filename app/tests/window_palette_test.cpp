// The command palette and the keyboard shortcuts overlay against the stand-in engine on the
// headless backend, driven by keys and by element id as a person would: the palette opens over
// the window, filters as the person types, moves, runs the chosen entry and hands the keyboard
// on; the shortcuts overlay lists the key table and closes three ways. Frames in light and dark.
#include "app/src/core/run_command.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/palette/palette_commands.h"
#include "app/src/views/palette/palette_model.h"
#include "app/src/views/palette/palette_view.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Runs a real window against an engine session and checks what keys, clicks and dispatched
// commands do to the palette and the shortcuts overlay. Each test begins with open(), which
// creates the session and returns once the model has it active; the session's id stays in id_ for
// later checks. State is read from two places: the model and the Root answer straight after an
// input, while element bounds are looked up after a draw(). The helpers therefore send input,
// draw, then look. dispatch() takes the other way in, handing a command to the Root without any
// key.
class WindowPalette : public apptest::StandinWindow {
 protected:
  // A failed ASSERT here, or in run_entry, returns from the helper alone; the test that called it
  // carries on.
  void open(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light) {
    // The session exists and has its title before the window opens, so the window starts with a
    // row for it to find.
    id_ = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    ASSERT_EQ(call("PATCH", "/session/" + id_, R"({"title":"Palette work"})").status, 200);
    open_window(rendering, appearance);
    // The row arrives through the event loop, so the window is pumped until it has bounds; a click
    // before that would find no element.
    ASSERT_TRUE(win_->pump_until([&] { return shown("session-" + id_); }));
    ASSERT_TRUE(win_->window().click("session-" + id_));
    // The click alone does not settle which session is active. Entries such as "Rename session"
    // act on the active one, so the helper waits for the model to name it.
    ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id_; }));
  }
  bool shown(const std::string& element) { return win_->window().bounds(element).has_value(); }
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  const app::PaletteState& palette() { return win_->model().palette; }
  bool palette_open() { return win_->model().overlays[app::Overlay::Palette]; }
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const auto& i : palette().items) out.push_back(i.title);
    return out;
  }
  // Gives -1 for a title the filter dropped. Since -1 is less than any real index, a caller
  // comparing two positions must first check that the left one is at least 0.
  std::ptrdiff_t position(std::string_view title) {
    const auto t = titles();
    auto it = std::ranges::find(t, title);
    return it == t.end() ? -1 : it - t.begin();
  }
  // palette_field gives null while the palette is closed, so the pointer is tested before its
  // field is asked about focus.
  bool palette_field_focused() {
    const app::PaletteField* field = app::palette_field(root(), w().app());
    return field && app::text_field_focused(field->field, w().window());
  }
  // Opens the palette with its first key and runs the entry the typed text selects first.
  void run_entry(std::string_view typed) {
    w().keystrokes("ctrl-k");
    // Typed with no draw in between: the palette must take text from the moment its key is
    // handled.
    w().type_text(typed);
    win_->draw();
    ASSERT_FALSE(palette().items.empty()) << palette_open() << " [" << palette().query << "]";
    // The text must be the entry's whole title, and that entry must rank first, because Enter runs
    // the selected row and a fresh filter selects row 0.
    ASSERT_EQ(palette().items.at(0).title, typed);
    w().keystrokes("enter");
    // This draw also gives the chosen entry its first frame, in which a field it asks for can
    // appear and take the focus.
    win_->draw();
    EXPECT_FALSE(palette_open());
    EXPECT_FALSE(shown("palette"));
  }

  json::Value dispatch(app::RootCommand command) {
    json::Value out;
    // Commands run inside an update of the root view, which supplies the Root and its context. The
    // result leaves through a captured reference, so this relies on the lambda having run by the
    // time update returns.
    auto view = ui::root_view<app::Root>(w().window());
    (void)view->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      out = app::dispatch_command(r, std::move(command), w().window(), cx);
    });
    win_->draw();
    return out;
  }

  // Empty until the first open(); the frames test uses that to tell whether there is an earlier
  // session to delete.
  std::string id_;
};

TEST_F(WindowPalette, TheKeyboardAloneOpensFiltersMovesAndRunsTheChosenEntry) {
  open();
  w().keystrokes("ctrl-k");
  ASSERT_TRUE(palette_open());
  win_->draw();
  EXPECT_TRUE(shown("palette-backdrop"));
  EXPECT_TRUE(shown("palette-item-new_session"));
  EXPECT_TRUE(palette_field_focused()) << "the search field takes the keyboard";
  EXPECT_EQ(palette().items.size(), app::palette_commands(win_->model()).size());

  w().type_text("gp");
  win_->draw();
  EXPECT_EQ(palette().query, "gp");
  // Both titles contain a g followed later by a p, so both stay in the list. In "Git: Push" the
  // letters start words, and it must rank ahead of "Toggle keep computer awake", where they fall
  // inside words.
  ASSERT_GE(position("Git: Push"), 0);
  EXPECT_LT(position("Git: Push"), position("Toggle keep computer awake"));
  EXPECT_EQ(palette().selected, 0u);
  w().keystrokes("down down");
  EXPECT_EQ(palette().selected, 2u);
  // From row 2, two presses reach row 0 and the third goes on to the last row.
  w().keystrokes("up up up");
  EXPECT_EQ(palette().selected, palette().items.size() - 1) << "up on the first row wraps";

  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(palette_open());
  EXPECT_TRUE(palette().query.empty());
  EXPECT_FALSE(shown("palette"));
  EXPECT_FALSE(app::palette_field(root(), w().app()));

  // The second key opens it afresh: empty query, first row, all entries; pressed again, closes.
  w().keystrokes("ctrl-shift-p");
  win_->draw();
  EXPECT_TRUE(palette_open());
  EXPECT_TRUE(palette().query.empty());
  EXPECT_EQ(palette().selected, 0u);
  w().keystrokes("ctrl-shift-p");
  EXPECT_FALSE(palette_open());

  // Typing so that nothing matches says so; Enter on the empty list runs nothing.
  w().keystrokes("ctrl-k");
  w().type_text("  zzqx ");
  win_->draw();
  EXPECT_TRUE(palette().items.empty());
  // The list's container is still drawn when it has no rows.
  EXPECT_TRUE(shown("palette-items"));
  w().keystrokes("enter");
  EXPECT_TRUE(palette_open()) << "an unknown entry leaves the palette open";
  EXPECT_FALSE(root().view.notice.has_value());
  w().keystrokes("escape");

  // Counted beforehand because the new session reaches the model later, through the event loop;
  // the check is for exactly one more.
  const auto sessions = win_->model().sessions.size();
  run_entry("New session");
  EXPECT_TRUE(win_->pump_until([&] { return win_->model().sessions.size() == sessions + 1; }));
}

TEST_F(WindowPalette, ThePaletteCommandsOpenOnceCloseOnceAndRunEntriesByTheirId) {
  open();
  EXPECT_FALSE(app::result_error(dispatch(app::command::ClosePalette{})));
  EXPECT_FALSE(palette_open()) << "closing a closed palette changes nothing";
  dispatch(app::command::OpenPalette{});
  // A copy of the field is kept, not the pointer to its holder, so that it can be compared with
  // whatever the second open leaves in place.
  const auto field = app::palette_field(root(), w().app())->field;
  w().type_text("gi");
  // Opening an open palette resets the query and brings back every entry, but must not replace the
  // field.
  dispatch(app::command::OpenPalette{});
  ASSERT_TRUE(app::palette_field(root(), w().app()));
  EXPECT_TRUE(app::palette_field(root(), w().app())->field == field)
      << "one field, kept with its text";
  EXPECT_TRUE(palette().query.empty());
  EXPECT_EQ(palette().items.size(), app::palette_commands(win_->model()).size());

  EXPECT_EQ(app::result_error(dispatch(app::command::RunPaletteEntry{"no_such"})),
            "no such palette item: no_such");
  EXPECT_TRUE(palette_open()) << "an unknown id leaves the palette as it was";
  dispatch(app::command::ClosePalette{});

  // Run while closed, an entry acts without touching the palette.
  EXPECT_FALSE(app::result_error(dispatch(app::command::RunPaletteEntry{"show_shortcuts"})));
  EXPECT_TRUE(app::overlay_open(root(), app::Overlay::Shortcuts));
  EXPECT_FALSE(palette_open());
  EXPECT_FALSE(app::palette_field(root(), w().app()));
}

TEST_F(WindowPalette, RenameSearchAndDeleteCloseThePaletteAndHandTheKeyboardOn) {
  open();
  run_entry("Rename session");
  // run_entry has already drawn the frame after Enter, so no further draw is needed here.
  ASSERT_TRUE(root().sessions.renaming.has_value()) << "the next frame opens the rename field";
  EXPECT_EQ(root().sessions.renaming->session_id, id_);
  EXPECT_TRUE(app::text_field_focused(root().sessions.renaming->field, w().window()));
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(root().sessions.renaming.has_value());
  // The window has the keyboard back, so the palette's key still opens it.
  EXPECT_TRUE(root().view.composer.root_focus.is_focused(w().window()));

  run_entry("Search sessions");
  ASSERT_TRUE(root().view.session_search_field.has_value());
  EXPECT_TRUE(app::text_field_focused(*root().view.session_search_field, w().window()));
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(root().view.session_search_field.has_value());
  EXPECT_TRUE(root().view.composer.root_focus.is_focused(w().window()));

  run_entry("Delete session");
  // The entry only records which session is in question. The session must still be in the model,
  // and Escape withdraws the question.
  EXPECT_EQ(root().sessions.delete_confirm, id_) << "it only asks";
  EXPECT_TRUE(
      std::ranges::any_of(win_->model().sessions, [&](const auto& s) { return s.id == id_; }));
  EXPECT_TRUE(shown("delete-confirm-" + id_));
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(root().sessions.delete_confirm.has_value());
}

TEST_F(WindowPalette, TheListScrollsToTheSelectionAndLeavesTheWheelAlone) {
  open();
  // Up from the first row wraps to the last, which selects the row furthest down the list in one
  // key.
  w().keystrokes("ctrl-k up");
  win_->draw();
  const std::string last = "palette-item-" + palette().items.back().id;
  const ui::Bounds list = *w().bounds("palette-items");
  auto row = w().bounds(last);
  ASSERT_TRUE(row.has_value());
  // One pixel of slack allows for rounding in the layout.
  EXPECT_LE(row->bottom(), list.bottom() + ui::px(1)) << "the last row is scrolled into view";
  EXPECT_GE(row->origin.y, list.origin.y);
  // The wheel moves the list; the next frames do not pull it back to the selection.
  ASSERT_TRUE(w().scroll("palette-items", ui::Point{ui::px(0), ui::px(200)}));
  win_->draw();
  // Drawn twice so that a scroll back to the selection put off until a later frame would show as
  // well.
  win_->draw();
  const auto moved = w().bounds(last);
  ASSERT_TRUE(moved.has_value());
  EXPECT_GT(moved->origin.y, row->origin.y);
  // A new selection brings the list to it again (the wheel left the pointer over some row, which
  // the hover selected).
  w().move_to(ui::Point{ui::px(5), ui::px(5)});
  // The starting row depends on where the hover left the selection, so the check below reads the
  // selected row from the model instead of expecting a fixed one.
  w().keystrokes("up up up up up up up up up up up up");
  win_->draw();
  const auto selected = w().bounds("palette-item-" + palette().items.at(palette().selected).id);
  ASSERT_TRUE(selected.has_value());
  EXPECT_GE(selected->origin.y, list.origin.y);
  EXPECT_LE(selected->bottom(), list.bottom() + ui::px(1));
}

TEST_F(WindowPalette, ThePointerSelectsRunsAndClosesThePalette) {
  open();
  w().keystrokes("ctrl-k");
  win_->draw();
  ASSERT_TRUE(w().move_to("palette-item-search_sessions"));
  win_->draw();
  const std::string hovered = palette().items.at(palette().selected).id;
  EXPECT_EQ(hovered, "search_sessions");
  // A press inside the card keeps the palette; one on the dimmed area closes it.
  const ui::Bounds card = *w().bounds("palette");
  // Measured from the card's own bounds, so the point stays inside it if the card moves or grows.
  w().click(ui::Point{card.origin.x + ui::px(300), card.bottom() - ui::px(20)});
  EXPECT_TRUE(palette_open());
  w().click(ui::Point{ui::px(5), ui::px(5)});
  EXPECT_FALSE(palette_open());
  win_->draw();
  EXPECT_FALSE(shown("palette-backdrop"));

  w().keystrokes("ctrl-k");
  win_->draw();
  ASSERT_TRUE(w().click("palette-close"));
  EXPECT_FALSE(palette_open());

  w().keystrokes("ctrl-k");
  win_->draw();
  w().type_text("ke");
  w().keystrokes("down");
  // Guards the click below: if the row were already selected, running it would prove nothing about
  // unselected rows.
  ASSERT_NE(palette().items.at(palette().selected).id, "show_shortcuts");
  ASSERT_TRUE(w().click("palette-item-show_shortcuts")) << "a row runs even when not selected";
  win_->draw();
  EXPECT_FALSE(palette_open());
  EXPECT_TRUE(shown("shortcuts"));
}

TEST_F(WindowPalette, TheShortcutsOverlayListsTheKeyTableAndClosesThreeWays) {
  open();
  w().keystrokes("ctrl-/");
  win_->draw();
  ASSERT_TRUE(shown("shortcuts"));
  for (const char* row : {"shortcut-new_session", "shortcut-open_palette", "shortcut-send",
                          "shortcut-newline", "shortcut-focus_prev", "shortcut-activate"})
    EXPECT_TRUE(shown(row)) << row;
  // The overlay itself holds the focus, not a field within it.
  EXPECT_TRUE(root().view.overlays.slot(app::Overlay::Shortcuts).focus.is_focused(w().window()));
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(shown("shortcuts"));
  EXPECT_FALSE(app::overlay_open(root(), app::Overlay::Shortcuts));

  w().keystrokes("ctrl-/");
  win_->draw();
  ASSERT_TRUE(w().click("shortcuts-close"));
  win_->draw();
  EXPECT_FALSE(shown("shortcuts"));

  w().keystrokes("ctrl-/");
  win_->draw();
  const ui::Bounds panel = *w().bounds("shortcuts");
  w().click(ui::Point{panel.origin.x + ui::px(40), panel.origin.y + ui::px(60)});
  EXPECT_TRUE(app::overlay_open(root(), app::Overlay::Shortcuts))
      << "a press inside the panel keeps it";
  w().click(ui::Point{ui::px(5), ui::px(5)});
  EXPECT_FALSE(app::overlay_open(root(), app::Overlay::Shortcuts));

  // The same key closes it, and opening it closes the palette.
  w().keystrokes("ctrl-/ ctrl-/");
  EXPECT_FALSE(app::overlay_open(root(), app::Overlay::Shortcuts));
  w().keystrokes("ctrl-k");
  win_->draw();
  w().keystrokes("escape");
  // Closed and opened again without a frame in between, so the overlay's key meets a palette that
  // has just been reopened.
  w().keystrokes("ctrl-k");
  ASSERT_TRUE(palette_open());
  w().keystrokes("ctrl-/");
  EXPECT_TRUE(app::overlay_open(root(), app::Overlay::Shortcuts));
  EXPECT_FALSE(palette_open());
}

TEST_F(WindowPalette, FramesOfThePaletteWithAFilterAndOfTheShortcuts) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    // The window goes first, then its session. Rendering and appearance are set when a window
    // opens, so each pass needs a new one; without the delete, the dark pass would have the light
    // pass's session, with the same title, beside its own.
    win_.reset();
    if (!id_.empty()) { ASSERT_EQ(call("DELETE", "/session/" + id_).status, 200); }
    open(ui::headless::Rendering::Pixels, appearance);
    // The pointer is parked in the corner because hovering selects a row, which would change the
    // highlighted row in the picture.
    w().move_to(ui::Point{ui::px(5), ui::px(5)});
    w().keystrokes("ctrl-k");
    w().type_text("se");
    win_->draw();
    w().keystrokes("down");
    win_->draw();
    const std::string palette_png =
        std::string(QV_TEST_DATA) + "/palette_filtered_" + suffix + ".png";
    auto matched = ui::headless::match_reference(w().capture(), palette_png, 32, 600);
    // The streamed text is evaluated only when the check fails, so error() is called only when
    // there is no value.
    EXPECT_TRUE(matched.has_value()) << palette_png << ": " << matched.error();

    // Both pictures come from one window, so the palette is closed before the overlay opens.
    w().keystrokes("escape ctrl-/");
    win_->draw();
    const std::string shortcuts_png = std::string(QV_TEST_DATA) + "/shortcuts_" + suffix + ".png";
    matched = ui::headless::match_reference(w().capture(), shortcuts_png, 32, 600);
    EXPECT_TRUE(matched.has_value()) << shortcuts_png << ": " << matched.error();
  }
}

}  // namespace
