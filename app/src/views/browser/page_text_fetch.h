#pragma once
// The root's page text: a navigation with no page layer fetches the current tab's address on a
// thread of its own, and the answer of the last navigation goes into the tab's model.
#include "app/src/browser/page_fetch.h"

#include <cstdint>

namespace app {

struct Root;

// Fetches the current tab's address for the navigation number; the answer comes back as
// BrowserLoaded.
void start_page_text_fetch(Root& root, std::uint64_t navigation);
void apply_page_text(Root& root, std::uint64_t navigation, FetchResult result);

}  // namespace app
