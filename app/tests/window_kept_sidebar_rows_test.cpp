// The sidebar keeps its rows across frames in which nothing they show changed: a kept row is
// still drawn, named to assistive technology (its title and status) and pressed as one made anew,
// and a row whose session changed is made again even when no notify said so.
#include "app/src/core/root.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class WindowKeptSidebarRows : public apptest::ModelWindow {
 public:
  using ModelWindow::shown;
  void fill(app::AppModel& m) override {
    const double now = window_now();
    m.sessions = {
        app::SessionEntry{.id = "ses_1",
                          .title = "Tidy the parser",
                          .directory = project_.string(),
                          .updated = now},
        app::SessionEntry{.id = "ses_2",
                          .title = "Read the logs",
                          .directory = project_.string(),
                          .updated = now},
    };
    m.active_session_id = "ses_1";
  }
  // A frame in which only positions were said to change, as after a wheel step.
  void positions_frame() {
    w().window().refresh_positions();
    win_->draw();
  }
  std::optional<std::string> label_of(const std::string& id) {
    for (const app::A11yNode& n : app::published_a11y_nodes(*win_->root().view.a11y))
      if (n.id == id) return n.label;
    return std::nullopt;
  }
};

TEST_F(WindowKeptSidebarRows, AKeptRowIsDrawnNamedAndPressedAsOneMadeAnew) {
  const std::optional<ui::Bounds> before = w().bounds("session-ses_2");
  ASSERT_TRUE(before);
  for (int frame = 0; frame < 3; ++frame) positions_frame();
  EXPECT_EQ(w().bounds("session-ses_2"), before);
  EXPECT_EQ(label_of("session-ses_1"), "Tidy the parser, Just now");
  EXPECT_EQ(label_of("session-ses_2"), "Read the logs, Just now");
  ASSERT_TRUE(w().click("session-ses_2"));
  win_->draw();
  EXPECT_EQ(model().active_session_id, "ses_2");
}

TEST_F(WindowKeptSidebarRows, ARowWhoseSessionChangedUnannouncedIsMadeAgain) {
  struct Case {
    const char* what;
    void (*change)(app::AppModel&);
    bool (*shows)(WindowKeptSidebarRows&);
  };
  const Case cases[] = {
      {"a new title", [](app::AppModel& m) { m.sessions[1].title = "Read the new logs"; },
       [](WindowKeptSidebarRows& t) {
         return t.label_of("session-ses_2") ==
                std::optional<std::string>("Read the new logs, Just now");
       }},
      {"an older change", [](app::AppModel& m) { m.sessions[1].updated -= 10 * 60'000; },
       [](WindowKeptSidebarRows& t) {
         return t.label_of("session-ses_2") == std::optional<std::string>("Read the logs, 10m ago");
       }},
      {"a turn at work", [](app::AppModel& m) { m.sessions[1].running = true; },
       [](WindowKeptSidebarRows& t) { return t.shown("running-ses_2"); }},
  };
  for (const Case& c : cases) {
    open(ui::headless::Rendering::Recorded, ui::Appearance::Light);
    positions_frame();
    ASSERT_FALSE(c.shows(*this)) << c.what;
    c.change(model());
    positions_frame();
    EXPECT_TRUE(c.shows(*this)) << c.what;
  }
}

}  // namespace
