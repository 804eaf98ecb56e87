// The engine's catalogues of models, agents and commands as the pickers and lists offer them,
// and the lookup of a background task to stop.
#include "app/src/model/app_model.h"
#include "app/src/model/composer_suggestions.h"
#include "app/src/model/text.h"

#include <algorithm>
#include <unordered_set>

namespace app {

namespace {

// An entry's id is "provider/key", the form that `apply_providers` compares defaults with. Empty
// names fall back to the provider's id and the model's key.
std::vector<ModelEntry> provider_models(const blocking::Provider& provider) {
  std::vector<ModelEntry> entries;
  const std::string& label = provider.name.empty() ? provider.id : provider.name;
  for (const auto& [key, model] : provider.models.entries)
    entries.push_back({provider.id + "/" + key, model.name.empty() ? key : model.name, label});
  if (entries.size() > 1) {
    std::vector<std::pair<std::string, ModelEntry>> keyed;
    // Each lowered name is computed once, not at every comparison. The stable sort leaves models
    // whose names differ only by case in the provider's order.
    for (auto& e : entries) keyed.emplace_back(lower_unicode(e.name), std::move(e));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].second);
  }
  return entries;
}

}  // namespace

// The configured model wins without being looked up in the list. Next comes the first provider
// default that names a listed model, then the first model of all; with no models the choice is
// cleared.
void AppModel::apply_providers(const blocking::ProviderList& result,
                               const std::optional<std::string>& configured) {
  std::vector<ModelEntry> all;
  std::optional<std::string> found_default;
  for (const auto& provider : result.providers) {
    std::vector<ModelEntry> entries = provider_models(provider);
    if (!found_default)
      if (const std::string* model_id = result.default_.find(provider.id)) {
        const std::string candidate = provider.id + "/" + *model_id;
        // A default naming a model its provider does not list is passed over, and the next
        // provider gets its turn.
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const ModelEntry& e) { return e.id == candidate; }))
          found_default = candidate;
      }
    // The entries are moved out here, so the default has to be looked for before this line.
    std::move(entries.begin(), entries.end(), std::back_inserter(all));
  }
  settings.models = std::move(all);
  if (configured)
    configured_model = configured;
  else if (found_default)
    configured_model = found_default;
  else if (!settings.models.empty())
    configured_model = settings.models.front().id;
  else
    configured_model.reset();
  provider_list = result;
  // The view is rebuilt last, once the models, the chosen model and the provider list are all in
  // place.
  rebuild_active_session_view();
}

// An id that is not in the list, or whose entry has no name, is shown as the id itself.
std::string AppModel::model_display_name(std::string_view id) const {
  for (const auto& entry : settings.models)
    if (entry.id == id) return entry.name.empty() ? std::string(id) : entry.name;
  return std::string(id);
}

// Hidden agents and those whose mode is "subagent" are left out of the picker. The list is
// replaced whole, and a missing description becomes empty text.
void AppModel::apply_agents(const std::vector<blocking::Agent>& list) {
  settings.agents.clear();
  for (const auto& agent : list)
    if (!agent.hidden && agent.mode != "subagent")
      settings.agents.push_back(
          {agent.name, std::string(trim_unicode(agent.description.value_or("")))});
  rebuild_active_session_view();
}

void AppModel::apply_commands(const std::vector<blocking::CommandInfo>& list) {
  skills.clear();
  std::unordered_set<std::string> seen;
  for (const auto& command : list) {
    if (!command.skill) continue;
    std::string_view name = command.name;
    while (name.starts_with('/')) name.remove_prefix(1);
    // Leading slashes are gone by now, so "/plan" and "plan" count as one skill and the first
    // keeps its description. A name of slashes alone is skipped.
    if (name.empty() || !seen.emplace(name).second) continue;
    skills.push_back({std::string(name), command.description.value_or("")});
  }
  // The full list is kept, including the commands that are not skills, and it is stored before the
  // suggestions are updated from this model.
  command_list = list;
  // A slash command being typed shows the engine's commands as soon as they arrive.
  if (std::holds_alternative<SlashTrigger>(suggestion_trigger)) (void)update_suggestions(*this);
}

// `tasks` is searched before `engine_tasks`. An id present in both is judged by its entry in
// `tasks` alone: if that one is not running, the call fails without trying the other.
std::expected<TaskEntry, std::string> AppModel::find_task(const std::string& id) const {
  const auto same_id = [&](const TaskEntry& t) { return t.id == id; };
  auto found = std::find_if(tasks.begin(), tasks.end(), same_id);
  if (found == tasks.end()) {
    found = std::find_if(engine_tasks.begin(), engine_tasks.end(), same_id);
    if (found == engine_tasks.end()) return std::unexpected("no task " + id);
  }
  if (found->status != TaskStatus::Running)
    return std::unexpected("task " + id + " is not running");
  return *found;
}

}  // namespace app
