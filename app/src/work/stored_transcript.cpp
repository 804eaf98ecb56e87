#include "app/src/work/stored_transcript.h"

namespace app {

bool post_stored_transcript(const std::optional<std::filesystem::path>& store,
                            std::string_view session_id, std::optional<std::size_t> limit,
                            const std::function<void(api::StoredMessages)>& post) {
  if (!store) return false;
  auto stored = api::read_stored_session_messages(*store, session_id, limit);
  if (!stored) return false;
  post(std::move(*stored));
  return true;
}

}  // namespace app
