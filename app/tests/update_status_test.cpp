// The update record and its moves: the status line of each state, the release that is newer or
// not and the package that fits, checks that clear the record or leave it (quiet), stale and
// untimely answers dropped, a download that waits for a busy session, and the daily check's clock.
#include "app/src/update/update_status.h"
#include "app/src/values/app_version.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

using app::UpdateState;

app::FeedRelease release(std::string version, std::string os = "linux") {
  app::FeedRelease r;
  r.version = std::move(version);
  r.notes = "Faster";
  r.packages.push_back(
      {"windows", "x64", app::PackageKind::Setup, "q.exe", "https://a/q.exe", {}, 1});
  r.packages.push_back(
      {std::move(os), "x64", app::PackageKind::Setup, "q.run", "https://a/q.run", {}, 1});
  return r;
}

const app::InstallKind kInstalled = app::InstalledCopy{"/opt/quelvarine/quelvarine-desktop"};

TEST(UpdateStatus, EachStateHasItsLine) {
  app::UpdateStatus s = app::initial_update_state();
  EXPECT_EQ(s.current, app::kAppVersion);
  struct Case {
    UpdateState state;
    std::optional<std::string> version;
    std::optional<std::uint8_t> progress;
    std::string line;
  };
  for (const Case& c :
       {Case{UpdateState::Idle, {}, {}, "Not checked yet"},
        Case{UpdateState::Checking, {}, {}, "Checking…"},
        Case{UpdateState::UpToDate, "1", {}, "Up to date"},
        Case{UpdateState::Available, "2.0", {}, "Version 2.0 available"},
        Case{UpdateState::Downloading, "2.0", {}, "Downloading version 2.0… 0%"},
        Case{UpdateState::Downloading, {}, 42, "Downloading version ?… 42%"},
        Case{UpdateState::Ready, "2.0", {}, "Version 2.0 is ready: restart to finish"},
        Case{UpdateState::Installing, "2.0", {}, "Installing version 2.0…"},
        Case{UpdateState::Error, {}, {}, "Check failed"}}) {
    s.status = c.state;
    s.version = c.version;
    s.progress = c.progress;
    EXPECT_EQ(app::update_status_text(s), c.line);
  }
}

TEST(UpdateStatus, ANewerReleaseIsAvailableAndInstallableOnlyWithItsPackage) {
  auto s = app::status_from_release("0.1.3", release("v0.2"), kInstalled, "x64");
  EXPECT_EQ(s.status, UpdateState::Available);
  EXPECT_TRUE(s.installable);
  EXPECT_FALSE(s.manual);
  EXPECT_EQ(s.notes, "Faster");
  EXPECT_EQ(s.url, std::string(app::kUpdateDownloadPage)) << "no page in the release";

  s = app::status_from_release("0.1.3", release("0.2", "macos"), kInstalled, "x64");
  EXPECT_FALSE(s.installable);
  EXPECT_EQ(s.manual, "This release has no package for this computer.");
  s = app::status_from_release("0.1.3", release("0.2"), kInstalled, "arm64");
  EXPECT_FALSE(s.installable) << "another processor";
  s = app::status_from_release("0.1.3", release("0.2"), app::CannotUpdate{"not installed"}, "x64");
  EXPECT_EQ(s.manual, "not installed");

  for (std::string_view v : {"0.1.3", "0.1.2", "nonsense"}) {
    s = app::status_from_release("0.1.3", release(std::string(v)), kInstalled, "x64");
    EXPECT_EQ(s.status, UpdateState::UpToDate) << v;
    EXPECT_FALSE(s.installable);
  }
}

