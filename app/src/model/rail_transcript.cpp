/*
 * Brings a transcript's context estimate and created paths up to date at the cost of what changed.
 * update returns at once when stamp and base stand; otherwise it remakes the shares of the changed
 * messages and sums on from the state saved in before_. When that state no longer fits, sum_all
 * walks the whole list and saves a new one.
 */
#include "app/src/model/rail_transcript.h"

#include "app/src/model/app_model.h"
#include "app/src/model/kept_by_message.h"
#include "app/src/model/transcript_parts.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

// How many messages before the first one changed the mark is put: while a turn streams, its
// newest messages change, and the ones that come are added after them.
constexpr std::size_t kSlack = 4;

// For 10 messages this gives 6; for four or fewer it gives 0, which also keeps the unsigned
// subtraction from wrapping.
std::size_t mark_before(std::size_t position) { return position > kSlack ? position - kSlack : 0; }

// The estimate's running sums: a compaction starts them again.
void tally(std::uint64_t& characters, std::uint64_t& pictures, const MessageEstimate& e) {
  // The reset comes before the additions, so the compaction's own share still counts: 4000
  // characters, then a compaction of 800, then 400 leave 1200.
  if (e.compaction) characters = pictures = 0;
  characters += e.characters;
  pictures += e.pictures;
}

}  // namespace

void RailTranscript::update(const AppModel& model, std::string_view base) {
  const std::vector<TranscriptMessage>& transcript = model.transcript;
  const TranscriptStamp stamp = stamp_of(transcript, model.transcript_revision);
  if (kept_for_ == stamp && base_ == base) return;
  // A transcript in other storage or of another length at the same count was replaced unseen.
  std::optional<std::vector<std::string_view>> changed;
  if (kept_for_ && base_ == base && kept_for_->revision != stamp.revision)
    changed = model.transcript_changes.since(kept_for_->revision, stamp.revision);
  // Replaced only after the old revision was used above.
  kept_for_ = stamp;
  if (!changed) {
    base_ = std::string(base);
    remake_all(transcript, base);
    sum_all(transcript, mark_before(transcript.size()));
    return;
  }
  const std::optional<std::size_t> lowest = remake(transcript, *changed, base);
  // The saved sums hold only while the lowest change is at or past the mark. With the mark at 6, a
  // change at 9 sums from message 6 on; a change at 5 sums everything and moves the mark to 1.
  if (lowest && *lowest >= before_.count && before_stands(transcript) && sum_after_mark(transcript))
    return;
  sum_all(transcript, mark_before(lowest.value_or(transcript.size())));
}

void RailTranscript::remake_all(const std::vector<TranscriptMessage>& transcript,
                                std::string_view base) {
  forget_other_sessions(measured_.by_id, transcript.size());
  shares_.clear();
  for (const TranscriptMessage& message : transcript)
    shares_.insert_or_assign(message.id, Share{message_estimate(message, measured_),
                                               message_file_writes(message, base)});
}

std::optional<std::size_t> RailTranscript::remake(const std::vector<TranscriptMessage>& transcript,
                                                  const std::vector<std::string_view>& changed,
                                                  std::string_view base) {
  std::size_t lowest = transcript.size();
  bool gone = false;
  for (std::size_t k = 0; k < changed.size(); ++k) {
    const std::string_view id = changed[k];
    if (std::find(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(k), id) !=
        changed.begin() + static_cast<std::ptrdiff_t>(k))
      continue;
    const auto at = find_message_position(transcript, id);
    if (!at) {
      if (const auto it = shares_.find(id); it != shares_.end()) shares_.erase(it);
      // The loop goes on, as the other messages named still need new shares; the lost position is
      // unknown, so no lowest one can be given.
      gone = true;
      continue;
    }
    const TranscriptMessage& message = transcript[*at];
    shares_.insert_or_assign(message.id,
                             Share{message_estimate(message), message_file_writes(message, base)});
    lowest = std::min(lowest, *at);
  }
  if (gone) return std::nullopt;
  return lowest;
}

bool RailTranscript::before_stands(const std::vector<TranscriptMessage>& transcript) const {
  if (before_.count > transcript.size()) return false;
  return before_.count == 0 || transcript[before_.count - 1].id == before_.last_id;
}

bool RailTranscript::sum_after_mark(const std::vector<TranscriptMessage>& transcript) {
  // Works on copies and stores them only at the end, so a missing share leaves the figures and
  // before_ untouched for sum_all.
  std::uint64_t characters = before_.characters, pictures = before_.pictures;
  std::vector<std::string> created = before_.writes.created;
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = before_.count; i < transcript.size(); ++i) {
    const auto it = shares_.find(transcript[i].id);
    if (it == shares_.end()) return false;
    const Share& share = it->second;
    tally(characters, pictures, share.estimate);
    for (const FileWrite& w : share.writes) {
      // The first write to a path decides whether it was created, be it before the mark or after
      // it. The views in seen point into shares_, which must not change during this loop.
      if (before_.writes.seen.contains(w.path) || !seen.insert(w.path).second) continue;
      if (w.anew) created.push_back(w.path);
    }
  }
  estimate_ = estimate_of(characters, pictures);
  created_ = std::move(created);
  return true;
}

void RailTranscript::sum_all(const std::vector<TranscriptMessage>& transcript, std::size_t mark) {
  mark = std::min(mark, transcript.size());
  std::uint64_t characters = 0, pictures = 0;
  FirstWrites writes;
  // One pass beyond the last message, so that a mark equal to the size, as in an empty transcript,
  // is still saved.
  for (std::size_t i = 0; i <= transcript.size(); ++i) {
    if (i == mark)
      before_ = Before{mark, mark > 0 ? transcript[mark - 1].id : std::string(), characters,
                       pictures, writes};
    if (i == transcript.size()) break;
    const TranscriptMessage& message = transcript[i];
    auto it = shares_.find(message.id);
    if (it == shares_.end())
      it = shares_
               .insert_or_assign(message.id, Share{message_estimate(message, measured_),
                                                   message_file_writes(message, base_)})
               .first;
    const Share& share = it->second;
    tally(characters, pictures, share.estimate);
    writes.add(share.writes);
  }
  estimate_ = estimate_of(characters, pictures);
  created_ = std::move(writes.created);
}

}  // namespace app
