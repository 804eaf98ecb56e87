// The routes that are no engine's: tests set what the stand-in does wrong or late next, and
// benchmarks replay a log of events through the event streams.
#include "standin-engine/src/app.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/shape.h"

#include <httplib.h>

#include <array>
#include <string>
#include <string_view>

namespace standin {
namespace {

// "<field>: not list, update, stream, events or switch", from the names a hold takes.
std::string not_a_held_name(std::string_view field) {
  std::string text = std::string(field) + ": not ";
  for (std::size_t i = 0; i < kHeldNames.size(); ++i) {
    if (i > 0) text += i + 1 == kHeldNames.size() ? " or " : ", ";
    text += kHeldNames[i];
  }
  return text;
}

// Body: {"lateLists": n, "lateMs": ms, "hold": {"what", "count"}, "release": what,
// "refuseAborts": n, "refuseDeletes": n, "refuseDiffs": n, "refuseStreams": n,
// "refuseMessageReads": {"sessionID", "count"}, "lockWorktrees": bool, "quietSwitches": bool,
// "refuseConnections": true, "keepStreams": bool}, each optional; `what` is one of kHeldNames. A
// release is answered once the requests it let go are done. Refusing connections answers this
// request first and then takes none again for as long as the process lives; with `keepStreams` the
// event streams open go on, as when a server loses its listener alone.
void set_test_control(Call& call) {
  Json body;
  if (!read_body(call, body)) return;
  if (auto problem = check_shape(body, {{"lateLists", Kind::Integer},
                                        {"lateMs", Kind::Integer},
                                        {"hold", Kind::Object},
                                        {"release", Kind::String},
                                        {"refuseAborts", Kind::Integer},
                                        {"refuseDeletes", Kind::Integer},
                                        {"refuseDiffs", Kind::Integer},
                                        {"refuseStreams", Kind::Integer},
                                        {"refuseMessageReads", Kind::Object},
                                        {"lockWorktrees", Kind::Boolean},
                                        {"quietSwitches", Kind::Boolean},
                                        {"refuseConnections", Kind::Boolean},
                                        {"keepStreams", Kind::Boolean}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  if (body.contains("refuseMessageReads")) {
    if (auto problem = check_shape(body["refuseMessageReads"], {{"sessionID", Kind::String, true},
                                                                {"count", Kind::Integer, true}})) {
      return reply_error(call, 400, "BadRequest", *problem);
    }
  }
  std::optional<Held> hold, release;
  if (body.contains("hold")) {
    if (auto problem = check_shape(body["hold"],
                                   {{"what", Kind::String, true}, {"count", Kind::Integer, true}}))
      return reply_error(call, 400, "BadRequest", *problem);
    hold = held_named(body["hold"]["what"].get<std::string>());
    if (!hold) return reply_error(call, 400, "BadRequest", not_a_held_name("hold.what"));
  }
  if (body.contains("release")) {
    release = held_named(body["release"].get<std::string>());
    if (!release) return reply_error(call, 400, "BadRequest", not_a_held_name("release"));
  }
  TestControl& control = call.app.test_control;
  if (hold) control.hold(*hold, body["hold"]["count"].get<int>());
  if (release) control.release(*release);
  if (body.contains("lateLists"))
    control.answer_lists_late(body["lateLists"].get<int>(),
                              std::chrono::milliseconds(body.value("lateMs", 0)));
  if (body.contains("refuseAborts")) control.refuse_aborts(body["refuseAborts"].get<int>());
  if (body.contains("refuseDeletes")) control.refuse_deletes(body["refuseDeletes"].get<int>());
  if (body.contains("refuseDiffs")) control.refuse_diffs(body["refuseDiffs"].get<int>());
  if (body.contains("refuseStreams")) control.refuse_streams(body["refuseStreams"].get<int>());
  if (body.contains("refuseMessageReads"))
    control.refuse_message_reads(body["refuseMessageReads"]["sessionID"],
                                 body["refuseMessageReads"]["count"].get<int>());
  if (body.contains("lockWorktrees")) control.lock_worktrees(body["lockWorktrees"].get<bool>());
  if (body.contains("quietSwitches")) control.quiet_switches(body["quietSwitches"].get<bool>());
  if (body.value("refuseConnections", false) &&
      !control.refuse_connections(!body.value("keepStreams", false)))
    return reply_error(call, 500, "UnknownError", "no server to refuse connections");
  reply_json(call, 200, true);
}

// The answer: {"held": {"list": n, "update": n, "stream": n, "events": n, "switch": n,
// "prompt": n}}, what each hold keeps waiting now.
void get_test_control(Call& call) {
  Json held = Json::object();
  for (std::size_t i = 0; i < kHeldNames.size(); ++i)
    held[std::string(kHeldNames[i])] = call.app.test_control.held(static_cast<Held>(i));
  reply_json(call, 200, Json{{"held", held}});
}

// Body: a log of events, one envelope {directory, payload} a line as the event log keeps them,
// kept to be played by the next replay. The answer: {"kept": n}.
void keep_replay_log(Call& call) {
  auto kept = call.app.replay.keep(call.request.body);
  if (!kept) return reply_error(call, 400, "BadRequest", kept.error());
  reply_json(call, 200, Json{{"kept", *kept}});
}

// Body: a log as above, or nothing for the one kept; its events emitted again (`ReplayLog::play`).
// The answer, once all went out: {"published": n}.
void replay_events(Call& call) {
  if (!call.request.body.empty())
    if (auto kept = call.app.replay.keep(call.request.body); !kept)
      return reply_error(call, 400, "BadRequest", kept.error());
  reply_json(call, 200, Json{{"published", call.app.replay.play(call.app.store, call.app.bus)}});
}

constexpr std::array<Route, 4> kRoutes{{
    {"GET", "/standin/test-control", get_test_control},
    {"POST", "/standin/test-control", set_test_control},
    {"POST", "/standin/replay/log", keep_replay_log},
    {"POST", "/standin/replay", replay_events},
}};

}  // namespace

std::span<const Route> test_control_routes() { return kRoutes; }

}  // namespace standin
