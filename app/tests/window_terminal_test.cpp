// The terminal pane driven by keystroke and element id on the headless backend, with a real
// shell: Ctrl+` shows it, pastes reach the shell (bracketed when the program asks), the grid
// follows the pane and tells the shell, the wheel scrolls the history, an ended shell says so
// and Enter starts another; a flood keeps the window drawing and Ctrl+C stops it; a full-screen
// program leaves the lines whole; the rows select with the mouse; vim hears the terminal's
// answers; a paste past the input bound is refused with a notice; a paste whose clipboard answers
// late goes to the shell it was asked for, or to none; the pane asks for a folder,
// which the open session moves to with its shell; the screen keeps from the window's bindings
// only the keys the terminal takes. Frames of coloured and styled output and of a selection in
// light and dark, and of vim.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/terminal/terminal_feature.h"
#include "app/src/views/terminal/terminal_pane.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/tests/support/model_window.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

class TerminalPane : public apptest::ModelWindow {
 protected:
  void SetUp() override {
    ::setenv("SHELL", "/bin/sh", 1);
    ::setenv("PS1", "$ ", 1);
    ModelWindow::SetUp();
  }
  void fill(app::AppModel& m) override {
    m.sessions = {
        app::SessionEntry{.id = "ses_1", .title = "Shell", .directory = project_.string()}};
    m.active_session_id = "ses_1";
  }
  app::TerminalSession* session() { return app::active_terminal(win_->root()); }
  std::string text() { return session() ? session()->screen_text() : std::string(); }
  bool wait_for(const std::function<bool()>& done) {
    return win_->pump_until(done, std::chrono::seconds(20));
  }
  bool wait_for_text(const std::string& needle) {
    return wait_for([&] { return text().find(needle) != std::string::npos; });
  }
  // The shell's prompt "$ " back at the end of the screen, whose trailing blank the screen's
  // text drops: the command before has ended, and the terminal's modes are the shell's again.
  bool wait_for_prompt() {
    return wait_for([&] { return text().ends_with("$"); });
  }
  void paste(const std::string& s) {
    w().app().write_clipboard(ui::ClipboardItem{s, std::nullopt});
    w().keystrokes("ctrl-shift-v");
    redraw();
  }
  // Keys are typed once the screen is clear: typed earlier, the tty echoes them before clear
  // runs. A fresh shell's screen is its prompt alone too, so a line printed first tells the
  // cleared screen from the one before.
  bool clear_screen() {
    paste("echo before-clear\n");
    if (!wait_for_text("\nbefore-clear")) return false;
    paste("clear\n");
    return wait_for([&] { return text() == "$"; });
  }
  // Typed as key events, one key a character.
  void type(std::string_view text) {
    for (char c : text) w().keystrokes(c == ' ' ? std::string("space") : std::string(1, c));
  }
  void open_pane() {
    w().keystrokes("ctrl-`");
    redraw();
    ASSERT_TRUE(shown("terminal-screen"));
    ASSERT_NE(session(), nullptr);
    // The prompt "$ ", whose trailing blank the screen's text drops.
    ASSERT_TRUE(wait_for([&] { return text().ends_with("$"); })) << text();
    // The opened session gives the composer the keyboard; a press on the screen takes it back.
    ASSERT_TRUE(w().click("terminal-screen"));
    redraw();
    ASSERT_TRUE(win_->root().terminal->focus.is_focused(w().window()));
  }
};

