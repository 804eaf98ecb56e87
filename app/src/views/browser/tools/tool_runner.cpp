/*
 * Carries a browser tool call from its message to its answer. handle_message strips bookkeeping
 * keys from the arguments, then run_browser_tool settles the session and tab, posts the call again
 * while the tab's page is still being made, and hands it to the function for its tool. Tools that
 * start a load move the reply slot into add_load_wait, and the page's load event answers it later;
 * script tools answer from the script's callback. Once a reply slot has been moved, the call must
 * not be answered through it again. Calls for a session that is not shown work on its parked tabs
 * and leave the front tab alone.
 */
#include "app/src/views/browser/tools/tool_runner.h"

#include "app/src/browser/browser_url.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/browser/page_history.h"
#include "app/src/browser/tools/page_scripts.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "app/src/model/list_filters.h"
#include "app/src/model/step_lookups.h"
#include "app/src/views/browser/browser_feature.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/browser/tools/tab_page_events.h"
#include "json/src/writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

// The views point at the ids held by the model, so they are good only while its session list stays
// unchanged; call_session copies the one it returns.
std::vector<std::string_view> running_session_ids(const AppModel& model) {
  std::vector<std::string_view> out;
  for (const SessionEntry& entry : model.sessions)
    if (keep_running_session(model, entry.id)) out.push_back(entry.id);
  return out;
}

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kNoPage =
    "no page is open in the built-in browser: navigate to one first";
// Counted in steps of 100 ms by run_browser_tool, so a call waits about 10 s for its page to be
// made.
constexpr std::uint64_t kMadeWaits = 100;

const json::Value* arg(const json::Value& args, std::string_view key) {
  return args.is_object() ? args.find(key) : nullptr;
}

// Accepts whole numbers however the JSON stores them: 3 and 3.0 give 3, while -1 and 2.5 give
// nothing. Writing the test as !(d >= 0) also turns away NaN, and the upper limit, just below
// 2^53, keeps the double exact and the cast in range.
std::optional<std::uint64_t> non_negative_integer(const json::Value* v) {
  if (!v || !v->is_number()) return std::nullopt;
  if (v->is_u64()) return v->as_u64();
  if (v->is_i64())
    return v->as_i64() >= 0 ? std::optional<std::uint64_t>(v->as_i64()) : std::nullopt;
  const double d = v->as_f64();
  if (!(d >= 0) || d != std::floor(d) || d > 9.0e15) return std::nullopt;
  return static_cast<std::uint64_t>(d);
}

void answer(ReplySlot& reply, json::Value v) { (void)reply.send(std::move(v)); }

// A session named in the bookkeeping wins. Without one, a single running session is taken to be
// the caller; with none or several running, the call goes to the active session, or to the empty
// name if there is none.
std::string call_session(const Root& root, const json::Value& bookkeeping) {
  if (const json::Value* s = arg(bookkeeping, "_session"); s && s->is_string())
    return s->as_string();
  if (const auto running = running_session_ids(root.model); running.size() == 1)
    return std::string(running.front());
  return root.model.active_session_id.value_or("");
}

// The tab's page, asked for when it has none and has an address: a tab never given one has no
// page for a tool to work in.
PageHandle page_or_ask(Root& root, std::uint64_t tab) {
  // Null is returned even when a page has just been asked for, so the caller has to come back
  // later; run_browser_tool does that by posting the call again.
  if (PageHandle page = browser_page_of_tab(root, tab)) return page;
  ensure_tab_page(root, tab);
  return nullptr;
}

void navigate_tab_in_background(Root& root, std::uint64_t tab, const std::string& url) {
  // The model gets the address before the page is looked up, so a tab without a page already holds
  // its address when ensure_tab_page is called.
  if (BrowserState* model = browser_tab_model(root, tab)) browser_tab_navigate(*model, url);
  if (PageHandle page = browser_page_of_tab(root, tab))
    load_page(*page, url);
  else
    ensure_tab_page(root, tab);
}

void wait_for_load(Root& root, std::uint64_t tab, BrowserToolCall& call) {
  add_load_wait(root, tab, std::move(call.reply));
}

std::string tab_list(Root& root, const std::string& session) {
  // The summaries are of the shown session's tabs; another session's are read the same way.
  const std::string shown = std::exchange(root.browser->browser_session, session);
  std::vector<BrowserTab> tabs = browser_tab_infos(root);
  root.browser->browser_session = shown;
  return tab_list_lines(tabs);
}

