// What the update banner and the updates overlay show for each status: when the banner shows,
// its title and detail, and the main button they share, with the edge cases of a dismissed
// banner, a failed check that kept no release, an absent version and a copy that cannot update.
#include "app/src/update/update_status.h"
#include "app/src/views/update/update_commands.h"
#include "app/src/views/update/update_texts.h"

#include <gtest/gtest.h>

namespace {

using app::UpdateState;

// Fills in version, notes and error whatever the state, so the tests show that the text functions
// choose by state and not by which field is present: an Available status also carries "It broke",
// yet its detail must be "Faster". Passing nullopt as url stands for a release with no address to
// open.
app::UpdateStatus status(UpdateState state, bool installable = true,
                         std::optional<std::string> url = "https://r.example/0.2") {
  app::UpdateStatus s = app::initial_update_state();
  s.status = state;
  s.version = "0.2.0";
  s.notes = "Faster";
  s.error = "It broke";
  s.url = std::move(url);
  s.installable = installable;
  return s;
}

// A dismissal hides Available and Ready but not Downloading or Installing, which show even when
// dismissed. Available and Error also need a kept release, while Downloading, Ready and Installing
// show without one.
TEST(UpdateBanner, WhenItShows) {
  struct Case {
    UpdateState state;
    bool kept, dismissed, shown;
  };
  for (const Case& c : {
           Case{UpdateState::Idle, true, false, false},
           Case{UpdateState::Checking, true, false, false},
           Case{UpdateState::UpToDate, true, false, false},
           Case{UpdateState::Available, true, false, true},
           Case{UpdateState::Available, false, false, false},
           Case{UpdateState::Available, true, true, false},
           Case{UpdateState::Downloading, false, true, true},
           Case{UpdateState::Ready, false, false, true},
           Case{UpdateState::Ready, true, true, false},
           Case{UpdateState::Installing, false, true, true},
           Case{UpdateState::Error, false, false, false},
           Case{UpdateState::Error, true, false, true},
       }) {
    app::UpdateStatus s = status(c.state);
    s.dismissed = c.dismissed;
    EXPECT_EQ(app::update_banner_shown(s, c.kept), c.shown)
        << static_cast<int>(c.state) << c.kept << c.dismissed;
  }
}

// Available and Error pick their button the same way: an installable copy gets update-install, one
// that is not gets update-download, and an Available one with no url either gets no button at all.
// Downloading and Installing have none, since there is nothing to press while they run.
TEST(UpdateBanner, TitlesDetailsAndTheMainButton) {
  struct Case {
    app::UpdateStatus s;
    std::string title;
    std::optional<std::string> detail;
    // Both are empty together when the status offers no main button.
    std::optional<std::string> id, label;
  };
  // Without a version the title puts "?" in its place, and as no progress has been set it starts
  // at 0%.
  app::UpdateStatus no_version = status(UpdateState::Downloading);
  no_version.version.reset();
  const std::vector<Case> cases = {
      {status(UpdateState::Available), "Version 0.2.0 is available", "Faster", "update-install",
       "Update"},
      {status(UpdateState::Available, false), "Version 0.2.0 is available", "Faster",
       "update-download", "Download"},
      {status(UpdateState::Available, false, std::nullopt), "Version 0.2.0 is available", "Faster",
       std::nullopt, std::nullopt},
      {no_version, "Downloading version ?\u2026 0%", std::nullopt, std::nullopt, std::nullopt},
      {status(UpdateState::Ready), "Version 0.2.0 is ready",
       "Restart to finish updating. The response that is running will stop.", "update-restart",
       "Restart now"},
      {status(UpdateState::Installing), "Installing version 0.2.0\u2026",
       "Quelvarine restarts in a moment.", std::nullopt, std::nullopt},
      {status(UpdateState::Error), "Couldn't update to version 0.2.0", "It broke", "update-install",
       "Try again"},
      {status(UpdateState::Error, false), "Couldn't update to version 0.2.0", "It broke",
       "update-download", "Download"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::update_banner_title(c.s), c.title);
    EXPECT_EQ(app::update_banner_detail(c.s), c.detail) << c.title;
    // The second argument says whether a release is known. It is true for the whole table, so only
    // the status decides here; the two checks after the loop pass false.
    const auto action = app::update_main_action(c.s, true);
    // Turns a missing action into an empty optional, so one comparison covers both the presence of
    // the button and its id. Wrapping the value gives both branches of the conditional a common
    // type.
    EXPECT_EQ(action ? std::optional(action->banner_id) : std::nullopt, c.id) << c.title;
    EXPECT_EQ(action ? std::optional(action->label) : std::nullopt, c.label) << c.title;
  }
  EXPECT_FALSE(app::update_main_action(status(UpdateState::Error), false))
      << "no install button before a release is known";
  // Restarting needs no known release, unlike trying again after an error.
  EXPECT_TRUE(app::update_main_action(status(UpdateState::Ready), false));
}

TEST(UpdateBanner, CheckForUpdatesActsOnlyWhenNothingIsUnderWay) {
  for (UpdateState st :
       {UpdateState::Idle, UpdateState::UpToDate, UpdateState::Available, UpdateState::Error})
    EXPECT_TRUE(app::can_check_for_updates(status(st)));
  // Ready counts as under way although nothing is running: a new check is refused while an update
  // waits for its restart. Error is in the list above, so a failed update does not block checking
  // again.
  for (UpdateState st : {UpdateState::Checking, UpdateState::Downloading, UpdateState::Ready,
                         UpdateState::Installing})
    EXPECT_FALSE(app::can_check_for_updates(status(st)));
}

TEST(UpdateBanner, AFailedInstallationIsToldAtStartUp) {
  app::UpdateTracker tracker;
  // Starts from the initial state and not from status(), so the version and the log path in the
  // text below can only have come from the event.
  app::UpdateStatus s = app::initial_update_state();
  (void)app::apply_update_event(tracker, s, app::UpdateInstallFailed{"0.2.0", "/u/0.2.0/q.log"},
                                false);
  EXPECT_EQ(s.status, UpdateState::Error);
  EXPECT_EQ(app::update_status_text(s),
            "The update to version 0.2.0 could not be installed. Its log: /u/0.2.0/q.log");
}

}  // namespace
