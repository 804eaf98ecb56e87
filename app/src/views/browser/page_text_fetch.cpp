/*
 * Fetches a page's text on a detached thread and, when the answer returns as a message, puts it
 * into the model.
 */
#include "app/src/views/browser/page_text_fetch.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/core/root.h"

#include <thread>

namespace app {

void start_page_text_fetch(Root& root, std::uint64_t navigation) {
  if (!root.model.browser) return;
  // Copied here because the thread must not read the model.
  std::string url = root.model.browser->url;
  root.browser->address_synced = false;
  std::thread([sender = root.sender, url = std::move(url), navigation] {
    send_app_message(sender, message::BrowserLoaded{navigation, fetch_page_text(url)});
  }).detach();
}

void apply_page_text(Root& root, std::uint64_t navigation, FetchResult result) {
  if (!root.model.browser) return;
  // The navigation number lets an answer be matched to its navigation; the repaint follows only
  // when it was applied.
  if (apply_fetched_page(*root.model.browser, navigation, std::move(result))) {
    root.browser->address_synced = false;
    root.dirty = true;
  }
}

}  // namespace app