void run_tabs(Root& root, BrowserToolCall& call, bool in_active) {
  const json::Value* a = arg(call.args, "action");
  const std::string action = a && a->is_string() ? a->as_string() : "list";
  const std::optional<std::uint64_t> id = non_negative_integer(arg(call.args, "id"));
  auto refuse = [&](std::string text) { answer(call.reply, tool_error(std::move(text))); };
  auto list = [&] { answer(call.reply, tool_text(tab_list(root, call.session))); };
  const std::string not_ours =
      id ? fmt::format("no tab {} in this session (list them first)", *id) : "";
  if (action == "close" || action == "select") {
    if (!id) return refuse(fmt::format("{} needs a tab id (list them first)", action));
    if (!tab_belongs_to_session(root, *id, call.session)) return refuse(not_ours);
    if (action == "close") {
      // Calls waiting on this tab are answered before it goes, so they hear at once that it closed
      // and do not sit until their timer runs out.
      fail_load_waits_of_tab(root, *id);
      if (auto closed = close_browser_tab(root, *id); !closed) return refuse(closed.error());
    } else if (in_active) {
      if (auto shown = switch_browser_tab(root, *id); !shown) return refuse(shown.error());
    } else {
      // For a session that is not shown, selecting only records which tab is its current one;
      // nothing on screen switches.
      root.browser->remembered_tabs[call.session] = *id;
    }
    return list();
  }
  // A missing or unknown action ends here too and gets the list.
  if (action != "new") return list();
  const std::optional<std::string> url = read_string_argument(call.args, "url");
  if (in_active) {
    if (auto opened = open_browser_tab(root, url); !opened) return refuse(opened.error());
    // A tab opened without an address has no load to wait for, so the list is the answer. With
    // one, current_tab is read after opening, when it is the new tab.
    if (!url) return list();
    return wait_for_load(root, root.browser->current_tab, call);
  }
  // open_session_tab adds a tab without checking the limit, so it has to be checked before the
  // call.
  if (browser_tabs_full(*root.browser)) return refuse(std::string(kTabCapText));
  const std::uint64_t tab = open_session_tab(root, call.session);
  if (!url) return list();
  auto normal = normalize_browser_url(*url);
  if (!normal) return refuse(normal.error());
  navigate_tab_in_background(root, tab, *normal);
  wait_for_load(root, tab, call);
}

void run_navigate(Root& root, BrowserToolCall& call, bool in_active) {
  const std::optional<std::string> url = read_string_argument(call.args, "url");
  if (!url) return answer(call.reply, tool_error("navigate needs a url"));
  const json::Value* nt = arg(call.args, "new_tab");
  const bool new_tab = nt && nt->is_bool() && nt->as_bool();
  if (in_active) {
    auto done = new_tab ? open_browser_tab(root, url) : navigate_browser_tab(root, url);
    if (!done) return answer(call.reply, tool_error(done.error()));
    return wait_for_load(root, root.browser->current_tab, call);
  }
  // The address and the tab limit are both checked before a tab is added, so a refused call leaves
  // no empty tab behind.
  auto normal = normalize_browser_url(*url);
  if (!normal) return answer(call.reply, tool_error(normal.error()));
  if (new_tab && browser_tabs_full(*root.browser))
    return answer(call.reply, tool_error(std::string(kTabCapText)));
  const std::uint64_t target = new_tab ? open_session_tab(root, call.session) : call.tab;
  navigate_tab_in_background(root, target, *normal);
  wait_for_load(root, target, call);
}

void run_history(Root& root, BrowserToolCall& call, bool in_active) {
  const json::Value* a = arg(call.args, "action");
  const std::string action = a && a->is_string() ? a->as_string() : "";
  // Anything other than "back" or "forward", a missing action included, counts as a reload.
  const HistoryStep step = action == "back"      ? HistoryStep::Back
                           : action == "forward" ? HistoryStep::Forward
                                                 : HistoryStep::Reload;
  if (in_active) {
    browser_go_back_or_forward(root, step);
    return wait_for_load(root, root.browser->current_tab, call);
  }
  PageHandle page = browser_page_of_tab(root, call.tab);
  if (!page) return answer(call.reply, tool_error(std::string(kNoPage)));
  if (step == HistoryStep::Reload)
    reload_page(*page);
  else if (step == HistoryStep::Back)
    page_history_back(*page);
  else
    page_history_forward(*page);
  wait_for_load(root, call.tab, call);
}

