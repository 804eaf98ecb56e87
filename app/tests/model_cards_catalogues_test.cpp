// The engine's providers, agents and commands as the pickers list them, the model picker's rows,
// and the lookup of a task to stop.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/model/model_picker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace blocking = quelvarine::blocking;

// Builds a provider whose models carry their key as their id too, each with a context limit of
// 1000. A test that needs the two to differ has to change the id afterwards.
blocking::Provider provider(std::string id, std::string name,
                            std::vector<std::pair<std::string, std::string>> models) {
  blocking::Provider p{std::move(id), std::move(name), {}};
  for (auto& [key, model_name] : models) {
    blocking::Model& m = p.models.slot(key);
    m.id = key;
    m.name = model_name;
    m.limit.context = 1000;
  }
  return p;
}

std::vector<std::string> ids(const std::vector<app::ModelEntry>& models) {
  std::vector<std::string> out;
  for (const auto& m : models) out.push_back(m.id);
  return out;
}

// The context ring finds a model's limit as the catalogue's own lookup does: by its key, or by the
// id the model carries when that differs from its key.
TEST(EngineCatalogues, TheContextLimitIsTheCataloguesOwn) {
  struct Case {
    const char* model_id;
    std::uint64_t limit;
  };
  // "key" finds the entry by its key and "own-id" by the id it carries, so both give the entry's
  // 1000. "other" matches neither and gets the fallback of 200000.
  for (const Case& c : {Case{"key", 1000}, Case{"own-id", 1000}, Case{"other", 200000}}) {
    app::AppModel model = app::build_model({});
    blocking::ProviderList list;
    list.providers = {provider("p", "P", {{"key", "Model"}})};
    // From here the entry's key and id differ, so the two ways of finding it can be told apart.
    list.providers[0].models.entries[0].second.id = "own-id";
    model.apply_providers(list, std::nullopt);
    model.active_session_id = "s";
    blocking::MessageInfo info;
    info.id = "m";
    info.session_id = "s";
    info.role = "assistant";
    info.provider_id = "p";
    info.model_id = c.model_id;
    info.tokens.input = 10;
    model.message_infos["s"] = {info};
    // The message went straight into the model's map, so the view has to be rebuilt before the
    // usage is read.
    model.rebuild_active_session_view();
    EXPECT_EQ(model.usage.context_limit, c.limit) << c.model_id;
  }
}

// Providers stay in the order of the list, and the models inside each are sorted by the name
// shown. A model without a name shows and sorts by its key: "m0" comes after "beta", where an
// empty name would have come first.
TEST(EngineCatalogues, ProvidersGiveSortedModelsAndTheDefault) {
  app::AppModel model = app::build_model({});
  blocking::ProviderList list;
  list.providers = {provider("zen", "", {{"m2", "beta"}, {"m1", "Alpha"}, {"m0", ""}}),
                    provider("one", "One", {{"x", "X"}}),
                    provider("two", "Two", {{"y", "Y"}, {"w", "W"}})};
  list.default_.slot("zen") = "nope";  // names a model the provider lacks
  list.default_.slot("one") = "x";
  list.default_.slot("two") = "w";
  model.apply_providers(list, std::nullopt);
  EXPECT_EQ(ids(model.settings.models),
            (std::vector<std::string>{"zen/m1", "zen/m2", "zen/m0", "one/x", "two/w", "two/y"}));
  EXPECT_EQ(model.settings.models[2].name, "m0");
  // This provider's name is empty, so its id stands in.
  EXPECT_EQ(model.settings.models[0].provider, "zen");
  // The first provider whose default names a model it has decides. "zen" points at "nope" and is
  // passed over, "one" gives "x", and the valid default of "two" is not reached.
  EXPECT_EQ(model.configured_model, "one/x");
  EXPECT_EQ(model.settings.model, "one/x");
  EXPECT_EQ(model.provider_list, list);
  EXPECT_EQ(model.model_display_name("zen/m1"), "Alpha");
  // An id that no provider lists is displayed as it is.
  EXPECT_EQ(model.model_display_name("gone/m"), "gone/m");

  // A model given from outside wins over the providers' defaults, even though no provider here is
  // called "cfg".
  model.apply_providers(list, "cfg/model");
  EXPECT_EQ(model.configured_model, "cfg/model");
  // With no defaults left, the choice falls to the first model of the sorted list, "zen/m1", and
  // not to "m2", which the provider names first.
  list.default_ = {};
  model.apply_providers(list, std::nullopt);
  EXPECT_EQ(model.configured_model, "zen/m1");
  // An empty list clears the earlier choice too, so no model of a vanished provider stays
  // configured.
  model.apply_providers({}, std::nullopt);
  EXPECT_EQ(model.configured_model, std::nullopt);
}

