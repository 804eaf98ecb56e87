#pragma once
// The browser pane beside the transcript: the active session's tabs, the history buttons and
// the address field, the page (or its fetched text, or the start page). It is a view of its own:
// it keeps its address field and registers its controls in the window's registry of reachable
// controls. The tabs and the page live in the model and the root's browser, so the window hands
// over what the pane shows before each frame; what the person does there it tells the window as
// an event.
#include "app/src/browser/browser_tabs.h"
#include "app/src/model/browser_records.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/action.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class App;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

// Enter and Escape in a page's dialog: its OK and its Cancel.
UI_ACTION(browser_dialog, AcceptDialog);
UI_ACTION(browser_dialog, DismissDialog);

struct A11yRegistry;
struct Root;

// What the pane shows: the current tab's state, the shown session's tabs, the page and how it is
// shown, and the pane's width.
struct BrowserPaneShown {
  BrowserState state;
  std::vector<BrowserTab> tabs;
  // The current tab's page, and the handle its area takes the keyboard with.
  PageHandle page;
  ui::FocusHandle page_focus;
  // Why no page could be made: the pages are shown as text meanwhile.
  std::optional<std::string> page_failure;
  // The page layer was to come from the page process (the notice above the text says why not).
  bool page_process = false;
  // The size the agent set for the current tab's page.
  std::optional<TabViewport> viewport;
  // The dialog the page shows: drawn over the page, which waits for its answer.
  std::optional<PageDialog> dialog;
  // A window a page opened was not opened: the tabs are at their most.
  bool window_refused = false;
  // Something of the window covers the pane: the page is hidden meanwhile.
  bool covered = false;
  float width = 0;
  // The pane's edge is being dragged.
  bool resizing = false;
  std::string label;
};

// A tab pressed, or its close button.
struct BrowserTabPressed {
  std::uint64_t tab = 0;
};
struct BrowserTabClosePressed {
  std::uint64_t tab = 0;
};
struct BrowserNewTabPressed {};
// The pane's close button.
struct BrowserPaneClosePressed {};
// Back, Forward or Reload.
struct BrowserStepPressed {
  HistoryStep step = HistoryStep::Reload;
};
// The address field's Enter, with what it holds, or its Escape.
struct BrowserAddressSubmitted {
  std::string text;
};
struct BrowserAddressCancelled {};
// A link of the page's text.
struct BrowserLinkPressed {
  std::string url;
};
// A press on the pane's edge, with the pointer's x: its drag begins.
struct BrowserEdgePressed {
  float x = 0;
};
// The page's dialog answered: OK (with the prompt's text) or Cancel.
struct BrowserDialogAnswered {
  std::uint64_t dialog = 0;
  bool accept = false;
  std::string text;
};
using BrowserPaneEvent =
    std::variant<BrowserTabPressed, BrowserTabClosePressed, BrowserNewTabPressed,
                 BrowserPaneClosePressed, BrowserStepPressed, BrowserAddressSubmitted,
                 BrowserAddressCancelled, BrowserLinkPressed, BrowserEdgePressed,
                 BrowserDialogAnswered>;

struct BrowserPane {
  using Event = BrowserPaneEvent;

  // The window's registry, where the controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  BrowserPaneShown shown;
  // The address field and the pane's subscription to it, made on the first frame.
  std::optional<ui::Entity<TextField>> address;
  std::optional<ui::Subscription> address_events;
  // The person has typed into the address field since it was last given the tab's address, and
  // has neither gone there nor given it up.
  bool address_edited = false;
  // The page's dialog: its prompt's field, the one it was made for, and whether the keyboard was
  // in the dialog, to give it back to the page when the dialog goes.
  std::optional<ui::Entity<TextField>> dialog_field;
  std::optional<ui::Subscription> dialog_field_events;
  std::uint64_t dialog_shown = 0;
  bool dialog_had_keyboard = false;
  ui::FocusHandle dialog_focus = ui::FocusHandle::create();
  // The tab strip scrolls when its tabs, shrunk, still do not fit; the current tab is scrolled
  // into view once the strip has been laid out with it (`strip_laid_out` names that layout).
  ui::ScrollHandle tabs_scroll;
  std::string strip_laid_out;
  bool strip_revealed = false;

  // The address field shows the shown tab's address again (after a navigation, or Escape).
  void show_address(ui::App& app);
  // The person is typing into the address field: it has the keyboard and holds their edit.
  bool typing_address(ui::Window& window) const;
  // The keyboard goes to what the pane shows: the page's dialog, else the page, else the
  // address field of a tab without a page.
  void take_keyboard(ui::Window& window);
  ui::AnyElement render(ui::Window& window, ui::Context<BrowserPane>& cx);
};

// The pane as the root draws it: made on the first frame, handed what it shows.
ui::AnyElement render_browser_pane(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Something of the root view covers the panes (an overlay, the palette, the chapter list): the
// page is hidden meanwhile.
bool browser_page_covered(const Root& root);
// The frame's part outside the pane: the current page is hidden while the pane is not shown.
void hide_browser_page_unless_shown(Root& root);
// What the region "browser-pane" is labelled.
std::string browser_pane_label(const Root& root);
// "375 × 812", and " · 86%" after it while the page is shown smaller.
std::string viewport_note_text(double width, double height, std::optional<double> zoom);

}  // namespace app
