/*
 * Connects the page process to the root's browser. The first page asked for starts the process,
 * and its news arrive as a message that pumps the pipe on the UI thread, so events touch the root
 * there and not on the reader's thread. Each event is then sorted by its type: dialogs, popups,
 * closed windows and the end of the process are handled at once, while loads and titles are sent
 * on as messages of their own.
 */
#include "app/src/views/browser/page_process_events.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/chromium_browser.h"
#include "app/src/core/feature_wiring.h"
#include "app/src/core/root.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/browser/tools/tab_page_events.h"

#include <unistd.h>

#include <cstdio>

namespace app {

namespace {

// Gives an empty string for a missing key and for a value that is not a string, so callers can't
// tell these from a text that is empty.
std::string string_member(const json::Value& v, std::string_view key) {
  const json::Value* m = v.find(key);
  return m && m->is_string() ? m->as_string() : std::string();
}

}  // namespace

std::expected<PageHandle, std::string> make_process_page(Root& root, std::uint64_t tab,
                                                         const std::string& url) {
  BrowserTabs& b = *root.browser;
  if (!b.chromium) {
    // The reader thread's news go to the UI thread as the one message that pumps the pipe.
    auto started = ChromiumBrowser::start(
        ChromiumOptions{"chromium", ::geteuid() == 0},
        [sender = root.sender] { send_app_message(sender, message::PagePipe{}); });
    // A failed start leaves `chromium` unset, so the next page asked for tries to start it again.
    if (!started) return std::unexpected(started.error());
    b.chromium = std::move(*started);
  }
  // A process that has ended stays in `chromium`, so later calls fail here instead of starting
  // another one.
  if (b.chromium->ended()) return std::unexpected(std::string(kPipeEnded));
  return std::make_shared<BrowserPage>(b.chromium->make_page(tab, url));
}

void handle_message(Root& root, message::PagePipe&) {
  // The local shared pointer keeps the browser alive through the pump, even if an event's handler
  // lets go of the root's.
  if (const std::shared_ptr<ChromiumBrowser> chromium = root.browser->chromium)
    chromium->pump(
        [&](std::uint64_t tab, const json::Value& e) { apply_page_event(root, tab, e); });
}

void apply_page_event(Root& root, std::uint64_t tab, const json::Value& event) {
  BrowserTabs& b = *root.browser;
  const std::string type = string_member(event, "type");
  // Set before the type is looked at, so an event with no branch below still gets a repaint.
  root.dirty = true;
  if (type == "ended") {
    // Only the first failure counts: a second one would fetch the same address again.
    if (b.page_failure) return;
    std::fputs("the page process ended; pages are shown as text\n", stderr);
    b.page_failure = std::string(kPipeEnded);
    if (root.model.browser && !root.model.browser->url.empty())
      start_page_text_fetch(root,
                            browser_tab_load_url(*root.model.browser, root.model.browser->url));
    return;
  }
  if (type == "dialog" || type == "dialog-closed") {
    const PageHandle page = browser_page_of_tab(root, tab);
    const bool opened = type == "dialog";
    // The raised count becomes the dialog's number, which lets an answer that comes late be told
    // apart from one for a newer dialog.
    if (page && opened)
      page->dialog =
          PageDialog{string_member(event, "kind"), string_member(event, "message"),
                     string_member(event, "prompt"), string_member(event, "url"), ++page->dialogs};
    else if (page)
      page->dialog.reset();
    // Anything but a boolean true counts as not accepted, and the dialog is published even when
    // the tab has no page.
    const json::Value* accepted = event.find("accepted");
    publish_page_dialog(root, tab, opened, accepted && accepted->is_bool() && accepted->as_bool(),
                        string_member(event, "input"));
    return;
  }
  if (type == "popup") {
    // The window's page comes along: it is the new tab's page, whatever it is doing.
    const std::uint64_t id = b.next_tab_id;
    // The popup is claimed under the id the next tab will get, so no other tab may be opened
    // between reading `next_tab_id` and opening the window.
    std::shared_ptr<ChromiumPage> popup =
        b.chromium ? b.chromium->take_popup(string_member(event, "target"), id) : nullptr;
    if (popup)
      open_page_window(root, tab, string_member(event, "url"),
                       std::make_shared<BrowserPage>(std::move(popup)));
    return;
  }
  if (type == "closed") {
    // The page closed its own window: the tab goes, as if the person had closed it.
    fail_load_waits_of_tab(root, tab);
    (void)close_browser_tab(root, tab);
    // Whoever waits for a load was told first, while the tab still existed; an error from closing
    // it has no one to go to and is dropped.
    return;
  }
  if (type == "loading" || type == "loaded")
    send_app_message(
        root.sender,
        page_event_message(
            tab, type == "loading" ? PageEventKind::LoadStarted : PageEventKind::LoadFinished,
            string_member(event, "url")));
  else if (type == "title")
    send_app_message(root.sender,
                     page_event_message(tab, PageEventKind::Title, string_member(event, "title")));
}

}  // namespace app
