// The desktop's own services from the window against the stand-in engine, on a session bus of the
// test's own: a finished turn is shown by the desktop's notification service, and a notification
// that cannot be shown says why, once; where the desktop cannot show any, the settings say so.
// "Open folder…" takes the folder chosen in the portal's file chooser; without the portal, the
// one a dialog program gives; with neither, it opens the typed-path field, the last road and no
// fault.
#include "app/src/core/changes_state.h"
#include "app/src/core/root.h"
#include "app/src/work/notification_shower.h"
#include "app/tests/support/frame_ink.h"
#include "app/tests/support/standin_window.h"
#include "platform/tests/support/bus_fakes.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <ranges>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Answer = platform_test::FakeFileChooserPortal::Answer;

class DesktopServices : public apptest::StandinSessionWindow {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.error()) << *bus_.error();
    StandinSessionWindow::SetUp();
    fs::create_directories(chosen_);
  }
  // The window, asking the desktop for its dialogs as the real window does.
  void open_desktop_window() {
    open_window();
    win_->test_app().platform().desktop_dialogs = true;
  }
  bool working_in(const fs::path& folder) {
    const std::string canonical = fs::weakly_canonical(folder).string();
    return win_->pump_until([&] {
      const auto& notice = win_->root().view.notice;
      return model().active_project == canonical && notice &&
             **notice == "Working in " + folder.filename().string();
    });
  }
  // A search path holding only what the test put there.
  fs::path programs_ = home_.path() / "programs";
  fs::path chosen_ = home_.path() / "chosen folder";
  platform_test::PrivateSessionBus bus_;
};

TEST_F(DesktopServices, AFinishedTurnIsShownByTheDesktopsNotificationService) {
  platform_test::FakeNotificationServer service;
  ASSERT_TRUE(service.ready());
  const std::string id = titled_session("Tidy the parser");
  show_session(id);
  ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                "Look around todo"),
            204);
  ASSERT_TRUE(win_->pump_until([&] { return !model().notifications.empty(); }));
  const auto shown = service.wait_for(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].app_name, "Quelvarine");
  EXPECT_EQ(shown[0].summary, "quelvarine finished");
  EXPECT_EQ(shown[0].summary, model().notifications.back().title);
  EXPECT_EQ(shown[0].body, model().notifications.back().body);
}

TEST_F(DesktopServices, ANotificationThatCannotBeShownSaysWhyOnce) {
  const app::NotificationEntry entry{"quelvarine finished", "Tidy the parser", 0};
  std::once_flag told;
  ::testing::internal::CaptureStderr();
  app::show_notification(entry, told);
  app::show_notification(entry, told);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "desktop notifications cannot be shown: no notification service is running on the "
            "session bus\n");
  platform_test::FakeNotificationServer service;
  ASSERT_TRUE(service.ready());
  std::once_flag fresh;
  ::testing::internal::CaptureStderr();
  app::show_notification(entry, fresh);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a notification shown says nothing";
  EXPECT_EQ(service.wait_for(1).size(), 1u);
}

