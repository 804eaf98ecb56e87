// The routes that are no engine's: tests set what the stand-in does wrong or late next, and
// benchmarks replay a log of events through the event streams.
#include "standin-engine/src/app.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/shape.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

namespace standin {
namespace {

// Body: {"lateLists": n, "lateMs": ms, "refuseAborts": n, "refuseDiffs": n,
// "refuseMessageReads": {"sessionID", "count"}, "lockWorktrees": bool, "refuseConnections":
// true}, each optional. Refusing connections answers this request first and then takes none
// again for as long as the process lives.
void set_test_control(Call& call) {
  Json body;
  if (!read_body(call, body)) return;
  if (auto problem = check_shape(body, {{"lateLists", Kind::Integer},
                                        {"lateMs", Kind::Integer},
                                        {"refuseAborts", Kind::Integer},
                                        {"refuseDiffs", Kind::Integer},
                                        {"refuseMessageReads", Kind::Object},
                                        {"lockWorktrees", Kind::Boolean},
                                        {"refuseConnections", Kind::Boolean}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  if (body.contains("refuseMessageReads")) {
    if (auto problem = check_shape(body["refuseMessageReads"], {{"sessionID", Kind::String, true},
                                                                {"count", Kind::Integer, true}})) {
      return reply_error(call, 400, "BadRequest", *problem);
    }
  }
  TestControl& control = call.app.test_control;
  if (body.contains("lateLists"))
    control.answer_lists_late(body["lateLists"].get<int>(),
                              std::chrono::milliseconds(body.value("lateMs", 0)));
  if (body.contains("refuseAborts")) control.refuse_aborts(body["refuseAborts"].get<int>());
  if (body.contains("refuseDiffs")) control.refuse_diffs(body["refuseDiffs"].get<int>());
  if (body.contains("refuseMessageReads"))
    control.refuse_message_reads(body["refuseMessageReads"]["sessionID"],
                                 body["refuseMessageReads"]["count"].get<int>());
  if (body.contains("lockWorktrees")) control.lock_worktrees(body["lockWorktrees"].get<bool>());
  if (body.value("refuseConnections", false) && !control.refuse_connections())
    return reply_error(call, 500, "UnknownError", "no server to refuse connections");
  reply_json(call, 200, true);
}

// Body: a log of events, one envelope {directory, payload} a line as the event log keeps them,
// emitted again as fast as the open streams take them, each with a new id. The answer, once all
// went out: {"published": n}. A stream is never let fall so far behind that it would be closed.
void replay_events(Call& call) {
  std::vector<std::string_view> lines;
  const std::string& text = call.request.body;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    const std::string_view line(text.data() + from, end - from);
    from = end + 1;
    if (line.empty()) continue;
    if (line.front() != '{' || line.back() != '}')
      return reply_error(call, 400, "BadRequest",
                         fmt::format("line {} is no event envelope", lines.size() + 1));
    lines.push_back(line);
  }
  // Published in batches, each under one lock of the bus, so that the stand-in keeps ahead of
  // the streams it feeds.
  constexpr std::size_t kMostBehind = 1000;
  constexpr std::size_t kBatch = 200;
  std::size_t published = 0;
  while (published < lines.size()) {
    while (call.app.bus.backlog() > kMostBehind)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::size_t count = std::min(kBatch, lines.size() - published);
    const std::size_t went =
        call.app.bus.publish_envelopes(std::span(lines).subspan(published, count));
    published += went;
    if (went < count) break;
  }
  reply_json(call, 200, Json{{"published", published}});
}

constexpr std::array<Route, 2> kRoutes{{
    {"POST", "/standin/test-control", set_test_control},
    {"POST", "/standin/replay", replay_events},
}};

}  // namespace

std::span<const Route> test_control_routes() { return kRoutes; }

}  // namespace standin
