/*
 * Holds the fixed tables of agents, commands, providers and models and turns them into the JSON
 * records that clients ask for. The public functions walk a table in order and build fresh records
 * on each call, so the table order is the order in the lists. A model row belongs to a provider
 * through the provider's id. The only state that changes is the set of provider ids connected at
 * run time: connect_provider() adds to it and is_connected() reads it, both under one mutex.
 */
#include "standin-engine/src/catalogue.h"

#include "standin-engine/src/records.h"

#include <fmt/format.h>

#include <array>
#include <mutex>
#include <set>

namespace standin {
namespace {

// One agent as agent_list() reports it. Empty strings and a zero step count stand for "not set",
// and their keys are left out of the record.
struct AgentRow {
  std::string_view name;
  std::string_view description;
  std::string_view mode;
  bool hidden;
  std::string_view color;  // "" for none
  std::string_view model;  // "provider/model", "" for the engine's choice
  int steps;               // 0 for no limit
};

constexpr std::array<AgentRow, 5> kAgents{{
    {"build", "Works on the project folder (the stand-in only looks, it never changes files).",
     "primary", false, "#3b82f6", "", 0},
    {"plan", "Plans without touching anything.", "primary", false, "#a855f7", "", 0},
    {"explore", "Looks through the project folder for a parent agent.", "subagent", false, "",
     "standin/scripted", 25},
    {"review", "Reads a change and comments on it.", "all", false, "#22c55e", "ardent/ardent-swift",
     40},
    {"summary", "Writes the summary of a long session; never picked by hand.", "primary", true, "",
     "", 0},
}};

// One slash command. Whether `hint` is empty decides more than the label: it also selects how
// command_answer() words the arguments.
struct CommandRow {
  std::string_view name;
  std::string_view description;
  std::string_view hint;
  // Each answer needs its "{}" even where the command takes no argument, because arguments typed
  // anyway are shown there.
  std::string_view answer;  // "{}" takes the arguments
  bool skill;
  std::string_view plugin;  // "" for none
};

constexpr std::array<CommandRow, 5> kCommands{{
    {"review", "Review the working tree", "",
     "There is nothing to review: the stand-in engine never changes files.{}", false, ""},
    {"explain", "Explain a topic of the project", "topic",
     "The stand-in engine would explain {} here; it answers every command with this scripted text.",
     false, ""},
    {"init", "Write a guide to the project for the agent", "",
     "The stand-in engine would write a guide here, but it never changes files.{}", false, ""},
    {"changelog", "Draft release notes since a tag", "tag",
     "The stand-in engine would draft the notes since {} here.", true, ""},
    {"lint", "Check the style of a path", "path",
     "The stand-in engine finds nothing to say about {}.", false, "house-style"},
}};

// One provider. Its default_model should be the id of a ModelRow with this provider, since
// default_models() passes it on without looking it up.
struct ProviderRow {
  std::string_view id;
  std::string_view name;
  std::string_view source;
  std::string_view env;  // the variable that holds its key, "" for none
  // The state at start. A provider that is false here can still become connected through
  // connect_provider(), while one that is true stays so.
  bool connected;
  std::string_view default_model;
};

constexpr std::array<ProviderRow, 4> kProviders{{
    {kProviderId, "Stand-in", "custom", "", true, kModelId},
    {"ardent", "Ardent Labs", "env", "ARDENT_API_KEY", true, "ardent-pro"},
    {"brightline", "Brightline", "api", "BRIGHTLINE_KEY", false, "bright-4"},
    {"fieldstone", "Fieldstone Local", "config", "", false, "stone-8b"},
}};

// The providers that were given a key while the process runs; the key itself is not kept.
struct Keyed {
  std::mutex lock;
  // std::less<> allows a lookup by string_view without building a std::string first.
  std::set<std::string, std::less<>> ids;
};

// The function-local static is built on first use, and the language makes that first use safe to
// reach from several threads at once.
Keyed& keyed() {
  static Keyed state;
  return state;
}

// Takes the lock itself, so it must not be called while holding it: std::mutex cannot be locked
// twice by one thread. Rows connected from the start answer without the lock.
bool is_connected(const ProviderRow& row) {
  if (row.connected) return true;
  Keyed& k = keyed();
  std::lock_guard guard(k.lock);
  return k.ids.contains(row.id);
}

// interleaved: "" for false, "true", or the field that carries the reasoning.
struct ModelRow {
  // Matches ProviderRow::id exactly; a row with an unknown provider would appear under none.
  std::string_view provider;
  std::string_view id;
  std::string_view name;
  std::string_view family;  // "" for none
  double context;
  double output;
  double input_cost;
  double output_cost;
  double cache_read;
  double cache_write;
  // Adds a second price section to the record, computed from the base prices in cost().
  bool over_200k;
  bool reasoning;
  bool attachment;
  bool temperature;
  std::string_view interleaved;
  bool images;
  std::string_view status;
  std::string_view release;
  // Adds the "high" and "low" reasoning-effort variants to the record.
  bool variants;
};

constexpr std::array<ModelRow, 9> kModels{{
    {kProviderId, kModelId, "Scripted", "", 200000, 32000, 0, 0, 0, 0, false, true, true, false, "",
     true, "active", "2026-01-01", false},
    {"ardent", "ardent-pro", "Ardent Pro", "ardent", 400000, 64000, 3, 15, 0.3, 3.75, true, true,
     true, true, "reasoning_content", true, "active", "2026-05-12", true},
    {"ardent", "ardent-swift", "Ardent Swift", "ardent", 200000, 16000, 0.8, 4, 0.08, 1, false,
     false, true, true, "", true, "active", "2026-03-02", false},
    {"ardent", "ardent-classic", "Ardent Classic", "ardent", 100000, 4096, 8, 24, 0, 0, false,
     false, false, true, "", false, "deprecated", "2024-11-20", false},
    {"brightline", "bright-4", "Bright 4", "bright", 1000000, 128000, 1.25, 10, 0.125, 0, true,
     true, true, false, "true", true, "active", "2026-06-30", true},
    {"brightline", "bright-4-mini", "Bright 4 Mini", "bright", 128000, 16384, 0.15, 0.6, 0.075, 0,
     false, true, false, true, "reasoning_details", false, "beta", "2026-08-14", false},
    {"fieldstone", "stone-8b", "Stone 8B", "stone", 32768, 8192, 0, 0, 0, 0, false, false, false,
     true, "", false, "active", "2025-09-01", false},
    {"fieldstone", "stone-70b", "Stone 70B", "stone", 131072, 8192, 0, 0, 0, 0, false, true, false,
     true, "true", false, "alpha", "2026-02-10", false},
    {"fieldstone", "stone-vision", "Stone Vision", "", 65536, 4096, 0, 0, 0, 0, false, false, true,
     true, "", true, "beta", "2026-04-22", false},
}};

// The same five media kinds are listed for input and output; text is on in both, audio and video
// off.
Json kinds(bool images, bool pdf) {
  return {{"text", true}, {"audio", false}, {"image", images}, {"video", false}, {"pdf", pdf}};
}

// Describes what a model takes and gives. The input side varies by row, with pdf following the
// attachment flag, while the output side is text alone for all models.
Json capabilities(const ModelRow& row) {
  Json c = Json::object();
  c["temperature"] = row.temperature;
  c["reasoning"] = row.reasoning;
  c["attachment"] = row.attachment;
  c["toolcall"] = true;
  c["input"] = kinds(row.images, row.attachment);
  c["output"] = kinds(false, false);
  // The key has three shapes: false, true, or an object that names a field. "reasoning_content"
  // becomes {"field": "reasoning_content"}.
  if (row.interleaved.empty()) {
    c["interleaved"] = false;
  } else if (row.interleaved == "true") {
    c["interleaved"] = true;
  } else {
    c["interleaved"] = {{"field", std::string(row.interleaved)}};
  }
  // Present only for reasoning models, and false for those whose interleaved value is plain
  // "true". So ardent-pro, which names a field, gets true, bright-4 gets false, and ardent-swift
  // has no such key.
  if (row.reasoning) { c["adaptiveThinking"] = row.interleaved != "true"; }
  return c;
}

Json cost(const ModelRow& row) {
  Json c = {{"input", row.input_cost},
            {"output", row.output_cost},
            {"cache", {{"read", row.cache_read}, {"write", row.cache_write}}}};
  // The larger prices are derived, not stored: input and cache prices double and output rises by
  // half. For ardent-pro, input 3 becomes 6, output 15 becomes 22.5, cache read 0.3 becomes 0.6
  // and cache write 3.75 becomes 7.5.
  if (row.over_200k) {
    c["experimentalOver200K"] = {
        {"input", row.input_cost * 2},
        {"output", row.output_cost * 1.5},
        {"cache", {{"read", row.cache_read * 2}, {"write", row.cache_write * 2}}}};
  }
  return c;
}

// Builds the full record of one model. The string_view fields are copied into std::string, so the
// record does not depend on the table.
Json model_record(const ModelRow& row) {
  Json model = Json::object();
  model["id"] = std::string(row.id);
  model["providerID"] = std::string(row.provider);
  Json api = {{"id", std::string(row.id)}};
  // The scripted provider gets no url; the others get a loopback address with their id in the
  // path, such as ".../ardent/v1".
  if (row.provider != kProviderId) {
    api["url"] = fmt::format("http://127.0.0.1:9/{}/v1", row.provider);
  }
  api["npm"] = fmt::format("@{}/client", row.provider);
  model["api"] = std::move(api);
  model["name"] = std::string(row.name);
  if (!row.family.empty()) { model["family"] = std::string(row.family); }
  model["capabilities"] = capabilities(row);
  model["cost"] = cost(row);
  model["limit"] = {{"context", row.context}, {"output", row.output}};
  model["status"] = std::string(row.status);
  model["options"] = Json::object();
  model["headers"] = Json::object();
  model["release_date"] = std::string(row.release);
  if (row.variants) {
    model["variants"] = {{"high", {{"reasoningEffort", "high"}}},
                         {"low", {{"reasoningEffort", "low"}}}};
  }
  return model;
}

// Builds a provider together with its models, keyed by model id. Ids must therefore be unique
// within one provider, or a later row would replace an earlier one.
Json provider_record(const ProviderRow& row) {
  Json provider = Json::object();
  provider["id"] = std::string(row.id);
  provider["name"] = std::string(row.name);
  provider["source"] = std::string(row.source);
  // An array even for a single variable, and an empty one where no key is needed.
  provider["env"] = row.env.empty() ? Json::array() : Json::array({std::string(row.env)});
  provider["options"] = Json::object();
  Json models = Json::object();
  for (const auto& model : kModels) {
    if (model.provider == row.id) { models[std::string(model.id)] = model_record(model); }
  }
  provider["models"] = std::move(models);
  return provider;
}

Json provider_records(bool connected_only) {
  Json providers = Json::array();
  for (const auto& row : kProviders) {
    // With connected_only false every row passes; with it true just the connected ones do.
    if (is_connected(row) || !connected_only) { providers.push_back(provider_record(row)); }
  }
  return providers;
}

}  // namespace

Json agent_list() {
  Json agents = Json::array();
  for (const auto& row : kAgents) {
    Json agent = Json::object();
    agent["name"] = std::string(row.name);
    agent["description"] = std::string(row.description);
    agent["mode"] = std::string(row.mode);
    agent["native"] = true;
    if (row.hidden) { agent["hidden"] = true; }
    if (!row.color.empty()) { agent["color"] = std::string(row.color); }
    // Only "plan" carries a rule: it denies edits for every path. The other agents get an empty
    // list rather than a missing key.
    agent["permission"] =
        row.name == "plan"
            ? Json::array({{{"permission", "edit"}, {"pattern", "*"}, {"action", "deny"}}})
            : Json::array();
    if (!row.model.empty()) {
      std::string_view ref = row.model;
      // Splits at the first slash, so "ardent/ardent-swift" gives provider "ardent" and model
      // "ardent-swift". A row that names a model has to contain the slash.
      auto slash = ref.find('/');
      agent["model"] = {{"modelID", std::string(ref.substr(slash + 1))},
                        {"providerID", std::string(ref.substr(0, slash))}};
    }
    agent["options"] = Json::object();
    if (row.steps > 0) { agent["steps"] = row.steps; }
    agents.push_back(std::move(agent));
  }
  return agents;
}

Json command_list() {
  Json commands = Json::array();
  for (const auto& row : kCommands) {
    Json command = Json::object();
    command["name"] = std::string(row.name);
    command["description"] = std::string(row.description);
    if (row.skill) { command["skill"] = true; }
    if (!row.plugin.empty()) { command["plugin"] = std::string(row.plugin); }
    if (!row.hint.empty()) { command["argumentHint"] = std::string(row.hint); }
    // Clients get the placeholder only for commands that take an argument; argumentHint above is
    // the label for it.
    command["hints"] = row.hint.empty() ? Json::array() : Json::array({"$ARGUMENTS"});
    commands.push_back(std::move(command));
  }
  return commands;
}

// Commands with a hint quote their argument or fall back to "the project": "lint" with src ends in
// `about "src".`, and without arguments in `about the project.`. Commands without a hint append `
// (arguments: now)` when given "now", and nothing when given none.
std::optional<std::string> command_answer(std::string_view name, std::string_view arguments) {
  for (const auto& row : kCommands) {
    if (row.name == name) {
      std::string shown =
          row.hint.empty()
              ? (arguments.empty() ? std::string() : fmt::format(" (arguments: {})", arguments))
              : (arguments.empty() ? std::string("the project") : fmt::format("\"{}\"", arguments));
      // The format string comes from the table at run time, which fmt accepts only through
      // fmt::runtime. The user's arguments are passed as a value, so braces in them are printed as
      // they are.
      return fmt::format(fmt::runtime(row.answer), shown);
    }
  }
  return std::nullopt;
}

Json provider_records() { return provider_records(false); }

Json connected_provider_records() { return provider_records(true); }

// Uses the same test and order as connected_provider_records(), so both name the same providers as
// long as none is connected in between.
Json connected_provider_ids() {
  Json ids = Json::array();
  for (const auto& row : kProviders) {
    if (is_connected(row)) { ids.push_back(std::string(row.id)); }
  }
  return ids;
}

// Only ids from the table reach the set, so it cannot grow beyond the providers listed. Connecting
// one twice changes nothing and still returns true.
bool connect_provider(std::string_view id) {
  for (const auto& row : kProviders) {
    if (row.id != id) { continue; }
    Keyed& k = keyed();
    std::lock_guard guard(k.lock);
    k.ids.emplace(row.id);
    return true;
  }
  return false;
}

// An object keyed by provider id. Each provider checked takes the lock anew, so one connected
// meanwhile from another thread may or may not be included.
Json default_models(bool connected_only) {
  Json defaults = Json::object();
  for (const auto& row : kProviders) {
    if (connected_only && !is_connected(row)) { continue; }
    defaults[std::string(row.id)] = std::string(row.default_model);
  }
  return defaults;
}

}  // namespace standin
