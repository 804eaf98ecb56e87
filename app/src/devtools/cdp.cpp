#include "app/src/devtools/cdp.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/browser_url.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/browser/tools/browser_tool_state.h"
#include "app/src/browser/tools/page_events.h"
#include "app/src/browser/tools/tool_runner.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_server.h"
#include "json/src/writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace app {

namespace {

using namespace std::chrono_literals;

using Request = DevToolsRequest;

void retry_request(Root& root, std::uint64_t connection, json::Value request, std::uint64_t retry) {
  retry_cdp_request(root, connection, std::move(request), retry);
}

json::Value remote_of(const json::Value& v) {
  if (v.is_null()) return object_of({{"type", "object"}, {"subtype", "null"}, {"value", nullptr}});
  if (v.is_bool()) return object_of({{"type", "boolean"}, {"value", v}});
  if (v.is_number())
    return object_of({{"type", "number"}, {"value", v}, {"description", json::write(v)}});
  if (v.is_string()) return object_of({{"type", "string"}, {"value", v}});
  if (v.is_array()) return object_of({{"type", "object"}, {"subtype", "array"}, {"value", v}});
  return object_of({{"type", "object"}, {"value", v}});
}

json::Value exception_result(const std::string& text) {
  json::Value x = object_of(
      {{"type", "object"}, {"subtype", "error"}, {"className", "Error"}, {"description", text}});
  return object_of({{"result", x},
                    {"exceptionDetails", object_of({{"exceptionId", 1},
                                                    {"text", "Uncaught"},
                                                    {"lineNumber", 0},
                                                    {"columnNumber", 0},
                                                    {"exception", x}})}});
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
  if (const auto it = root.devtools.connection_sessions.find(connection);
      it != root.devtools.connection_sessions.end())
    session = it->second;
  std::thread(answer_tool_call, root.devtools.outbox, context, std::move(answers)).detach();
  send_app_message(root.sender, browser_tool_request(name->as_string(), std::move(args),
                                                     std::move(reply), session));
}

void run_page_method(Root& root, const Request& r, const DevToolsReplyContext& context,
                     std::uint64_t connection, json::Value request, std::uint64_t tab) {
  const std::string& m = r.method;
  static constexpr std::string_view kPageCalls[] = {"Runtime.evaluate", "Input.dispatchMouseEvent",
                                                    "Input.dispatchKeyEvent", "Input.insertText"};
  if (std::ranges::find(kPageCalls, m) == std::end(kPageCalls))
    return send_cdp_error(root, context, m);
  auto page = page_for_tab(root, tab, r.retry);
  if (!page) return send_cdp_response(root, context, fail(page.error()));
  if (!*page) return retry_request(root, connection, std::move(request), r.retry);
  if (m == "Runtime.evaluate") {
    const json::Value* e = param(r, "expression");
    std::string expression = e && e->is_string() ? e->as_string() : "undefined";
    std::optional<std::string> world;
    if (const json::Value* c = param(r, "contextId"); c && c->is_u64())
      if (const auto it = root.devtools.contexts.find(c->as_u64());
          it != root.devtools.contexts.end())
        world = it->second.world;
    Root* at = &root;
    run_page_script(*page, world, std::move(expression), [at, context](PageScriptResult result) {
      if (const auto* v = std::get_if<json::Value>(&result))
        return send_cdp_response(*at, context, ok(object_of({{"result", remote_of(*v)}})));
      if (std::holds_alternative<ScriptUndefined>(result))
        return send_cdp_response(*at, context,
                                 ok(object_of({{"result", object_of({{"type", "undefined"}})}})));
      send_cdp_response(*at, context, ok(exception_result(std::get<ScriptError>(result).text)));
    });
    return;
  }
  // Input goes to the page as it came; the page's answer is the client's.
  Root* at = &root;
  call_devtools_method(**page, m, r.params, [at, context](DevToolsAnswer a) {
    if (a.result) return send_cdp_response(*at, context, ok(std::move(*a.result)));
    send_cdp_response(*at, context, fail(a.error));
  });
}

}  // namespace

std::string chat_session_of_connection(const Root& root, std::uint64_t connection) {
  if (const auto it = root.devtools.connection_sessions.find(connection);
      it != root.devtools.connection_sessions.end())
    return it->second;
  return root.model.active_session_id.value_or("");
}

void handle_message(Root& root, message::Cdp& m) {
  handle_cdp_request(root, m.connection, m.session, std::move(m.request));
}

void handle_message(Root& root, message::CdpClosed& m) {
  DevToolsState& d = root.devtools;
  std::erase_if(d.sessions, [&](const auto& s) { return s.second.connection == m.connection; });
  d.discovering.erase(m.connection);
  d.connection_sessions.erase(m.connection);
}

void handle_cdp_request(Root& root, std::uint64_t connection,
                        const std::optional<std::string>& session_name, json::Value request) {
  DevToolsState& d = root.devtools;
  if (session_name) d.connection_sessions[connection] = *session_name;
  const Request r = read_devtools_request(request);
  const DevToolsReplyContext context{r.session_id, r.id, connection};
  if (root.browser.page_failure)
    return send_cdp_response(root, context,
                             fail("the built-in browser is not available on this system"));
  std::optional<std::uint64_t> tab;
  if (r.session_id) {
    const auto it = d.sessions.find(*r.session_id);
    const bool live =
        it != d.sessions.end() && it->second.connection == connection &&
        std::ranges::find(root.browser.tab_order, it->second.tab) != root.browser.tab_order.end();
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
  run_page_method(root, r, context, connection, std::move(request), *tab);
}

}  // namespace app
