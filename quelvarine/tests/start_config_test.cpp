// The start from a configuration text: what reaches the engine (arguments, the compact
// configuration, the token, PATH and the home) and the not-JSON error.
#include "quelvarine/src/blocking/start_server_with_config.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The fake engine used by most tests here. It records what it was given in the file named by
// QV_DUMP_FILE, which `read_dump` then parses.
std::filesystem::path dump_engine() {
  return std::filesystem::path(QV_TEST_DATA) / "engine" / "dump.sh";
}

// Arguments keep their order and may repeat. Variables are looked up by name, and a later line for
// the same name replaces the earlier one.
struct Dump {
  std::vector<std::string> args;
  std::map<std::string, std::string> vars;
};

Dump read_dump(const std::filesystem::path& file) {
  Dump dump;
  std::istringstream in(qvtest::read_file(file));
  for (std::string line; std::getline(in, line);) {
    // Splits at the first equals sign only, so `arg=--port=0` gives the key `arg` and the whole
    // argument `--port=0`.
    const auto eq = line.find('=');
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "arg")
      dump.args.push_back(value);
    else
      dump.vars[key] = value;
  }
  return dump;
}

// The dump stays empty when the start failed, so tests assert `server` before they look at it.
struct Started {
  std::expected<quelvarine::StartedServer, quelvarine::StartConfigError> server;
  Dump dump;
};

// `extra` is taken by value because the dump file's variable is added to it. A test's own
// variables therefore come before that one.
Started start(std::string_view config, std::optional<std::string> home = std::nullopt,
              std::optional<std::filesystem::path> bin = dump_engine(),
              std::vector<std::pair<std::string, std::string>> extra = {}) {
  qvtest::TempDir dir;
  extra.emplace_back("QV_DUMP_FILE", (dir / "dump").string());
  Started out{quelvarine::start_server_with_config(bin, home, config, 5s, extra), {}};
  // Must happen before the return, when `dir` goes out of scope. It also means the engine has to
  // finish its dump before it announces its address.
  if (out.server) out.dump = read_dump(dir / "dump");
  return out;
}

// Compacting removes the whitespace but keeps the key order b, logLevel, a and the form of the
// numbers. The log level becomes an argument only for a string under that key of an object: the
// number 3, an array holding the word, and the plain value 42 add none, yet are still passed on as
// configuration.
TEST(StartServerWithConfig, TheConfigurationReachesTheEngineCompactAndTheLogLevelOnlyWhenAString) {
  struct Case {
    const char* config;
    const char* compact;
    std::vector<std::string> args;
  } cases[] = {
      {"{}", "{}", {"serve", "--hostname=127.0.0.1", "--port=0"}},
      {"{\n  \"b\": [1, 2.5],\n  \"logLevel\": \"DEBUG\",\n  \"a\": null\n}",
       "{\"b\":[1,2.5],\"logLevel\":\"DEBUG\",\"a\":null}",
       {"serve", "--hostname=127.0.0.1", "--port=0", "--log-level=DEBUG"}},
      {"{\"logLevel\": 3}", "{\"logLevel\":3}", {"serve", "--hostname=127.0.0.1", "--port=0"}},
      {" [\"logLevel\"] ", "[\"logLevel\"]", {"serve", "--hostname=127.0.0.1", "--port=0"}},
      {"42", "42", {"serve", "--hostname=127.0.0.1", "--port=0"}},
  };
  for (const auto& c : cases) {
    auto started = start(c.config);
    ASSERT_TRUE(started.server.has_value()) << started.server.error().to_string();
    EXPECT_EQ(started.dump.args, c.args) << c.config;
    EXPECT_EQ(started.dump.vars["config"], c.compact) << c.config;
  }
}

