/*
 * Lets the rest of the program run browser operations with just the root. Each call that may
 * change something builds a short-lived frame from the root's model and sender and runs the
 * overload of the same name that takes the tabs and that frame. All of those go through one
 * helper, so what an operation asks of the window is carried out in one place. The two const
 * lookups read the tabs or the model directly and build no frame. Errors from navigating, opening,
 * switching and closing go back to the caller as the operation gave them.
 */
#include "app/src/views/browser/browser_root.h"

#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "app/src/views/browser/browser_feature.h"

namespace app {

namespace {

// Runs one of the browser's handlers in the root's frame, then does what it asked of the window.
template <typename Handler>
decltype(auto) in_browser_frame(Root& root, Handler&& handler) {
  // The frame is a local of this call, so a handler must not leave a reference to it in work that
  // finishes later.
  BrowserFrame frame{root.model, root.sender};
  return run_and_carry_out(root, *root.browser, frame, std::forward<Handler>(handler));
}

}  // namespace

void park_current_tab(Root& root) {
  // The argument types pick the overload on the tabs and the frame; passing `root` here would call
  // this same function again without end.
  in_browser_frame(root, [](BrowserTabs& b, BrowserFrame& f) { park_current_tab(b, f); });
}

void show_browser_tab(Root& root, std::uint64_t tab) {
  in_browser_frame(root, [&](BrowserTabs& b, BrowserFrame& f) { show_browser_tab(b, f, tab); });
}

PageHandle browser_page_of_tab(const Root& root, std::uint64_t tab) {
  // Nothing is changed, so the lookup needs no frame and works on a const root.
  return browser_page_of_tab(*root.browser, tab);
}

std::expected<void, std::string> navigate_browser_tab(Root& root, std::optional<std::string> url) {
  return in_browser_frame(root, [&](BrowserTabs& b, BrowserFrame& f) {
    // The lambda captures by reference, so the address is moved out of this function's own
    // parameter; that holds only while the handler runs once, before this function returns.
    return navigate_browser_tab(b, f, std::move(url));
  });
}

std::expected<void, std::string> open_browser_tab(Root& root, std::optional<std::string> url) {
  return in_browser_frame(root, [&](BrowserTabs& b, BrowserFrame& f) {
    return open_browser_tab(b, f, std::move(url));
  });
}

std::expected<void, std::string> switch_browser_tab(Root& root, std::uint64_t tab) {
  return in_browser_frame(
      root, [&](BrowserTabs& b, BrowserFrame& f) { return switch_browser_tab(b, f, tab); });
}

std::expected<void, std::string> close_browser_tab(Root& root, std::uint64_t tab) {
  return in_browser_frame(
      root, [&](BrowserTabs& b, BrowserFrame& f) { return close_browser_tab(b, f, tab); });
}

void close_session_tabs(Root& root, const std::string& session_id) {
  in_browser_frame(root,
                   [&](BrowserTabs& b, BrowserFrame& f) { close_session_tabs(b, f, session_id); });
}

void set_tab_viewport(Root& root, std::uint64_t tab, std::optional<TabViewport> viewport) {
  in_browser_frame(root,
                   [&](BrowserTabs& b, BrowserFrame& f) { set_tab_viewport(b, f, tab, viewport); });
}

void browser_go_back_or_forward(Root& root, HistoryStep step) {
  in_browser_frame(
      root, [&](BrowserTabs& b, BrowserFrame& f) { browser_go_back_or_forward(b, f, step); });
}

void ensure_tab_page(Root& root, std::uint64_t tab) {
  in_browser_frame(root, [&](BrowserTabs& b, BrowserFrame& f) { ensure_tab_page(b, f, tab); });
}

void ensure_current_page(Root& root) {
  in_browser_frame(root, [](BrowserTabs& b, BrowserFrame& f) { ensure_current_page(b, f); });
}

void apply_made_page(Root& root, std::uint64_t tab, std::expected<PageHandle, std::string> made) {
  // `made` is moved on whole, page or error: the operation decides which of the two it is.
  in_browser_frame(
      root, [&](BrowserTabs& b, BrowserFrame& f) { apply_made_page(b, f, tab, std::move(made)); });
}

void sync_browser_to_active_session(Root& root) {
  in_browser_frame(root,
                   [](BrowserTabs& b, BrowserFrame& f) { sync_browser_to_active_session(b, f); });
}

std::vector<BrowserTab> browser_tab_infos(const Root& root) {
  // Builds the list from the tabs and the model and leaves the model's own copy as it is;
  // `refresh_browser_tab_infos` is the call that updates that copy.
  return browser_tab_infos(*root.browser, root.model);
}

void refresh_browser_tab_infos(Root& root) {
  in_browser_frame(root, [](BrowserTabs& b, BrowserFrame& f) { refresh_browser_tab_infos(b, f); });
}

void start_page_text_fetch(Root& root, std::uint64_t navigation) {
  in_browser_frame(
      root, [&](BrowserTabs& b, BrowserFrame& f) { start_page_text_fetch(b, f, navigation); });
}

void apply_page_text(Root& root, std::uint64_t navigation, FetchResult result) {
  in_browser_frame(root, [&](BrowserTabs& b, BrowserFrame& f) {
    apply_page_text(b, f, navigation, std::move(result));
  });
}

}  // namespace app
