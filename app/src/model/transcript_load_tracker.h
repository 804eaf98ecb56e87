#pragma once
// The root's guard against overlapping loads of one session's transcript.
#include <optional>
#include <string>

namespace app {

struct TranscriptLoadTracker {
  std::optional<std::string> session_id;  // the session whose load is under way
  bool again = false;                     // another load of it was asked for meanwhile

  // Whether to start a load; a second request for the session under way only marks `again`.
  bool begin_transcript_load(const std::string& id);
  struct Finished {
    bool matched = false;
    bool again = false;
  };
  Finished finish_transcript_load(const std::string& id);
};

}  // namespace app
