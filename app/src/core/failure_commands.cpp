/*
 * Answers both commands with an error result built from the command's own text, without using the
 * frame.
 */
#include "app/src/core/failure_commands.h"

#include <fmt/format.h>

namespace app {

json::Value run_command(CommandFrame&, command::Fail& c) {
  return error_result(std::move(c.message));
}

json::Value run_command(CommandFrame&, command::Unsupported& c) {
  return error_result(fmt::format("unsupported action: {}", c.action));
}

}  // namespace app
