// The keep-awake rule: the helper runs while the setting is on and a turn runs somewhere, is
// started once however often the state refreshes, and stops with the last turn or the setting.
#include "app/src/core/keep_awake_rule.h"
#include "app/src/model/app_model.h"
#include "platform/src/keep_awake.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class KeepAwakeRule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script ends in exec, so sleep takes over the shell's process and keeps its id, and the
    // child stays alive long enough for the checks.
    qvtest::write_program(
        dir_ / "systemd-inhibit",
        "#!/bin/sh\necho started >> '" + (dir_ / "starts").string() + "'\nexec sleep 600\n");
    // The temporary folder goes first in PATH so that its script is found before an installed
    // program of that name.
    env_.set("PATH", dir_.path().string() + ":" + std::string(std::getenv("PATH")));
    model_.sessions = {app::SessionEntry{.id = "a"}, app::SessionEntry{.id = "b"}};
  }
  void refresh() { app::follow_keep_awake(model_, &helper_); }

  // Members are destroyed in reverse order, so the helper goes before the environment and the
  // folder its program lives in.
  qvtest::TempDir dir_;
  qvtest::ScopedEnv env_;
  app::AppModel model_;
  platform::KeepAwakeHelper helper_;
};

TEST_F(KeepAwakeRule, FollowsTheRunningTurnsAndTheSetting) {
  model_.settings.keep_awake = true;
  refresh();
  EXPECT_FALSE(model_.keep_awake);
  EXPECT_FALSE(helper_.started());

  model_.sessions[1].running = true;
  refresh();
  const int first = helper_.child_pid();
  refresh();
  EXPECT_TRUE(model_.keep_awake);
  ASSERT_TRUE(helper_.has_child());
  EXPECT_EQ(helper_.child_pid(), first) << "a second refresh starts no second helper";

  model_.settings.keep_awake = false;
  refresh();
  EXPECT_FALSE(model_.keep_awake);
  EXPECT_FALSE(helper_.started());

  model_.settings.keep_awake = true;
  refresh();
  EXPECT_TRUE(helper_.has_child());
  model_.sessions[1].running = false;
  refresh();
  EXPECT_FALSE(helper_.started()) << "the last turn ended";
  EXPECT_FALSE(helper_.has_child());
}

TEST_F(KeepAwakeRule, WithoutAHelperOnlyTheFlagFollows) {
  model_.settings.keep_awake = true;
  model_.sessions[0].running = true;
  app::follow_keep_awake(model_, nullptr);
  EXPECT_TRUE(model_.keep_awake);
}

}  // namespace
