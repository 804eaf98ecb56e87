// What the workers are handed of the engine's configuration: the whole of it as a JSON value and
// the model it names, from typed answers, from answers the typed reader refuses, and from the
// stand-in engine started with a configuration of its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "json/src/json.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/server/start_server.h"
#include "quelvarine/tests/data/client/fake_engine.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

namespace quelvarine {
namespace {

std::string shown(const BlockingResult<json::Value>& r) {
  return r ? json::write(*r) : "error: " + r.error().full_text();
}

std::string shown(const BlockingResult<std::optional<std::string>>& r) {
  if (!r) return "error: " + r.error().full_text();
  return *r ? "\"" + **r + "\"" : "absent";
}

struct Case {
  int status;
  std::string body;
  std::string expected;  // "error: …" cases are matched on their start
};

void expect_shown(const std::string& got, const Case& c) {
  if (c.expected.starts_with("error: "))
    EXPECT_TRUE(got.starts_with(c.expected)) << c.body << " gave " << got;
  else
    EXPECT_EQ(got, c.expected) << c.body;
}

class BlockingConfig : public ::testing::Test {
 protected:
  qvtest::FakeEngine engine;
  BlockingClient client{client_with_directory(new_engine_client(engine.base_url(), "t"), "/w")};
};

TEST_F(BlockingConfig, TheConfigurationAsAValue) {
  const Case cases[] = {
      // Typed: only the declared keys, in their declared order, whole numbers as integers.
      {200,
       R"({"model":"p/m","unknown":1,"logLevel":"WARN","compaction":{"auto":{"compactionThreshold":2048.0}}})",
       R"({"logLevel":"WARN","model":"p/m","compaction":{"auto":{"compactionThreshold":2048}}})"},
      {200, "{}", "{}"},
      // Refused by the typed reader: handed on whole, numbers as the engine wrote them.
      {200, R"({"model":5,"unknown":1.0,"logLevel":"WARN"})",
       R"({"model":5,"unknown":1.0,"logLevel":"WARN"})"},
      {200, "[1,2]", "[1,2]"},
      {200, "{\"model\":5} x", "error: cannot read the server's reply ("},
      {200, "", "error: cannot read the server's reply ("},
      {500, R"({"data":{"message":"config broken"}})", "error: config broken"},
  };
  for (const Case& c : cases) {
    engine.answer(c.status, c.body);
    expect_shown(shown(client.blocking_get_config()), c);
    EXPECT_EQ(engine.last().target, "/config?directory=%2Fw");
  }
}

TEST_F(BlockingConfig, TheConfiguredModel) {
  const Case cases[] = {
      {200, R"({"model":"p/m"})", R"("p/m")"},
      {200, R"({"model":"  "})", R"("  ")"},
      {200, R"({"model":""})", "absent"},
      {200, R"({"model":null})", "absent"},
      {200, R"({"small_model":"p/s"})", "absent"},
      // Through the body fallback: a configuration the typed reader refuses still names its model,
      // but a model that is no string names none.
      {200, R"({"model":"p/m","logLevel":7})", R"("p/m")"},
      {200, R"({"model":5})", "absent"},
      {200, R"("p/m")", "absent"},
      {200, "{", "error: cannot read the server's reply ("},
      {503, "", "error: HTTP 503"},
  };
  for (const Case& c : cases) {
    engine.answer(c.status, c.body);
    expect_shown(shown(client.blocking_configured_model()), c);
  }
}

// The stand-in answers with the configuration it was started with, and names its own model when
// that configuration names none.
TEST(BlockingConfigStandin, AnswersWithTheConfigurationItWasStartedWith) {
  if (!std::filesystem::exists(qvtest::standin_binary()))
    GTEST_SKIP() << "the stand-in engine is not built";
  struct Run {
    std::string config;
    std::string model;
    std::string log_level;  // "" when the configuration has none
  };
  const Run runs[] = {
      {R"({"model":"fieldstone/stone-8b","logLevel":"WARN","shiny":true})", "fieldstone/stone-8b",
       "WARN"},
      {"{}", "standin/scripted", ""},
  };
  for (const Run& run : runs) {
    qvtest::TempDir home;
    ServerOptions options;
    options.bin = qvtest::standin_binary();
    options.timeout = std::chrono::seconds(20);
    options.env.emplace_back("QUELVARINE_HOME", home.path().string());
    options.config = *json::parse(run.config);
    auto server = start_server(options);
    ASSERT_TRUE(server.has_value()) << server.error().to_string();
    const BlockingClient client(new_engine_client(server->url(), server->token()));

    auto model = client.blocking_configured_model();
    ASSERT_TRUE(model.has_value()) << model.error().full_text();
    EXPECT_EQ(model->value_or("<absent>"), run.model);

    auto config = client.blocking_get_config();
    ASSERT_TRUE(config.has_value()) << config.error().full_text();
    const json::Value* level = config->find("logLevel");
    EXPECT_EQ(level ? level->as_string() : "", run.log_level) << json::write(*config);
    EXPECT_EQ(config->find("shiny"), nullptr) << "a key Config does not declare";
  }
}

}  // namespace
}  // namespace quelvarine
