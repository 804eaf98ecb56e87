#pragma once
// The turns the window cannot watch while the engine serves it without its events: what the
// person sent shows at once, as the engine's own event would show it, and stays at the end of its
// session's transcript until a read of the session holds it; the turn counts as moving until a
// read shows its answer finished.
#include "app/src/model/transcript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppModel;
struct Attachment;

struct UnseenTurn {
  // The newest message the session's transcript held when the first of `prompts` was sent
  // (none when it held none): the engine's ids sort by creation, so a user message of a read with
  // a greater id is one of the prompts.
  std::optional<std::string> after;
  // Sent and not yet read back, oldest first, each as the transcript shows it.
  std::vector<TranscriptMessage> prompts;
  // How many were sent, which numbers the next; whether a read held one of them yet.
  std::uint64_t sent = 0;
  bool read_back = false;
};

// What the transcript shows of a prompt sent to `session_id` while the engine's events are not
// heard, at once when the session is in view.
void show_unseen_prompt(AppModel& model, const std::string& session_id, const std::string& text,
                        const std::vector<Attachment>& attachments);
// The engine refused the prompt: it leaves the transcript.
void drop_unseen_prompt(AppModel& model, const std::string& session_id, const std::string& text);
// After a read of the active session: the prompts the read holds leave, the others stand at the
// transcript's end again; a turn whose answer the read shows finished no longer moves.
void keep_unseen_prompts(AppModel& model);
// Whether the active session's turn moves unseen, so that it is read again.
bool active_turn_moves_unseen(const AppModel& model);
// The events are heard again, and tell of every prompt themselves: those shown here go.
void forget_unseen_turns(AppModel& model);

}  // namespace app
