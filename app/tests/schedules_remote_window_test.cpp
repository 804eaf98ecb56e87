// The scheduled tasks overlay and the remote-control dialog in the window against the stand-in
// engine, driven by element id: a schedule added (a bad line keeps the form's text), listed and
// removed; a due schedule run on the virtual clock in its own project folder, its prompt reaching
// the engine; this desktop paired, its token copied but never drawn nor kept, a device revoked;
// the dialog's buttons pressed from the keyboard; both overlays' frames in light and dark.
#include "app/src/model/state_snapshot.h"
#include "app/src/schedule/schedule_time.h"
#include "app/src/schedule/schedules_state.h"
#include "app/src/views/header/window_observers.h"
#include "app/src/views/remote/remote_feature.h"
#include "app/src/views/schedules/schedule_commands.h"
#include "app/src/views/schedules/schedules_overlay.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/standin_window.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

class SchedulesRemoteWindow : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  const std::vector<app::ScheduleFormField>& form() {
    return root().view.overlays.schedules.entity->read(win_->test_app().app()).fields;
  }
  const std::string& field_text(std::size_t i) {
    return app::text_field_text(form().at(i).field, win_->test_app().app());
  }
  void redraw() {
    win_->draw();
    w().draw();
  }
  void expect_frame(const std::string& name) {
    w().move_to(ui::Point{ui::px(1270), ui::px(810)});
    redraw();
    const std::string path = std::string(QV_TEST_DATA) + "/" + name;
    auto same = ui::headless::match_reference(w().capture(), path, 48, 600);
    EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
  }
  const app::SessionEntry* session_in(const std::string& folder) {
    const auto& s = win_->model().sessions;
    auto it = std::find_if(s.begin(), s.end(),
                           [&](const app::SessionEntry& e) { return e.directory == folder; });
    return it == s.end() ? nullptr : &*it;
  }
  bool transcript_holds(const std::string& text) {
    for (const auto& m : win_->model().transcript)
      for (const auto& p : m.parts)
        if (const auto* t = std::get_if<app::TextPart>(&p); t && t->text == text) return true;
    return false;
  }

  // The rail names the project's parent folder from the home folder ("~"), the same in every run.
  qvtest::ScopedEnv desktop_env_{{"XDG_CONFIG_HOME", (home_.path() / "config").string()},
                                 {"HOSTNAME", "testbox"},
                                 {"HOME", home_.path().string()}};
};

