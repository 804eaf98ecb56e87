// A text of isolates nested past what the system's bidi library survives, then brackets, where the
// window shows text as it is: in a code block of an answer that quotes a project file's first
// line, and pasted into the composer. Laid out, drawn and edited by the real text system, the
// window goes on drawing and the composer keeps the text as it came.
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class WindowBidiNesting : public apptest::StandinSessionWindow {};

TEST_F(WindowBidiNesting, IsolatesNestedTooDeepAreDrawnInACodeBlockAndPastedIntoTheComposer) {
  const std::string nested = repeated("\u2066", 63) + "\u2067" + repeated("\u2069", 64);
  // Three brackets crashed the library, two held the window for minutes.
  for (const std::string tail : {"(((", "(("}) {
    SCOPED_TRACE(tail);
    const std::string line = nested + tail;
    std::ofstream(project_ / "nested.txt") << line << "\n";
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    show_session(id);
    ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                  "read:nested.txt"),
              204);
    const auto quoted = [&] {
      const auto finished = finished_messages(id);
      if (!finished || finished->size() < 2 || model().transcript.size() != finished->size())
        return false;
      redraw();
      return true;
    };
    ASSERT_TRUE(win_->pump_until(quoted));
    redraw();

    ASSERT_TRUE(w().click("composer"));
    win_->test_app().platform().write_clipboard(ui::ClipboardItem{line, std::nullopt, {}});
    w().keystrokes("ctrl-v");
    ASSERT_TRUE(win_->pump_until([&] { return model().composer.text == line; }));
    redraw();
    // The caret walks the text and a key types at its end, each laid out again.
    w().keystrokes("home end x");
    redraw();
    EXPECT_EQ(model().composer.text, line + "x");
    win_.reset();
  }
}

}  // namespace
