// The window opens with the keyboard on the root: the root's keys work and typed letters reach
// the composer before the person has clicked anything.
#include "app/src/core/root.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(RootFocus, KeysWorkBeforeTheFirstClick) {
  qvtest::TempDir project;
  apptest::WindowApp win(project.path(), ui::headless::Rendering::Recorded);
  win.draw();
  win.window().keystrokes("ctrl-shift-h");
  win.draw();
  EXPECT_TRUE(win.window().bounds("history-search")) << "a root binding opens the history";
  win.window().keystrokes("escape");
  win.draw();
  ASSERT_FALSE(win.window().bounds("history-search"));
  win.window().keystrokes("h i");
  EXPECT_EQ(win.model().composer.text, "hi") << "typing from anywhere goes to the composer";
}

}  // namespace