TEST_F(SchedulesRemoteWindow, ASchedulesAddedFromTheFormListedAndRemoved) {
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return root().blocking.has_value(); }));
  w().keystrokes("ctrl-shift-s");
  redraw();
  ASSERT_TRUE(win_->model().overlays[app::Overlay::Schedules]);
  ASSERT_TRUE(w().bounds("schedules-items"));
  EXPECT_TRUE(w().bounds("schedule-when"));
  EXPECT_TRUE(form().at(0).field.read(win_->test_app().app()).focus_handle.is_focused(w().window()))
      << "the keyboard lands in the When field";

  w().type_text("*/0 9 * * 1-5");
  ASSERT_TRUE(w().click("schedule-prompt"));
  w().type_text("Summarise yesterday's commits");
  w().keystrokes("enter");
  redraw();
  EXPECT_EQ(root().schedules->error,
            "cron minute \"*/0\" is not valid (0-59, *, lists, ranges, */n)");
  EXPECT_EQ(field_text(0), "*/0 9 * * 1-5") << "a failed add keeps the text";
  EXPECT_EQ(field_text(1), "Summarise yesterday's commits");
  EXPECT_TRUE(win_->model().schedules.empty());

  ASSERT_TRUE(w().click("schedule-when"));
  w().keystrokes("ctrl-a");
  w().type_text("0 0 31 2 *");
  ASSERT_TRUE(w().click("schedule-add"));
  redraw();
  EXPECT_EQ(root().schedules->error, "the cron line \"0 0 31 2 *\" never runs");

  ASSERT_TRUE(w().click("schedule-when"));
  w().keystrokes("ctrl-a");
  w().type_text("0 9 * * 1-5");
  ASSERT_TRUE(w().click("schedule-add"));
  redraw();
  ASSERT_EQ(win_->model().schedules.size(), 1u);
  const app::Schedule s = win_->model().schedules[0];
  EXPECT_FALSE(root().schedules->error);
  EXPECT_EQ(field_text(0), "");
  EXPECT_EQ(field_text(1), "");
  EXPECT_EQ(s.project, project_.string());
  ASSERT_TRUE(w().bounds("schedule-" + s.id));
  EXPECT_NE(app::schedule_status_line(s).find(" · repeats (0 9 * * 1-5)"), std::string::npos);

  ASSERT_TRUE(w().click("schedule-remove-" + s.id));
  redraw();
  EXPECT_TRUE(win_->model().schedules.empty());
  EXPECT_FALSE(w().bounds("schedule-" + s.id));

  ASSERT_TRUE(w().click("schedule-prompt"));
  w().type_text("left unsent");
  w().keystrokes("escape");
  redraw();
  EXPECT_FALSE(win_->model().overlays[app::Overlay::Schedules])
      << "escape in a field closes the overlay";
  EXPECT_TRUE(form().empty());
  w().keystrokes("ctrl-shift-s");
  redraw();
  EXPECT_EQ(field_text(1), "") << "reopening starts with an empty form";
}

// A due schedule runs beside the person: its session is made in the schedule's own folder and
// listed, its prompt reaches the engine there, and the session the person works in stays open
// with the keys they type.
TEST_F(SchedulesRemoteWindow, ADueScheduleRunsInItsOwnSessionWithoutTakingTheWindow) {
  const auto second = home_.path() / "second";
  std::filesystem::create_directories(second);
  const std::string mine = titled_session("Mine");
  open_window(ui::headless::Rendering::Pixels);
  ASSERT_TRUE(win_->pump_until(
      [&] { return root().blocking.has_value() && session_in(project_.string()); }));
  auto root_view = ui::root_view<app::Root>(w().window());
  (void)root_view->update(w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    (void)app::dispatch_command(r, app::command::OpenSession{mine}, w().window(), cx);
  });
  redraw();
  w().keystrokes("d r a f t");
  ASSERT_EQ(win_->model().composer.text, "draft");

  const std::int64_t now = app::schedules_now(root(), win_->test_app().app());
  auto& list = root().model.schedules;
  list.push_back({"gone", "2020-01-01T00:00Z", "Nothing", (home_.path() / "gone").string(),
                  std::nullopt, now + 23});
  list.push_back(
      {"due", "0 9 * * 1-5", "Scheduled hello", second.string(), std::nullopt, now + 30});
  // As the command or the message that adds a schedule does, the ticker is told of them.
  (void)root_view->update(
      w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) { app::keep_ticker_pace(r, cx); });
  win_->test_app().advance_clock(24s);  // the notice shows for 2.5 s
  EXPECT_EQ(list[0].last_run.has_value(), true);
  EXPECT_FALSE(list[0].next_run);
  ASSERT_TRUE(root().view.notice);
  EXPECT_EQ(**root().view.notice,
            "Skipped the schedule: " + (home_.path() / "gone").string() + " no longer exists");
  EXPECT_FALSE(list[1].last_run) << "not due yet";
  win_->test_app().advance_clock(10s);
  ASSERT_TRUE(list[1].last_run);
  EXPECT_GT(*list[1].next_run, *list[1].last_run);
  ASSERT_TRUE(win_->pump_until([&] { return session_in(second.string()) != nullptr; }))
      << "the session is made in the schedule's folder, not the open project";
  const std::string scheduled = session_in(second.string())->id;
  const auto reached_engine = [&] {
    const auto listed =
        qvtest::http("GET",
                     qvtest::with_directory(engine_->url() + "/session/" + scheduled + "/message",
                                            second.string()),
                     engine_->token());
    return listed.body.find("Scheduled hello") != std::string::npos;
  };
  ASSERT_TRUE(win_->pump_until(reached_engine)) << "the prompt reached the engine";

  EXPECT_EQ(win_->model().active_session_id, std::optional<std::string>(mine))
      << "the person stays in the session they work in";
  w().keystrokes("space n o t e");
  EXPECT_EQ(win_->model().composer.text, "draft note") << "what they type stays theirs";
  redraw();
  EXPECT_TRUE(w().bounds("session-" + scheduled))
      << "the scheduled session is listed in the sidebar";
  win_->test_app().advance_clock(60s);
  redraw();
  EXPECT_TRUE(session_in(second.string())) << "and stays listed once lists come again";
  EXPECT_EQ(win_->model().active_session_id, std::optional<std::string>(mine));
  write_frames("schedule_ran_beside");
}

