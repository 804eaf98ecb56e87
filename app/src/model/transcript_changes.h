#pragma once
// Which messages of the active transcript changed in place, by the revision each change made, so
// that what a frame keeps of each message is made again for the changed ones alone. A revision
// this record lacks (a transcript read anew, cut or cleared) may have changed any message.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {
class Value;
}

namespace app {

struct AppModel;

class TranscriptChanges {
 public:
  // A message changed (or came, or went) where it stands, as the change numbered `revision`;
  // an empty id says the revision changed no message.
  void note(std::uint64_t revision, std::string_view message_id);
  // The messages changed after revision `since` up to `now`, oldest first and perhaps more than
  // once; nothing when one of those revisions is not recorded here.
  std::optional<std::vector<std::string_view>> since(std::uint64_t since, std::uint64_t now) const;

 private:
  // Changes in a row to one message, the revisions `first` to `last`: a streaming answer makes
  // hundreds between two frames, nearly all to its newest message, and they are one entry here.
  struct Change {
    std::uint64_t first = 0, last = 0;
    std::string message_id;
  };
  // The newest runs of changes: a reader further behind takes the whole transcript again.
  static constexpr std::size_t kKept = 4096;
  std::deque<Change> recent_;
};

// Counts a change to the message `message_id` of the model's transcript where it stands (or to
// none, with an empty id) and records it.
void note_message_change(AppModel& model, std::string_view message_id);

// The message a "message." event is about: the message itself, or the one holding its part;
// empty for any other event.
std::string_view message_named_by(const json::Value& event);

}  // namespace app
