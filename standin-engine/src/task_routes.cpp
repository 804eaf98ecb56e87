// A background task's output and the move of a running command to the background.
#include "standin-engine/src/app.h"
#include "standin-engine/src/routes.h"

#include <array>
#include <charconv>

namespace standin {
namespace {

void task_output(Call& call) {
  if (!find_session(call)) return;
  std::size_t limit = 65536;
  if (auto given = call.query("limit")) {
    std::size_t value = 0;
    auto [end, ec] = std::from_chars(given->data(), given->data() + given->size(), value);
    // The limit counts only if the whole text is a number that fits: "4096" is used, while "12kb",
    // "-1" or an empty value leave 65536 in place without an error.
    if (ec == std::errc{} && end == given->data() + given->size()) limit = value;
  }
  auto text = call.app.tasks.output(call.arg(1), call.arg(2), limit);
  if (!text) return reply_error(call, 404, "NotFound", "no task " + call.arg(2));
  Json answer = Json::object();
  answer["text"] = *text;
  answer["offset"] = 0;
  answer["end"] = static_cast<std::int64_t>(text->size());
  answer["size"] = static_cast<std::int64_t>(text->size());
  answer["status"] = call.app.tasks.running(call.arg(2)) ? "running" : "completed";
  reply_json(call, 200, answer);
}

// A refused move is answered with 400 whatever its cause; success is the bare JSON value `true`.
void task_background(Call& call) {
  if (!find_session(call)) return;
  if (!call.app.tasks.move_to_background(call.arg(1), call.arg(2)))
    return reply_error(call, 400, "BadRequest",
                       "no running foreground command " + call.arg(2) + " in this session");
  reply_json(call, 200, true);
}

// Handlers fetch path values by position, the session as `arg(1)` and the task as `arg(2)`, so
// reordering a pattern's placeholders means changing its handler too.
constexpr std::array<Route, 2> kRoutes{{
    {"GET", "/session/{sessionID}/task/{taskID}/output", task_output},
    {"POST", "/session/{sessionID}/task/{taskID}/background", task_background},
}};

}  // namespace

// The span points at a constant with static lifetime, so it stays valid throughout the program.
std::span<const Route> task_routes() { return kRoutes; }

}  // namespace standin