TEST_F(SchedulesRemoteWindow, PairingCopiesTheTokenWithoutShowingItAndRevokes) {
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return root().blocking.has_value(); }));
  w().keystrokes("ctrl-shift-r");
  ASSERT_TRUE(win_->pump_until([&] { return !win_->model().remote.loading; }));
  redraw();
  EXPECT_TRUE(w().bounds("remote-status"));
  EXPECT_EQ(win_->model().remote.message, "This desktop is not paired");

  // While a request is under way a click on the pair button does nothing at all.
  root().model.remote.loading = true;
  redraw();
  ASSERT_TRUE(w().click("remote-pair"));
  EXPECT_FALSE(win_->pump_until([&] { return win_->model().remote.pairing.has_value(); }, 300ms));
  root().model.remote.loading = false;
  ASSERT_TRUE(w().click("remote-status"));  // so the next press is a click of its own
  redraw();

  testing::internal::CaptureStderr();
  ASSERT_TRUE(w().click("remote-pair"));
  ASSERT_TRUE(win_->pump_until([&] {
    return win_->model().remote.status == app::RemoteStatus::Enrolled &&
           !win_->model().remote.loading;
  })) << win_->model().remote.message.value_or("");
  redraw();
  ASSERT_TRUE(w().bounds("remote-pairing"));
  const std::string token = root().remote->token;
  ASSERT_FALSE(token.empty());
  ASSERT_TRUE(w().click("remote-copy-token"));
  auto copied = win_->test_app().platform().read_clipboard();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->text, token);
  const std::string snapshot = json::write(app::serialize_state_snapshot(win_->model()));
  EXPECT_EQ(snapshot.find(token), std::string::npos);
  EXPECT_EQ(win_->model().clipboard.text, "");

  const auto& devices = win_->model().remote.devices;
  ASSERT_FALSE(devices.empty());
  const std::string mine = devices[0].id;
  EXPECT_TRUE(devices[0].this_device);
  EXPECT_EQ(devices[0].name, "quelvarine desktop on testbox");
  ASSERT_TRUE(w().click("remote-revoke-" + mine));
  ASSERT_TRUE(win_->pump_until([&] {
    return !win_->model().remote.loading &&
           win_->model().remote.message == "This desktop's pairing was revoked";
  }));
  EXPECT_FALSE(win_->model().remote.pairing);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find(token), std::string::npos);
  redraw();
  EXPECT_FALSE(w().bounds("remote-revoke-" + mine)) << "a revoked device has no button";
}

