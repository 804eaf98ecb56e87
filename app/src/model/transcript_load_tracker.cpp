/*
 * Allows one load at a time for a session: a repeated begin only sets `again`, which finish hands
 * back so the caller can load once more.
 */
#include "app/src/model/transcript_load_tracker.h"

namespace app {

bool TranscriptLoadTracker::begin_transcript_load(const std::string& id) {
  if (session_id == id) {
    again = true;
    return false;
  }
  session_id = id;
  again = false;
  return true;
}

TranscriptLoadTracker::Finished TranscriptLoadTracker::finish_transcript_load(
    const std::string& id) {
  // A begin for another session takes the slot, so the overtaken load finishes unmatched and
  // leaves the newer one's state alone.
  if (session_id != id) return {};
  session_id.reset();
  const bool was_asked_again = again;
  again = false;
  return {true, was_asked_again};
}

}  // namespace app