TEST(UpdateStatus, ChecksAndTheirAnswers) {
  app::UpdateTracker t;
  t.install_kind = kInstalled;
  app::UpdateStatus s = app::initial_update_state();

  // The automatic check that fails before any other ran is told as it is, not as none run.
  const auto automatic = app::begin_update_check(t, s, true);
  ASSERT_TRUE(automatic);
  EXPECT_EQ(app::update_status_text(s), "Not checked yet");
  app::apply_update_event(t, s, app::UpdateChecked{std::unexpected("offline"), *automatic, true},
                          false);
  EXPECT_EQ(s.status, UpdateState::Error);
  EXPECT_EQ(app::update_status_text(s), "offline");
  EXPECT_FALSE(s.dismissed);

  // Two checks in a row: only the second one's answer counts.
  const auto first = app::begin_update_check(t, s, false);
  const auto second = app::begin_update_check(t, s, false);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(s.status, UpdateState::Checking);
  app::apply_update_event(t, s, app::UpdateChecked{release("9"), *first, false}, false);
  EXPECT_EQ(s.status, UpdateState::Checking) << "a stale answer is dropped";
  app::apply_update_event(t, s, app::UpdateChecked{release("0.2"), *second, false}, false);
  EXPECT_EQ(s.status, UpdateState::Available);
  EXPECT_TRUE(t.release);

  // A quiet check that fails leaves the record and the kept release.
  s.dismissed = true;
  const auto quiet = app::begin_update_check(t, s, true);
  EXPECT_EQ(s.status, UpdateState::Available) << "a quiet check keeps the record while it runs";
  app::apply_update_event(t, s, app::UpdateChecked{std::unexpected("offline"), *quiet, true},
                          false);
  EXPECT_EQ(s.status, UpdateState::Available);
  EXPECT_TRUE(s.dismissed);
  EXPECT_TRUE(t.release);
  // A loud one that fails says so.
  const auto loud = app::begin_update_check(t, s, false);
  app::apply_update_event(t, s, app::UpdateChecked{std::unexpected("offline"), *loud, false},
                          false);
  EXPECT_EQ(s.status, UpdateState::Error);
  EXPECT_EQ(app::update_status_text(s), "offline");

  // While downloading, a check does nothing and its progress is shown.
  s.status = UpdateState::Downloading;
  EXPECT_FALSE(app::begin_update_check(t, s, false));
  app::apply_update_event(t, s, app::UpdateProgress{t.generation, 40}, false);
  EXPECT_EQ(s.progress, 40);
  app::apply_update_event(t, s, app::UpdateProgress{t.generation - 1, 90}, false);
  EXPECT_EQ(s.progress, 40);

  // Downloaded with a session busy: ready, and nothing installs yet.
  EXPECT_EQ(app::apply_update_event(
                t, s, app::UpdateDownloaded{{"/tmp/q.run", "0.2"}, t.generation}, true),
            app::UpdateFollowUp::None);
  EXPECT_EQ(s.status, UpdateState::Ready);
  EXPECT_FALSE(s.progress);
  EXPECT_TRUE(t.plan);
  s.status = UpdateState::Downloading;
  EXPECT_EQ(app::apply_update_event(
                t, s, app::UpdateDownloaded{{"/tmp/q.run", "0.2"}, t.generation}, false),
            app::UpdateFollowUp::InstallNow);
  app::apply_update_event(t, s, app::UpdateFailed{"disk full", t.generation}, false);
  EXPECT_EQ(s.status, UpdateState::Error);
  EXPECT_EQ(s.error, "disk full");
}

TEST(UpdateStatus, TheDailyCheckRunsOnceADayAndNotBackInTime) {
  constexpr std::int64_t day = 864'000'000'000;
  app::UpdateTracker t;
  const app::UpdateStatus s = app::initial_update_state();
  EXPECT_FALSE(app::take_daily_check(t, s, false, false, false, 10 * day)) << "setting off";
  EXPECT_FALSE(app::take_daily_check(t, s, true, true, false, 10 * day)) << "automation, no feed";
  EXPECT_TRUE(app::take_daily_check(t, s, true, false, false, 10 * day));
  EXPECT_FALSE(app::take_daily_check(t, s, true, false, false, 11 * day - 1));
  EXPECT_FALSE(app::take_daily_check(t, s, true, false, false, 9 * day)) << "the clock went back";
  EXPECT_TRUE(app::take_daily_check(t, s, true, false, false, 11 * day));
  EXPECT_TRUE(app::take_daily_check(t, s, true, true, true, 12 * day));
  app::UpdateStatus checking = s;
  checking.status = UpdateState::Checking;
  EXPECT_FALSE(app::take_daily_check(t, checking, true, false, false, 20 * day));
}

TEST(UpdateStatus, ACopyWithoutTheInstallersMarkCannotUpdateItself) {
  const app::InstallKind kind = app::detect_install_kind();
  ASSERT_TRUE(std::holds_alternative<app::CannotUpdate>(kind));
  EXPECT_EQ(std::get<app::CannotUpdate>(kind).reason, app::kManualInstallReason);
}

TEST(UpdateStatus, TheInstallKindTellsWhyACopyCannotUpdate) {
  qvtest::TempDir dir;
  const std::filesystem::path installed = dir.path() / "installed";
  std::filesystem::create_directories(installed);
  qvtest::write_file(installed / "installed-by-setup", "");
  using Exe = std::expected<std::filesystem::path, std::string>;
  struct Case {
    Exe exe;
    std::string reason;  // empty: the installer's copy
  };
  const Case cases[] = {
      {std::unexpected(std::string("No such file or directory")),
       "Cannot tell where this app is: No such file or directory"},
      {Exe("quelvarine-desktop"), "Cannot tell where this app is"},
      {Exe(dir.path() / "quelvarine-desktop"), std::string(app::kManualInstallReason)},
      {Exe(installed / "quelvarine-desktop"), ""},
  };
  for (const Case& c : cases) {
    const app::InstallKind kind = app::install_kind_of(c.exe);
    if (c.reason.empty()) {
      ASSERT_TRUE(std::holds_alternative<app::InstalledCopy>(kind));
      EXPECT_EQ(std::get<app::InstalledCopy>(kind).executable,
                (installed / "quelvarine-desktop").string());
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<app::CannotUpdate>(kind)) << c.reason;
    EXPECT_EQ(std::get<app::CannotUpdate>(kind).reason, c.reason);
  }
}

}  // namespace
