/*
 * Reads a session's newest messages from the store and hands them over on the calling thread, or
 * returns false without calling `post`.
 */
#include "app/src/work/stored_transcript.h"

#include <algorithm>

namespace app {

std::optional<std::size_t> store_read_limit(std::optional<std::size_t> limit) {
  // No limit gives 24, 100 gives 24 and 10 gives 10, so the result always holds a value.
  return std::min(limit.value_or(kFirstFrameMessages), kFirstFrameMessages);
}

bool post_stored_transcript(const std::optional<std::filesystem::path>& store,
                            std::string_view session_id, std::optional<std::size_t> limit,
                            const std::function<void(api::StoredMessages)>& post) {
  if (!store) return false;
  auto stored = api::read_stored_session_messages(*store, session_id, store_read_limit(limit));
  if (!stored) return false;
  post(std::move(*stored));
  return true;
}

}  // namespace app
