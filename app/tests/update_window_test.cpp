// The updates in the window against a loopback feed signed by the test's own key, driven by
// element id: the overlay opened from the sidebar's menu checks the feed, a newer release shows
// the banner, "Later" puts it away until the next check, "Update" downloads the package (proved
// against the feed) and hands it to the installer; the overlay's buttons walked and pressed from
// the keyboard; a badly signed feed shows its sentence in the overlay and no banner; a copy the
// installer did not make offers the release page; and the banner's and the overlay's frames in
// light and dark.
#include "app/src/model/root_command.h"
#include "app/src/model/state_snapshot.h"
#include "app/src/update/update_install.h"
#include "app/src/update/updates_state.h"
#include "app/src/views/update/update_commands.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/update_publisher.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using app::UpdateState;

constexpr std::string_view kPage = "https://quelvarine.example/releases/0.2.0";

class UpdateWindow : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  const app::UpdateStatus& status() { return win_->model().update; }
  void redraw() {
    win_->draw();
    w().draw();
  }
  // The window opened as a copy the installer made (unless `installed` is false), with the
  // feed proved by the test's key and the hand-over recorded instead of run.
  void open(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light, bool installed = true) {
    open_window(rendering, appearance);
    root().model.panes.rail = false;
    app::UpdatesState& u = *root().updates;
    u.keys = {publisher_.key()};
    if (installed)
      u.tracker.install_kind = app::InstalledCopy{(home_.path() / "quelvarine-desktop").string()};
    else
      u.tracker.install_kind = app::CannotUpdate{std::string(app::kManualInstallReason)};
    u.launch = [this](const app::InstallPlan& plan, ui::App&) -> std::optional<std::string> {
      handed_over_ = plan;
      return std::nullopt;
    };
    redraw();
  }
  void open_overlay() {
    ASSERT_TRUE(w().click("more-row"));
    redraw();
    ASSERT_TRUE(w().click("more-updates"));
    redraw();
    ASSERT_TRUE(w().bounds("update-row"));
  }
  void check(bool badly_signed = false) {
    badly_signed_ = badly_signed;
    ASSERT_TRUE(w().click("update-check"));
    ASSERT_TRUE(win_->pump_until([&] { return status().status != UpdateState::Checking; }));
    redraw();
  }
  std::string release_text() {
    return R"({"product":"quelvarine-desktop","version":"0.2.0",)"
           R"("notes":"Faster start-up. The session list keeps its place.","page":")" +
           std::string(kPage) + R"(","files":[)" +
           updatetest::package_entry("linux", app::update_architecture(), "setup",
                                     "quelvarine-setup-0.2.0.run", server_.url("/pkg"),
                                     updatetest::sha256_hex(package_), package_.size()) +
           "]}";
  }
  // Changes the record as the updates would, and asks the window to draw it.
  template <class F>
  void change_status(F change) {
    auto entity = ui::root_view<app::Root>(w().window());
    (void)entity->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      change(r.model.update);
      cx.notify();
    });
  }
  std::string snapshot() { return json::write(app::serialize_state_snapshot(root().model)); }

  updatetest::Publisher publisher_;
  updatetest::Publisher stranger_;
  std::string package_ = std::string(300'000, 'p');
  std::atomic<bool> badly_signed_ = false;
  std::optional<app::InstallPlan> handed_over_;
  updatetest::Loopback server_{[this](httplib::Server& s) {
    s.Get("/feed", [this](const auto&, httplib::Response& res) {
      res.set_content(
          updatetest::signed_feed(badly_signed_ ? stranger_ : publisher_, release_text()),
          "application/json");
    });
    s.Get("/pkg", [this](const auto&, httplib::Response& res) {
      res.set_content(package_, "application/octet-stream");
    });
  }};
  qvtest::ScopedEnv update_env_{{"XDG_DATA_HOME", (home_.path() / "data").string()},
                                {"KVO_DESKTOP_UPDATE_FEED", server_.url("/feed")}};
};

