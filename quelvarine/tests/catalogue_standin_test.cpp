// The stand-in engine's catalogue read by the strict engine records and handed to workers: every
// provider, model, agent and command it serves reads without the lenient fallback.
#include <gtest/gtest.h>

#include <string>

#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/catalogue_operations.h"
#include "quelvarine/src/gen/api/agent.h"
#include "quelvarine/src/gen/api/command.h"
#include "quelvarine/src/gen/api/provider.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

namespace {

using quelvarine::BlockingClient;

// Holds a plain engine client bound to the project folder. One test calls the strict operations on
// it directly, and the other wraps it in a blocking client to see the rows handed to workers.
class CatalogueStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(qvtest::standin_binary()))
      GTEST_SKIP() << "the stand-in engine is not built";
    auto started = qvtest::start_standin(home.path());
    ASSERT_TRUE(started.has_value()) << started.error().to_string();
    server.emplace(std::move(*started));
    std::filesystem::create_directories(home / "project");
    // The client is default-constructed with the fixture and becomes usable only here, because the
    // URL and token are not known until the engine has started.
    client = quelvarine::client_with_directory(
        quelvarine::new_engine_client(server->url(), server->token()), (home / "project").string());
  }

  qvtest::TempDir home;
  std::optional<quelvarine::EngineServer> server;
  quelvarine::EngineClient client;
};

// A provider, agent or command that does not fit its strict record turns the whole answer into an
// error, so having a value is the main check here. The rest confirms that the catalogue is varied
// enough to make the reading worth something.
TEST_F(CatalogueStandin, EveryAnswerReadsAsItsRecord) {
  auto all = quelvarine::provider_list(client);
  ASSERT_TRUE(all.has_value()) << all.error().to_string();
  auto configured = quelvarine::config_providers(client);
  ASSERT_TRUE(configured.has_value()) << configured.error().to_string();
  auto agents = quelvarine::agent_list(client);
  ASSERT_TRUE(agents.has_value()) << agents.error().to_string();
  auto commands = quelvarine::command_list(client);
  ASSERT_TRUE(commands.has_value()) << commands.error().to_string();

  ASSERT_GE(all->all.size(), 3u);
  EXPECT_EQ(all->all[0].id, "standin");
  EXPECT_EQ(all->all[0].models.entries[0].first, "scripted");
  // These count how often the less common shapes occur. Without the minimums checked after the
  // loop, a catalogue that lacked them would pass without those branches being read.
  std::size_t models = 0, interleaved_objects = 0, dearer_past_200k = 0;
  for (const auto& provider : all->all) {
    // Every provider listed must have a default model, including those that are not connected.
    EXPECT_NE(all->default_.find(provider.id), nullptr) << provider.id;
    for (const auto& [key, model] : provider.models.entries) {
      ++models;
      // The map key and the provider around it are repeated inside each model, and the copies must
      // agree.
      EXPECT_EQ(model.id, key);
      EXPECT_EQ(model.provider_id, provider.id);
      EXPECT_GT(model.limit.context, 0) << key;
      // The bool adds 0 or 1, so this counts the models whose interleaved capability is an object
      // and not one of the other alternatives.
      interleaved_objects += std::holds_alternative<quelvarine::ModelCapabilitiesInterleavedObject>(
          model.capabilities.interleaved);
      dearer_past_200k += model.cost.experimental_over_200k.has_value();
    }
  }
  EXPECT_GE(models, 6u);
  EXPECT_GE(interleaved_objects, 1u);
  EXPECT_GE(dearer_past_200k, 1u);
  // The configured list is shorter than the full one and has as many entries as there are
  // connected providers, so the catalogue must keep at least one provider unconnected.
  EXPECT_LT(configured->providers.size(), all->all.size());
  EXPECT_EQ(configured->providers.size(), all->connected.size());
  EXPECT_GE(agents->size(), 3u);
  EXPECT_GE(commands->size(), 2u);
}

TEST_F(CatalogueStandin, WorkersGetThePickersRows) {
  auto made = quelvarine::new_blocking_client(client);
  ASSERT_TRUE(made.has_value());
  // A reference into `made`, which has to stay alive for the rest of the test.
  const BlockingClient& blocking = *made;

  auto rows = blocking.blocking_list_providers();
  ASSERT_TRUE(rows.has_value()) << rows.error().full_text();
  ASSERT_GE(rows->size(), 3u);
  EXPECT_EQ((*rows)[0], (quelvarine::blocking::ProviderEntry{"standin", "Stand-in", true}));
  // Rows include providers that are not connected, with the flag telling them apart.
  EXPECT_FALSE(rows->back().connected);

  auto configured = blocking.blocking_config_providers();
  ASSERT_TRUE(configured.has_value()) << configured.error().full_text();
  EXPECT_EQ(quelvarine::blocking::model_context_limit(configured->providers, "standin", "scripted"),
            200000u);
  ASSERT_NE(configured->default_.find("standin"), nullptr);
  EXPECT_EQ(*configured->default_.find("standin"), "scripted");

  auto agents = blocking.blocking_list_agents();
  ASSERT_TRUE(agents.has_value()) << agents.error().full_text();
  EXPECT_EQ((*agents)[0].name, "build");
  EXPECT_EQ((*agents)[0].mode, "primary");
  // Hidden agents are passed on with their flag set and are not filtered out, so whoever shows the
  // list must drop them.
  bool hidden = false;
  for (const auto& agent : *agents) hidden = hidden || agent.hidden;
  EXPECT_TRUE(hidden);

  auto commands = blocking.blocking_list_commands();
  ASSERT_TRUE(commands.has_value()) << commands.error().full_text();
  EXPECT_EQ((*commands)[0].name, "review");

  auto health = blocking.blocking_global_health();
  ASSERT_TRUE(health.has_value()) << health.error().full_text();
  EXPECT_TRUE(health->find("healthy")->as_bool());
  // The route is matched as template text, parameter name included: `{sessionID}` is found, but
  // the same path with `{id}` is not.
  auto has = blocking.blocking_server_has_route("/session/{sessionID}/message");
  ASSERT_TRUE(has.has_value()) << has.error().full_text();
  EXPECT_TRUE(*has);
  EXPECT_FALSE(*blocking.blocking_server_has_route("/session/{id}/message"));
}

}  // namespace