void run_resize(Root& root, BrowserToolCall& call) {
  const std::optional<std::string> preset = read_string_argument(call.args, "preset");
  // Gives nothing for a missing, non-numeric or out-of-range side, so 390 passes and 90 does not.
  // The negated range test also turns away NaN. Both sides must pass, and they are read only when
  // no preset is given.
  auto size_of = [&](std::string_view key) -> std::optional<double> {
    const json::Value* v = arg(call.args, key);
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->to_f64();
    if (!(d >= 100 && d <= 10000)) return std::nullopt;
    return d;
  };
  std::optional<TabViewport> viewport;
  if (!preset) {
    const auto w = size_of("width"), h = size_of("height");
    if (!w || !h)
      return answer(call.reply,
                    tool_error("resize takes a preset (phone, tablet, laptop, desktop, fit) or "
                               "width and height (100 to 10000 CSS pixels)"));
    const json::Value* m = arg(call.args, "mobile");
    viewport = TabViewport{*w, *h, m && m->is_bool() && m->as_bool()};
  } else {
    // Lower case is used just to recognise "fit", which leaves the viewport empty, meaning no
    // fixed size; other names go to viewport_preset as they were written.
    std::string lower = *preset;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower != "fit") {
      viewport = viewport_preset(*preset);
      if (!viewport)
        return answer(
            call.reply,
            tool_error(fmt::format("no size {}: phone, tablet, laptop, desktop or fit", *preset)));
    }
  }
  set_tab_viewport(root, call.tab, viewport);
  if (!viewport) return answer(call.reply, tool_text("The page fits the pane again."));
  const std::string size = viewport_size_label(viewport->width, viewport->height);
  const std::string suffix =
      viewport->phone ? " with a phone's user agent (the page reloaded)" : "";
  double scale = 1.0;
  if (PageHandle page = browser_page_of_tab(root, call.tab)) scale = page->zoom;
  // From 0.995 up the percentage would round to 100, so the scale is left out. At 0.994 the answer
  // says 99%.
  if (scale < 0.995)
    return answer(call.reply, tool_text(fmt::format(
                                  "The page is now {} CSS pixels{}, shown at {}% to fit the pane.",
                                  size, suffix, static_cast<long long>(std::round(scale * 100)))));
  answer(call.reply, tool_text(fmt::format("The page is now {} CSS pixels{}.", size, suffix)));
}

// The page-script tools: the script runs in the tools' own world, where the page cannot reach
// the helper, and its answer is the tool's.
void run_page_script_tool(Root& root, BrowserToolCall& call, const PageHandle& page) {
  // The script is looked up before the page is checked, so an unknown tool is reported as unknown
  // even when no page is open.
  std::optional<std::string> script = page_tool_script(call.tool, call.args);
  if (!script) return answer(call.reply, tool_error(fmt::format("no browser tool {}", call.tool)));
  if (!page) return answer(call.reply, tool_error(std::string(kNoPage)));
  (void)root;
  // The reply moves into the callback because the script finishes after this function returns; the
  // lambda is mutable since answer needs a slot it can change.
  run_page_script(page, std::string(kDevtoolsWorld), std::move(*script),
                  [reply = std::move(call.reply)](PageScriptResult result) mutable {
                    answer(reply, page_script_answer(result));
                  });
}

bool needs_no_page(std::string_view tool) {
  return tool == "tabs" || tool == "resize" || tool == "navigate";
}

}  // namespace

json::Value page_script_answer(const PageScriptResult& result) {
  std::string text;
  if (const auto* v = std::get_if<json::Value>(&result)) text = json::write(*v);
  auto read = page_answer_text(text);
  return read ? tool_text(std::move(*read)) : tool_error(std::move(read.error()));
}

// An empty string counts as no argument: navigate with an empty url is refused, and a new tab with
// one opens blank.
std::optional<std::string> read_string_argument(const json::Value& args, std::string_view key) {
  const json::Value* v = arg(args, key);
  if (!v || !v->is_string() || v->as_string().empty()) return std::nullopt;
  return v->as_string();
}

bool tab_belongs_to_session(const Root& root, std::uint64_t tab, std::string_view session) {
  const auto it = root.browser->tab_sessions.find(tab);
  return it != root.browser->tab_sessions.end() && it->second == session;
}

// A front tab 3 titled Docs reads "3 (in front) Docs — about:blank". Newlines go between entries
// only, and no tabs give an empty string.
std::string tab_list_lines(const std::vector<BrowserTab>& tabs) {
  std::string out;
  for (const BrowserTab& t : tabs) {
    if (!out.empty()) out += "\n";
    out += fmt::format("{}{} {} — {}", t.id, t.active ? " (in front)" : "", t.title, t.url);
  }
  return out;
}

