#include "app/src/core/catalogue_messages.h"

#include "app/src/core/root.h"
#include "quelvarine/src/gen/api/record.h"

#include <filesystem>

namespace app {

namespace {

// The folder's components, without empty or "." ones.
std::vector<std::string> components(std::string_view folder) {
  std::vector<std::string> out;
  for (const auto& part : std::filesystem::path(folder).lexically_normal()) {
    const std::string text = part.string();
    if (!text.empty() && text != ".") out.push_back(text);
  }
  return out;
}

}  // namespace

// Asked after every handled message, mostly of a folder against itself: equal texts are the same
// folder without splitting either.
bool same_folder(std::string_view a, std::string_view b) {
  return a == b || components(a) == components(b);
}

void handle_message(Root& root, message::Commands& m) {
  if (auto list = quelvarine::records::read_value<std::vector<blocking::CommandInfo>>(m.commands))
    root.model.apply_commands(*list);
}

void handle_message(Root& root, message::Agents& m) {
  if (auto list = quelvarine::records::read_value<std::vector<blocking::Agent>>(m.agents))
    root.model.apply_agents(*list);
}

}  // namespace app