TEST_F(TerminalPane, AShellTakesPastesAndFollowsThePaneSize) {
  open_pane();
  EXPECT_EQ(session()->folder(), project_.string());
  const app::TerminalSize size = win_->root().terminal->size;
  EXPECT_EQ(session()->screen().columns(), size.columns) << "the grid follows the pane";
  EXPECT_NE(size, app::TerminalSize{}) << "measured, not the starting size";

  paste("pwd; tput cols\r\n");
  ASSERT_TRUE(wait_for_text("\n" + std::to_string(size.columns) + "\n")) << text();
  EXPECT_NE(text().find(project_.string()), std::string::npos);

  // A program that asks for bracketed paste reads the paste wrapped once, its line end a CR.
  paste(
      "stty raw -echo; printf '\\033[?2004h'; dd bs=1 count=15 2>/dev/null | od -An -tx1; "
      "stty sane; printf '\\033[?2004l'\n");
  ASSERT_TRUE(wait_for([&] { return session()->screen().bracketed_paste(); }));
  paste("ls\n");
  EXPECT_TRUE(wait_for_text("1b 5b 32 30 30 7e 6c 73 0d 1b 5b 32 30 31 7e")) << text();
  // As a person would, the next command waits for the prompt: until `stty sane` has run, the
  // terminal is still raw and takes no line.
  ASSERT_TRUE(wait_for([&] { return !session()->screen().bracketed_paste(); }));
  ASSERT_TRUE(wait_for_prompt()) << text();

  // Ctrl+V without Shift is no paste: its control byte reaches the program.
  paste(
      "stty raw -echo; printf '%s%s\\n' rea dy; dd bs=1 count=1 2>/dev/null | od -An -tx1; "
      "stty sane\n");
  ASSERT_TRUE(wait_for_text("ready")) << text();
  w().keystrokes("ctrl-v");
  EXPECT_TRUE(wait_for_text(" 16")) << text();
  ASSERT_TRUE(wait_for_prompt()) << text();

  // Typed keys go to the shell, not the window's bindings (Enter would send the composer).
  ASSERT_TRUE(clear_screen()) << text();
  w().keystrokes("e c h o space o k enter");
  EXPECT_TRUE(wait_for_text("\nok")) << text();
}

TEST_F(TerminalPane, TheWheelScrollsTheHistoryAndTypingReturnsToTheNewestRows) {
  open_pane();
  paste("seq 1 200\n");
  ASSERT_TRUE(wait_for_text("\n200\n"));
  ASSERT_TRUE(w().scroll("terminal-screen", ui::Point{ui::px(0), ui::px(3 * 100)}));
  redraw();
  EXPECT_GT(session()->screen().scroll_offset(), 2u);
  ASSERT_TRUE(w().scroll("terminal-screen", ui::Point{ui::px(40), ui::px(0)}));
  redraw();
  const std::size_t kept = session()->screen().scroll_offset();
  EXPECT_GT(kept, 2u) << "a sideways swipe does not scroll";
  w().keystrokes("x");
  EXPECT_EQ(session()->screen().scroll_offset(), 0u);

  ASSERT_TRUE(w().click("terminal-clear"));
  redraw();
  EXPECT_EQ(session()->screen().scrollback_rows(), 0u);
}

// The header's buttons come after the composer's in the keyboard order, as they lie right of
// it, and Enter presses the one the keyboard is on; Clear hands the keys back to the shell.
TEST_F(TerminalPane, TabReachesTheHeaderButtonsAndEnterPressesThem) {
  open_pane();
  paste("clear; seq 1 200\n");
  ASSERT_TRUE(wait_for_text("\n200\n")) << text();
  ASSERT_GT(session()->screen().scrollback_rows(), 0u);
  ASSERT_TRUE(w().click("composer"));
  redraw();
  const auto press = [&](std::string_view keys) {
    w().keystrokes(keys);
    redraw();
    redraw();  // the focus a move asked for lands at the next frame start
  };
  const std::vector<std::string> buttons = {"terminal-folder", "terminal-clear", "terminal-restart",
                                            "terminal-close"};
  std::vector<std::string> reached;
  for (int i = 0; i < 80 && reached.size() < buttons.size(); ++i) {
    press("tab");
    const std::optional<std::string> focused = model().focus.id;
    if (focused && std::ranges::find(buttons, *focused) != buttons.end())
      reached.push_back(*focused);
  }
  ASSERT_EQ(reached, buttons);
  press("shift-tab");
  press("shift-tab");
  ASSERT_EQ(model().focus.id, std::optional<std::string>("terminal-clear"));
  press("enter");
  EXPECT_EQ(session()->screen().scrollback_rows(), 0u) << "Enter pressed Clear";
  EXPECT_TRUE(win_->root().terminal->focus.is_focused(w().window()));
}

