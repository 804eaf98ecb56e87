/*
 * Keeps the registered actions in one list, searched in order, and builds an action from its name
 * and parsed arguments. Bad JSON and an unknown name come back as error strings.
 */
#include "ui/src/action.h"

#include <fmt/format.h>

#include "json/src/reader.h"

namespace ui {

std::expected<ActionArgs, std::string> ActionArgs::parse(std::string_view json_text) {
  auto v = json::parse(json_text);
  if (!v) return std::unexpected(v.error().to_string());
  return ActionArgs(std::move(*v));
}

ActionRegistry::ActionRegistry() {
  add({NoAction::kName,
       action_type_id(NoAction::kName),
       [](const ActionArgs&) -> std::expected<std::unique_ptr<Action>, std::string> {
         return std::make_unique<NoAction>();
       },
       {}});
}

ActionRegistry& ActionRegistry::global() {
  static ActionRegistry registry;
  return registry;
}

const ActionRegistration& ActionRegistry::add(ActionRegistration reg) {
  // The first registration of a name wins: a repeat drops `reg` and returns the existing entry.
  for (auto& r : regs_)
    if (r->name == reg.name) return *r;
  // Each entry has its own allocation, so references from add and pointers from find stay valid
  // when the vector grows.
  regs_.push_back(std::make_unique<ActionRegistration>(std::move(reg)));
  return *regs_.back();
}

const ActionRegistration* ActionRegistry::find(std::string_view name) const {
  for (auto& r : regs_) {
    if (r->name == name) return r.get();
    // Aliases are checked entry by entry, so an earlier entry's alias hides a later entry's name.
    for (auto alias : r->deprecated_aliases)
      if (alias == name) return r.get();
  }
  return nullptr;
}

std::expected<std::unique_ptr<Action>, std::string> ActionRegistry::build(
    std::string_view name, const ActionArgs& args) const {
  const ActionRegistration* r = find(name);
  if (!r) return std::unexpected(fmt::format("no action named \"{}\"", name));
  return r->build(args);
}

std::vector<std::string_view> ActionRegistry::names() const {
  std::vector<std::string_view> out;
  for (auto& r : regs_) out.push_back(r->name);
  return out;
}

}  // namespace ui
