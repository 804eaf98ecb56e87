// The hand-over to the installer: the helper waits for the application to end, proves the
// package once more, runs a fake installer with its switches, writes its exit status beside the
// download and starts the (fake) application again; a package changed after its proof is never
// run. Paths with quotes and spaces reach it whole.
#include "app/src/update/update_install.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/tests/update_publisher.h"
#include "platform/src/process.h"
#include "quelvarine/tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_script(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
  fs::permissions(p, fs::perms::owner_all);
}

constexpr std::string_view kInstaller =
    "#!/bin/sh\n"
    "printf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > \"$(dirname \"$0\")/ran\"\n"
    "exit 3\n";

class UpdateInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    write_script(setup_, std::string(kInstaller));
    write_script(exe_, "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
  }
  app::FeedPackage package() const {
    std::array<std::uint8_t, 32> d{};
    SHA256(reinterpret_cast<const unsigned char*>(kInstaller.data()), kInstaller.size(), d.data());
    return {"linux",           "x64", app::PackageKind::Setup, "q.run",
            "https://x/q.run", d,     kInstaller.size()};
  }
  // Runs the helper for `plan` while a process it waits for is still running, and waits until
  // the helper (which ends as the started application) is done.
  void hand_over(const app::InstallPlan& plan) {
    auto sleeper = platform::spawn_process({.program = "sleep", .args = {"0.3"}});
    ASSERT_TRUE(sleeper);
    auto helper = app::start_update_helper(plan, sleeper->pid());
    ASSERT_TRUE(helper) << helper.error();
    EXPECT_FALSE(fs::exists(folder_ / "ran")) << "the installer waits for the application";
    ASSERT_TRUE(sleeper->wait());
    int status = 0;
    ASSERT_EQ(::waitpid(*helper, &status, 0), *helper);
  }

  qvtest::TempDir dir_;
  fs::path folder_ = dir_.path() / "it's a \"folder\" $HOME";
  fs::path setup_ = folder_ / "q.run";
  fs::path exe_ = folder_ / "quelvarine-desktop";
};

TEST_F(UpdateInstall, TheHelperRunsTheProvedInstallerThenTheApplication) {
  auto plan =
      app::check_install_can_update(app::InstalledCopy{exe_.string()}, setup_, package(), "0.2.0");
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ(plan->log_path, (folder_ / "q.log").string());
  hand_over(*plan);
  EXPECT_EQ(read_file(folder_ / "ran"), "--silent|--log|" + plan->log_path);
  EXPECT_EQ(read_file(plan->status_path), "3\n") << "the installer's exit status is kept";
  EXPECT_TRUE(fs::exists(folder_ / "started"));
}

TEST_F(UpdateInstall, APackageChangedAfterItsProofIsNeverRun) {
  auto plan =
      app::check_install_can_update(app::InstalledCopy{exe_.string()}, setup_, package(), "0.2.0");
  ASSERT_TRUE(plan);
  write_script(setup_, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
  hand_over(*plan);
  EXPECT_FALSE(fs::exists(folder_ / "ran"));
  EXPECT_EQ(read_file(plan->status_path), "126\n");
  EXPECT_TRUE(fs::exists(folder_ / "started")) << "the old version starts again";
}

TEST(UpdateInstallPlan, ACopyNotMadeByTheInstallerCannotUpdate) {
  const auto plan = app::check_install_can_update(app::CannotUpdate{"by hand"}, "/tmp/q.run",
                                                  app::FeedPackage{}, "1");
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error(), "by hand");

  app::FeedRelease r;
  r.packages = {{"windows", "x64", app::PackageKind::Setup, "a", "https://a", {}, 1},
                {"linux", "arm64", app::PackageKind::Setup, "b", "https://b", {}, 1},
                {"linux", "x64", app::PackageKind::TarGz, "c", "https://c", {}, 1},
                {"linux", "x64", app::PackageKind::Setup, "d", "https://d", {}, 1}};
  ASSERT_NE(app::fitting_package(r, "x64"), nullptr);
  EXPECT_EQ(app::fitting_package(r, "x64")->name, "d");
  EXPECT_EQ(app::fitting_package(r, "arm64")->name, "b");
  EXPECT_EQ(app::fitting_package(r, "riscv"), nullptr);
}

}  // namespace
