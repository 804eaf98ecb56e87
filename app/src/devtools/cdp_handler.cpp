/*
 * Routes each request of a DevTools client to the code that answers it. A request is parsed, its
 * session is resolved to a tab, and a fixed order of checks picks the tool call, the target
 * methods, the page and DOM domains, or the evaluation and input path. Work that finishes later
 * takes the outbox and a copy of the reply context along, because the frame reference is good only
 * during the call. The session and connection tables in DevToolsState are shared by these steps
 * and cleared when a connection ends.
 */
#include "app/src/devtools/cdp_handler.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/devtools/cdp_input.h"
#include "app/src/devtools/cdp_runtime.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/model/app_model.h"
#include "app/src/views/browser/tools/tool_runner.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

using Request = DevToolsRequest;

// Waits off the UI thread for a browser tool's one answer and sends it to the client as the
// request's result.
void answer_tool_call(std::shared_ptr<DevToolsOutbox> outbox, DevToolsReplyContext context,
                      ui::Receiver<json::Value> answers) {
  // The waker is set before the first look at the channel. The wait is limited to a second, so the
  // loop looks again even if no wake comes.
  auto waker = std::make_shared<ui::Waker>();
  answers.set_waker(waker);
  std::optional<json::Value> got;
  while (!(got = answers.try_recv()) && !answers.closed())
    (void)waker->wait(std::chrono::seconds(1));
  // This failure stands unless an answer replaces it: it is what the client gets when the channel
  // closed with nothing received, or when the answer has neither a true "ok" nor a text under
  // "error".
  CdpResult result = fail("the browser tool gave no answer");
  if (got) {
    const json::Value* okay = got->find("ok");
    if (okay && okay->is_bool() && okay->as_bool()) {
      // `okay` points into the value moved here, so it must not be read after this line. The flag
      // is taken out of the result: {"ok":true,"url":"x"} reaches the client as {"url":"x"}.
      json::Value r = std::move(*got);
      r.as_object().erase("ok");
      result = ok(std::move(r));
    } else if (const json::Value* e = got->find("error"); e && e->is_string()) {
      result = fail(e->as_string());
    }
  }
  // The outbox may be null, as it is when no endpoint runs; the answer is then dropped.
  if (outbox)
    send_to_connection(*outbox, context.connection,
                       cdp_response_message(context, std::move(result)));
}

void run_tool_call(DevToolsFrame& f, const Request& r, const DevToolsReplyContext& context,
                   std::uint64_t connection) {
  const json::Value* name = param(r, "name");
  if (!name || !name->is_string())
    return send_cdp_response(f, context, fail("orvo.tool needs a name"));
  const json::Value* given = param(r, "arguments");
  // Arguments that are absent or not an object become an empty object, so the tool request carries
  // an object in either case.
  json::Value args = given && given->is_object() ? *given : json::Value::object();
  auto [reply, answers] = ui::channel<json::Value>();
  // Stays empty when the connection named no session; unlike chat_session_of_connection, nothing
  // is put in its place here.
  std::optional<std::string> session;
  if (const auto it = f.devtools.connection_sessions.find(connection);
      it != f.devtools.connection_sessions.end())
    session = it->second;
  // The waiting thread starts before the tool is asked. If it cannot start, the client gets the
  // failure and the tool has not run, so an error here never hides work that was done. The shared
  // pointer around the receiver keeps the lambda copyable.
  const bool waiting = start_detached_thread(
      [outbox = f.devtools.outbox, context,
       answers = std::make_shared<ui::Receiver<json::Value>>(std::move(answers))]() mutable {
        answer_tool_call(std::move(outbox), std::move(context), std::move(*answers));
      });
  if (!waiting)
    return send_cdp_response(f, context,
                             fail("cannot start a thread to wait for the browser tool"));
  send_app_message(f.browser.sender, browser_tool_request(name->as_string(), std::move(args),
                                                          std::move(reply), session));
}

