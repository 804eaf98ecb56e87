// The active session's transcript loaded whole, cut at its rewind point, and its chapters.
#include "app/src/model/app_model.h"
#include "app/src/model/part_labels.h"
#include "app/src/model/session_reverts.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/model/unseen_turns.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace app {

// Cuts the transcript from the message the rewind point names; how many messages and shell
// steps were cut (none when the message is not there).
std::pair<std::uint64_t, std::uint64_t> cut_at_revert(std::vector<TranscriptMessage>& transcript,
                                                      const blocking::SessionRevert& revert) {
  const auto at =
      std::find_if(transcript.begin(), transcript.end(),
                   [&](const TranscriptMessage& m) { return m.id == revert.message_id; });
  if (at == transcript.end()) return {0, 0};
  const auto from = static_cast<std::size_t>(at - transcript.begin());
  const std::uint64_t steps = count_shell_steps(transcript, from);
  const std::uint64_t count = transcript.size() - from;
  transcript.erase(at, transcript.end());
  return {count, steps};
}

namespace {

// A reloaded file part keeps the picture decoded from the same URL before: the old messages and
// their parts are found by id.
void keep_decoded_pictures(std::vector<TranscriptMessage>& fresh,
                           const std::vector<TranscriptMessage>& old) {
  std::unordered_map<std::string_view, const TranscriptMessage*> before_by_id;
  for (const auto& m : old)
    if (std::any_of(m.parts.begin(), m.parts.end(),
                    [](const TranscriptPart& p) { return std::holds_alternative<FilePart>(p); }))
      before_by_id.try_emplace(m.id, &m);
  if (before_by_id.empty()) return;
  for (auto& message : fresh) {
    const auto found = before_by_id.find(message.id);
    if (found == before_by_id.end()) continue;
    const TranscriptMessage& before = *found->second;
    std::unordered_map<std::string_view, std::size_t> part_at;
    for (std::size_t j = 0; j < before.part_ids.size(); ++j)
      part_at.try_emplace(before.part_ids[j], j);
    const std::size_t n = std::min(message.parts.size(), message.part_ids.size());
    for (std::size_t i = 0; i < n; ++i) {
      auto* part = std::get_if<FilePart>(&message.parts[i]);
      if (!part) continue;
      const auto j = part_at.find(message.part_ids[i]);
      if (j == part_at.end() || j->second >= before.parts.size()) continue;
      if (const auto* old_part = std::get_if<FilePart>(&before.parts[j->second]);
          old_part && old_part->url == part->url)
        part->picture = old_part->picture;
    }
  }
}

}  // namespace

void AppModel::apply_transcript(ReadMessages read) {
  if (!read.answered) return;
  if (active_session_id) {
    const auto& infos =
        message_infos.insert_or_assign(*active_session_id, std::move(read.infos)).first->second;
    // An order known for the lists this load replaces says nothing of the new ones.
    IdOrder& info_order = info_orders[*active_session_id];
    if (read.infos_in_order)
      note_info_order(info_order, infos);
    else
      info_order = {};
    usage_totals.erase(*active_session_id);
    rebuild_active_session_view();
  }
  auto fresh = std::move(read.messages);
  keep_decoded_pictures(fresh, transcript);
  transcript = std::move(fresh);
  if (read.messages_in_order)
    note_message_order(transcript_order, transcript);
  else
    transcript_order = {};
  ++transcript_revision;
  reverted_messages = 0;
  reverted_steps = 0;
  if (active_session_id)
    if (const auto revert = revert_points.find(*active_session_id); revert != revert_points.end())
      std::tie(reverted_messages, reverted_steps) = cut_at_revert(transcript, revert->second);
  // What was sent while no event tells of it stays in view until a read holds it.
  keep_unseen_prompts(*this);
  rebuild_chapters();
}

void AppModel::apply_revert(const std::string& session_id,
                            std::optional<blocking::SessionRevert> revert) {
  set_session_revert(revert_points, session_id, std::move(revert));
  if (active_session_id != session_id) return;
  if (const auto point = revert_points.find(session_id); point != revert_points.end()) {
    const auto [messages, steps] = cut_at_revert(transcript, point->second);
    ++transcript_revision;
    reverted_messages += messages;
    reverted_steps += steps;
  }
  rebuild_chapters();
}

void AppModel::rebuild_chapters() {
  chapters.clear();
  std::uint64_t n = 0;
  for (const auto& m : transcript)
    if (m.role == "user") chapters.push_back(Chapter{m.id, chapter_title(m, ++n)});
  if (scroll.message_id && std::none_of(chapters.begin(), chapters.end(), [&](const Chapter& c) {
        return c.message_id == *scroll.message_id;
      }))
    scroll.message_id.reset();
}

std::expected<std::string, std::string> AppModel::jump_to_chapter(std::uint64_t n) {
  if (n >= chapters.size()) return std::unexpected("no chapter " + std::to_string(n));
  scroll.message_id = chapters[n].message_id;
  return chapters[n].message_id;
}

}  // namespace app
