/*
 * Answers questions about the active session's turn from the model's state, with session_turn_runs
 * deciding whether a turn is running. Apart from clear_session_banner, the functions only read the
 * model. Those that can refuse return the reason as a plain sentence.
 */
#include "app/src/model/running_state.h"

#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/text.h"

#include <algorithm>

namespace app {

std::expected<std::string, std::string> running_active_session(const AppModel& model) {
  if (!model.active_session_id) return std::unexpected("no active session");
  if (!session_turn_runs(model, *model.active_session_id))
    return std::unexpected("no running turn");
  return *model.active_session_id;
}

std::expected<std::string, std::string> idle_active_session(const AppModel& model) {
  if (!model.active_session_id) return std::unexpected("no active session");
  if (session_turn_runs(model, *model.active_session_id))
    return std::unexpected("the session is still running; stop it first");
  return *model.active_session_id;
}

std::string message_text(const TranscriptMessage& message) {
  std::string text;
  // A flag rather than a test for empty text, so an empty first part still gets its separator: ""
  // and "a" give "\na".
  bool first = true;
  for (const TranscriptPart& part : message.parts) {
    const auto* t = std::get_if<TextPart>(&part);
    if (!t) continue;
    if (!first) text += '\n';
    text += t->text;
    first = false;
  }
  return text;
}

std::expected<RetryRequest, std::string> prepare_retry(const AppModel& model) {
  if (!model.active_session_id) return std::unexpected("no active session");
  const std::string& id = *model.active_session_id;
  // Searches from the end, so the latest user message is the one retried.
  auto user = std::find_if(model.transcript.rbegin(), model.transcript.rend(),
                           [](const TranscriptMessage& m) { return m.role == "user"; });
  if (user == model.transcript.rend()) return std::unexpected("nothing to retry");
  std::string text = message_text(*user);
  // Trimming serves only this test; the request carries the text unchanged.
  if (trim_unicode(text).empty()) return std::unexpected("nothing to retry");
  RetryRequest request{id, std::move(text), std::nullopt, session_turn_runs(model, id)};
  // A rewind is asked for only when the session is idle, has no banner and ends in an assistant
  // message. The transcript can't be empty here, as a user message was found in it.
  if (!request.running && !model.banners.contains(id) &&
      model.transcript.back().role == "assistant")
    request.revert_to = user->id;
  return request;
}

void clear_session_banner(AppModel& model, const std::string& session_id) {
  model.banners.erase(session_id);
  model.refresh_banner();
  // A child session's task shows its error.
  model.rebuild_tasks();
}

// The pointers refer to messages inside model.transcript and must not be used after those messages
// move or go.
std::vector<const TranscriptMessage*> active_session_queued_messages(const AppModel& model) {
  std::vector<const TranscriptMessage*> queued;
  if (!model.active_session_id) return queued;
  const std::string& id = *model.active_session_id;
  auto mark = model.queue_marks.find(id);
  if (mark == model.queue_marks.end() || !session_turn_runs(model, id)) return queued;
  // Walks back from the newest message and stops at the first that isn't the user's or isn't past
  // the mark, so the result is reversed afterwards. With mark m2 and user messages m3 and m4 at
  // the end, it collects m4, m3 and returns m3, m4.
  for (auto it = model.transcript.rbegin(); it != model.transcript.rend(); ++it) {
    // Ids sort as byte strings: a later message has a greater id.
    if (it->role != "user" || !(std::string_view(it->id) > std::string_view(mark->second))) break;
    // A message without parts is left out but doesn't end the walk.
    if (!it->parts.empty()) queued.push_back(&*it);
  }
  std::reverse(queued.begin(), queued.end());
  return queued;
}

// Gives an id only when the session is idle and the transcript's very last message is an assistant
// message with a text part; earlier replies aren't considered.
std::optional<std::string> last_reply_id(const AppModel& model) {
  if (!model.active_session_id || session_turn_runs(model, *model.active_session_id) ||
      model.transcript.empty())
    return std::nullopt;
  const TranscriptMessage& last = model.transcript.back();
  if (last.role != "assistant") return std::nullopt;
  const bool has_text = std::any_of(last.parts.begin(), last.parts.end(), [](const auto& p) {
    return std::holds_alternative<TextPart>(p);
  });
  if (!has_text) return std::nullopt;
  return last.id;
}

}  // namespace app