// Runtime and Input: where an evaluation runs and which page takes the input is decided here;
// the work is cdp_runtime's and cdp_input's.
void run_runtime_or_input(DevToolsFrame& f, const Request& r, const DevToolsReplyContext& context,
                          std::uint64_t connection, json::Value request, std::uint64_t tab) {
  const std::string& m = r.method;
  // Answered before a page is looked up, so a release succeeds even when the tab has no page.
  if (m == "Runtime.releaseObject" || m == "Runtime.releaseObjectGroup")
    return send_cdp_response(f, context, ok());
  std::optional<EvaluationTarget> target;
  if (is_runtime_method(m)) {
    auto found = evaluation_target(f.devtools, r.params, connection, tab);
    if (!found) return send_cdp_response(f, context, fail(found.error()));
    // From here the evaluation's own tab counts, which replaces the tab of the session.
    target = *found;
    tab = target->tab;
  }
  // An evaluation needs a page only; input needs it on screen, where the pointer lands.
  auto page = target ? page_for_tab(f, tab, r.retry) : ready_page_for_tab(f, tab, r.retry);
  if (!page) return send_cdp_response(f, context, fail(page.error()));
  // No error but also no page yet: the whole request goes back to be tried again, which is why the
  // original JSON is carried this far beside the parsed form.
  if (!*page) return retry_cdp_request(f, connection, std::move(request), r.retry);
  // A page waiting for its dialog's answer runs nothing and takes no input until then.
  if (const std::optional<PageDialog>& dialog = (*page)->dialog)
    return send_cdp_response(f, context, fail(dialog_blocks_text(*dialog)));
  // The callback may run after this frame is gone, so it holds the outbox and a copy of the
  // context instead of `f`.
  if (target)
    return evaluate_in_page(*page, m, r.params, target->world, target->context,
                            [outbox = f.devtools.outbox, context](CdpResult a) {
                              send_cdp_response(outbox, context, std::move(a));
                            });
  if (m == "orvo.input") return play_input_events(f, *page, r.params, context);
  auto done = dispatch_input(*page, m, r.params);
  // A mouse move, failed or not, is answered through reply_after_frame; the other input events are
  // answered at once.
  CdpResult answer = done ? ok() : fail(done.error());
  const json::Value* type = param(r, "type");
  if (type && type->is_string() && type->as_string() == "mouseMoved")
    return reply_after_frame(f, context, std::move(answer));
  send_cdp_response(f, context, std::move(answer));
}

}  // namespace

std::string chat_session_of_connection(const DevToolsFrame& f, std::uint64_t connection) {
  if (const auto it = f.devtools.connection_sessions.find(connection);
      it != f.devtools.connection_sessions.end())
    return it->second;
  // An empty string means that the connection named no session and none is active.
  return f.browser.model.active_session_id.value_or("");
}

void end_cdp_connection(DevToolsState& d, std::uint64_t connection) {
  // This table is keyed by session id and one connection may own several entries, so it is
  // searched through; the other two are keyed by the connection itself.
  std::erase_if(d.sessions, [&](const auto& s) { return s.second.connection == connection; });
  d.discovering.erase(connection);
  d.connection_sessions.erase(connection);
}

void handle_cdp_request(DevToolsFrame& f, std::uint64_t connection,
                        const std::optional<std::string>& session_name, json::Value request) {
  DevToolsState& d = f.devtools;
  // Stored before any early return, because run_tool_call looks the name up by connection.
  if (session_name) d.connection_sessions[connection] = *session_name;
  const Request r = read_devtools_request(request);
  const DevToolsReplyContext context{r.session_id, r.id, connection};
  if (f.tabs.page_failure)
    return send_cdp_response(f, context,
                             fail("the built-in browser is not available on this system"));
  std::optional<std::uint64_t> tab;
  if (r.session_id) {
    const auto it = d.sessions.find(*r.session_id);
    // A session counts only if this connection owns it and its tab is still open. A client on
    // connection 2 that sends a session id of connection 1 gets the same "not found" text as for
    // an unknown id.
    const bool live = it != d.sessions.end() && it->second.connection == connection &&
                      std::ranges::find(f.tabs.tab_order, it->second.tab) != f.tabs.tab_order.end();
    if (!live)
      return send_cdp_response(
          f, context, fail(fmt::format("Session with given id not found: {}", *r.session_id)));
    tab = it->second.tab;
  }
  const std::string& m = r.method;
  if (m == "orvo.tool") return run_tool_call(f, r, context, connection);
  // Tool calls and browser-level methods come before the tab check because they also work without
  // a session; run_target_method gets the tab as an optional.
  if (is_browser_level_method(m)) return run_target_method(f, r, context, tab);
  if (!tab) return send_cdp_error(f, context, m);
  // Decided by the ending alone, so the domain functions below do not see these methods:
  // "Runtime.enable" on a tab's session succeeds here.
  if (m.ends_with(".enable") || m.ends_with(".disable")) return send_cdp_response(f, context, ok());
  // `request` stays whole until the last branch moves it, since a false from the domain functions
  // means that it may still be needed for a retry.
  if (run_page_domain(f, r, context, request, *tab)) return;
  if (run_dom_and_emulation(f, r, context, *tab)) return;
  if (is_runtime_method(m) || is_input_method(m))
    return run_runtime_or_input(f, r, context, connection, std::move(request), *tab);
  send_cdp_error(f, context, m);
}

}  // namespace app
