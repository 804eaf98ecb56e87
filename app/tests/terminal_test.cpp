// The terminal without a window: keys as bytes, the screen's rows and colours, the query answers,
// paste and line ends, and real shells in pseudo terminals whose output arrives as messages.
#include "app/src/messages/app_message.h"
#include "app/src/terminal/terminal_end.h"
#include "app/src/terminal/terminal_keys.h"
#include "app/src/terminal/terminal_rows.h"
#include "app/src/terminal/terminal_session.h"
#include "platform/tests/support/process_probe.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/channel.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include <unistd.h>

namespace {

using app::CellColor;
using app::Hsla;
using app::TerminalCell;

std::optional<std::string> key(std::string_view name, std::optional<std::string> text = {},
                               std::string_view mods = "", bool app_cursor = false) {
  const auto has = [&](char m) { return mods.find(m) != std::string_view::npos; };
  return app::terminal_key_bytes(name, text, has('c'), has('a'), has('s'), app_cursor);
}

TEST(TerminalKeys, KeysBecomeTheBytesAnXtermSends) {
  struct Case {
    std::string_view name;
    std::optional<std::string> text;
    std::string_view mods;
    bool app_cursor;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"up", {}, "", false, "\x1b[A"},
      {"up", {}, "", true, "\x1bOA"},
      {"up", {}, "c", false, "\x1b[A"},
      {"home", {}, "", true, "\x1bOH"},
      {"tab", {}, "s", false, "\x1b[Z"},
      {"tab", {}, "c", false, "\t"},
      {"f1", {}, "", true, "\x1bOP"},
      {"f5", {}, "", false, std::nullopt},
      {"f5", {}, "c", false, std::nullopt},
      {"c", "c", "c", false, "\x03"},
      {"C", "C", "cs", false, "\x03"},
      {"[", "[", "c", false, "\x1b"},
      {"2", "2", "c", false, std::string(1, '\0')},
      {"space", " ", "c", false, std::string(1, '\0')},
      {"/", "/", "c", false, "\x1f"},
      {"8", "8", "c", false, std::nullopt},
      {"b", "b", "a", false,
       "\x1b"
       "b"},
      {"enter", {}, "a", false, "\x1b\r"},
      {"up", {}, "a", false, "\x1b\x1b[A"},
      {"shift", {}, "s", false, std::nullopt},
      {"a", "A", "s", false, "A"},
      {"e", "\xc3\xa9", "", false, "\xc3\xa9"},
      {"backspace", {}, "", false, "\x7f"},
      {"pagedown", {}, "", false, "\x1b[6~"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(key(c.name, c.text, c.mods, c.app_cursor), c.bytes) << c.name << " " << c.mods;
}

TEST(TerminalColors, PaletteIndicesAndTheirHsla) {
  struct Case {
    std::uint8_t index;
    bool dark;
    app::Rgb8 rgb;
  };
  for (const Case& c : {Case{196, false, {255, 0, 0}}, Case{16, false, {0, 0, 0}},
                        Case{231, false, {255, 255, 255}}, Case{232, false, {8, 8, 8}},
                        Case{255, false, {238, 238, 238}}, Case{4, true, {0x7a, 0xa2, 0xf7}},
                        Case{4, false, {0x2f, 0x5f, 0xa8}}})
    EXPECT_EQ(app::palette_rgb(c.index, c.dark), c.rgb) << int(c.index);
  const Hsla red = app::hsla_of(app::Rgb8{255, 0, 0});
  EXPECT_FLOAT_EQ(red.h, 0);
  EXPECT_FLOAT_EQ(red.s, 1);
  EXPECT_FLOAT_EQ(red.l, 0.5f);
  EXPECT_NEAR(app::hsla_of(app::Rgb8{0, 0, 255}).h, 4.f / 6, 1e-6);
  EXPECT_NEAR(
      app::contrast_ratio(app::hsla_of(app::Rgb8{0, 0, 0}), app::hsla_of(app::Rgb8{255, 255, 255})),
      21, 1e-3);
}

TEST(TerminalColors, DarkTextOnBlackIsLightenedUntilItReads) {
  const Hsla black = app::hsla_of(app::Rgb8{0, 0, 0});
  const Hsla grey = app::hsla_of(app::palette_rgb(0, false));
  EXPECT_NEAR(app::contrast_ratio(grey, black), 1.26, 0.02);
  const Hsla read = app::readable_on(grey, black);
  EXPECT_NEAR(read.l, 0.44, 0.01) << "two moves toward white";
  EXPECT_GE(app::contrast_ratio(read, black), 3);
  const Hsla blue = app::hsla_of(app::palette_rgb(4, false));
  EXPECT_EQ(app::readable_on(blue, black), blue) << "already readable";
}

app::TerminalStyle style() {
  app::TerminalStyle s;
  s.foreground = app::hsla_of(app::Rgb8{20, 20, 20});
  s.background = app::hsla_of(app::Rgb8{250, 250, 250});
  s.cursor = app::hsla_of(app::Rgb8{0, 0, 200});
  return s;
}

TerminalCell cell(std::string text) { return TerminalCell{.text = std::move(text)}; }

TEST(TerminalRows, RunsJoinEqualCellsAndTrailingBlanksGo) {
  std::vector<TerminalCell> cells = {cell("a"), cell("b"), cell(""), cell(""), cell("")};
  app::TerminalRow row = app::terminal_row_runs(cells, std::nullopt, style());
  EXPECT_EQ(row.text, "ab");
  ASSERT_EQ(row.runs.size(), 1u) << "a plain row is one run";
  EXPECT_EQ(row.runs[0].length, 2u);
  EXPECT_EQ(row.runs[0].color, style().foreground) << "default text is never adjusted";

  cells[3].inverse = true;
  row = app::terminal_row_runs(cells, std::nullopt, style());
  EXPECT_EQ(row.text, "ab  ") << "an inverse blank keeps the row up to it";
  ASSERT_EQ(row.runs.size(), 2u);
  EXPECT_EQ(row.runs[1].background, style().foreground);

  // A wide character takes two columns and its text once; the cursor cell is painted.
  std::vector<TerminalCell> wide = {cell("\xe4\xb8\xad"), TerminalCell{.wide_right = true},
                                    cell("x"), cell("")};
  row = app::terminal_row_runs(wide, 3, style());
  EXPECT_EQ(row.text, "\xe4\xb8\xadx ");
  ASSERT_EQ(row.runs.size(), 2u);
  EXPECT_EQ(row.runs[1].background, style().cursor);
  EXPECT_EQ(row.runs[1].color, style().background);

  TerminalCell bold = cell("b");
  bold.bold = true;
  bold.underline = app::Underline::Single;
  bold.fg = CellColor{CellColor::Kind::Index, 1};
  row = app::terminal_row_runs({bold}, std::nullopt, style());
  ASSERT_EQ(row.runs.size(), 1u);
  EXPECT_EQ(row.runs[0].font.weight, ui::FontWeight::Bold);
  EXPECT_EQ(row.runs[0].underline, app::Underline::Single);
  EXPECT_FALSE(row.runs[0].background);
}

// Concealed text is drawn as blanks; strike-through, overline and each underline style reach the
// text system.
TEST(TerminalRows, TheAttributesOfACellAreDrawn) {
  auto with = [](std::string text, auto set) {
    TerminalCell c = cell(std::move(text));
    set(c);
    return c;
  };
  const auto hide = [](TerminalCell& c) { c.conceal = true; };
  app::TerminalRow row =
      app::terminal_row_runs({with("p", hide), with("\xe4\xb8\xad", hide),
                              TerminalCell{.wide_right = true}, cell("x"), with("w", hide)},
                             std::nullopt, style());
  EXPECT_EQ(row.text, "   x") << "hidden text keeps its cells and trails nothing";

  struct Case {
    std::function<void(TerminalCell&)> set;
    bool underline, strikethrough, overline;
    ui::UnderlineStyle underline_style;
  };
  const Case cases[] = {
      {[](TerminalCell& c) { c.strike = true; }, false, true, false, ui::UnderlineStyle::Single},
      {[](TerminalCell& c) { c.overline = true; }, false, false, true, ui::UnderlineStyle::Single},
      {[](TerminalCell& c) { c.underline = app::Underline::Double; }, true, false, false,
       ui::UnderlineStyle::Double},
      {[](TerminalCell& c) { c.underline = app::Underline::Curly; }, true, false, false,
       ui::UnderlineStyle::Wavy},
      {[](TerminalCell& c) { c.underline = app::Underline::Dotted; }, true, false, false,
       ui::UnderlineStyle::Single},
  };
  for (const Case& c : cases) {
    row = app::terminal_row_runs({cell("a"), with("b", c.set)}, std::nullopt, style());
    ASSERT_EQ(row.runs.size(), 2u) << "a cell drawn otherwise is a run of its own";
    const std::vector<ui::TextRun> runs = app::terminal_text_runs(row, ui::px(13));
    EXPECT_FALSE(runs[0].underline || runs[0].strikethrough || runs[0].overline);
    EXPECT_EQ(runs[1].underline, c.underline);
    EXPECT_EQ(runs[1].strikethrough, c.strikethrough);
    EXPECT_EQ(runs[1].overline, c.overline);
    if (c.underline) { EXPECT_EQ(runs[1].underline_style, c.underline_style); }
  }
}

TEST(TerminalScreenModel, AnswersOnlyTheQueriesItKnowsAndKeepsScrollback) {
  app::TerminalScreen screen(4, 20, 3);
  screen.feed("\x1b[6n");
  EXPECT_EQ(screen.take_answers(), "\x1b[1;1R");
  screen.feed("ab\x1b[5n\x1b[c\x1b[0c\x1b[>c\x1b[1c\x1b[=c\x1b[?6n\x1b[6n");
  EXPECT_EQ(screen.take_answers(), "\x1b[0n\x1b[?1;2c\x1b[?1;2c\x1b[>1;10;0c\x1b[1;3R");
  EXPECT_EQ(screen.take_answers(), "");

  EXPECT_FALSE(screen.application_cursor());
  EXPECT_FALSE(screen.bracketed_paste());
  screen.feed("\x1b[?1h\x1b[?2004h");
  EXPECT_TRUE(screen.application_cursor());
  EXPECT_TRUE(screen.bracketed_paste());
  EXPECT_EQ(screen.take_answers(), "") << "reading the modes answers nothing";

  screen.feed("\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
  EXPECT_EQ(screen.scrollback_rows(), 3u) << "kept up to its limit";
  screen.set_scroll_offset(10);
  EXPECT_EQ(screen.scroll_offset(), 3u);
  EXPECT_EQ(screen.cell(0, 0).text, "1") << "the oldest kept row";
  screen.feed("\x1b[?1049h");
  EXPECT_EQ(screen.scroll_offset(), 0u) << "the alternate screen keeps no history";
  screen.feed("\x1b[?1049l");
  screen.clear_scrollback();
  EXPECT_EQ(screen.scrollback_rows(), 0u);

  screen.feed("\x1b[31;48;2;1;2;3mR");
  const TerminalCell red = screen.cell(3, 1);
  EXPECT_EQ(red.text, "R");
  EXPECT_EQ(red.fg, (CellColor{CellColor::Kind::Index, 1}));
  EXPECT_EQ(red.bg, (CellColor{CellColor::Kind::Rgb, 0, 1, 2, 3}));
}

TEST(TerminalInput, LineEndsBecomeCarriageReturnsAndPastesAreWrappedOnce) {
  EXPECT_EQ(app::terminal_line_ends("a\r\nb\nc\r"), "a\rb\rc\r");
  EXPECT_EQ(app::terminal_paste_bytes("ls\n", false), "ls\r");
  EXPECT_EQ(app::terminal_paste_bytes("ls\n", true), "\x1b[200~ls\r\x1b[201~");
  // A pasted end marker would end paste mode early and run the rest as typed.
  EXPECT_EQ(app::terminal_paste_bytes("a\x1b[201~rm x\n\x1b[2\x1b[201~01~", true),
            "\x1b[200~arm x\r\x1b[201~");
}

// A session's output, gathered from the messages its reader posts.
struct Output {
  std::pair<app::AppMessageSender, ui::Receiver<app::AppMessage>> channel =
      ui::channel<app::AppMessage>();
  std::string bytes;
  int ends = 0;
  std::vector<std::size_t> chunks;

  // Posts what the reader hands on as the application's terminals post it.
  app::TerminalOutputSink sink() const {
    return [sender = channel.first](std::uint64_t generation, std::optional<std::string> bytes) {
      send_app_message(sender, app::message::TerminalOutput{"k", generation, std::move(bytes)});
    };
  }

  // Takes messages until `done`, or 120 s that only a hang reaches: after Ctrl+C the screen still
  // has the bound's worth of output read before it to show, a second or more in a sanitized
  // build on a busy machine.
  bool until(app::TerminalSession& session, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      auto m = channel.second.try_recv();
      if (!m) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      auto* out = get_if<app::message::TerminalOutput>(&*m);
      if (out == nullptr || out->generation != session.generation()) continue;
      if (out->bytes) {
        chunks.push_back(out->bytes->size());
        bytes += *out->bytes;
        session.feed_output(*out->bytes);
      } else {
        ++ends;
        session.process_exited();
      }
    }
    return true;
  }
};

TEST(TerminalSession, ARealShellRunsInItsFolderAndEndsOnItsScreen) {
  ::setenv("SHELL", "/bin/sh", 1);
  std::signal(SIGPIPE, SIG_IGN);
  const auto folder = std::filesystem::temp_directory_path();
  Output out;
  auto session = app::start_terminal_session(folder, 0, 0, out.sink());
  ASSERT_TRUE(session->running());
  EXPECT_EQ(session->screen().rows(), 2);
  EXPECT_EQ(session->screen().columns(), 10);
  session->resize(1, 5);
  EXPECT_EQ(session->screen().columns(), 10);
  session->resize(10, 70);
  session->send_text("stty -echo; pwd; tput cols; printf '\\033[32mgreen\\033[0m %s\\n' $TERM\n");
  ASSERT_TRUE(out.until(*session, [&] {
    return out.bytes.find("xterm-256color") != std::string::npos;
  })) << out.bytes;
  const std::string text = session->screen_text();
  EXPECT_NE(text.find(folder.string()), std::string::npos) << text;
  EXPECT_NE(text.find("\n70\n"), std::string::npos) << text;
  EXPECT_NE(out.bytes.find("\x1b[32mgreen"), std::string::npos);

  // What this process ignores the shell's programs do not: a pipeline's writer ends by SIGPIPE.
  out.bytes.clear();
  session->send_text("grep SigIgn /proc/self/status\n");
  ASSERT_TRUE(out.until(*session, [&] {
    return out.bytes.find("SigIgn:\t") != std::string::npos &&
           out.bytes.find('\n', out.bytes.find("SigIgn:\t")) != std::string::npos;
  }));
  const std::string ignored = out.bytes.substr(out.bytes.find("SigIgn:\t") + 8, 16);
  EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << ignored;

  // 40,000 bytes at once come in chunks of at most 16,384 that join to the output.
  out.bytes.clear();
  out.chunks.clear();
  session->send_text("head -c 40000 /dev/zero | tr '\\0' x; exit\n");
  ASSERT_TRUE(out.until(*session, [&] { return out.ends > 0; }));
  EXPECT_GE(std::count(out.bytes.begin(), out.bytes.end(), 'x'), 40000);
  EXPECT_GE(out.chunks.size(), 3u);
  for (std::size_t n : out.chunks) EXPECT_LE(n, app::kTerminalReadChunk);
  EXPECT_EQ(out.ends, 1);
  EXPECT_FALSE(session->running());
  EXPECT_NE(session->screen_text().find("\n[process exited]"), std::string::npos);
}

TEST(TerminalSession, AShellThatPrintsWithoutEndWaitsWhileItsOutputIsUnread) {
  ::setenv("SHELL", "/bin/sh", 1);
  ::setenv("PS1", "$ ", 1);
  Output out;
  auto session = app::start_terminal_session("/", 24, 80, out.sink());
  session->send_text("yes flooding\n");
  // Nothing is taken from the channel: the reader stops at the bound and waits.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!session->output_gate().reader_waiting() || session->output_gate().unread() == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the reader never waited";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LE(session->output_gate().unread(), app::kTerminalUnreadLimit);
  std::vector<std::string> waiting;
  std::size_t posted = 0;
  while (auto m = out.channel.second.try_recv())
    if (auto* o = get_if<app::message::TerminalOutput>(&*m); o && o->bytes) {
      posted += o->bytes->size();
      waiting.push_back(std::move(*o->bytes));
    }
  EXPECT_LE(posted, app::kTerminalUnreadLimit) << "what waited in the channel is bounded";
  for (const std::string& bytes : waiting) session->feed_output(bytes);
  // Shown, the output makes room and the shell goes on; Ctrl+C ends it.
  ASSERT_TRUE(out.until(*session, [&] { return out.bytes.size() > app::kTerminalUnreadLimit; }));
  session->channel_send("\x03");
  ASSERT_TRUE(out.until(*session, [&] { return session->screen_text().ends_with("$"); }))
      << session->screen_text().substr(session->screen_text().size() - 100);
}

TEST(TerminalSession, AnswersToAProgramThatDoesNotReadThemAreBounded) {
  ::setenv("SHELL", "/bin/sh", 1);
  Output out;
  auto session = app::start_terminal_session("/", 24, 80, out.sink());
  // A program that reads nothing, its input taken raw so that the pseudo terminal holds it back.
  session->send_text("stty raw -echo; sleep 60\n");
  std::string queries;
  for (int i = 0; i < 500; ++i) queries += "\x1b[6n";
  // Far more answers than the pseudo terminal's buffer takes while nobody reads them.
  for (int i = 0; i < 2000; ++i) {
    session->feed_output(queries);
    ASSERT_LE(session->input_queued(), 2 * app::kTerminalAnswerLimit) << i;
  }
}

// A program that never reads: its pastes wait in the input queue up to the bound, and one past it
// is refused whole, saying so.
TEST(TerminalSession, PastesIntoAProgramThatDoesNotReadAreRefusedPastTheBound) {
  const std::filesystem::path shell =
      std::filesystem::temp_directory_path() / ("no-reader-" + std::to_string(::getpid()));
  {
    std::ofstream script(shell);
    script << "#!/bin/sh\nexec sleep 600\n";
  }
  std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
  ::setenv("SHELL", shell.c_str(), 1);
  Output out;
  auto session = app::start_terminal_session("/", 24, 80, out.sink());
  ASSERT_TRUE(session->running());
  // Lines, so that the pseudo terminal holds the first one back for a reader and takes no more.
  std::string paste;
  while (paste.size() < 12 * 1024 * 1024) paste += "a line of a large paste\n";
  EXPECT_TRUE(session->paste_text(paste));
  EXPECT_GT(session->input_queued(), app::kTerminalInputLimit / 2);
  for (int i = 0; i < 4; ++i) {
    const auto refused = session->paste_text(paste);
    ASSERT_FALSE(refused) << i;
    EXPECT_EQ(refused.error(),
              "Not pasted: the terminal keeps at most 16 MB waiting for its program to read");
    EXPECT_LE(session->input_queued(), app::kTerminalInputLimit);
  }
  EXPECT_FALSE(session->send_text(paste)) << "a text sent by command is bounded alike";
  // A paste that fits under the bound with what waits still goes.
  EXPECT_TRUE(session->paste_text("small\n"));
  session.reset();
  std::filesystem::remove(shell);
}

// Programs deaf to the hang-up, each left in its shell's session: one by a shell that has ended
// since (its terminal's output ended with it, the program took none of it), ended once that
// terminal closes; one in a terminal that closes just before the application ends, whose end
// waits out the grace and kills it before it returns, as the process may end then.
TEST(TerminalSession, WhatAShellLeftInItsSessionEndsWithItsTerminalAndTheApplication) {
  ::setenv("SHELL", "/bin/sh", 1);
  const auto told = [](Output& out, app::TerminalSession& session) {
    const std::regex told("deaf-([0-9]+)-told");
    std::smatch match;
    EXPECT_TRUE(out.until(session, [&] { return std::regex_search(out.bytes, match, told); }))
        << out.bytes;
    return match.empty() ? 0 : static_cast<pid_t>(std::stol(match[1].str()));
  };
  const std::string deaf =
      "sh -c 'trap \"\" HUP TERM; echo deaf-$$-told; exec sleep 100461 </dev/null >/dev/null "
      "2>&1' &";
  Output ended_out;
  auto ended = app::start_terminal_session("/", 24, 200, ended_out.sink());
  ended->send_text(deaf + " exit\n");
  const pid_t left_by_ended = told(ended_out, *ended);
  ASSERT_GT(left_by_ended, 0);
  ASSERT_TRUE(ended_out.until(*ended, [&] { return ended_out.ends > 0; }));
  EXPECT_FALSE(ended->running());
  ASSERT_FALSE(platform_test::process_gone(left_by_ended));
  ended.reset();
  EXPECT_TRUE(platform_test::all_gone_within(std::array{left_by_ended}, qvtest::kHangBound))
      << "left by a shell that had ended before its terminal closed";

  Output closing_out;
  auto closing = app::start_terminal_session("/", 24, 200, closing_out.sink());
  closing->send_text(deaf + "\n");
  const pid_t left_by_closing = told(closing_out, *closing);
  ASSERT_GT(left_by_closing, 0);
  closing.reset();
  app::end_every_terminal();
  EXPECT_TRUE(platform_test::process_gone(left_by_closing)) << "left in a terminal still closing";
}

TEST(TerminalSession, AShellThatCannotStartSaysSoAndNewSessionsTakeNewGenerations) {
  ::setenv("SHELL", "/nonexistent/shell", 1);
  Output out;
  auto failed = app::start_terminal_session("/", 5, 120, out.sink());
  EXPECT_FALSE(failed->running());
  EXPECT_EQ(failed->screen_text(),
            "Cannot start a shell: /nonexistent/shell: No such file or directory (os error 2)")
      << failed->screen_text();
  ::setenv("SHELL", "/bin/sh", 1);
  auto one = app::start_terminal_session("/", 5, 40, out.sink());
  auto two = app::start_terminal_session("/", 5, 40, out.sink());
  EXPECT_NE(one->generation(), two->generation());

  // The folder falls back to HOME when the given one is not a folder.
  EXPECT_EQ(app::terminal_start_folder("/etc/passwd"), std::getenv("HOME"));
  EXPECT_EQ(app::terminal_start_folder("/tmp"), "/tmp");
}

}  // namespace
