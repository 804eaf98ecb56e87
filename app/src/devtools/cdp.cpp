/*
 * Runs the endpoint's work in a frame built from the root, then carries out what that work left in
 * the frame. Requests, page events and input all enter through in_devtools_frame; a closed
 * connection goes straight to the endpoint's state. Delayed tasks come back through the same path
 * with a new frame.
 */
#include "app/src/devtools/cdp.h"

#include "app/src/core/browser_tool_state.h"
#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/devtools/cdp_handler.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/browser/tools/tab_page_events.h"

namespace app {

namespace {

// Declared ahead because the two functions need each other: a delayed task runs in a frame whose
// asks are carried out in turn.
void carry_out_devtools_asks(Root& root, DevToolsFrame& f);

// Runs the endpoint's work in the root's frame, then does what it asked of the window.
template <typename Handler>
decltype(auto) in_devtools_frame(Root& root, Handler&& handler) {
  DevToolsFrame frame{*root.devtools, *root.browser, BrowserFrame{root.model, root.sender},
                      root.browser_tools->openers, browser_page_covered(root)};
  return run_in_frame(frame, std::forward<Handler>(handler),
                      [&](DevToolsFrame& f) { carry_out_devtools_asks(root, f); });
}

// Beside what the browser's frame asks, the endpoint's own: the load waits failed, the keyboard
// kept where it was, and the work for later.
void carry_out_devtools_asks(Root& root, DevToolsFrame& f) {
  for (const std::uint64_t tab : f.closed_tabs) fail_load_waits_of_tab(root, tab);
  carry_out(root, f.browser.asks);
  // Done after the browser's asks, so a focus they left pending is cleared as well.
  if (f.keep_keyboard) root.view.pending_focus.reset();
  for (DevToolsLater& later : f.later) {
    if (auto* message = std::get_if<AppMessage>(&later.what)) {
      post_after(root, later.delay, std::move(*message));
      continue;
    }
    // The task owns its work and is given the root when it runs. It gets a new frame, since this
    // one is gone by then, and may itself ask for later work.
    run_after(root, later.delay, [task = std::move(std::get<DevToolsTask>(later.what))](Root& r) {
      in_devtools_frame(r, task);
    });
  }
}

}  // namespace

void handle_message(Root& root, message::Cdp& m) {
  in_devtools_frame(root, [&](DevToolsFrame& f) {
    handle_cdp_request(f, m.connection, m.session, std::move(m.request));
  });
}

void handle_message(Root& root, message::CdpClosed& m) {
  end_cdp_connection(*root.devtools, m.connection);
}

void emit_target_events(Root& root) {
  // The inner call passes the frame, not the root, so it picks the endpoint's overload instead of
  // calling this function again.
  in_devtools_frame(root, [](DevToolsFrame& f) { emit_target_events(f); });
}

void send_page_load_events(Root& root, std::uint64_t tab, bool finished, const std::string& url) {
  in_devtools_frame(root, [&](DevToolsFrame& f) { send_page_load_events(f, tab, finished, url); });
}

void send_page_dialog_events(Root& root, std::uint64_t tab, bool opened, bool accepted,
                             const std::string& input) {
  in_devtools_frame(
      root, [&](DevToolsFrame& f) { send_page_dialog_events(f, tab, opened, accepted, input); });
}

void play_input_events(Root& root, const PageHandle& page, const json::Value& params,
                       const DevToolsReplyContext& context, InputClock now) {
  // The clock is moved into the call, so this handler can run only once.
  in_devtools_frame(
      root, [&](DevToolsFrame& f) { play_input_events(f, page, params, context, std::move(now)); });
}

}  // namespace app
