#pragma once
// Page text: with no page layer, every navigation fetches the address over HTTP on a worker
// thread and the pane shows the answer as readable text. The last navigation's result wins.
#include "app/src/model/page_text.h"

#include <cstdint>
#include <expected>
#include <string>

namespace app {

struct BrowserState;

struct FetchedPage {
  std::string url;  // after redirects
  std::string title;
  std::vector<TextBlock> blocks;
};
using FetchResult = std::expected<FetchedPage, std::string>;

// Blocking: the worker's request (10 seconds in all, at most 5 redirects, 2 MiB of body).
FetchResult fetch_page_text(const std::string& url);
// What an answer of this content type and body reads as (the body already cut to its cap).
FetchedPage read_fetched_body(std::string url, std::string_view content_type,
                              std::string_view body);
bool apply_fetched_page(BrowserState& state, std::uint64_t navigation, FetchResult result);

}  // namespace app
