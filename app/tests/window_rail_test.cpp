// The session rail and the settings panel in the window against the stand-in engine, driven by
// element id: the rail's environment and context with the engine's auto-compaction setting, a
// compaction from its button to its notice, the usage popover from the context ring, and the
// settings panel's tabs, switches, font choice, hand-over and closing. Frames of the rail and the
// panel in light and dark.
#include "app/src/core/catalogue_messages.h"
#include "app/src/core/rail_commands.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/settings/theme.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using app::Overlay;

// Each test acts through element ids or commands and then reads the root's state or the drawn
// frame. What the engine answers arrives later, so a test waits for it with pump_until before it
// checks the result; what a click or command changes by itself is checked at once.
class WindowRail : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  // Draws first, so the answer is about the present state and not the last frame. An element
  // counts as shown when that frame gave it bounds.
  bool shown(const std::string& id) {
    win_->draw();
    return w().bounds(id).has_value();
  }
  // Goes through the root's entity because a change needs its Context. The call has finished when
  // this returns, which run() relies on to hand back its answer, and the draw lets a click that
  // follows find the new elements.
  void with_root(const std::function<void(app::Root&, ui::Context<app::Root>&)>& f) {
    auto entity = ui::root_view<app::Root>(w().window());
    (void)entity->update(win_->test_app().app(), f);
    win_->draw();
  }
  // The answer tells only whether the command was taken. CompactSession, for one, answers without
  // an error while its summary is still to come. The command is moved out, so the callback may run
  // only once.
  json::Value run(app::RootCommand command) {
    json::Value answer;
    with_root([&](app::Root& r, ui::Context<app::Root>& cx) {
      answer = app::dispatch_command(r, std::move(command), w().window(), cx);
    });
    return answer;
  }
  // The session is made at the engine, not through the window, so its row can be clicked only
  // after the window's list has learnt of it. The checks are EXPECT because an ASSERT cannot stand
  // in a function that returns a value; after a failure it still returns the id.
  std::string open_session() {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    EXPECT_TRUE(win_->pump_until([&] {
      for (const auto& s : win_->model().sessions)
        if (s.id == id) return true;
      return false;
    }));
    EXPECT_TRUE(w().click("session-" + id));
    EXPECT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
    return id;
  }
  void write(const std::string& name) {
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
  }
};

TEST_F(WindowRail, TheRailShowsTheFolderAndTheEnginesAutoCompactionAndCompactsTheSession) {
  // Written before the window opens, so the rail's answer can name it. The temporary stream closes
  // at the end of this statement, which puts the text on disk.
  std::ofstream(project_ / "AGENTS.md") << "Be brief.";
  open_window(ui::headless::Rendering::Pixels);
  open_session();
  // Waits for info about this project, as info for another folder would satisfy a bare presence
  // check. same_folder lets the two spellings differ, for example by a trailing separator.
  ASSERT_TRUE(win_->pump_until([&] {
    return root().rail->info && app::same_folder(root().rail->info->folder, project_.string());
  }));
  EXPECT_EQ(root().rail->info->instructions, "AGENTS.md");
  EXPECT_TRUE(std::holds_alternative<app::compaction::Tokens>(root().rail->info->compaction));
  EXPECT_TRUE(shown("session-rail"));
  EXPECT_TRUE(shown("rail-folder"));
  EXPECT_TRUE(shown("rail-instructions"));
  EXPECT_TRUE(shown("resize-rail"));

  // Opening the context section asks the engine again; with no tokens in use there is no
  // compact button.
  ASSERT_TRUE(w().click("rail-context"));
  EXPECT_TRUE(root().rail->context_open);
  ASSERT_TRUE(win_->pump_until([&] { return root().rail->folder && root().rail->info; }));
  EXPECT_TRUE(shown("rail-auto-compact"));
  EXPECT_FALSE(shown("rail-compact")) << "nothing to compact yet";
  write("rail-light.png");

  // The session has no answer yet: the configured model writes the summary.
  EXPECT_EQ(app::result_error(run(app::command::CompactSession{})), std::nullopt);
  // The notice marks the end of the compaction, and by then the running mark must be cleared too.
  // Below, the first star opens the optional and the second reaches the text.
  ASSERT_TRUE(win_->pump_until([&] { return root().view.notice.has_value(); }));
  EXPECT_FALSE(root().rail->compacting_session);
  EXPECT_EQ(**root().view.notice, "Session compacted");

  // The platform window takes the new appearance first, then the window reads it again, and only
  // the draw after that gives a dark frame to write.
  w().platform_window().set_appearance(ui::Appearance::Dark);
  w().window().refresh_appearance();
  win_->draw();
  write("rail-dark.png");

  ASSERT_TRUE(w().click("rail-toggle"));
  EXPECT_FALSE(shown("session-rail"));
  EXPECT_FALSE(shown("resize-rail"));
}

