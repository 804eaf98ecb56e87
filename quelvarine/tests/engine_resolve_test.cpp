// Which engine executable runs when the caller named none, or named only a program.
#include "quelvarine/src/engine/engine_executable.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

using quelvarine::ServerStartError;

// The third platform value decides whether the plain build is offered ahead of the baseline one:
// with true, linux x64 gives linux-x64 and then linux-x64-baseline, with false the baseline alone.
// The order matters to the store tests below, which take the front name as the build for this
// machine. The os win32 turns into windows in a package name.
TEST(PlatformPackageNames, MostCapableBuildFirst) {
  struct Case {
    quelvarine::Platform platform;
    std::vector<std::string> names;
  } cases[] = {
      {{"linux", "x64", true}, {"linux-x64", "linux-x64-baseline"}},
      {{"linux", "x64", false}, {"linux-x64-baseline"}},
      {{"win32", "x64", true}, {"windows-x64", "windows-x64-baseline"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quelvarine::platform_package_names(c.platform), c.names) << c.platform.os;
  // This asks about the real host, so the test passes on Linux alone.
  EXPECT_EQ(quelvarine::host_platform().os, "linux");
}

TEST(FindCli, BareNamesAreSearchedOnThePathOtherNamesAreTakenAsGiven) {
  qvtest::TempDir dir;
  qvtest::write_program(dir / "bin" / "quelvarine");
  // The folder searched first holds a file of the right name that is no program. The search has to
  // walk past it to bin, so a matching name is not enough.
  qvtest::write_file(dir / "plain" / "quelvarine", "not executable");
  qvtest::ScopedEnv env{{"PATH", (dir / "plain").string() + ":" + (dir / "bin").string()}};

  auto found = quelvarine::find_cli(std::filesystem::path("quelvarine"));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, dir / "bin" / "quelvarine");

  auto missing = quelvarine::find_cli(std::filesystem::path("quelvarine-other"));
  ASSERT_FALSE(missing.has_value());
  const auto* not_found = missing.error().as<ServerStartError::NotFound>();
  ASSERT_TRUE(not_found);
  // The failure lists each full path tried, in PATH order, with the program name already joined
  // on.
  EXPECT_EQ(not_found->searched,
            (std::vector<std::filesystem::path>{dir / "plain" / "quelvarine-other",
                                                dir / "bin" / "quelvarine-other"}));

  // A name with a folder in it skips the search and comes back unchanged: the relative one is not
  // made absolute, and the absolute one is returned although nothing exists there. A wrong path
  // therefore does not show up as an error at this step.
  EXPECT_EQ(*quelvarine::find_cli(std::filesystem::path("tools/quelvarine")), "tools/quelvarine");
  EXPECT_EQ(*quelvarine::find_cli(std::filesystem::path("/no/such/quelvarine")),
            "/no/such/quelvarine");
}

TEST(FindCli, WithoutPathOrHomeNothingIsSearched) {
  // USERPROFILE has to go as well as HOME, since either can name the home folder.
  qvtest::ScopedEnv env{
      {"PATH", std::nullopt}, {"HOME", std::nullopt}, {"USERPROFILE", std::nullopt}};
  auto missing = quelvarine::find_cli(std::nullopt);
  ASSERT_FALSE(missing.has_value());
  // With nothing to search, the list between the brackets is empty. The whole text is compared, so
  // a change of wording has to be made here too.
  EXPECT_EQ(missing.error().to_string(),
            "cannot find the quelvarine CLI (looked in: ); install it with `curl -fsSL "
            "https://quelvarine.example/install | bash`, or pass its path");
}

TEST(ResolveEngineExecutable, TheStoreBuildForThisMachineIsUsedAndMarked) {
  qvtest::TempDir dir;
  const std::string package =
      quelvarine::platform_package_names(quelvarine::host_platform()).front();
  // The folder carries the engine version the resolver looks for, so this literal and the one in
  // the next test have to move along with it.
  const auto version = dir / ".quelvarine" / "engines" / "0.1.198";
  qvtest::write_program(version / package / "quelvarine");
  // With PATH unset, a result can't come from a program that happens to be installed on the
  // machine.
  qvtest::ScopedEnv env{{"HOME", dir.path().string()}, {"PATH", std::nullopt}};
  auto resolved = quelvarine::resolve_engine_executable(std::nullopt);
  ASSERT_TRUE(resolved.has_value()) << resolved.error().to_string();
  EXPECT_EQ(*resolved, version / package / "quelvarine");
  // Resolving also writes a marker, and it lies in the version folder, beside the package folders
  // and not inside the one used.
  EXPECT_TRUE(std::filesystem::exists(version / ".used"));
}

TEST(ResolveEngineExecutable, AMissingStoreBuildFallsBackToTheCli) {
  qvtest::TempDir dir;
  const auto names = quelvarine::platform_package_names(quelvarine::host_platform());
  const auto store = dir / ".quelvarine" / "engines" / "0.1.198";
  // Only the baseline build: it is never tried in place of the build for this machine.
  if (names.size() > 1) qvtest::write_program(store / names.back() / "quelvarine");
  // The bin folder is not created, yet it still appears among the places looked in.
  qvtest::ScopedEnv env{{"HOME", dir.path().string()}, {"PATH", (dir / "bin").string()}};

  auto missing = quelvarine::resolve_engine_executable(std::nullopt);
  ASSERT_FALSE(missing.has_value());
  // Both failures are told in one message, first the store's and then the CLI search's. The search
  // goes through PATH before the bin folder under the home.
  EXPECT_EQ(
      missing.error().to_string(),
      "cannot install the quelvarine engine: " + (store / names.front() / "quelvarine").string() +
          " is not there, and this build cannot download it (the `engine-download` feature is "
          "off); and there is no "
          "quelvarine CLI (looked in: " +
          (dir / "bin" / "quelvarine").string() + ", " +
          (dir / ".quelvarine" / "bin" / "quelvarine").string() + ")");

  // The same call now succeeds in the same environment, so the earlier failure was not remembered.
  qvtest::write_program(dir / ".quelvarine" / "bin" / "quelvarine");
  auto cli = quelvarine::resolve_engine_executable(std::nullopt);
  ASSERT_TRUE(cli.has_value());
  EXPECT_EQ(*cli, dir / ".quelvarine" / "bin" / "quelvarine");
}

TEST(ResolveEngineExecutable, WithoutAHomeTheStoreSaysSo) {
  qvtest::ScopedEnv env{
      {"HOME", std::nullopt}, {"USERPROFILE", std::nullopt}, {"PATH", std::nullopt}};
  auto missing = quelvarine::resolve_engine_executable(std::nullopt);
  ASSERT_FALSE(missing.has_value());
  // Here the store fails before it has a path to name, so its half of the message gives the lack
  // of a home as the reason, and the CLI half has an empty list.
  EXPECT_EQ(missing.error().to_string(),
            "cannot install the quelvarine engine: there is no home folder (HOME or USERPROFILE) "
            "to keep it in; and there is no "
            "quelvarine CLI (looked in: )");
}

}  // namespace