// The caller's token and configuration are overridden by the generated ones, while an unrelated
// variable passes through. The token in the result must equal the one the engine saw, or later
// requests would be refused.
TEST(StartServerWithConfig, TheGeneratedTokenWinsAndTheResultCarriesIt) {
  auto started = start("{}", std::nullopt, dump_engine(),
                       {{"QUELVARINE_SERVER_TOKEN", "mine"},
                        {"QUELVARINE_CONFIG_CONTENT", "x"},
                        {"QV_EXTRA", "kept"}});
  ASSERT_TRUE(started.server.has_value());
  const std::string& token = started.server->token;
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(started.dump.vars["token"], token);
  EXPECT_EQ(started.dump.vars["config"], "{}");
  EXPECT_EQ(started.dump.vars["extra"], "kept");
  EXPECT_EQ(started.server->url, "http://127.0.0.1:1");
  EXPECT_EQ(started.server->bin, dump_engine());
  // A second start must not reuse the token of the first.
  auto again = start("{}");
  ASSERT_TRUE(again.server.has_value());
  EXPECT_NE(again.server->token, token);
}

TEST(StartServerWithConfig, PathBeginsWithTheEnginesFolderAndTheHomeIsPassed) {
  // Fixes PATH and removes the home variable for this test, so that the machine's own settings
  // cannot change the expected values.
  qvtest::ScopedEnv env{{"PATH", "/usr/bin:/bin"}, {"QUELVARINE_HOME", std::nullopt}};
  auto with_home = start("{}", "/tmp/engine-home");
  ASSERT_TRUE(with_home.server.has_value());
  EXPECT_EQ(with_home.dump.vars["path"], dump_engine().parent_path().string() + ":/usr/bin:/bin");
  EXPECT_EQ(with_home.dump.vars["home"], "/tmp/engine-home");
  auto without_home = start("{}");
  ASSERT_TRUE(without_home.server.has_value());
  // The fake writes this word when the variable is missing, which tells a home that was not set
  // from an empty one.
  EXPECT_EQ(without_home.dump.vars["home"], "<unset>");
}

TEST(StartServerWithConfig, ARelativeExecutableSetsNoPath) {
  qvtest::TempDir dir;
  // Copies the fake under a plain name into a folder on PATH, so that it can be started by name
  // alone.
  qvtest::write_program(dir / "bin" / "quelvarine", qvtest::read_file(dump_engine()));
  qvtest::ScopedEnv env{{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"}};
  auto started = start("{}", std::nullopt, std::filesystem::path("quelvarine"));
  ASSERT_TRUE(started.server.has_value()) << started.server.error().to_string();
  // The folder appears once, as the test set it: with a bare name nothing is put in front of PATH.
  // The result still names the full path where the executable was found.
  EXPECT_EQ(started.dump.vars["path"], (dir / "bin").string() + ":/usr/bin:/bin");
  EXPECT_EQ(started.server->bin, dir / "bin" / "quelvarine");
}

// Covers empty and blank text, a value cut short, and a complete value followed by more text. A
// valid beginning is not enough.
TEST(StartServerWithConfig, TextThatIsNotOneJsonValueStartsNothing) {
  for (const char* text : {"", "{} x", "{\"a\":", "   "}) {
    auto started = start(text);
    ASSERT_FALSE(started.server.has_value()) << text;
    EXPECT_TRUE(started.server.error().as<quelvarine::StartConfigError::ConfigNotJson>());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The parser's own detail after it is left open.
    EXPECT_EQ(started.server.error().to_string().rfind("the server config is not JSON: ", 0), 0u)
        << started.server.error().to_string();
  }
}

// The timeout is wrapped twice, in a client error and then in the configuration error, and each
// layer is unpacked in turn. It calls the function directly because `start` has a fixed 5s limit.
TEST(StartServerWithConfig, StartFailuresComeBackAsTheClientsServerError) {
  qvtest::TempDir dir;
  auto started = quelvarine::start_server_with_config(
      std::filesystem::path(QV_TEST_DATA) / "engine" / "silent.sh", std::nullopt, "{}", 500ms, {});
  ASSERT_FALSE(started.has_value());
  const auto* client = started.error().as<quelvarine::ClientError>();
  ASSERT_TRUE(client);
  const auto* server = client->as<quelvarine::ClientError::Server>();
  ASSERT_TRUE(server);
  EXPECT_TRUE(server->error.as<quelvarine::ServerStartError::Timeout>());
  // The outer text must still end with the innermost sentence, so neither layer may add words
  // after it.
  EXPECT_TRUE(started.error().to_string().ends_with("within 500ms"));
}

}  // namespace