BrowserState* browser_tab_model(Root& root, std::uint64_t tab) {
  BrowserFrame frame{root.model, root.sender};
  return run_and_carry_out(root, *root.browser, frame, [&](BrowserTabs& b, BrowserFrame& f) {
    return browser_tab_model(b, f, tab);
  });
}

// Adds a tab behind the shown one: it is parked with an empty state and no page, and becomes the
// tab its session remembers. The page comes later through ensure_tab_page, once there is an
// address. Callers check the tab limit themselves.
std::uint64_t open_session_tab(Root& root, const std::string& session) {
  BrowserTabs& b = *root.browser;
  const std::uint64_t id = add_browser_tab(b, session);
  b.parked_tabs.insert_or_assign(id, ParkedTab{BrowserState{}, nullptr});
  b.remembered_tabs[session] = id;
  return id;
}

message::BrowserTool browser_tool_request(std::string tool, json::Value args, ReplySlot reply,
                                          std::optional<std::string> session) {
  json::Value bookkeeping = json::Value::object();
  if (session) bookkeeping.set("_session", std::move(*session));
  return message::BrowserTool{std::move(tool), std::move(args), std::move(reply),
                              std::move(bookkeeping)};
}

// The session and wait count travel in the bookkeeping, which is left untouched here, so a call
// that is posted again keeps both.
void handle_message(Root& root, message::BrowserTool& m) {
  // A call's own arguments never steer its session or its waits.
  if (m.params.is_object())
    for (const std::string_view key : kToolBookkeepingKeys) m.params.as_object().erase(key);
  run_browser_tool(root, std::move(m));
}

void run_browser_tool(Root& root, message::BrowserTool request) {
  BrowserToolCall call{
      std::move(request.tool),
      std::move(request.params),
      request.bookkeeping.is_object() ? std::move(request.bookkeeping) : json::Value::object(),
      std::move(request.reply),
      "",
      0};
  BrowserTabs& b = *root.browser;
  if (b.page_failure)
    return answer(call.reply, tool_error("the built-in browser is not available on this system"));
  call.session = call_session(root, call.bookkeeping);
  const bool in_active = call.session == root.model.active_session_id.value_or("");
  // Tools that only read leave the right pane as the user has it; the others bring the browser
  // into view.
  const bool reading =
      call.tool == "find" || call.tool == "read_page" || call.tool == "get_page_text";
  if (in_active && !reading) root.model.panes.right = "browser";
  const std::optional<std::uint64_t> tab = current_tab_of_session(b, call.session);
  call.tab = tab ? *tab : open_session_tab(root, call.session);
  root.dirty = true;

  PageHandle page;
  if (!needs_no_page(call.tool)) {
    page = page_or_ask(root, call.tab);
    const BrowserState* model = browser_tab_model(root, call.tab);
    // Waiting makes sense only if a page is on its way: one is pending, or the front tab has an
    // address. A blank tab goes straight on, and its tool answers that no page is open.
    const bool waiting = !page && (b.pending_pages.contains(call.tab) ||
                                   (call.tab == b.current_tab && model && !model->url.empty()));
    const std::uint64_t waits =
        non_negative_integer(arg(call.bookkeeping, "_made_wait")).value_or(0);
    // The count is raised in the bookkeeping before the call is moved into the new message, so the
    // 100th wait is the last. After that the tool runs with a null page and gives its own error.
    if (waiting && waits < kMadeWaits) {
      call.bookkeeping.set("_made_wait", waits + 1);
      post_after(root, 100ms,
                 message::BrowserTool{std::move(call.tool), std::move(call.args),
                                      std::move(call.reply), std::move(call.bookkeeping)});
      return;
    }
  }

  if (call.tool == "tabs")
    run_tabs(root, call, in_active);
  else if (call.tool == "navigate")
    run_navigate(root, call, in_active);
  else if (call.tool == "history")
    run_history(root, call, in_active);
  else if (call.tool == "resize")
    run_resize(root, call);
  else if (is_pointer_tool(call.tool))
    run_pointer_tool(root, std::move(call), page);
  else
    run_page_script_tool(root, call, page);
  // Reached once the tool has been started, even if its reply is still to come. The call may have
  // been moved from by now, so only root is used.
  refresh_state(root);
}

}  // namespace app