// Without a session bus, or with no notification service on it, the settings say why none can
// be shown and draw the switch off with nothing to press; the account menu's switch is drawn
// off too, and a press on it says why. The saved choice stays as it was.
TEST_F(DesktopServices, TheSettingsSayWhenTheDesktopCannotShowNotifications) {
  const struct {
    bool bus;
    std::string why;
  } cases[] = {
      {false, "the session bus cannot be reached: "},
      {true, "no notification service is running on the session bus"},
  };
  for (const auto& c : cases) {
    std::optional<platform_test::ScopedBusAddress> nowhere;
    if (!c.bus) nowhere.emplace(platform_test::kNoBusAddress);
    open_window();
    ASSERT_TRUE(model().settings.notifications) << "on by default";
    ::testing::internal::CaptureStderr();
    app::start_notifications_check(win_->root().sender);
    ASSERT_TRUE(win_->pump_until([&] { return win_->root().notifications_off.has_value(); }));
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string why = *win_->root().notifications_off;
    EXPECT_TRUE(why.starts_with(c.why)) << why;
    // Said once; whatever else the window writes meanwhile (a frame slow to draw under load) is
    // not the check's.
    std::vector<std::string> said;
    for (const auto line : std::views::split(err, '\n'))
      if (std::string_view(line).starts_with("desktop notifications"))
        said.emplace_back(std::string_view(line));
    EXPECT_EQ(said, std::vector<std::string>{"desktop notifications are off: " + why}) << err;

    w().keystrokes("ctrl-,");
    ASSERT_TRUE(win_->pump_until([&] { return w().bounds("settings-notifications").has_value(); }));
    const auto texts = apptest::painted_texts(w(), "settings-content");
    const auto drawn = [&](const std::string& text) {
      return std::ranges::find(texts, text) != texts.end();
    };
    EXPECT_TRUE(drawn("This desktop cannot show notifications: " + why))
        << fmt::format("{}", fmt::join(texts, " | "));
    EXPECT_FALSE(drawn("Tell me when a turn finishes or needs an answer."));
    ASSERT_TRUE(w().click("settings-notifications"));
    EXPECT_TRUE(model().settings.notifications) << "the saved choice stays";
    w().keystrokes("escape");

    ASSERT_TRUE(w().click("user-row"));
    ASSERT_TRUE(win_->pump_until([&] { return w().bounds("notifications-row").has_value(); }));
    EXPECT_EQ(apptest::painted_texts(w(), "notifications-switch"), std::vector<std::string>{"Off"});
    ASSERT_TRUE(w().click("notifications-row"));
    const auto& notice = win_->root().view.notice;
    ASSERT_TRUE(notice);
    EXPECT_EQ(**notice, "This desktop cannot show notifications: " + why);
    EXPECT_TRUE(win_->root().view.notice_is_error);
    EXPECT_TRUE(model().settings.notifications) << "the saved choice stays";
    win_.reset();
  }
}

TEST_F(DesktopServices, OpenFolderTakesThePortalsChoice) {
  platform_test::FakeFileChooserPortal portal(Answer{0, {"file://" + chosen_.string()}});
  ASSERT_TRUE(portal.ready());
  open_desktop_window();
  ASSERT_TRUE(w().click("open-folder"));
  ASSERT_TRUE(working_in(chosen_));
  const auto asked = portal.wait_for_requests(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].options.at("directory"), "true");
  EXPECT_EQ(asked[0].options.at("multiple"), "false");
  EXPECT_EQ(asked[0].options.at("accept_label"), "'Open'");
  EXPECT_FALSE(win_->root().changes->no_folder_dialog);
}

TEST_F(DesktopServices, WithoutThePortalOpenFolderTakesTheDialogProgramsChoice) {
  qvtest::write_program(programs_ / "zenity",
                        "#!/bin/sh\nprintf '%s\\n' '" + chosen_.string() + "'\n");
  open_desktop_window();
  {
    qvtest::ScopedEnv path{{"PATH", programs_.string()}};
    ASSERT_TRUE(w().click("open-folder"));
    ASSERT_TRUE(working_in(chosen_));
  }
  EXPECT_FALSE(win_->root().changes->folder_field) << "no typed-path field";
  EXPECT_FALSE(win_->root().changes->no_folder_dialog);
}

TEST_F(DesktopServices, WithNeitherOpenFolderOpensTheTypedPathFieldAsNoFault) {
  fs::create_directories(programs_);
  open_desktop_window();
  {
    qvtest::ScopedEnv path{{"PATH", programs_.string()}};
    ASSERT_TRUE(w().click("open-folder"));
    ASSERT_TRUE(win_->pump_until([&] {
      win_->draw();
      return w().bounds("open-folder-card").has_value();
    }));
  }
  const auto& field = win_->root().changes->folder_field;
  ASSERT_TRUE(field);
  EXPECT_EQ(field->message, "No folder dialog here: type a path");
  EXPECT_FALSE(field->message_is_error);
  EXPECT_FALSE(win_->root().view.notice) << "nothing is wrong";
  EXPECT_FALSE(w().bounds("open-folder-browse")) << "no dialog to browse in";
  // Later requests go straight to the field.
  w().keystrokes("escape");
  ASSERT_TRUE(w().click("open-folder"));
  ASSERT_TRUE(win_->pump_until([&] { return win_->root().changes->folder_field.has_value(); }));
  EXPECT_EQ(win_->test_app().platform().prompts.size(), 1u);
}

}  // namespace