TEST_F(TerminalPane, AnEndedShellSaysSoAndEnterStartsAnotherInTheSameFolder) {
  open_pane();
  const std::uint64_t first = session()->generation();
  paste("exit\n");
  ASSERT_TRUE(wait_for([&] { return !session()->running(); }));
  EXPECT_NE(text().find("\n[process exited]"), std::string::npos);
  w().keystrokes("a");
  EXPECT_FALSE(session()->running()) << "other keys leave the ended terminal alone";
  w().keystrokes("enter");
  redraw();
  ASSERT_TRUE(session()->running());
  EXPECT_NE(session()->generation(), first);
  EXPECT_EQ(session()->folder(), project_.string());

  // The close button hides the pane and the shell keeps running.
  ASSERT_TRUE(w().click("terminal-close"));
  redraw();
  EXPECT_FALSE(shown("terminal-screen"));
  EXPECT_TRUE(session()->running());

  // Typing by command shows the pane again and starts a shell when the last one ended.
  session()->send_text("exit\n");
  ASSERT_TRUE(wait_for([&] { return !session()->running(); }));
  auto root = ui::root_view<app::Root>(w().window());
  json::Value result;
  (void)root->update(w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    result = app::dispatch_command(r, app::command::TerminalInput{"echo typed-$((6*7))\n"},
                                   w().window(), cx);
  });
  redraw();
  EXPECT_EQ(app::result_error(result), std::nullopt);
  EXPECT_TRUE(shown("terminal-screen"));
  EXPECT_TRUE(wait_for_text("typed-42")) << text();
}

TEST_F(TerminalPane, ColouredOutputIsDrawnInLightAndDark) {
  for (auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    open(ui::headless::Rendering::Pixels, appearance);
    open_pane();
    paste(
        "clear; printf '\\033[31mred \\033[1;32mbold green\\033[0m \\033[44;97m on blue "
        "\\033[0m \\033[38;5;208morange\\033[0m \\033[7minverse\\033[0m\\n"
        "\\033[9mstruck\\033[0m \\033[53mover\\033[0m \\033[4:3mcurly\\033[0m "
        "\\033[21mdouble\\033[0m [\\033[8mhidden\\033[0m] shown\\n'\n");
    ASSERT_TRUE(wait_for_text("double [hidden] shown")) << text();
    redraw();
    // Concealed text keeps its cells but is not drawn.
    const std::vector<app::TerminalRow> rows =
        app::terminal_screen_rows(*session(), app::TerminalStyle{}, false);
    EXPECT_TRUE(std::ranges::any_of(rows, [](const app::TerminalRow& row) {
      return row.text == "struck over curly double [      ] shown";
    }));
    const char* name =
        appearance == ui::Appearance::Light ? "terminal-light.png" : "terminal-dark.png";
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
  }
}

TEST_F(TerminalPane, AFloodKeepsTheWindowDrawingAndCtrlCStopsIt) {
  open_pane();
  type("yes flooding");
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for_text("flooding\nflooding\nflooding")) << text();
  // Frames keep coming while the shell prints, and the output read but not shown stays bounded.
  const std::uint64_t frame = w().window().frame_count();
  ASSERT_TRUE(wait_for([&] { return w().window().frame_count() > frame + 5; }));
  EXPECT_LE(session()->output_gate().unread(), app::kTerminalUnreadLimit);
  w().keystrokes("ctrl-c");
  EXPECT_TRUE(wait_for([&] { return text().ends_with("$"); }))
      << text().substr(text().size() - 200);
}

TEST_F(TerminalPane, AFullScreenProgramLeavesTheLinesWholeWhateverItShowed) {
  open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
  open_pane();
  const std::uint16_t columns = win_->root().terminal->size.columns;
  paste("clear; printf '%0" + std::to_string(columns) + "d\\n' 0 0 0\n");
  ASSERT_TRUE(wait_for_text(std::string(columns, '0') + "\n" + std::string(columns, '0')));
  // A pager's screen whose top row stays empty, drawn for a while, then left.
  type("printf '\\033[?1049h\\033[2J\\033[5;1Hpager'; read x; printf '\\033[?1049l'");
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for([&] {
    return session()->screen().alternate() && text().find("pager") != std::string::npos;
  }));
  for (int i = 0; i < 5; ++i) redraw();
  EXPECT_EQ(win_->root().terminal->size.columns, columns) << "measured in the terminal's font";
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for([&] { return !session()->screen().alternate() && text().ends_with("$"); }));
  EXPECT_NE(text().find(std::string(columns, '0') + "\n" + std::string(columns, '0') + "\n" +
                        std::string(columns, '0')),
            std::string::npos)
      << text();
}

