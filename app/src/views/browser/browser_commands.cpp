/*
 * Carries out the browser's commands and messages on the root, leaving the tab work to the
 * browser's own operations. A command brings the browser in step with the active session, runs its
 * operation and turns the outcome into a JSON answer, marking the root dirty on the way. The
 * messages bring back work that was put off: a page to be made for a tab, or the text fetched for
 * a navigation.
 */
#include "app/src/views/browser/browser_commands.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/browser/browser_feature.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/browser/page_process_events.h"
#include "app/src/views/browser/tools/tab_page_events.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

// Every browser command first brings the browser in step with the active session, whoever
// dispatched it: a command meant for the session in view never lands on a tab about to be parked.
json::Value answer(Root& root, ui::Context<Root>& cx, const std::expected<void, std::string>& r) {
  // Marked dirty and repainted on an error too, since the sync before the operation may already
  // have changed the tabs shown.
  root.dirty = true;
  cx.notify();
  return r ? ok_result() : error_result(r.error());
}

}  // namespace

json::Value run_command(CommandFrame& f, command::OpenBrowserTab& c) {
  sync_browser_to_active_session(f.root);
  return answer(f.root, f.cx, open_browser_tab(f.root, c.url));
}

json::Value run_command(CommandFrame& f, command::SwitchBrowserTab& c) {
  sync_browser_to_active_session(f.root);
  return answer(f.root, f.cx, switch_browser_tab(f.root, c.tab));
}

json::Value run_command(CommandFrame& f, command::CloseBrowserTab& c) {
  sync_browser_to_active_session(f.root);
  // Comes before the close, while the tab's entries are still in place.
  fail_load_waits_of_tab(f.root, c.tab);
  return answer(f.root, f.cx, close_browser_tab(f.root, c.tab));
}

json::Value run_command(CommandFrame& f, command::NavigateBrowser& c) {
  sync_browser_to_active_session(f.root);
  return answer(f.root, f.cx, navigate_browser_tab(f.root, c.url));
}

namespace {

// There are three outcomes: an error text, a size to set, or an empty optional that clears the
// size so the page fits the pane again.
std::expected<std::optional<TabViewport>, std::string> requested_viewport(
    const command::SetBrowserViewport& c) {
  // A preset given decides, an empty one too (it names no size): width and height count only
  // without one.
  if (c.preset) {
    if (*c.preset == "fit") return std::nullopt;
    if (auto preset = viewport_preset(*c.preset)) return preset;
    return std::unexpected(fmt::format("no size {}", *c.preset));
  }
  // Both sides must be given and be at least 100: 100 by 100 passes, 99 by 600 is refused.
  if (c.width && c.height && *c.width >= 100 && *c.height >= 100)
    return TabViewport{*c.width, *c.height, false};
  return std::unexpected(std::string("set_browser_viewport needs a preset, or width and height"));
}

}  // namespace

json::Value run_command(CommandFrame& f, command::SetBrowserViewport& c) {
  auto viewport = requested_viewport(c);
  if (!viewport) return error_result(viewport.error());
  sync_browser_to_active_session(f.root);
  // The current tab is read after the sync, so the size goes to a tab of the active session. A bad
  // size was refused before anything changed.
  set_tab_viewport(f.root, f.root.browser->current_tab, *viewport);
  return answer(f.root, f.cx, {});
}

void handle_message(Root& root, message::MakeWeb& m) {
  BrowserTabs& b = *root.browser;
  const BrowserState* state = browser_tab_state(b, root.model, m.tab);
  // The tab may have been closed, or given a page, since the message was posted. Taking it off the
  // pending set lets a later request post again.
  if (!state || state->url.empty() || browser_page_of_tab(root, m.tab)) {
    b.pending_pages.erase(m.tab);
    return;
  }
  // A make_page function, when set, goes before the page process. With neither, the error travels
  // the same path as a failed attempt.
  std::expected<PageHandle, std::string> made =
      b.make_page      ? b.make_page(m.tab, state->url)
      : b.page_process ? make_process_page(root, m.tab, state->url)
                       : std::unexpected(std::string("no page layer is available"));
  apply_made_page(root, m.tab, std::move(made));
}

void handle_message(Root& root, message::BrowserLoaded& m) {
  apply_page_text(root, m.navigation, std::move(m.page));
}

void toggle_browser_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // Any other value of the right pane, another pane or none, leads to the browser being shown.
  const std::string pane = root.model.panes.right == "browser" ? "none" : "browser";
  run_root_command(root, command::ShowSidePane{pane}, window, cx);
}

}  // namespace app
