#include "app/src/core/transcript_messages.h"

#include "app/src/core/earlier_messages.h"
#include "app/src/core/engine_events.h"
#include "app/src/core/perf_log.h"
#include "app/src/core/root.h"
#include "app/src/core/split_view.h"
#include "app/src/model/worker_results.h"
#include "app/src/work/transcript_loader.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

namespace app {

std::string transcript_shown_line(std::string_view session_id, bool from_store,
                                  std::size_t messages, double ms) {
  return fmt::format("perf: transcript {} shown from {}, {} messages, applied in {:.0f} ms\n",
                     session_id, from_store ? "the local store" : "the server", messages, ms);
}

void handle_message(Root& root, message::Transcript& m) {
  // A split session made active while its load ran gets the load's answer as its transcript,
  // which holds only the newest messages.
  if (root.model.active_session_id == m.session_id && m.messages) {
    root.model.apply_transcript(*m.messages);
    root.has_earlier_messages = engine_answer_has_earlier(*m.messages, kSplitMessageLimit);
  }
  apply_split_answer(root, m.session_id, m.messages);
}

void handle_message(Root& root, message::TranscriptLoaded& m) {
  // A load started while the session was active can answer after it moved into the split.
  if (root.model.active_session_id != m.session_id && m.messages)
    apply_split_transcript(root.model, m.session_id, *m.messages);
  const auto start = std::chrono::steady_clock::now();
  const bool shown = apply_loaded_transcript(root, m.session_id, m.messages, !m.from_store);
  if (shown && perf_log_enabled()) {
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::fputs(transcript_shown_line(m.session_id, m.from_store, root.model.transcript.size(),
                                     took.count())
                   .c_str(),
               stderr);
  }
  // A store copy that was not shown says nothing about the shown transcript.
  if (shown || !m.from_store) note_loaded_transcript(root, m);
}

}  // namespace app
