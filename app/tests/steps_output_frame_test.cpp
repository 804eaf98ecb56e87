// A command's output full of terminal controls, drawn in light and dark: only what a terminal
// would show is left, and an override of the writing direction does not turn the line around.
#include "app/src/model/step_lookups.h"
#include "app/tests/support/steps_support.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(StepsOutputFrame, AnOutputOfTerminalControlsShowsWhatATerminalWould) {
  const std::string output =
      "\x1b]0;build title\x07\x1b(B\x1b[1;32mCompiling\x1b[0m quelvarine\n"
      "progress 10%\rprogress 55%\rprogress 100%\n"
      "typo\b\b\bne done\x07\n"
      "\x1b"
      "c\x1b]8;;https://x.test\x1b\\link\x1b]8;;\x1b\\ kept\n"
      "name: \u202eevil.exe\u202c and \u2067isolated\u2069 end\n";
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    qvtest::TempDir home;
    apptest::WindowApp win{home.path(), ui::headless::Rendering::Pixels, appearance};
    app::TranscriptMessage m;
    m.id = "msg_a";
    m.role = "assistant";
    m.parts.push_back(steps_test::tool_part(
        {.tool = "bash", .input = R"({"command":"make"})", .output = output}));
    m.part_ids.push_back("prt_0");
    win.root().view.expanded_steps[app::step_key(m.id, 0)] = true;
    win.root().view.expanded_steps["msg_a:g0"] = true;
    win.root().model.transcript = {std::move(m)};
    for (int i = 0; i < 3; ++i) {
      win.window().window().refresh();
      win.draw();
    }
    auto frame = ui::headless::match_reference(
        win.window().capture(),
        std::string(QV_TEST_DATA) + "/steps_output_controls_" + suffix + ".png", 48, 20000);
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

}  // namespace