TEST(EngineCatalogues, AgentsAndSkills) {
  app::AppModel model = app::build_model({});
  // Two of the four agents can be picked. "helper" is left out for its subagent mode and "secret",
  // with mode "all" and a true last field, is left out as well, while "plan" stays with an empty
  // mode. Descriptions are trimmed, and a missing one becomes an empty string.
  model.apply_agents({{"build", "  Builds things \n", "primary", false},
                      {"helper", "x", "subagent", false},
                      {"secret", std::nullopt, "all", true},
                      {"plan", std::nullopt, "", false}});
  ASSERT_EQ(model.settings.agents.size(), 2u);
  EXPECT_EQ(model.settings.agents[0].description, "Builds things");
  EXPECT_EQ(model.settings.agents[1].name, "plan");
  EXPECT_EQ(model.settings.agents[1].description, "");

  // Leading slashes are taken off before names are compared, so "/review" and "review" are one
  // skill and the first keeps its description. Case counts, so "Review" is a second skill. "//"
  // has no name left and is dropped, and "init" is not flagged as a skill.
  const std::vector<blocking::CommandInfo> commands = {
      {"/review", "first", std::nullopt, true, std::nullopt},
      {"review", "second", std::nullopt, true, std::nullopt},
      {"Review", std::nullopt, std::nullopt, true, std::nullopt},
      {"//", "empty", std::nullopt, true, std::nullopt},
      {"init", "not a skill", std::nullopt, false, std::nullopt}};
  model.apply_commands(commands);
  ASSERT_EQ(model.skills.size(), 2u);
  EXPECT_EQ(model.skills[0].name, "review");
  EXPECT_EQ(model.skills[0].description, "first");
  EXPECT_EQ(model.skills[1].name, "Review");
  // The command list keeps all the entries as they came, including those that gave no skill.
  EXPECT_EQ(model.command_list, commands);
}

TEST(EngineCatalogues, FindTask) {
  app::AppModel model = app::build_model({});
  // "t1" stands in both lists with different states. The expected refusal means that the completed
  // entry in tasks outranks the running one in engine_tasks, and "t2", found just in the second
  // list, can still be stopped.
  model.tasks = {{.id = "t1", .status = app::TaskStatus::Completed}};
  model.engine_tasks = {{.id = "t1", .status = app::TaskStatus::Running},
                        {.id = "t2", .kind = app::TaskKind::Subagent}};
  EXPECT_EQ(model.find_task("t1").error(), "task t1 is not running");
  EXPECT_EQ(model.find_task("t2")->kind, app::TaskKind::Subagent);
  EXPECT_EQ(model.find_task("t3").error(), "no task t3");
}

TEST(ModelPicker, RowsFollowTheQueryWithAHeaderPerProviderRun) {
  const std::vector<app::ModelEntry> models = {
      {"a/1", "Fast", "A"}, {"a/2", "Smart", "A"}, {"b/1", "Other", "B"}, {"a/3", "Tiny", "A"}};
  // A query of spaces counts as empty and keeps every model. The models are not regrouped, so a
  // header appears wherever the provider changes from one row to the next, and "A" gets a second
  // header after "B".
  const auto rows = app::model_picker_rows(models, "   ", std::string("b/1"));
  std::vector<std::string> shown;
  for (const auto& row : rows)
    shown.push_back(row.model ? row.model->id + (row.selected ? "*" : "")
                              : "[" + row.provider + "]");
  EXPECT_EQ(shown, (std::vector<std::string>{"[A]", "a/1", "a/2", "[B]", "b/1*", "[A]", "a/3"}));

  // The query is trimmed and case is ignored. Two rows are the header and the one match, "Smart".
  EXPECT_EQ(app::model_picker_rows(models, " SMART ", std::nullopt).size(), 2u);
  // "b/" occurs in an id and in no name, so ids are searched too. Row 0 is the header, which has
  // no model to read.
  EXPECT_EQ(app::model_picker_rows(models, "b/", std::nullopt)[1].model->id, "b/1");
  // "t" occurs in Fast, Smart, Other and Tiny, giving four models and three headers. A selected id
  // that is not in the list marks no row.
  const auto unknown = app::model_picker_rows(models, "t", std::string("gone/x"));
  EXPECT_EQ(unknown.size(), 7u);
  EXPECT_TRUE(
      std::none_of(unknown.begin(), unknown.end(), [](const auto& r) { return r.selected; }));
  EXPECT_TRUE(app::model_picker_rows(models, "zzz", std::nullopt).empty());

  EXPECT_TRUE(app::model_matches_query("", models[0]));
}

}  // namespace
