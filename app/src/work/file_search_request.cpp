/*
 * Answers one search per call on a detached thread, with the shared counter `newest` deciding
 * whether the result is still wanted.
 */
#include "app/src/work/file_search_request.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

void start_file_search_request(FileSearchWork work) {
  std::thread([work = std::move(work)]() mutable {
    std::this_thread::sleep_for(kFileSearchPause);
    // A newer search begun during the pause has changed the counter, and the engine is spared this
    // one.
    if (work.newest->load() != work.generation) return;
    auto found = work.client.blocking_find_files("", work.query, kFileSearchLimit);
    if (!found) {
      std::fputs(fmt::format("cannot search files: {}\n", found.error().full_text()).c_str(),
                 stderr);
      return;
    }
    // Checked again, as the counter may have changed while the engine was answering.
    if (work.newest->load() != work.generation) return;
    send_app_message(work.sender, message::FileSuggestions{work.query, std::move(*found)});
  }).detach();
}

}  // namespace app
