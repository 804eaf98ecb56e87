/*
 * Shows a sent prompt in the transcript under a made-up id until the engine's own copy is read.
 * Each session's UnseenTurn holds its waiting prompts and `after`, the newest engine id known when
 * the turn began. A prompt is stored in the turn and, for the active session, also placed in the
 * transcript, so it can be put back when the transcript is read anew. Changes to the transcript
 * here also keep its order record, revision and chapters in step.
 */
#include "app/src/model/unseen_turns.h"

#include "app/src/model/app_model.h"
#include "app/src/model/running_state.h"
#include "app/src/model/transcript_changes.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/model/wall_clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace app {

namespace {

// A prompt shown before the engine has it: "~" sorts after every id the engine gives, and the
// number, written to one width, keeps the prompts in the order they were sent.
constexpr std::string_view kUnseenPrefix = "~sent-";

bool is_unseen(const TranscriptMessage& message) { return message.id.starts_with(kUnseenPrefix); }

// The newest message id the model holds of the session: its transcript's when it is in view,
// else its message records'.
std::optional<std::string> newest_message_id(const AppModel& model, const std::string& session_id) {
  std::optional<std::string> newest;
  const auto take = [&](const std::string& id) {
    // Made-up ids are passed over: they sort last, so one taken as the newest would make every
    // engine message look older than the turn.
    if (!id.starts_with(kUnseenPrefix) && (!newest || id > *newest)) newest = id;
  };
  if (model.active_session_id == session_id) {
    for (const TranscriptMessage& message : model.transcript) take(message.id);
  } else if (const auto infos = model.message_infos.find(session_id);
             infos != model.message_infos.end()) {
    for (const auto& info : infos->second) take(info.id);
  }
  return newest;
}

TranscriptMessage prompt_message(std::string id, const std::string& text,
                                 const std::vector<Attachment>& attachments) {
  TranscriptMessage message;
  message.id = std::move(id);
  message.role = "user";
  message.time = now_unix_millis();
  // The parts the prompt sends, in the order it sends them.
  if (!text.empty() || attachments.empty()) {
    // A prompt with neither text nor attachments still gets an empty text part, so the message is
    // never without parts.
    message.parts.emplace_back(TextPart{text});
    message.part_ids.push_back(message.id + "-text");
  }
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    const Attachment& a = attachments[i];
    message.parts.emplace_back(FilePart{a.media.picture, a.mime, a.name, a.url});
    message.part_ids.push_back(fmt::format("{}-file-{:04}", message.id, i));
  }
  return message;
}

void show_in_transcript(AppModel& model, TranscriptMessage message) {
  // Copied first, because the message is moved into the transcript before its change is noted.
  const std::string id = message.id;
  (void)insert_message_in_order(model.transcript, std::move(message), &model.transcript_order);
  note_message_change(model, id);
  model.rebuild_chapters();
}

// Drops the prompts shown from the transcript; whether there were any.
bool drop_from_transcript(AppModel& model) {
  // When nothing was dropped, the revision stays as it is and the chapters are not rebuilt.
  if (std::erase_if(model.transcript, is_unseen) == 0) return false;
  model.transcript_order = {};
  ++model.transcript_revision;
  model.rebuild_chapters();
  return true;
}

// The last message is the turn's answer, finished.
bool answer_finished(const AppModel& model, const UnseenTurn& turn) {
  if (model.transcript.empty()) return false;
  const TranscriptMessage& last = model.transcript.back();
  // The id test keeps an answer that was already finished before the prompt from counting as the
  // answer to it.
  return last.role == "assistant" && last.completed > 0 && (!turn.after || last.id > *turn.after);
}

}  // namespace

void show_unseen_prompt(AppModel& model, const std::string& session_id, const std::string& text,
                        const std::vector<Attachment>& attachments) {
  auto [it, made] = model.unseen_turns.try_emplace(session_id);
  UnseenTurn& turn = it->second;
  // Set only when the turn is made, and before the prompt is shown. Further prompts in the same
  // turn keep the first mark.
  if (made) turn.after = newest_message_id(model, session_id);
  // Without the fixed width, number 10 would sort before 9 as text. `sent` only counts up, so an
  // id is not used again within the turn, even after a prompt is dropped.
  TranscriptMessage message =
      prompt_message(fmt::format("{}{:020}", kUnseenPrefix, turn.sent++), text, attachments);
  // The transcript gets a copy; the turn keeps the message itself.
  if (model.active_session_id == session_id) show_in_transcript(model, message);
  turn.prompts.push_back(std::move(message));
}

void drop_unseen_prompt(AppModel& model, const std::string& session_id, const std::string& text) {
  const auto it = model.unseen_turns.find(session_id);
  if (it == model.unseen_turns.end()) return;
  UnseenTurn& turn = it->second;
  // Searched from the newest, so of two prompts with the same text the one sent later is dropped.
  const auto sent =
      std::find_if(turn.prompts.rbegin(), turn.prompts.rend(),
                   [&](const TranscriptMessage& m) { return message_text(m) == text; });
  if (sent == turn.prompts.rend()) return;
  if (model.active_session_id == session_id)
    if (const auto shown = find_message_position(model.transcript, sent->id)) {
      model.transcript.erase(model.transcript.begin() + static_cast<std::ptrdiff_t>(*shown));
      // The list has changed, so its order record is cleared; a later missed lookup that walks it
      // in order records it again.
      model.transcript_order = {};
      ++model.transcript_revision;
      model.rebuild_chapters();
    }
  // The base of a reverse iterator lies one past its element, so the step forward gives the
  // element itself.
  turn.prompts.erase(std::next(sent).base());
  // No turn moves for a prompt the engine never took.
  if (turn.prompts.empty() && !turn.read_back) model.unseen_turns.erase(it);
}

void keep_unseen_prompts(AppModel& model) {
  if (!model.active_session_id) return;
  const auto it = model.unseen_turns.find(*model.active_session_id);
  if (it == model.unseen_turns.end()) return;
  UnseenTurn& turn = it->second;
  const auto read = static_cast<std::size_t>(
      std::count_if(model.transcript.begin(), model.transcript.end(), [&](const auto& m) {
        return m.role == "user" && !is_unseen(m) && (!turn.after || m.id > *turn.after);
      }));
  // The smaller of the two counts keeps the erase below within the list when there are more user
  // messages than prompts.
  const std::size_t held = std::min(read, turn.prompts.size());
  if (held > 0) turn.read_back = true;
  turn.prompts.erase(turn.prompts.begin(),
                     turn.prompts.begin() + static_cast<std::ptrdiff_t>(held));
  (void)drop_from_transcript(model);
  // All shown prompts were dropped just above, so each one left appears once, whether the
  // transcript was replaced or still held them.
  for (const TranscriptMessage& prompt : turn.prompts)
    (void)insert_message_in_order(model.transcript, prompt, &model.transcript_order);
  // A turn outlives its last prompt until the answer is finished, and `active_turn_moves_unseen`
  // stays true for that time.
  if (turn.prompts.empty() && answer_finished(model, turn)) model.unseen_turns.erase(it);
}

bool active_turn_moves_unseen(const AppModel& model) {
  return model.active_session_id && model.unseen_turns.contains(*model.active_session_id);
}

void forget_unseen_turns(AppModel& model) {
  // Prompts in the transcript are known by their id prefix, so they can still be found after the
  // turns are gone.
  model.unseen_turns.clear();
  (void)drop_from_transcript(model);
}

}  // namespace app