TEST_F(UpdateWindow, ANewerReleaseShowsTheBannerDownloadsAndHandsOver) {
  open();
  open_overlay();
  EXPECT_EQ(status().status, UpdateState::Idle);
  EXPECT_FALSE(w().bounds("update-dialog-install"));
  EXPECT_FALSE(w().bounds("update-banner"));

  check();
  ASSERT_EQ(status().status, UpdateState::Available);
  EXPECT_EQ(status().version, "0.2.0");
  EXPECT_TRUE(status().installable);
  EXPECT_EQ(status().url, std::string(kPage));
  EXPECT_TRUE(w().bounds("update-dialog-install"));
  EXPECT_TRUE(w().bounds("update-dialog-notes"));
  EXPECT_NE(snapshot().find(R"("update":{"status":"available","version":"0.2.0")"),
            std::string::npos);

  // The overlay closes on escape; the banner stays.
  w().keystrokes("escape");
  redraw();
  EXPECT_FALSE(w().bounds("update-row"));
  ASSERT_TRUE(w().bounds("update-banner"));
  EXPECT_TRUE(w().bounds("update-notes"));
  EXPECT_TRUE(w().bounds("update-install"));

  // "Later" puts the banner away until a check finds the release again.
  ASSERT_TRUE(w().click("update-later"));
  redraw();
  EXPECT_TRUE(status().dismissed);
  EXPECT_FALSE(w().bounds("update-banner"));
  open_overlay();
  check();
  EXPECT_FALSE(status().dismissed);
  ASSERT_TRUE(w().click("updates-close"));
  redraw();
  ASSERT_TRUE(w().bounds("update-banner"));

  // "Update" downloads the package into its version's folder and hands it over.
  ASSERT_TRUE(w().click("update-install"));
  EXPECT_NE(status().status, UpdateState::Available);
  ASSERT_TRUE(win_->pump_until([&] { return handed_over_.has_value(); }));
  redraw();
  EXPECT_EQ(status().status, UpdateState::Installing);
  EXPECT_TRUE(w().bounds("update-banner"));
  EXPECT_FALSE(w().bounds("update-later")) << "installing offers no button";
  const fs::path kept =
      home_.path() / "data/quelvarine-desktop/updates/0.2.0" / "quelvarine-setup-0.2.0.run";
  EXPECT_EQ(handed_over_->package_path, kept.string());
  EXPECT_EQ(handed_over_->executable, (home_.path() / "quelvarine-desktop").string());
  EXPECT_EQ(handed_over_->sha256, updatetest::sha256_hex(package_));
  std::ifstream in(kept, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), package_);

  // While installing, "Check for updates" sends nothing.
  open_overlay();
  ASSERT_TRUE(w().click("update-check"));
  redraw();
  EXPECT_EQ(status().status, UpdateState::Installing);
}

// The overlay's buttons follow its close button in the keyboard's order, and Enter presses the
// one that has the keyboard: "Check for updates" checks again (a badly signed feed, then a good
// one), the main button downloads the release and hands it over; escape then closes the overlay.
TEST_F(UpdateWindow, TheKeyboardWalksTheOverlaysButtonsAndEnterPressesThem) {
  open();
  open_overlay();
  check();
  ASSERT_EQ(status().status, UpdateState::Available);
  root().view.a11y->handles.at("updates-close").handle.focus(w().window());
  redraw();
  const std::pair<const char*, const char*> walk[] = {{"tab", "update-dialog-install"},
                                                      {"tab", "update-check"},
                                                      {"tab", "updates-close"},
                                                      {"shift-tab", "update-check"}};
  for (const auto& [keys, id] : walk) {
    w().keystrokes(keys);
    redraw();
    ASSERT_EQ(root().model.focus.id, std::optional<std::string>(id)) << "after " << keys;
  }
  badly_signed_ = true;
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return status().status == UpdateState::Error; }));
  redraw();
  EXPECT_FALSE(w().bounds("update-dialog-install"));
  ASSERT_EQ(root().model.focus.id, std::optional<std::string>("update-check"));
  badly_signed_ = false;
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return status().status == UpdateState::Available; }));
  redraw();
  w().keystrokes("shift-tab");
  redraw();
  ASSERT_EQ(root().model.focus.id, std::optional<std::string>("update-dialog-install"));
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return handed_over_.has_value(); }));
  redraw();
  EXPECT_EQ(status().status, UpdateState::Installing);
  w().keystrokes("escape");
  redraw();
  EXPECT_FALSE(w().bounds("update-row"));
}

