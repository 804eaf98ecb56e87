// Children get their arguments as separate strings and their output is collected.
#include "platform/src/process.h"

#include <gtest/gtest.h>

namespace {

TEST(RunProcess, ArgumentsArriveAsSeparateStringsAndOutputIsCollected) {
  auto env = platform::environment();
  platform::put_env_pair(env, "QV_PROBE", "probe value");
  auto done = platform::run_process(
      {.program = "/bin/sh",
       .args = {"-c", "printf '%s|' \"$@\"; printf '%s' \"$QV_PROBE\" >&2; exit 3", "sh", "-n",
                "a b", "$HOME;`x`"},
       .env = env});
  ASSERT_TRUE(done.has_value()) << done.error().to_string();
  EXPECT_EQ(done->out, "-n|a b|$HOME;`x`|");
  EXPECT_EQ(done->err, "probe value");
  EXPECT_EQ(done->status.to_string(), "exit code: 3");
  EXPECT_FALSE(done->status.success());
}

TEST(RunProcess, BareNamesAreFoundOnThePathAndMissingProgramsAreNotFound) {
  auto found = platform::run_process({.program = "true"});
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->status.success());
  auto missing = platform::run_process({.program = "quelvarine-no-such-program"});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, platform::IoErrorKind::NotFound);
}

// An output without end stops at the limit: the child is killed, what it wrote up to the limit is
// kept, whichever of its outputs ran over; one within the limit is collected whole.
TEST(RunProcess, AnOutputPastItsLimitEndsTheChild) {
  struct Case {
    const char* script;
    bool over;
  };
  const Case cases[] = {
      {"cat /dev/zero", true},
      {"cat /dev/zero >&2", true},
      {"printf 12345678", false},
  };
  for (const Case& c : cases) {
    auto done = platform::run_process({.program = "/bin/sh", .args = {"-c", c.script}},
                                      std::nullopt, std::size_t{8});
    ASSERT_TRUE(done.has_value()) << c.script;
    EXPECT_EQ(done->overflowed, c.over) << c.script;
    EXPECT_EQ(done->out.size() + done->err.size(), 8u) << c.script;
    EXPECT_EQ(done->status.success(), !c.over) << c.script;
  }
}

}  // namespace