// Enter presses the dialog's control that has the keyboard: "Pair this desktop" pairs, the
// offer's "Copy token" copies; escape then closes the dialog.
TEST_F(SchedulesRemoteWindow, EnterPressesTheDialogsControlThatHasTheKeyboard) {
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return root().blocking.has_value(); }));
  w().keystrokes("ctrl-shift-r");
  ASSERT_TRUE(win_->pump_until([&] { return !win_->model().remote.loading; }));
  redraw();
  auto take_keyboard = [&](const std::string& id) {
    root().view.a11y->handles.at(id).handle.focus(w().window());
    redraw();
    ASSERT_EQ(root().model.focus.id, std::optional<std::string>(id));
  };
  take_keyboard("remote-pair");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] {
    return win_->model().remote.status == app::RemoteStatus::Enrolled &&
           !win_->model().remote.loading;
  })) << win_->model().remote.message.value_or("");
  redraw();
  ASSERT_TRUE(w().bounds("remote-pairing"));
  take_keyboard("remote-copy-token");
  w().keystrokes("enter");
  auto copied = win_->test_app().platform().read_clipboard();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->text, root().remote->token);
  w().keystrokes("escape");
  redraw();
  EXPECT_FALSE(root().model.overlays[app::Overlay::Remote]);
  EXPECT_FALSE(w().bounds("remote-items"));
}

// A FIFO where this desktop's id file belongs neither holds the dialog on its loading line nor
// is written over: it is moved aside, a new id is made, and the device list comes.
TEST_F(SchedulesRemoteWindow, AFifoForTheDeviceIdIsMovedAsideAndTheListLoads) {
  const auto folder = home_.path() / "config" / "quelvarine-desktop";
  std::filesystem::create_directories(folder);
  ASSERT_EQ(::mkfifo((folder / "remote-device-id").c_str(), 0600), 0);
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return root().blocking.has_value(); }));
  testing::internal::CaptureStderr();
  w().keystrokes("ctrl-shift-r");
  const bool loaded = win_->pump_until([&] { return !win_->model().remote.loading; });
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(win_->model().remote.message, "This desktop is not paired");
  EXPECT_NE(said.find("remote-device-id.bad"), std::string::npos) << said;
  EXPECT_EQ(std::filesystem::status(folder / "remote-device-id.bad").type(),
            std::filesystem::file_type::fifo);
  EXPECT_EQ(qvtest::read_file(folder / "remote-device-id").rfind("desktop-", 0), 0u);
}

TEST_F(SchedulesRemoteWindow, CapturedFramesInLightAndDark) {
  for (const auto& [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    open_window(ui::headless::Rendering::Pixels, appearance);
    // The frames show the window at rest: the start screen, the sidebar and the rail as the
    // engine's answers fill them.
    ASSERT_TRUE(win_->pump_until([&] { return start_up_answered(); }));
    // Fixed local times, so that the rows read the same on every run.
    root().model.schedules = {
        {"a", "0 9 * * 1-5", "Summarise yesterday's commits and open questions", "", std::nullopt,
         app::make_time(false, 2030, 1, 7, 9, 0, 0)},
        {"b", "2026-01-01T09:00", "A one-off that already ran", "",
         app::make_time(false, 2026, 1, 1, 9, 0, 0), std::nullopt},
    };
    w().keystrokes("ctrl-shift-s");
    redraw();
    root().schedules->error = "a schedule needs a prompt";
    redraw();
    expect_frame(std::string("schedules_overlay_") + suffix + ".png");
    w().keystrokes("escape");
    w().keystrokes("ctrl-shift-r");
    ASSERT_TRUE(win_->pump_until([&] { return !win_->model().remote.loading; }));
    redraw();
    ASSERT_TRUE(w().click("remote-pair"));
    // The offer comes first, then the device list that names this desktop as paired.
    ASSERT_TRUE(win_->pump_until([&] {
      const app::RemoteState& remote = win_->model().remote;
      return remote.pairing && !remote.loading && remote.status == app::RemoteStatus::Enrolled;
    }));
    redraw();
    expect_frame(std::string("remote_dialog_") + suffix + ".png");
  }
}

}  // namespace