TEST_F(UpdateWindow, ABadlySignedFeedIsRefusedWithItsSentence) {
  open();
  open_overlay();
  check(true);
  ASSERT_EQ(status().status, UpdateState::Error);
  EXPECT_EQ(status().error, "The update feed's signature does not verify; it was not used");
  EXPECT_EQ(app::update_status_text(status()), *status().error);
  EXPECT_FALSE(w().bounds("update-banner")) << "a failed check keeps no release";
  EXPECT_FALSE(w().bounds("update-dialog-install"));
  EXPECT_TRUE(w().bounds("update-check"));
}

// The automatic check that fails before any other ran is told in the overlay, not read as a
// check that never ran; it brings no banner.
TEST_F(UpdateWindow, AnAutomaticCheckThatFailsIsToldInTheOverlay) {
  open(ui::headless::Rendering::Pixels);
  badly_signed_ = true;
  auto entity = ui::root_view<app::Root>(w().window());
  (void)entity->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    app::daily_update_check(r);
    cx.notify();
  });
  ASSERT_TRUE(win_->pump_until([&] { return status().status == UpdateState::Error; }));
  open_overlay();
  std::string line;
  for (const app::A11yNode& n : app::published_a11y_nodes(*root().view.a11y))
    if (n.id == "update-status") line = n.label;
  EXPECT_EQ(line, "The update feed's signature does not verify; it was not used");
  EXPECT_FALSE(w().bounds("update-banner"));
  write_frames("updates_overlay_failed_automatic");
}

TEST_F(UpdateWindow, ACopyTheInstallerDidNotMakeOffersTheReleasePage) {
  open(ui::headless::Rendering::Recorded, ui::Appearance::Light, false);
  open_overlay();
  check();
  ASSERT_EQ(status().status, UpdateState::Available);
  EXPECT_FALSE(status().installable);
  EXPECT_EQ(status().manual, std::string(app::kManualInstallReason));
  w().keystrokes("escape");
  redraw();
  ASSERT_TRUE(w().bounds("update-manual"));
  ASSERT_TRUE(w().click("update-download"));
  redraw();
  EXPECT_EQ(win_->test_app().platform().opened_urls,
            (std::vector<std::string>{std::string(kPage)}));
  EXPECT_EQ(status().status, UpdateState::Available) << "opening the page changes nothing";
}

TEST_F(UpdateWindow, CapturedFramesInLightAndDark) {
  auto expect_frame = [&](const std::string& name) {
    w().move_to(ui::Point{ui::px(1270), ui::px(810)});
    redraw();
    const std::string path = std::string(QV_TEST_DATA) + "/" + name;
    auto same = ui::headless::match_reference(w().capture(), path, 48, 20000);
    EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
  };
  for (const auto& [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    open(ui::headless::Rendering::Pixels, appearance);
    open_overlay();
    check();
    ASSERT_EQ(status().status, UpdateState::Available);
    expect_frame(std::string("updates_overlay_available_") + suffix + ".png");
    w().keystrokes("escape");
    expect_frame(std::string("update_banner_available_") + suffix + ".png");
    // A download under way, at a fixed per cent.
    change_status([](app::UpdateStatus& s) {
      s.status = UpdateState::Downloading;
      s.progress = 40;
    });
    expect_frame(std::string("update_banner_downloading_") + suffix + ".png");
    // A failed download of an installable release with its page: three buttons.
    change_status([](app::UpdateStatus& s) {
      s.status = UpdateState::Error;
      s.progress.reset();
      s.error = "The download stopped after 1000 of 300000 bytes";
    });
    expect_frame(std::string("update_banner_error_") + suffix + ".png");
    EXPECT_TRUE(w().bounds("update-download") && w().bounds("update-later") &&
                w().bounds("update-install"));
    change_status([](app::UpdateStatus& s) {
      s.status = UpdateState::Ready;
      s.error.reset();
    });
    expect_frame(std::string("update_banner_ready_") + suffix + ".png");
    EXPECT_TRUE(w().bounds("update-restart"));
  }
}

}  // namespace
