// The model and agent chosen per session, and the permission mode that follows the "plan" agent.
#include "app/src/model/app_model.h"

#include <algorithm>

namespace app {

namespace {

constexpr std::string_view kPlanAgent = "plan";

bool known_agent(const std::vector<SkillEntry>& agents, std::string_view name) {
  // Before a list of agents is there, only the two names "plan" and "build" are accepted; once
  // there is one, it alone decides.
  if (agents.empty()) return name == kPlanAgent || name == "build";
  return std::any_of(agents.begin(), agents.end(),
                     [&](const SkillEntry& a) { return a.name == name; });
}

}  // namespace

std::expected<void, std::string> AppModel::set_session_model(const std::string& key) {
  const auto& models = settings.models;
  if (std::none_of(models.begin(), models.end(), [&](const ModelEntry& m) { return m.id == key; }))
    return std::unexpected("unknown model: " + key);
  if (active_session_id) session_models[*active_session_id] = key;
  // The choice also becomes the default, even with no active session; an unknown key returned
  // earlier and changed nothing.
  default_model = key;
  rebuild_active_session_view();
  return {};
}

// Returns the permission mode the session should change to, or nullopt when it should stay.
// `permission_modes` is only read here, so applying the result is left to the caller.
std::expected<std::optional<blocking::PermissionMode>, std::string> AppModel::set_session_agent(
    const std::string& name) {
  if (!known_agent(settings.agents, name)) return std::unexpected("unknown agent: " + name);
  if (!active_session_id) return std::unexpected(std::string("no active session"));
  const std::string& session = *active_session_id;
  // Must be read before the new name is stored, or entering and leaving "plan" could not be told
  // apart.
  const std::string previous = active_session_agent().value_or("build");
  session_agents[session] = name;
  const auto mode_entry = permission_modes.find(session);
  const blocking::PermissionMode mode =
      mode_entry == permission_modes.end() ? blocking::PermissionMode::Default : mode_entry->second;
  std::optional<blocking::PermissionMode> result;
  if (name == kPlanAgent && previous != kPlanAgent) {
    result = blocking::PermissionMode::Plan;
    // Plan itself is never saved as the mode to go back to; a session that was already in it falls
    // back to Default on leaving.
    if (mode != blocking::PermissionMode::Plan) modes_before_plan[session] = mode;
  } else if (previous == kPlanAgent && name != kPlanAgent) {
    std::optional<blocking::PermissionMode> saved;
    if (const auto it = modes_before_plan.find(session); it != modes_before_plan.end()) {
      saved = it->second;
      modes_before_plan.erase(it);
    }
    // A mode the person set by hand while planning stays; the saved one is dropped.
    if (mode == blocking::PermissionMode::Plan)
      result = saved.value_or(blocking::PermissionMode::Default);
  }
  rebuild_active_session_view();
  return result;
}

void AppModel::revert_failed_mode(const std::string& session_id, blocking::PermissionMode failed,
                                  blocking::PermissionMode before) {
  const auto requested = requested_modes.find(session_id);
  // Only the request that failed is undone; if another mode was requested meanwhile, that newer
  // choice stands.
  if (requested == requested_modes.end() || requested->second != failed) return;
  requested_modes.erase(requested);
  permission_modes[session_id] = before;
  // The default is put back only while it still holds the failed mode.
  if (default_permission_mode == failed) default_permission_mode = before;
  rebuild_active_session_view();
}

}  // namespace app
