/*
 * Widens the active session's transcript step by step: a request stores a larger limit and
 * reloads, and the loaded answer then settles the flags that guard the next request.
 */
#include "app/src/core/earlier_messages.h"

#include "app/src/core/root.h"

#include <algorithm>

namespace app {

namespace {

constexpr std::size_t kLoadAllFrom = 2000;

}  // namespace

std::optional<std::size_t> transcript_limit(const Root& root, const std::string& session_id) {
  const auto it = root.transcript_limits.find(session_id);
  // No entry means the default, while an entry holding nullopt means no limit, so the two cases
  // must stay apart.
  if (it == root.transcript_limits.end()) return kDefaultTranscriptLimit;
  return it->second;
}

std::optional<std::size_t> next_transcript_limit(std::size_t loaded) {
  if (loaded >= kLoadAllFrom) return std::nullopt;
  // 50 or 200 loaded messages give 800, and 800 give 3200; from 2000 on the limit is dropped.
  return 4 * std::max(loaded, kDefaultTranscriptLimit);
}

void load_earlier_messages(Root& root) {
  if (!root.model.active_session_id || !root.has_earlier_messages || root.loading_earlier_messages)
    return;
  root.transcript_limits.insert_or_assign(*root.model.active_session_id,
                                          next_transcript_limit(root.model.transcript.size()));
  root.loading_earlier_messages = true;
  root.earlier_load_failed = false;
  load_active_transcript(root);
}

void note_loaded_transcript(Root& root, const message::TranscriptLoaded& loaded) {
  if (root.model.active_session_id != loaded.session_id) return;
  if (loaded.messages) root.has_earlier_messages = loaded.has_earlier;
  // A copy from the store does not end the load: the engine's answer is still to come and settles
  // the flags below.
  if (loaded.from_store) return;
  // A reload that worked (started by an event, say) is a new chance for one that failed.
  if (loaded.messages) {
    root.earlier_load_failed = false;
  } else if (root.loading_earlier_messages) {
    root.earlier_load_failed = true;
  }
  root.loading_earlier_messages = false;
}

}  // namespace app