TEST_F(TerminalPane, TheRowsAreTextTheMouseSelectsAndCopies) {
  for (auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    open(ui::headless::Rendering::Pixels, appearance);
    open_pane();
    paste("clear; printf 'first line\\n\\nthird line\\n'\n");
    ASSERT_TRUE(wait_for_text("first line\n\nthird line")) << text();
    redraw();
    ASSERT_TRUE(shown("terminal-row-0"));
    EXPECT_FALSE(shown("terminal-row-1")) << "an empty line holds no text";
    ASSERT_TRUE(shown("terminal-row-2"));
    const ui::Bounds first = *w().bounds("terminal-row-0");
    const ui::Bounds third = *w().bounds("terminal-row-2");
    EXPECT_FLOAT_EQ((third.top() - first.top()).f(), 2 * first.size.height.f())
        << "the empty line keeps its place";

    // From "line" of the first row to the end of "third" in the last; a cell's width is the
    // screen's (less its padding) over its columns.
    const float cell = (w().bounds("terminal-screen")->size.width.f() - 16) /
                       float(win_->root().terminal->size.columns);
    w().mouse_down(ui::Point{first.left() + ui::px(cell * 6.2f), first.center().y});
    w().drag_to(ui::Point{third.left() + ui::px(cell * 5.2f), third.center().y});
    w().mouse_up(ui::Point{third.left() + ui::px(cell * 5.2f), third.center().y});
    redraw();
    const char* name = appearance == ui::Appearance::Light ? "terminal-select-light.png"
                                                           : "terminal-select-dark.png";
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
    w().keystrokes("ctrl-c");
    auto item = w().app().platform().read_clipboard();
    ASSERT_TRUE(item && item->text);
    EXPECT_EQ(*item->text, "line\nthird");
  }
}

// vim, typed into the pane: it asks for the terminal's secondary device attributes and hears
// them, and when it ends the prompt comes back under the line that started it, at the top.
TEST_F(TerminalPane, VimHearsTheTerminalAndLeavesThePromptWhereItWas) {
  open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
  open_pane();
  ASSERT_TRUE(clear_screen()) << text();
  type("vim -u NONE -N -i NONE -n");
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for([&] {
    return session()->screen().alternate() && text().find("~") != std::string::npos;
  })) << text();
  type(":echo v:termresponse");
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for_text("^[[>1;10;0c")) << text();
  redraw();
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/terminal-vim-light.png"));
  type(":q");
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for([&] { return !session()->screen().alternate() && text().ends_with("$"); }))
      << text();
  EXPECT_EQ(text(), "$ vim -u NONE -N -i NONE -n\n$");
  EXPECT_EQ(session()->screen().cursor().row, 1);
}

// A program that never reads takes pastes until its input holds the bound; one more is refused
// with a notice, and the queue stays under it.
TEST_F(TerminalPane, APasteThatWouldPassTheInputBoundIsRefusedWithANotice) {
  open_pane();
  type("sleep 600");
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for_text("$ sleep 600")) << text();
  const std::string refused =
      "Not pasted: the terminal keeps at most 16 MB waiting for its program to read";
  const auto notice = [&] {
    const auto& shown = win_->root().view.notice;
    return shown ? **shown : std::string();
  };
  std::string lines;
  while (lines.size() < 12 * 1024 * 1024) lines += "a line the program never reads\n";
  paste(lines);
  EXPECT_NE(notice(), refused) << "the first paste fits";
  paste(lines);
  EXPECT_EQ(notice(), refused);
  EXPECT_TRUE(win_->root().view.notice_is_error);
  EXPECT_LE(session()->input_queued(), app::kTerminalInputLimit);
  EXPECT_TRUE(session()->running());
}

