// The engine starter against the stand-in engine, and the texts and choices it makes on the way.
#include "app/src/engine/engine_starter.h"
#include "app/src/engine/engine_slot.h"
#include "platform/src/io_error.h"
#include "quelvarine/src/blocking/start_server_with_config.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace q = quelvarine;

// Ends in an open parenthesis: the underlying cause and a closing ")" follow it, so this is only
// ever compared as a prefix.
constexpr std::string_view kNoEngine =
    "This copy of the app has no quelvarine engine built in, and no quelvarine CLI is installed. "
    "Install the app from a release "
    "package, or install the CLI. (";

// Signal 0 delivers nothing and only asks whether the pid can be signalled. A child that has ended
// but is not yet reaped still counts as present, so true needs the engine to be reaped as well as
// killed. Polls every 10 ms and gives false once kHangBound has passed.
bool gone_soon(int pid) {
  const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (std::chrono::steady_clock::now() < give_up) {
    if (::kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The callback writes to locals by reference, so this relies on connect_engine reporting before it
// returns. Exactly one report is expected; with none, the caller gets an EngineFailed to check
// instead of an empty optional.
app::EngineStartReport connect() {
  std::optional<app::EngineStartReport> got;
  int reports = 0;
  app::connect_engine([&](app::EngineStartReport r) {
    ++reports;
    got = std::move(r);
  });
  EXPECT_EQ(reports, 1);
  return got ? std::move(*got) : app::EngineStartReport(app::EngineFailed{"no report"});
}

// The variables every case sets, so that nothing of the machine's own setup leaks in.
struct Isolated {
  // Declared before env because members are destroyed in reverse order: env goes first, while the
  // directory its paths point into still exists.
  qvtest::TempDir dir;
  qvtest::ScopedEnv env{{"KVO_CLI_BIN", std::nullopt},
                        {"KVO_SERVER_CONFIG", std::nullopt},
                        {"QUELVARINE_HOME", std::nullopt},
                        {"QUELVARINE_DISABLE_CONTEXT_ENGINE", std::nullopt},
                        {"QUELVARINE_STANDIN_PACE_PERCENT", "10"},
                        {"XDG_DATA_HOME", std::nullopt},
                        {"USERPROFILE", std::nullopt}};
  Isolated() {
    std::filesystem::create_directories(dir / "empty");
    env.set("HOME", (dir / "user").string());
    env.set("XDG_CONFIG_HOME", (dir / "config").string());
    // PATH names a directory that exists but holds nothing, so a lookup finds no installed CLI
    // until a test writes a program there.
    env.set("PATH", (dir / "empty").string());
  }
};

TEST(ConnectEngine, StartsTheStandinKeepsItInTheSlotAndStopsIt) {
  ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
      << "build the standin_engine target first";
  Isolated iso;
  iso.env.set("KVO_CLI_BIN", qvtest::standin_binary().string());
  iso.env.set("QUELVARINE_HOME", (iso.dir / "home").string());

  auto report = connect();
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(report))
      << std::get<app::EngineFailed>(report).error;
  const auto& ready = std::get<app::EngineReady>(report);
  EXPECT_EQ(ready.source, api::EngineSource::Env);
  EXPECT_FALSE(ready.standin);
  EXPECT_EQ(ready.bin, qvtest::standin_binary().string());
  EXPECT_EQ(ready.home, (iso.dir / "home").string());
  // With XDG_DATA_HOME unset, the storage path is built under QUELVARINE_HOME and not under HOME,
  // which points to the separate "user" directory.
  EXPECT_EQ(ready.storage_dir, iso.dir / "home" / ".local" / "share" / "quelvarine" / "storage");

  auto health = q::global_health(ready.client);
  ASSERT_TRUE(health.has_value()) << health.error().to_string();
  EXPECT_TRUE(health->healthy);

  // The pid is copied before the stop, since the slot no longer gives one afterwards.
  const auto pid = app::engine_pid();
  ASSERT_TRUE(pid);
  app::stop_engine();
  EXPECT_TRUE(gone_soon(*pid));
  EXPECT_FALSE(app::engine_pid());
  app::stop_engine();  // an empty slot: nothing happens
  EXPECT_FALSE(q::global_health(ready.client).has_value());
}

TEST(ConnectEngine, ASecondEngineReplacesAndStopsTheFirst) {
  ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
      << "build the standin_engine target first";
  Isolated iso;
  iso.env.set("KVO_CLI_BIN", qvtest::standin_binary().string());
  iso.env.set("QUELVARINE_HOME", (iso.dir / "one").string());
  // The report is dropped at once, yet the engine runs on: the slot keeps it alive, not the
  // report. No stop comes before the second connect, so the replacement alone must end the first
  // engine.
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(connect()));
  const auto first = app::engine_pid();
  ASSERT_TRUE(first);
  iso.env.set("QUELVARINE_HOME", (iso.dir / "two").string());
  ASSERT_TRUE(std::holds_alternative<app::EngineReady>(connect()));
  EXPECT_TRUE(gone_soon(*first));
  const auto second = app::engine_pid();
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
  app::stop_engine();
  EXPECT_TRUE(gone_soon(*second));
}

TEST(ConnectEngine, FailuresAreReportedWithTheirText) {
  Isolated iso;
  // A start that unexpectedly succeeds gives an empty EngineFailed, so the checks on its text fail
  // instead of std::get throwing.
  auto failed = [] {
    auto report = connect();
    EXPECT_TRUE(std::holds_alternative<app::EngineFailed>(report));
    return std::holds_alternative<app::EngineFailed>(report) ? std::get<app::EngineFailed>(report)
                                                             : app::EngineFailed{};
  };

  // Nothing named, shipped, installed or beside the tests: the sentence that says how to get one.
  auto none = failed();
  EXPECT_EQ(none.source, api::EngineSource::Installed);
  EXPECT_FALSE(none.bin);
  EXPECT_TRUE(
      none.error.starts_with(std::string(kNoEngine) + "cannot install the quelvarine engine: "))
      << none.error;
  EXPECT_NE(none.error.find("; and there is no quelvarine CLI (looked in: " +
                            (iso.dir / "empty" / "quelvarine").string()),
            std::string::npos)
      << none.error;
  // Two parentheses close here: the "looked in" list and the one left open at the end of
  // kNoEngine.
  EXPECT_TRUE(none.error.ends_with("))")) << none.error;

  // A named executable that is missing is the plain error with its cause.
  const auto missing = iso.dir / "missing" / "quelvarine";
  iso.env.set("KVO_CLI_BIN", missing.string());
  auto named = failed();
  EXPECT_EQ(named.source, api::EngineSource::Env);
  EXPECT_EQ(named.bin, missing.string());
  // The cause appears twice in the expected text: once inside the spawn error's own sentence, and
  // once more as the cause appended after it.
  const std::string cause = platform::io_error_from_errno(ENOENT).to_string();
  EXPECT_EQ(named.error, "cannot start " + missing.string() + ": " + cause + ": " + cause);

  iso.env.set("KVO_CLI_BIN", qvtest::standin_binary().string());
  // The executable is valid again, so the truncated JSON is the only thing left to fail.
  iso.env.set("KVO_SERVER_CONFIG", "{\"logLevel\": ");
  EXPECT_TRUE(failed().error.starts_with("the server config is not JSON: "));
  EXPECT_FALSE(app::engine_pid());
}

TEST(EngineStartFailureText, OnlyAnInstalledEngineThatIsNotThereGetsTheInstallSentence) {
  using E = q::ServerStartError;
  auto wrap = [](E::Cause cause) {
    return q::StartConfigError{q::ClientError{q::ClientError::Server{E{std::move(cause)}}}};
  };
  const auto not_found = platform::io_error_from_errno(ENOENT);
  const auto denied = platform::io_error_from_errno(EACCES);
  struct Case {
    q::StartConfigError error;
    api::EngineSource source;
    bool install_sentence;
  };
  // Both the source and the cause decide. The same missing file (ENOENT) gets the sentence for
  // Installed but not for Bundled, and an Installed engine that exists but is denied (EACCES)
  // keeps its plain error.
  const Case cases[] = {
      {wrap(E::NotFound{{"/a/quelvarine", "/b/quelvarine"}}), api::EngineSource::Installed, true},
      {wrap(E::Engine{"no home"}), api::EngineSource::Installed, true},
      {wrap(E::Spawn{"/x/quelvarine", not_found}), api::EngineSource::Installed, true},
      {wrap(E::Spawn{"/x/quelvarine", denied}), api::EngineSource::Installed, false},
      {wrap(E::Timeout{"/x/quelvarine", 20s, ""}), api::EngineSource::Installed, false},
      {wrap(E::NotFound{{"/a/quelvarine"}}), api::EngineSource::Env, false},
      {wrap(E::Spawn{"/x/quelvarine", not_found}), api::EngineSource::Bundled, false},
  };
  for (const auto& c : cases) {
    const auto& client = std::get<q::ClientError>(c.error.cause);
    std::string plain = client.to_string();
    if (auto cause = client.cause_text()) plain += ": " + *cause;
    const std::string expected = c.install_sentence ? std::string(kNoEngine) + plain + ")" : plain;
    EXPECT_EQ(app::engine_start_failure_text(c.error, c.source), expected);
  }
  // The loop builds its expectation from the errors' own to_string, so a change of wording would
  // pass there; this case fixes the words themselves.
  EXPECT_EQ(
      app::engine_start_failure_text(wrap(E::Spawn{"/x/q", denied}), api::EngineSource::Installed),
      "cannot start /x/q: " + denied.to_string() + ": " + denied.to_string());
}

TEST(StandinFallback, ServesOnlyWhenNoEngineIsNamedShippedOrInstalled) {
  Isolated iso;
  const auto exe = iso.dir / "app" / "quelvarine-desktop";
  const auto standin = iso.dir / "app" / app::kStandinEngine;
  const api::EngineLocation installed{std::nullopt, api::EngineSource::Installed};

  auto none = app::with_standin_fallback(installed, exe);
  EXPECT_EQ(none.location.source, api::EngineSource::Installed);
  EXPECT_FALSE(none.standin);

  qvtest::write_program(standin);
  auto found = app::with_standin_fallback(installed, exe);
  EXPECT_EQ(found.location.source, api::EngineSource::Bundled);
  EXPECT_EQ(found.location.path, standin);
  EXPECT_TRUE(found.standin);

  const api::EngineLocation named{iso.dir / "named", api::EngineSource::Env};
  EXPECT_EQ(app::with_standin_fallback(named, exe).location.path, iso.dir / "named");
  EXPECT_FALSE(app::with_standin_fallback(installed, std::nullopt).standin);

  // An installed command-line program comes before the stand-in.
  qvtest::write_program(iso.dir / "empty" / "quelvarine");
  auto cli = app::with_standin_fallback(installed, exe);
  EXPECT_EQ(cli.location.source, api::EngineSource::Installed);
  EXPECT_FALSE(cli.standin);
}

}  // namespace