TEST_F(WindowRail, TheRailShowsTheBranchOfTheSessionInViewWithTheChangesPaneClosed) {
  const std::filesystem::path second = home_.path() / "second";
  std::filesystem::create_directories(second);
  for (const auto& [folder, branch] :
       {std::pair{project_, "first-branch"}, std::pair{second, "second-branch"}}) {
    const std::string git = "git -C '" + folder.string() + "'";
    // The identity is passed on the command line, so the commit does not depend on the machine's
    // git settings. The empty commit gives the branch a first commit without any file, and &&
    // makes a failed init fail the check.
    ASSERT_EQ(std::system((git + " init -q -b " + branch + " && " + git +
                           " -c user.email=t@t -c user.name=t commit -q --allow-empty -m first")
                              .c_str()),
              0);
  }
  const std::string a = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  const std::string b = qvtest::create_session(engine_->url(), engine_->token(), second.string());
  open_window(ui::headless::Rendering::Pixels);
  // The window was opened on the first folder only, so the second is added and the list asked for
  // again to bring in session b.
  with_root([&](app::Root& r, ui::Context<app::Root>&) {
    r.model.add_project(second.string());
    app::request_session_list(r);
  });
  ASSERT_EQ(root().model.panes.right, "none");
  // Empty while no git state is held, which lets the loop tell a branch not yet known from a wrong
  // one.
  auto branch = [&] { return root().model.git ? root().model.git->branch : ""; };
  // Goes back to the first session at the end, so a branch left over from the second would show up
  // as well.
  for (const auto& [id, expected] : {std::pair{a, "first-branch"}, std::pair{b, "second-branch"},
                                     std::pair{a, "first-branch"}}) {
    ASSERT_TRUE(win_->pump_until([&] { return shown("session-" + id); }));
    ASSERT_TRUE(w().click("session-" + id));
    // Checked before the loop is pumped: right after the click the branch may be unknown or
    // already right, but not that of the session just left.
    EXPECT_TRUE(branch().empty() || branch() == expected)
        << "the other folder's branch is gone at once, not " << branch();
    ASSERT_TRUE(win_->pump_until([&] { return branch() == expected; })) << expected;
  }
  write_frames("rail-branch");
}

TEST_F(WindowRail, CompactingIsRefusedWithoutASessionOrAModel) {
  open_window();
  EXPECT_EQ(app::result_error(run(app::command::CompactSession{})), "no session is open");
  open_session();
  // Both sources of a model are taken away: the configured one has no slash to part it, and the
  // default is cleared.
  with_root([](app::Root& r, ui::Context<app::Root>&) {
    r.model.configured_model = "no-slash";
    r.model.default_model.reset();
  });
  EXPECT_EQ(app::result_error(run(app::command::CompactSession{})),
            "there is no model to compact with");
  EXPECT_FALSE(root().rail->compacting_session);
  // One compaction at a time; a failed summary ends it with its reason.
  with_root([](app::Root& r, ui::Context<app::Root>&) {
    // Set by hand, so the compaction stays under way until the message below ends it. The models
    // are still missing here, so the refusal expected next also shows that a running compaction is
    // checked before the model.
    r.rail->compacting_session = *r.model.active_session_id;
  });
  EXPECT_EQ(app::result_error(run(app::command::CompactSession{})),
            "a compaction is already under way");
  win_->post(app::message::Compacted{*root().model.active_session_id,
                                     std::unexpected(std::string("model overloaded"))});
  ASSERT_TRUE(win_->pump_until([&] { return root().view.notice.has_value(); }));
  EXPECT_EQ(**root().view.notice, "Compacting failed: model overloaded");
  EXPECT_FALSE(root().rail->compacting_session);
}

TEST_F(WindowRail, TheContextRingOpensTheUsagePopoverAndEscapeOrAPressOutsideClosesIt) {
  open_window();
  ASSERT_TRUE(w().click("context-ring"));
  EXPECT_TRUE(shown("usage-popover"));
  ASSERT_TRUE(w().click("context-ring"));
  EXPECT_FALSE(shown("usage-popover")) << "a second press closes it";
  ASSERT_TRUE(w().click("context-ring"));
  ASSERT_TRUE(shown("usage-popover"));
  w().keystrokes("escape");
  EXPECT_FALSE(shown("usage-popover"));
  ASSERT_TRUE(w().click("context-ring"));
  ASSERT_TRUE(shown("usage-popover"));
  // The rail lies outside the popover, so this press stands for one anywhere else in the window.
  ASSERT_TRUE(w().click("session-rail"));
  EXPECT_FALSE(shown("usage-popover"));
}