// The folder the pane asks for, with a session open, becomes that session's working folder: the
// session stays in view with its transcript, and its own shell moves there.
TEST_F(TerminalPane, ThePaneAsksForAFolderAndTheSessionAndItsShellMoveThere) {
  open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
  model().transcript = {app::TranscriptMessage{
      .id = "msg_1", .role = "user", .parts = {app::TextPart{"Work in the shell"}}}};
  ++model().transcript_revision;
  open_pane();
  ASSERT_TRUE(shown("message-msg_1"));
  const auto other = base_ / "other";
  std::filesystem::create_directories(other);
  // No dialog on this backend: the typed-path field opens and the pane waits for it.
  ASSERT_TRUE(w().click("terminal-folder"));
  redraw();
  ASSERT_TRUE(shown("terminal-folder-request"));
  const std::uint64_t first = session()->generation();
  w().keystrokes("ctrl-a");
  type((base_ / "missing").string());
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for([&] {
    const auto& r = win_->root().terminal->folder_request;
    return r && r->error;
  }));
  EXPECT_NE(win_->root().terminal->folder_request->error->find("missing"), std::string::npos);
  EXPECT_EQ(session()->generation(), first) << "a folder that failed moves nothing";
  redraw();
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/terminal-folder-light.png"));

  w().keystrokes("ctrl-a");
  type(other.string());
  w().keystrokes("enter");
  ASSERT_TRUE(wait_for([&] { return session() && session()->generation() != first; }));
  redraw();
  EXPECT_FALSE(shown("terminal-folder-request"));
  EXPECT_EQ(model().active_session_id, std::optional<std::string>("ses_1")) << "the session stays";
  EXPECT_TRUE(shown("message-msg_1")) << "and so does its transcript";
  EXPECT_EQ(model().active_project, other.string());
  EXPECT_EQ(app::rail_folder(model()), other.string()) << "the session works there";
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, "Working in other");
  EXPECT_EQ(win_->root().terminal->sessions.size(), 1u) << "no shell of no session was made";
  ASSERT_TRUE(win_->root().terminal->sessions.contains("ses_1"));
  EXPECT_EQ(session()->folder(), other.string());
  ASSERT_TRUE(wait_for([&] { return text().ends_with("$"); })) << text();
  paste("[ \"$PWD\" = '" + other.string() + "' ] && echo in-$((40+2))\n");
  EXPECT_TRUE(wait_for_text("in-42")) << text();
  // The session's shells start there from now on.
  ASSERT_TRUE(w().click("terminal-restart"));
  redraw();
  EXPECT_EQ(session()->folder(), other.string());

  // Cancelled, the request goes and nothing moves.
  open(ui::headless::Rendering::Pixels, ui::Appearance::Dark);
  open_pane();
  const std::uint64_t shown_before = session()->generation();
  ASSERT_TRUE(w().click("terminal-folder"));
  redraw();
  EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/terminal-folder-dark.png"));
  ASSERT_TRUE(w().click("terminal-folder-cancel"));
  redraw();
  EXPECT_FALSE(shown("terminal-folder-request"));
  EXPECT_EQ(session()->generation(), shown_before);
}

// Two sessions of the project, each with a shell of its own once the pane shows it.
class TwoSessionTerminals : public TerminalPane {
 protected:
  void fill(app::AppModel& m) override {
    TerminalPane::fill(m);
    m.sessions.push_back(
        app::SessionEntry{.id = "ses_2", .title = "Other", .directory = project_.string()});
  }
  ui::headless::HeadlessPlatform& platform() { return win_->test_app().platform(); }
  std::string notice() {
    const auto& shown = win_->root().view.notice;
    return shown ? **shown : std::string();
  }
  // Ctrl+Shift+V with the clipboard's owner holding its answer back until `answer_paste`.
  void press_paste_held(const std::string& s) {
    platform().hold_clipboard_reads = true;
    w().app().write_clipboard(ui::ClipboardItem{s, std::nullopt});
    w().keystrokes("ctrl-shift-v");
    redraw();
  }
  void answer_paste() {
    platform().answer_held_clipboard_reads();
    platform().hold_clipboard_reads = false;
    redraw();
  }
  void open_session(const std::string& id) {
    ASSERT_TRUE(w().click("session-" + id));
    redraw();
    ASSERT_EQ(model().active_session_id, std::optional<std::string>(id));
    ASSERT_NE(session(), nullptr);
    ASSERT_TRUE(wait_for([&] { return text().ends_with("$"); })) << text();
    // The opened session gives the composer the keyboard; a press on the screen takes it back.
    ASSERT_TRUE(w().click("terminal-screen"));
    redraw();
    ASSERT_TRUE(win_->root().terminal->focus.is_focused(w().window()));
  }
};

