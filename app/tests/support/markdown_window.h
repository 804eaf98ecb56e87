#pragma once
// The window on the headless backend showing one assistant message made of the parts a test
// gives, with the selectable texts it painted looked up by element id.
#include "app/src/widgets/selectable_text/selection_registry.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

class MarkdownWindow : public ::testing::Test {
 protected:
  void open(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light) {
    std::filesystem::create_directories(dir_.path() / "project");
    win_.emplace(dir_.path() / "project", rendering, appearance);
  }
  void TearDown() override { win_.reset(); }

  // Shows message "m1" with the parts (texts become text parts) and draws twice, so that the
  // second frame sees the first frame's layout (scroll extents, paint order).
  void show(std::vector<app::TranscriptPart> parts, bool answering = false) {
    if (!win_) open();
    app::TranscriptMessage m;
    m.id = "m1";
    m.role = "assistant";
    m.parts = std::move(parts);
    auto& model = win_->root().model;
    model.active_session_id = "s1";
    if (answering)
      model.busy_sessions["s1"] = 1;
    else
      model.busy_sessions.erase("s1");
    model.transcript = {m};
    redraw();
  }
  void redraw() {
    for (int i = 0; i < 3; ++i) {
      win_->window().window().refresh();
      win_->draw();
    }
  }
  static app::TranscriptPart text(std::string s) { return app::TextPart{std::move(s)}; }

  app::SelectionRegistry& registry() { return app::selection_registry(win_->test_app().app()); }
  const app::SelectableRegion* region(const std::string& id) {
    for (const auto& r : registry().regions)
      if (r.id == id) return &r;
    return nullptr;
  }
  std::string region_text(const std::string& id) {
    const auto* r = region(id);
    return r ? *r->text : "<no region " + id + ">";
  }
  std::vector<std::string> region_ids() {
    std::vector<std::string> out;
    for (const auto& r : registry().regions) out.push_back(r.id);
    return out;
  }
  std::string clipboard() {
    auto item = win_->test_app().platform().read_clipboard();
    return item && item->text ? *item->text : "";
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  // The point over byte `i` of a painted region (on the line that holds it).
  ui::Point at(const std::string& id, std::size_t i) {
    const auto* r = region(id);
    EXPECT_TRUE(r) << id;
    if (!r) return {};
    const ui::Point p = r->layout->point_for_index(i);
    return ui::Point{r->bounds.left() + p.x + ui::px(1), r->bounds.top() + p.y + ui::px(3)};
  }
  // Presses and releases `clicks` times in a row at `p` (the window counts them), then lets
  // enough time pass that the next press starts a new count.
  void press(ui::Point p, int clicks = 1) {
    for (int i = 0; i < clicks; ++i) {
      w().mouse_down(p);
      w().mouse_up(p);
    }
    win_->test_app().advance_clock(std::chrono::seconds(1));
    redraw();
  }

  qvtest::TempDir dir_;
  std::optional<WindowApp> win_;
};

}  // namespace apptest
