#include "app/src/devtools/cdp.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/browser_url.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_input.h"
#include "app/src/devtools/cdp_runtime.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/views/browser/tools/tab_page_events.h"
#include "app/src/views/browser/tools/tool_runner.h"
#include "json/src/writer.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

using namespace std::chrono_literals;

using Request = DevToolsRequest;

void retry_request(Root& root, std::uint64_t connection, json::Value request, std::uint64_t retry) {
  retry_cdp_request(root, connection, std::move(request), retry);
}

// Waits off the UI thread for a browser tool's one answer and sends it to the client as the
// request's result.
void answer_tool_call(std::shared_ptr<DevToolsOutbox> outbox, DevToolsReplyContext context,
                      ui::Receiver<json::Value> answers) {
  auto waker = std::make_shared<ui::Waker>();
  answers.set_waker(waker);
  std::optional<json::Value> got;
  while (!(got = answers.try_recv()) && !answers.closed())
    (void)waker->wait(std::chrono::seconds(1));
  CdpResult result = fail("the browser tool gave no answer");
  if (got) {
    const json::Value* okay = got->find("ok");
    if (okay && okay->is_bool() && okay->as_bool()) {
      json::Value r = std::move(*got);
      r.as_object().erase("ok");
      result = ok(std::move(r));
    } else if (const json::Value* e = got->find("error"); e && e->is_string()) {
      result = fail(e->as_string());
    }
  }
  if (outbox)
    send_to_connection(*outbox, context.connection,
                       cdp_response_message(context, std::move(result)));
}

void run_tool_call(Root& root, const Request& r, const DevToolsReplyContext& context,
                   std::uint64_t connection) {
  const json::Value* name = param(r, "name");
  if (!name || !name->is_string())
    return send_cdp_response(root, context, fail("orvo.tool needs a name"));
  const json::Value* given = param(r, "arguments");
  json::Value args = given && given->is_object() ? *given : json::Value::object();
  auto [reply, answers] = ui::channel<json::Value>();
  std::optional<std::string> session;
  if (const auto it = root.devtools->connection_sessions.find(connection);
      it != root.devtools->connection_sessions.end())
    session = it->second;
  const bool waiting = start_detached_thread(
      [outbox = root.devtools->outbox, context,
       answers = std::make_shared<ui::Receiver<json::Value>>(std::move(answers))]() mutable {
        answer_tool_call(std::move(outbox), std::move(context), std::move(*answers));
      });
  if (!waiting)
    return send_cdp_response(root, context,
                             fail("cannot start a thread to wait for the browser tool"));
  send_app_message(root.sender, browser_tool_request(name->as_string(), std::move(args),
                                                     std::move(reply), session));
}

// Runtime and Input: where an evaluation runs and which page takes the input is decided here;
// the work is cdp_runtime's and cdp_input's.
void run_runtime_or_input(Root& root, const Request& r, const DevToolsReplyContext& context,
                          std::uint64_t connection, json::Value request, std::uint64_t tab) {
  const std::string& m = r.method;
  if (m == "Runtime.releaseObject" || m == "Runtime.releaseObjectGroup")
    return send_cdp_response(root, context, ok());
  std::optional<EvaluationTarget> target;
  if (is_runtime_method(m)) {
    auto found = evaluation_target(*root.devtools, r.params, connection, tab);
    if (!found) return send_cdp_response(root, context, fail(found.error()));
    target = *found;
    tab = target->tab;
  }
  // An evaluation needs a page only; input needs it on screen, where the pointer lands.
  auto page = target ? page_for_tab(root, tab, r.retry) : ready_page_for_tab(root, tab, r.retry);
  if (!page) return send_cdp_response(root, context, fail(page.error()));
  if (!*page) return retry_request(root, connection, std::move(request), r.retry);
  Root* at = &root;
  if (target)
    return evaluate_in_page(*page, m, r.params, target->world, target->context,
                            [at, context](CdpResult a) { send_cdp_response(*at, context, a); });
  if (m == "orvo.input") return play_input_events(root, *page, r.params, context);
  auto done = dispatch_input(*page, m, r.params);
  CdpResult answer = done ? ok() : fail(done.error());
  const json::Value* type = param(r, "type");
  if (type && type->is_string() && type->as_string() == "mouseMoved")
    return reply_after_frame(root, context, std::move(answer));
  send_cdp_response(root, context, std::move(answer));
}

}  // namespace

std::string chat_session_of_connection(const Root& root, std::uint64_t connection) {
  if (const auto it = root.devtools->connection_sessions.find(connection);
      it != root.devtools->connection_sessions.end())
    return it->second;
  return root.model.active_session_id.value_or("");
}

void handle_message(Root& root, message::Cdp& m) {
  handle_cdp_request(root, m.connection, m.session, std::move(m.request));
}

void handle_message(Root& root, message::CdpClosed& m) {
  DevToolsState& d = *root.devtools;
  std::erase_if(d.sessions, [&](const auto& s) { return s.second.connection == m.connection; });
  d.discovering.erase(m.connection);
  d.connection_sessions.erase(m.connection);
}

void handle_cdp_request(Root& root, std::uint64_t connection,
                        const std::optional<std::string>& session_name, json::Value request) {
  DevToolsState& d = *root.devtools;
  if (session_name) d.connection_sessions[connection] = *session_name;
  const Request r = read_devtools_request(request);
  const DevToolsReplyContext context{r.session_id, r.id, connection};
  if (root.browser->page_failure)
    return send_cdp_response(root, context,
                             fail("the built-in browser is not available on this system"));
  std::optional<std::uint64_t> tab;
  if (r.session_id) {
    const auto it = d.sessions.find(*r.session_id);
    const bool live =
        it != d.sessions.end() && it->second.connection == connection &&
        std::ranges::find(root.browser->tab_order, it->second.tab) != root.browser->tab_order.end();
    if (!live)
      return send_cdp_response(
          root, context, fail(fmt::format("Session with given id not found: {}", *r.session_id)));
    tab = it->second.tab;
  }
  const std::string& m = r.method;
  if (m == "orvo.tool") return run_tool_call(root, r, context, connection);
  if (is_browser_level_method(m)) return run_target_method(root, r, context, tab);
  if (!tab) return send_cdp_error(root, context, m);
  if (m.ends_with(".enable") || m.ends_with(".disable"))
    return send_cdp_response(root, context, ok());
  if (run_page_domain(root, r, context, request, *tab)) return;
  if (run_dom_and_emulation(root, r, context, *tab)) return;
  if (is_runtime_method(m) || is_input_method(m))
    return run_runtime_or_input(root, r, context, connection, std::move(request), *tab);
  send_cdp_error(root, context, m);
}

}  // namespace app