// The clipboard's owner answers after the person has opened another session: the text goes to
// the shell the paste was asked for, not to the one shown now (which would run the line).
TEST_F(TwoSessionTerminals, ALatePasteGoesToTheShellItWasAskedFor) {
  open_pane();
  app::TerminalSession* first = session();
  press_paste_held("echo pasted-$((6*7))\n");
  ASSERT_NO_FATAL_FAILURE(open_session("ses_2"));
  app::TerminalSession* second = session();
  ASSERT_NE(second, first);
  answer_paste();
  EXPECT_TRUE(wait_for([&] {
    return first->screen_text().find("\npasted-42") != std::string::npos;
  })) << first->screen_text();
  EXPECT_EQ(model().active_session_id, std::optional<std::string>("ses_2"));
  EXPECT_NE(notice(), app::kPasteTargetClosed);
  // What the shown shell reads after the answer comes after anything the answer sent it.
  paste("echo shown-$((6*7))\n");
  ASSERT_TRUE(wait_for_text("\nshown-42")) << text();
  EXPECT_EQ(text().find("pasted"), std::string::npos) << text();
}

// A shell that ended, or was started again under the same key, while the owner held its answer
// is not the shell the paste was asked for: the text is dropped, and the window says so.
TEST_F(TwoSessionTerminals, ALatePasteForAShellThatIsGoneIsDroppedWithANotice) {
  struct Case {
    const char* name;
    std::function<void()> gone;
  };
  const Case cases[] = {
      {"started again",
       [&] {
         ASSERT_TRUE(w().click("terminal-restart"));
         redraw();
         ASSERT_TRUE(wait_for([&] { return text().ends_with("$"); })) << text();
       }},
      {"ended",
       [&] {
         ASSERT_TRUE(session()->send_text("exit\n"));
         ASSERT_TRUE(wait_for([&] { return !session()->running(); }));
       }},
  };
  open_pane();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t asked = session()->generation();
    press_paste_held("echo gone-$((6*7))\n");
    ASSERT_NO_FATAL_FAILURE(c.gone());
    answer_paste();
    EXPECT_EQ(notice(), app::kPasteTargetClosed);
    EXPECT_TRUE(win_->root().view.notice_is_error);
    if (session()->running()) {
      EXPECT_NE(session()->generation(), asked);
      paste("echo after-$((6*7))\n");
      ASSERT_TRUE(wait_for_text("\nafter-42")) << text();
      EXPECT_EQ(text().find("gone"), std::string::npos) << text();
    }
  }
}

TEST(TerminalGrid, TheGridFitsThePaneWithinItsLimits) {
  struct Case {
    float width, height;
    std::uint16_t rows, columns;
  };
  for (const Case& c : {Case{80, 20, 2, 10}, Case{100000, 100000, 300, 500},
                        Case{750, 180, 10, 100}, Case{0, 0, 2, 10}})
    EXPECT_EQ(app::terminal_grid_for(c.width, c.height, 7.5f, 18),
              (std::pair<std::uint16_t, std::uint16_t>{c.rows, c.columns}))
        << c.width << "x" << c.height;
}

// The screen stops a key only when the shell or the pane's paste and copy take it; the others go
// on to the window's bindings.
TEST(TerminalKeys, TheScreenStopsOnlyTheKeysTheTerminalTakes) {
  struct Case {
    ui::Keystroke key;
    bool running;
    bool taken;
  };
  const ui::Modifiers none, ctrl{.control = true}, ctrl_shift{.control = true, .shift = true},
      cmd{.platform = true};
  for (const Case& c :
       {Case{{none, "a", "a"}, true, true}, Case{{none, "a", "a"}, false, false},
        Case{{none, "enter", std::nullopt}, false, true},
        Case{{ctrl, "c", std::nullopt}, true, true},
        Case{{ctrl_shift, "v", std::nullopt}, false, true}, Case{{cmd, "a", "a"}, true, false},
        Case{{none, "f9", std::nullopt}, true, false}})
    EXPECT_EQ(app::terminal_takes_key(c.key, c.running, false), c.taken)
        << c.key.to_string() << (c.running ? " while the shell runs" : " once it ended");
}

}  // namespace
