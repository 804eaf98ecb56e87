// The browser pane as the root runs it: made on its first frame, handed the tabs and the page
// before it draws, and what the person did there run through the root's commands.
#include "app/src/browser/browser_url.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/settings/saved_records.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/header/pane_resize.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

const BrowserState& shown_state(const Root& root) {
  static const BrowserState blank;
  return root.model.browser ? *root.model.browser : blank;
}

BrowserPaneShown browser_pane_shown(const Root& root, const ui::Window& window) {
  const BrowserTabs& b = *root.browser;
  BrowserPaneShown shown{
      .state = shown_state(root),
      .tabs = root.model.browser_tabs,
      .page = b.current_page,
      .page_focus = b.page_focus,
      .page_failure = b.page_failure,
      .page_process = b.page_process,
      .dialog = b.current_page ? b.current_page->dialog : std::nullopt,
      .window_refused = b.window_refused,
      .covered = browser_page_covered(root),
      .width = drawn_columns(root, window).pane,
      .resizing = root.view.pane_resize_drag && root.view.pane_resize_drag->pane == "browser",
      .label = browser_pane_label(root)};
  if (const auto v = b.tab_viewports.find(b.current_tab); v != b.tab_viewports.end())
    shown.viewport = v->second;
  return shown;
}

void on_address_submitted(Root& root, const std::string& text, ui::Window& window,
                          ui::Context<Root>& cx) {
  auto address = normalize_browser_url(text);
  if (address) return run_root_command(root, command::NavigateBrowser{*address}, window, cx);
  if (!root.model.browser) root.model.browser = BrowserState{};
  root.model.browser->message = address.error();
  root.model.browser->status = "error";
  refresh_state(root);
  cx.notify();
}

// The person's answer to the dialog the current page shows; the page tells when it has closed.
void answer_shown_dialog(Root& root, const BrowserDialogAnswered& e) {
  const PageHandle page = root.browser->current_page;
  if (!page || !page->dialog || page->dialog->number != e.dialog) return;
  std::optional<std::string> text;
  if (e.accept && page->dialog->kind == "prompt") text = e.text;
  answer_page_dialog(*page, e.accept, std::move(text), [page, number = e.dialog](DevToolsAnswer a) {
    // A page whose dialog had already gone (a navigation ended it) says so: it is gone here too.
    if (!a.result && page->dialog && page->dialog->number == number) page->dialog.reset();
  });
}

// After a press on a tab the keyboard is in the tab the pane now shows.
void give_keyboard_to_browser(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (!root.view.browser_pane.entity || root.model.panes.right != "browser") return;
  root.view.browser_pane.entity->update(cx.app(), [&](BrowserPane& p, auto&) {
    p.shown = browser_pane_shown(root, window);
    p.take_keyboard(window);
  });
}

// What the person did in the pane, run as the pane's own listeners on the root ran it.
void on_browser_pane_event(Root& root, const BrowserPaneEvent& event, ui::Window& window,
                           ui::Context<Root>& cx) {
  struct Visit : RootEventVisit {
    void operator()(const BrowserTabPressed& e) const {
      run_root_command(root, command::SwitchBrowserTab{e.tab}, window, cx);
      give_keyboard_to_browser(root, window, cx);
    }
    void operator()(const BrowserTabClosePressed& e) const {
      run_root_command(root, command::CloseBrowserTab{e.tab}, window, cx);
      give_keyboard_to_browser(root, window, cx);
    }
    void operator()(const BrowserNewTabPressed&) const {
      run_root_command(root, command::OpenBrowserTab{}, window, cx);
    }
    void operator()(const BrowserPaneClosePressed&) const {
      run_root_command(root, command::ShowSidePane{"none"}, window, cx);
    }
    void operator()(const BrowserStepPressed& e) const {
      browser_go_back_or_forward(root, e.step);
      refresh_state(root);
      cx.notify();
    }
    void operator()(const BrowserAddressSubmitted& e) const {
      on_address_submitted(root, e.text, window, cx);
    }
    void operator()(const BrowserAddressCancelled&) const {
      root.browser->address_synced = false;
      cx.notify();
    }
    void operator()(const BrowserLinkPressed& e) const {
      run_root_command(root, command::NavigateBrowser{e.url}, window, cx);
    }
    void operator()(const BrowserEdgePressed& e) const {
      begin_pane_drag(root, "browser", e.x, window, cx);
    }
    void operator()(const BrowserDialogAnswered& e) const {
      answer_shown_dialog(root, e);
      cx.notify();
    }
  };
  std::visit(Visit{root, window, cx}, event);
}

const ui::Entity<BrowserPane>& browser_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  return own_view(
      root.view.browser_pane, [&] { return BrowserPane{root.view.a11y}; }, on_browser_pane_event,
      window, cx);
}

}  // namespace

bool browser_page_covered(const Root& root) {
  return root.model.overlays.any() || root.view.chapter_list_open;
}

void hide_browser_page_unless_shown(Root& root) {
  if (root.browser->current_page && root.model.panes.right != "browser")
    place_browser_page(*root.browser->current_page, std::nullopt, false);
}

std::string browser_pane_label(const Root& root) {
  const BrowserState& s = shown_state(root);
  std::string name = platform::trim_ascii_space(s.title);
  if (name.empty()) name = url_host(s.url);
  if (name.empty()) name = "New tab";
  return "Browser: " + name;
}

ui::AnyElement render_browser_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  ensure_current_page(root);
  const ui::Entity<BrowserPane>& pane = browser_pane(root, window, cx);
  pane.update(cx.app(), [&](BrowserPane& p, auto&) {
    p.shown = browser_pane_shown(root, window);
    // The field is made with the address on its first frame; after that it is given the address
    // again whenever the browser asks, but for while the person is typing into it: what they
    // type stays theirs, and the address comes once they go, give it up or leave the field.
    if (!p.typing_address(window) && !std::exchange(root.browser->address_synced, true))
      p.show_address(cx.app());
  });
  return ui::AnyElement(pane);
}

}  // namespace app
