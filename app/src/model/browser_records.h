#pragma once
// The browser's tabs as the model holds them: each tab's address, status, page text and histories.
#include "app/src/model/page_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One browser tab's state. The snapshot shows its address, title, status ("loading", "loaded",
// "error") and message; the page text, the histories and the navigation number stay inside.
struct BrowserState {
  std::string url;
  std::string title;
  std::string status = "loading";
  std::optional<std::string> message;
  std::vector<TextBlock> blocks;
  std::vector<std::string> back_history;
  std::vector<std::string> forward_history;
  // Raised on every load of an address: a page-text result counts only while it still matches.
  std::uint64_t navigation = 0;
};

struct BrowserTab {
  std::uint64_t id = 0;
  std::string title;
  std::string url;
  bool active = false;
  std::string viewport;
  friend bool operator==(const BrowserTab&, const BrowserTab&) = default;
};

}  // namespace app
