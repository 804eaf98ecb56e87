// The engine start against small fake engines: the listening line, the failures with their
// sentences, and that no engine outlives a failed start or a stop.
#include "quelvarine/src/server/start_server.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using quelvarine::ServerStartError;

// Needs QV_TEST_DATA to name the folder above `engine`. Tests also compare this path with the one
// the server reports and with those in error texts.
std::filesystem::path fixture(const char* name) {
  return std::filesystem::path(QV_TEST_DATA) / "engine" / name;
}

// The 5s default only has to outlast a fake that answers. Tests that wait for the timeout itself
// pass a shorter one.
quelvarine::ServerOptions options_for(const char* name, std::chrono::nanoseconds timeout = 5s) {
  quelvarine::ServerOptions options;
  options.bin = fixture(name);
  options.timeout = timeout;
  return options;
}

// Signal 0 delivers nothing and only asks whether the process exists. An ended child that was not
// waited for still counts as existing, so true also means it was reaped. Polls 300 times at 10ms,
// about 3s, before giving up.
bool gone_soon(int pid) {
  for (int i = 0; i < 300; ++i) {
    if (::kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Text without digits gives 0, and `kill(0, 0)` asks about the caller's own process group.
// `gone_soon(0)` would therefore use up its whole wait and return false.
int read_pid(const std::filesystem::path& file) {
  return std::atoi(qvtest::read_file(file).c_str());
}

// The pid is read from the file while the engine is known to have started, so that its end can be
// checked after the stop. The token must be 64 lower-case hex digits.
TEST(StartServer, ReadsTheAddressAndIgnoresWordsAfterIt) {
  qvtest::TempDir dir;
  auto options = options_for("listening_extra.sh");
  options.env.emplace_back("QV_PID_FILE", (dir / "pid").string());
  auto server = quelvarine::start_server(options);
  ASSERT_TRUE(server.has_value()) << server.error().to_string();
  EXPECT_EQ(server->url(), "http://127.0.0.1:4321");
  EXPECT_EQ(server->bin(), fixture("listening_extra.sh"));
  EXPECT_EQ(server->token().size(), 64u);
  EXPECT_EQ(server->token().find_first_not_of("0123456789abcdef"), std::string::npos);
  const int pid = read_pid(dir / "pid");
  ASSERT_GT(pid, 0);
  quelvarine::stop_engine_process(*server);
  quelvarine::stop_engine_process(*server);  // a second stop is harmless
  EXPECT_TRUE(gone_soon(pid));
}

// The expected bytes are two U+FFFD replacement characters in UTF-8. They stand where the engine's
// output was not valid, and the address is still found.
TEST(StartServer, OutputThatIsNotUtf8DoesNotStopTheReaders) {
  auto server = quelvarine::start_server(options_for("invalid_utf8.sh"));
  ASSERT_TRUE(server.has_value()) << server.error().to_string();
  EXPECT_EQ(server->url(), "http://127.0.0.1:4321");
  const std::string output = server->output_snapshot();
  EXPECT_NE(output.find("boot \xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos) << output;
}

TEST(StartServer, DroppingTheServerStopsTheEngine) {
  qvtest::TempDir dir;
  auto options = options_for("listening_extra.sh");
  options.env.emplace_back("QV_PID_FILE", (dir / "pid").string());
  {
    // The inner block ends the server's lifetime without an explicit stop, while `dir` and the pid
    // file in it remain for the check that follows.
    auto server = quelvarine::start_server(options);
    ASSERT_TRUE(server.has_value());
  }
  EXPECT_TRUE(gone_soon(read_pid(dir / "pid")));
}

// In the second case the word after the first "on" has no scheme. The search does not go on to the
// valid address after the second "on", so the start fails with the whole line quoted.
TEST(StartServer, ListeningLineWithoutAnAddressFailsAndStopsTheEngine) {
  struct Case {
    const char* fixture;
    const char* text;
  } cases[] = {
      {"no_address.sh", "cannot read the server's address from \"quelvarine server listening\""},
      {"bad_scheme.sh",
       "cannot read the server's address from \"quelvarine server listening on 127.0.0.1:4321 on "
       "http://127.0.0.1:4321\""},
  };
  for (const auto& c : cases) {
    qvtest::TempDir dir;
    auto options = options_for(c.fixture);
    options.env.emplace_back("QV_PID_FILE", (dir / "pid").string());
    auto server = quelvarine::start_server(options);
    ASSERT_FALSE(server.has_value()) << c.fixture;
    EXPECT_TRUE(server.error().as<ServerStartError::Address>());
    EXPECT_EQ(server.error().to_string(), c.text);
    // The pid is checked only if the fake got as far as writing its file; the error itself is
    // checked in either case.
    if (std::filesystem::exists(dir / "pid")) { EXPECT_TRUE(gone_soon(read_pid(dir / "pid"))); }
  }
}

// `as` gives a pointer that is null for another kind of error, so it is asserted before the status
// is read. The full sentence joins the command, the status and the captured output.
TEST(StartServer, ExitBeforeListeningReportsTheStatusAndTheOutput) {
  auto server = quelvarine::start_server(options_for("exits_early.sh"));
  ASSERT_FALSE(server.has_value());
  const auto* exited = server.error().as<ServerStartError::Exited>();
  ASSERT_TRUE(exited);
  EXPECT_EQ(exited->status, "exit code: 1");
  EXPECT_EQ(server.error().to_string(), "`" + fixture("exits_early.sh").string() +
                                            " serve` exited (exit code: 1) before it was "
                                            "listening\nserver output:\nfatal: the port is taken");
}

// A listening line counts only if it begins the output line. `prefixed.sh` puts a time in front,
// so it times out like the silent engine, but its message also carries the line that was not
// accepted. With no output the "server output" part is left out altogether.
TEST(StartServer, SilenceTimesOutAndStopsTheEngine) {
  struct Case {
    const char* fixture;
  } cases[] = {{"silent.sh"}, {"prefixed.sh"}};
  for (const auto& c : cases) {
    qvtest::TempDir dir;
    // Short enough to keep the test quick; the same duration must come back in the message as
    // "within 500ms".
    auto options = options_for(c.fixture, 500ms);
    options.env.emplace_back("QV_PID_FILE", (dir / "pid").string());
    auto server = quelvarine::start_server(options);
    ASSERT_FALSE(server.has_value());
    ASSERT_TRUE(server.error().as<ServerStartError::Timeout>()) << server.error().to_string();
    const std::string text = server.error().to_string();
    const std::string head = "`" + fixture(c.fixture).string() +
                             " serve` did not say where it is listening within 500ms";
    if (std::string(c.fixture) == "silent.sh") {
      EXPECT_EQ(text, head);
      EXPECT_TRUE(gone_soon(read_pid(dir / "pid")));
    } else {
      EXPECT_EQ(
          text,
          head + "\nserver output:\n12:00:01 quelvarine server listening on http://127.0.0.1:4321");
    }
  }
}

TEST(StartServer, OnlyTheLast200OutputLinesAreReported) {
  auto server = quelvarine::start_server(options_for("chatty.sh"));
  ASSERT_FALSE(server.has_value());
  const auto* exited = server.error().as<ServerStartError::Exited>();
  ASSERT_TRUE(exited);
  EXPECT_EQ(exited->status, "exit code: 2");
  std::string expected;
  for (int i = 51; i <= 250; ++i) expected += (i > 51 ? "\n" : "") + ("line " + std::to_string(i));
  EXPECT_EQ(exited->output, expected);
}

// Once the output is closed no listening line can arrive, so the start need not wait for the
// timeout. It is reported as an exit, with a sentence in place of the code, and the process must
// be gone.
TEST(StartServer, AnEngineThatClosesItsOutputButRunsOnIsEndedAndReported) {
  qvtest::TempDir dir;
  auto options = options_for("closes_output.sh");
  options.env.emplace_back("QV_PID_FILE", (dir / "pid").string());
  auto server = quelvarine::start_server(options);
  ASSERT_FALSE(server.has_value());
  const auto* exited = server.error().as<ServerStartError::Exited>();
  ASSERT_TRUE(exited);
  EXPECT_EQ(exited->status, "still running after it closed its output");
  EXPECT_TRUE(gone_soon(read_pid(dir / "pid")));
}

TEST(StartServer, ConfigErrorAndSpawnFailureStartNothing) {
  auto options = options_for("listening_extra.sh");
  // The executable exists and works in other tests, so the failure can only come from the
  // configuration. It is passed on as the source error, with the kind for invalid input.
  options.config = std::unexpected(std::string("cannot write a map key"));
  auto bad_config = quelvarine::start_server(options);
  ASSERT_FALSE(bad_config.has_value());
  EXPECT_EQ(bad_config.error().to_string(), "cannot start " +
                                                fixture("listening_extra.sh").string() +
                                                ": config: cannot write a map key");
  ASSERT_TRUE(bad_config.error().source());
  EXPECT_EQ(bad_config.error().source()->kind, platform::IoErrorKind::InvalidInput);

  // Assigning fresh options also clears the failed configuration, so that the missing executable
  // is what the second start reports.
  options = options_for("no-such-engine");
  auto missing = quelvarine::start_server(options);
  ASSERT_FALSE(missing.has_value());
  ASSERT_TRUE(missing.error().as<ServerStartError::Spawn>()) << missing.error().to_string();
  EXPECT_EQ(missing.error().source()->kind, platform::IoErrorKind::NotFound);
}

TEST(ParseListeningAddress, TakesTheWordAfterTheFirstOn) {
  struct Case {
    const char* line;
    std::optional<std::string> address;
  } cases[] = {
      {"quelvarine server listening on http://127.0.0.1:5 more", "http://127.0.0.1:5"},
      {"quelvarine server listening on\thttps://[::1]:5", "https://[::1]:5"},
      {"quelvarine server listening on", std::nullopt},
      {"quelvarine server listening on ftp://x on http://y", std::nullopt},
      {"quelvarine server listening at http://y", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quelvarine::parse_listening_address(c.line), c.address) << c.line;
}

TEST(ServerStartError, DurationsAndQuotedLines) {
  EXPECT_EQ(quelvarine::format_duration(20s), "20s");
  EXPECT_EQ(quelvarine::format_duration(500ms), "500ms");
  EXPECT_EQ(quelvarine::format_duration(1500ms), "1.5s");
  EXPECT_EQ(quelvarine::quote_text("a\"b\\c\td\x01"), "\"a\\\"b\\\\c\\td\\u{1}\"");
}

}  // namespace
