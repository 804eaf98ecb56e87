#include "app/src/core/core_commands.h"

#include "app/src/core/root.h"

#include <fmt/format.h>

namespace app {

json::Value run_command(CommandFrame& f, command::SetRailVisible& c) {
  f.root.model.panes.rail = c.visible;
  return ok_result();
}

json::Value run_command(CommandFrame&, command::Fail& c) {
  return error_result(std::move(c.message));
}

json::Value run_command(CommandFrame&, command::Unsupported& c) {
  return error_result(fmt::format("unsupported action: {}", c.action));
}

}  // namespace app
