#pragma once
// What a tab's page reports (a load started or finished, a new title, a new window asked for)
// keeps the tab's model in step, answers the tool calls waiting for that tab's load, and is
// published for whoever follows the tabs (the DevTools clients attached to the tab).
#include "app/src/browser/page_bridge.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/messages/app_message.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Root;

enum class PageEventKind : std::uint8_t {
  LoadStarted = 0,
  LoadFinished = 1,
  Title = 2,
  NewWindow = 3
};

// The message a page layer posts for one of its page's events.
message::Web page_event_message(std::uint64_t tab, PageEventKind kind, std::string text);

void handle_message(Root& root, message::Web& m);
void handle_message(Root& root, message::BrowserTask& m);
void handle_browser_page_event(Root& root, std::uint64_t tab, PageEventKind kind,
                               const std::string& text);
// A window the page of `opener` opened, with the page already made for it: a new tab of the
// opener's session shows it (the tab the new-window event opens). A window at an address the
// browser does not open is closed with its page.
void open_page_window(Root& root, std::uint64_t opener, const std::string& url, PageHandle page);

// The waiters of `tab` and all the others, each in the order they had.
std::pair<std::vector<PendingLoadReply>, std::vector<PendingLoadReply>> split_page_load_waiters(
    std::vector<PendingLoadReply> waiters, std::uint64_t tab);
// A tool call waits for the tab's next finished load, at most 30 s.
void add_load_wait(Root& root, std::uint64_t tab, ReplySlot reply);
// The calls waiting for a tab that is closing get their answer now.
void fail_load_waits_of_tab(Root& root, std::uint64_t tab);

// "Opened "Docs" — https://…\nRead it with get_page_text or read_page." from the page's answer
// to "document.title + '\n' + location.href".
std::string load_answer_text(const std::string& page_answer);

}  // namespace app
