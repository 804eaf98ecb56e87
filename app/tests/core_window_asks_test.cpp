// What a feature's handler asks of the window, carried out on the root: each ask reaches the
// root's own field, what was not asked leaves the root as it was, and the asks are used up.
#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "app/src/messages/app_message.h"
#include "ui/src/channel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class WindowAsks : public ::testing::Test {
 protected:
  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel =
      ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};

  void SetUp() override { root.dirty = false; }
};

TEST_F(WindowAsks, EachAskReachesTheRootAndWhatWasNotAskedStays) {
  struct Case {
    const char* what;
    app::WindowAsks asks;
    std::optional<std::string> notice;
    bool notice_is_error;
    bool dirty;
    std::optional<std::string> focus;
  };
  const Case cases[] = {
      {"nothing asked", {}, "waiting", true, false, "waiting-field"},
      {"a notice", {.notice = "Pushed"}, "Pushed", false, false, "waiting-field"},
      {"a failure",
       {.notice = "Could not push", .notice_is_error = true},
       "Could not push",
       true,
       false,
       "waiting-field"},
      {"a redraw", {.redraw = true}, "waiting", true, true, "waiting-field"},
      {"the keyboard", {.focus = "browser-url"}, "waiting", true, false, "browser-url"},
  };
  for (const Case& c : cases) {
    // A notice and a focus asked for earlier are still waiting when the handler's asks come.
    root.dirty = false;
    root.view.notice_to_show = "waiting";
    root.view.notice_to_show_is_error = true;
    root.view.pending_focus = "waiting-field";
    app::WindowAsks asks = c.asks;
    app::carry_out(root, asks);
    EXPECT_EQ(root.view.notice_to_show, c.notice) << c.what;
    EXPECT_EQ(root.view.notice_to_show_is_error, c.notice_is_error) << c.what;
    EXPECT_EQ(root.dirty, c.dirty) << c.what;
    EXPECT_EQ(root.view.pending_focus, c.focus) << c.what;
    EXPECT_FALSE(asks.notice || asks.notice_is_error || asks.redraw || asks.focus)
        << c.what << ": carried out once, the asks are used up";
  }
}

TEST_F(WindowAsks, AHandlersAsksAreCarriedOutOnceItReturns) {
  struct Frame {
    app::WindowAsks asks;
  } frame;
  int state = 41;
  const int answer = app::run_and_carry_out(root, state, frame, [&](int& s, Frame& f) {
    f.asks.notice = "Forgot 1 memory";
    f.asks.redraw = true;
    EXPECT_FALSE(root.view.notice_to_show) << "nothing is shown while the handler runs";
    return ++s;
  });
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(state, 42) << "the handler works on the feature's own state";
  EXPECT_EQ(root.view.notice_to_show, "Forgot 1 memory");
  EXPECT_TRUE(root.dirty);
}

}  // namespace
