#pragma once
// What the DevTools endpoint's work reaches beyond its own state: the browser's tabs with the
// browser's frame (the model, the sender), the tabs that pages opened, and whether something
// covers the browser pane. What it asks of the rest of the window it leaves here: the messages
// and work to run after a wait, the tabs whose load waits are to fail, the keyboard left where it
// was. cdp.cpp hands the frame to the work and carries out what it left.
#include "app/src/core/cdp_state.h"
#include "app/src/messages/app_message.h"
#include "app/src/views/browser/browser_feature.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace app {

struct DevToolsFrame;

// Work for the UI thread after a wait; it runs in a frame of its own.
using DevToolsTask = std::function<void(DevToolsFrame&)>;

struct DevToolsLater {
  std::chrono::milliseconds delay{};
  std::variant<AppMessage, DevToolsTask> what;
};

struct DevToolsFrame {
  DevToolsState& devtools;
  BrowserTabs& tabs;
  BrowserFrame browser;
  // The id the next new tab gets → the tab whose page asked for a new window.
  std::map<std::uint64_t, std::uint64_t>& openers;
  // An overlay, the palette or the chapter list is over the browser pane.
  bool pane_covered = false;
  std::vector<DevToolsLater> later;
  // Tabs closed for a client: the tool calls waiting for them to load are answered.
  std::vector<std::uint64_t> closed_tabs;
  // A tab opened for a client: no element is to take the person's keyboard.
  bool keep_keyboard = false;
};

inline void post_after(DevToolsFrame& f, std::chrono::milliseconds delay, AppMessage message) {
  f.later.push_back(DevToolsLater{delay, std::move(message)});
}

inline void run_after(DevToolsFrame& f, std::chrono::milliseconds delay, DevToolsTask task) {
  f.later.push_back(DevToolsLater{delay, std::move(task)});
}

}  // namespace app
