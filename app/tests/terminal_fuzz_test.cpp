// A fuzzer of the terminal pane's input: random mixes of bytes, text, controls, escape and
// control sequences (with any parameters), strings and resizes, fed to a terminal as the pane
// feeds it, its rows built as the pane draws them. Every input leaves a screen within its size
// and limits. The run's length and seed come from QV_TERMINAL_FUZZ_INPUTS and
// QV_TERMINAL_FUZZ_SEED, so a long run by hand uses the same test.
#include "app/src/terminal/terminal_rows.h"
#include "app/src/terminal/terminal_screen_state.h"
#include "app/src/terminal/terminal_session.h"
#include "ui/tests/support/fuzz_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::testing::env_number;

class Input : public ui::testing::FuzzInput {
 public:
  using FuzzInput::FuzzInput;

  // A number as a program might send it: small, at a bound, or far past any.
  std::string number() {
    switch (below(6)) {
      case 0: return "";
      case 1: return std::to_string(below(10));
      case 2: return std::to_string(below(400));
      case 3: return std::to_string(65535 + below(3));
      case 4: return std::string(1 + below(30), '9');
      default: return std::to_string(below(2000));
    }
  }

  std::string params() {
    std::string out;
    const std::size_t count = one_in(8) ? below(200) : below(6);
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out += one_in(4) ? ':' : ';';
      out += number();
    }
    return out;
  }

  std::string sequence() {
    static const std::string finals = "@ABCDEFGHIJKLMPSTXZ`abcdefghlmnqrstu";
    static const std::string markers = "?>=<";
    std::string out = "\x1b[";
    if (one_in(4)) out += markers[below(markers.size())];
    out += params();
    if (one_in(10)) out += static_cast<char>(0x20 + below(16));
    if (one_in(30)) out += static_cast<char>(below(32));  // a control in the middle
    out += one_in(10) ? static_cast<char>(0x40 + below(63)) : finals[below(finals.size())];
    return out;
  }

  std::string modes() {
    static const int modes[] = {1, 6, 7, 25, 47, 1047, 1048, 1049, 2004, 4, 20};
    const int m = modes[below(std::size(modes))];
    return std::string("\x1b[") + (m == 4 || m == 20 ? "" : "?") + std::to_string(m) +
           (one_in(2) ? 'h' : 'l');
  }

  std::string text() {
    static const char* pieces[] = {
        "hello ",
        "\xe4\xb8\xad",
        "\xf0\x9f\x98\x80",
        "e\xcc\x81",
        "\xcc\x81",
        "\xef\xb8\x8f",
        "\xe2\x80\x8d",
        "\xff",
        "\xe4\xb8",
        "\xc0\xaf",
        "\xed\xa0\x80",
        "\t",
        "\r\n",
        "\n",
        "\b",
        "\x0e",
        "\x0f",
        "\x7f",
        "\xc2\x9b",
        "\x1b(0lqk\x1b(B",
        "\x1b"
        "7",
        "\x1b"
        "8",
        "\x1bM",
        "\x1b"
        "c",
        "\x1b#8",
        "\x1b]0;title\x07",
        "\x1bPq\x1b\\",
        "\x1b]",
        "\x1b[",
        "\x1b",
    };
    std::string out;
    for (std::size_t n = 1 + below(8); n > 0; --n) out += pieces[below(std::size(pieces))];
    if (one_in(3)) out += std::string(1 + below(300), static_cast<char>('a' + below(26)));
    return out;
  }

  std::string bytes() {
    std::string out(1 + below(64), '\0');
    for (char& c : out) c = byte();
    return out;
  }

  std::string chunk() {
    std::string out;
    for (std::size_t n = 1 + below(12); n > 0; --n) {
      switch (below(6)) {
        case 0: out += bytes(); break;
        case 1: out += modes(); break;
        case 2: out += text(); break;
        default: out += sequence(); break;
      }
    }
    return out;
  }
};

// What must hold after every step, whatever came before.
void check(const app::TerminalSession& session, std::uint64_t input) {
  const app::TerminalScreen& s = session.screen();
  ASSERT_GE(s.rows(), 1) << input;
  ASSERT_LE(s.rows(), app::kTerminalMaxRows) << input;
  ASSERT_GE(s.columns(), 1) << input;
  ASSERT_LE(s.columns(), app::kTerminalMaxColumns) << input;
  const app::CellPos cursor = s.cursor();
  ASSERT_TRUE(cursor.row >= 0 && cursor.row < s.rows()) << input;
  ASSERT_TRUE(cursor.column >= 0 && cursor.column < s.columns()) << input;
  ASSERT_LE(s.scrollback_rows(), app::kTerminalScrollback) << input;
  ASSERT_LE(s.scroll_offset(), s.scrollback_rows()) << input;
}

TEST(TerminalFuzz, AnyOutputAndAnyResizeLeaveAScreenWithinItsBounds) {
  const std::uint64_t inputs = env_number("QV_TERMINAL_FUZZ_INPUTS", 400);
  const std::uint64_t seed = env_number("QV_TERMINAL_FUZZ_SEED", 1);
  Input in(seed);
  app::TerminalStyle style;
  for (std::uint64_t n = 0; n < inputs; ++n) {
    // A fresh terminal now and then, so that early states are fuzzed as often as late ones.
    app::TerminalSession session(24, 80, "/");
    for (std::size_t step = 0, steps = 1 + in.below(40); step < steps; ++step) {
      if (in.one_in(6)) {
        const int rows = static_cast<int>(in.below(in.one_in(12) ? 320 : 40));
        const int columns = static_cast<int>(in.below(in.one_in(12) ? 520 : 120));
        session.resize(rows, columns);
        session.screen().set_size(rows, columns);
      } else if (in.one_in(10)) {
        session.screen().set_scroll_offset(in.below(3000));
      } else {
        session.feed_output(in.chunk());
      }
      ASSERT_LE(session.screen().take_answers().size(), app::kTerminalAnswerLimit);
      if (in.one_in(8)) {
        const std::vector<app::TerminalRow> rows = app::terminal_screen_rows(session, style, true);
        ASSERT_EQ(rows.size(), std::size_t(session.screen().rows()));
      }
      check(session, n);
      if (HasFatalFailure()) return;
    }
    const app::TerminalScreen& s = session.screen();
    ASSERT_EQ(s.text_rows().size(), s.scrollback_rows() + std::size_t(s.rows())) << n;
  }
}

}  // namespace