TEST_F(WindowRail, AFirstStartShowsInTheSettingsPanelWhatItApplies) {
  // Set before the window is made and kept until the test ends, so the window starts with a
  // configuration folder that does not exist.
  qvtest::ScopedEnv config{{"XDG_CONFIG_HOME", (home_.path() / "no-settings-yet").string()}};
  win_.emplace(project_, ui::headless::Rendering::Recorded, ui::Appearance::Light, true);
  // A reference, so the checks after each click read the live value.
  const app::SettingsView& settings = root().model.settings;
  // Read from the theme and not the settings, so a size that is stored but never applied would
  // fail.
  auto applied_font = [&] { return app::current_theme(win_->test_app().app()).font_size; };
  EXPECT_EQ(settings.font_size, app::AppSettings{}.font_size);
  EXPECT_EQ(applied_font(), static_cast<float>(settings.font_size));
  EXPECT_EQ(settings.keep_awake, app::AppSettings{}.keep_awake);
  w().keystrokes("ctrl-,");
  ASSERT_TRUE(shown("settings"));
  // Each control acts from the value it shows: the switch turns off what it showed on.
  ASSERT_TRUE(w().click("settings-keep-awake"));
  EXPECT_EQ(settings.keep_awake, !app::AppSettings{}.keep_awake);
  ASSERT_TRUE(w().click("settings-font-L"));
  EXPECT_EQ(settings.font_size, 16);
  EXPECT_EQ(applied_font(), 16.0F);
}

TEST_F(WindowRail, TheSettingsPanelChangesSettingsAndHandsOverToOtherOverlays) {
  open_window(ui::headless::Rendering::Pixels);
  w().keystrokes("ctrl-,");
  ASSERT_TRUE(shown("settings"));
  EXPECT_TRUE(shown("settings-theme-Light"));
  EXPECT_TRUE(shown("settings-font-M"));
  write("settings-light.png");

  const bool notifications = root().model.settings.notifications;
  ASSERT_TRUE(w().click("settings-notifications"));
  EXPECT_EQ(root().model.settings.notifications, !notifications);
  ASSERT_TRUE(w().click("settings-font-S"));
  EXPECT_EQ(root().model.settings.font_size, 14);
  ASSERT_TRUE(w().click("settings-theme-Dark"));
  EXPECT_EQ(root().model.settings.theme, app::ThemeMode::Dark);
  // A value the settings cannot take is refused and stored nowhere.
  EXPECT_EQ(app::result_error(run(app::command::SetSetting{&app::AppSettings::font_size, 40})),
            "fontSize must be a whole number from 12 to 20, not 40");
  EXPECT_EQ(root().model.settings.font_size, 14);
  write("settings-dark.png");

  // A section stays chosen across closing and opening; a press inside the panel keeps it open.
  ASSERT_TRUE(w().click("settings-tab-status"));
  EXPECT_EQ(root().view.overlays.settings_section, 6);
  ASSERT_TRUE(w().click("settings-content"));
  EXPECT_TRUE(shown("settings"));
  w().keystrokes("escape");
  EXPECT_FALSE(shown("settings"));
  run(app::command::OpenSettings{});
  EXPECT_EQ(root().view.overlays.settings_section, 6);
  // The status section is still chosen after reopening, so the tab has to be changed before the
  // mode button can be pressed.
  ASSERT_TRUE(w().click("settings-tab-permissions"));
  ASSERT_TRUE(w().click("settings-mode-plan"));
  EXPECT_EQ(root().model.settings.permission_mode, quelvarine::blocking::PermissionMode::Plan);

  ASSERT_TRUE(w().click("settings-tab-mcp"));
  ASSERT_TRUE(w().click("settings-mcp"));
  EXPECT_FALSE(app::overlay_open(root(), Overlay::Settings));
  EXPECT_TRUE(app::overlay_open(root(), Overlay::Mcp));
  // Closed first, so that the settings panel is opened afresh for the backdrop check.
  run(app::command::CloseMcp{});

  run(app::command::OpenSettings{});
  // Pressed by position, close to the window's corner, where the panel does not reach.
  w().click(ui::Point{ui::px(5), ui::px(5)});
  EXPECT_FALSE(shown("settings")) << "a press on the backdrop closes it";
}

}  // namespace
