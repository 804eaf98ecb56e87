// Which engine the application finds beside itself, and which home it gives it.
#include "api/src/lib/engine_location.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

using api::EngineHome;
using api::EngineSource;

// Stands in for an engine build. The lookup tests only for a regular file and never runs it.
void program(const std::filesystem::path& path) {
  qvtest::write_file(path, "#!/bin/sh\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(FindBundledEngine, TheMostCapableBuildThisMachineRunsWins) {
  // The two platforms differ only in the last field, so any difference in what is found comes from
  // AVX2 support.
  const quelvarine::Platform avx2{"linux", "x64", true}, plain{"linux", "x64", false};
  struct Case {
    const char* name;
    std::vector<const char*> builds;  // below the folder holding the application's folder
    quelvarine::Platform platform;
    std::optional<const char*> found;
  } cases[] = {
      {"both builds, AVX2",
       {"app/cli/linux-x64", "app/cli/linux-x64-baseline"},
       avx2,
       "app/cli/linux-x64"},
      {"both builds, no AVX2",
       {"app/cli/linux-x64", "app/cli/linux-x64-baseline"},
       plain,
       "app/cli/linux-x64-baseline"},
      {"only the optimized build, no AVX2", {"app/cli/linux-x64"}, plain, std::nullopt},
      {"optimized under Resources beats baseline beside",
       {"app/cli/linux-x64-baseline", "Resources/cli/linux-x64"},
       avx2,
       "Resources/cli/linux-x64"},
      {"nothing", {}, avx2, std::nullopt},
  };
  // Each case gets its own folder, so builds written for one cannot be found by the next.
  for (const auto& c : cases) {
    qvtest::TempDir dir;
    for (const char* build : c.builds) program(dir / build / "quelvarine");
    // The application's executable is never created, because only its path matters: its folder is
    // app, which makes the second place to look Resources beside app.
    auto found = api::find_bundled_engine(dir / "app" / "quelvarine-desktop", c.platform);
    if (c.found)
      EXPECT_EQ(found, dir / *c.found / "quelvarine") << c.name;
    else
      EXPECT_EQ(found, std::nullopt) << c.name;
  }
  // A folder where the build should be is not a build.
  qvtest::TempDir dir;
  std::filesystem::create_directories(dir / "app/cli/linux-x64/quelvarine");
  EXPECT_EQ(api::find_bundled_engine(dir / "app" / "x", avx2), std::nullopt);
}

TEST(FindEngineBinary, TheEnvironmentNamesTheEngineUnchecked) {
  {
    // No such file exists, yet the path comes back as given: a wrong setting is not silently
    // replaced by another engine.
    qvtest::ScopedEnv env{{"KVO_CLI_BIN", "/no/such/quelvarine"}};
    auto found = api::find_engine_binary();
    EXPECT_EQ(found.source, EngineSource::Env);
    EXPECT_EQ(found.path, "/no/such/quelvarine");
  }
  // An empty value counts as unset. What is found then depends on the folder the test program runs
  // from, so only "not Env" can be expected.
  qvtest::ScopedEnv env{{"KVO_CLI_BIN", ""}};
  EXPECT_NE(api::find_engine_binary().source, EngineSource::Env);
  EXPECT_EQ(api::engine_source_name(EngineSource::Bundled), "bundled");
  EXPECT_EQ(api::engine_source_name(EngineSource::Installed), "installed");
}

TEST(DecideEngineHome, ExplicitThenAppOwnedForABundledEngineThenUnset) {
  // The case with a relative home expects it below the current folder, since the home is made
  // absolute.
  const auto cwd = std::filesystem::current_path();
  struct Case {
    EngineSource source;
    std::optional<std::string> home;
    std::optional<std::filesystem::path> app_data;
    EngineHome::Kind kind;
    std::filesystem::path path;
  } cases[] = {
      {EngineSource::Env, "  /srv/engine \n", "/data", EngineHome::Kind::Explicit, "/srv/engine"},
      {EngineSource::Bundled, "rel/home", "/data", EngineHome::Kind::Explicit, cwd / "rel/home"},
      {EngineSource::Bundled, " \t ", "/data", EngineHome::Kind::AppOwned, "/data/engine"},
      {EngineSource::Bundled, std::nullopt, std::nullopt, EngineHome::Kind::Unset, ""},
      {EngineSource::Installed, std::nullopt, "/data", EngineHome::Kind::Unset, ""},
      {EngineSource::Env, std::nullopt, "/data", EngineHome::Kind::Unset, ""},
  };
  // The first case trims "  /srv/engine \n" to "/srv/engine", which wins over the application's
  // data folder. In the third, " \t " trims to nothing, so the bundled engine gets "/data" plus
  // "engine". The last two show that a data folder alone gives no home unless the engine is
  // bundled.
  for (const auto& c : cases) {
    auto home = api::decide_engine_home(c.source, c.home, c.app_data);
    EXPECT_EQ(home.kind, c.kind) << c.home.value_or("<unset>");
    EXPECT_EQ(home.path, c.path) << c.home.value_or("<unset>");
  }
  EXPECT_EQ(EngineHome{}.text(), std::nullopt);
}

TEST(SeedEngineHome, CopiesTheSignInIntoAFreshHomeOnly) {
  qvtest::TempDir dir;
  // Points the user's data home into the temporary folder, so the test neither reads nor depends
  // on the sign-in of whoever runs it.
  qvtest::ScopedEnv env{{"XDG_DATA_HOME", (dir / "user").string()}};
  qvtest::write_file(dir / "user/quelvarine/auth.json", "{\"token\":\"t\"}");

  // Neither fresh nor home exists yet; both levels are created.
  auto copied = api::seed_engine_home(dir / "fresh/home");
  ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
  // The target lies under .local/share although XDG_DATA_HOME is set, because a given home
  // bypasses the variable.
  const auto target = dir / "fresh/home/.local/share/quelvarine/auth.json";
  EXPECT_EQ(*copied, std::vector<std::filesystem::path>{target});
  EXPECT_EQ(qvtest::read_file(target), "{\"token\":\"t\"}");

  // Even an empty folder counts as an existing home: the call succeeds, copies nothing and creates
  // nothing inside.
  std::filesystem::create_directories(dir / "existing");
  auto untouched = api::seed_engine_home(dir / "existing");
  ASSERT_TRUE(untouched.has_value());
  EXPECT_TRUE(untouched->empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "existing/.local"));

  // Without a sign-in to copy, the home is still created and the empty list is a success, not an
  // error.
  std::filesystem::remove(dir / "user/quelvarine/auth.json");
  auto nothing = api::seed_engine_home(dir / "other");
  ASSERT_TRUE(nothing.has_value());
  EXPECT_TRUE(nothing->empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "other"));
}

}  // namespace
