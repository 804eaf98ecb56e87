/*
 * Searches sessions on the spot and cuts the snippet shown with a hit. search_history_locally
 * lowers the query once, asks for a hit per session, then sorts and limits the list.
 * history_snippet works on code points instead of bytes, so its positions count characters and a
 * cut cannot split one. The texts searched come from active_transcript_texts, keyed by session id.
 */
#include "app/src/model/history_search.h"

#include "app/src/model/list_filters.h"
#include "app/src/model/text.h"
#include "platform/src/utf8.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Bytes that are not valid UTF-8 become U+FFFD one at a time, so the loop moves on with any input.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
  while (left > 0) {
    utf8proc_int32_t c = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
    if (n <= 0) {
      c = 0xFFFD;
      n = 1;
    }
    out.push_back(static_cast<char32_t>(c));
    p += n;
    left -= n;
  }
  return out;
}

// Runs of white space become one space; none is left at either end.
std::u32string fold_space(const std::u32string& text) {
  std::u32string out;
  out.reserve(text.size());
  bool gap = false;
  for (char32_t c : text) {
    if (platform::is_unicode_space(c)) {
      // A gap counts only once something is written, which drops leading space; trailing space
      // leaves a gap that no character follows.
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(U' ');
    gap = false;
    out.push_back(c);
  }
  return out;
}

// Sorting comes before the cut so that the oldest hits are the ones dropped; equal times keep
// their incoming order.
void sort_newest_first(std::vector<HistoryHit>& hits) {
  std::ranges::stable_sort(hits, [](const HistoryHit& a, const HistoryHit& b) {
    return std::strong_order(a.updated, b.updated) > 0;
  });
  if (hits.size() > kHistoryHitLimit) hits.resize(kHistoryHitLimit);
}

}  // namespace

std::optional<std::string> history_snippet(std::string_view text, std::string_view query) {
  std::u32string q = decode(trim_unicode(query));
  if (q.empty()) return std::nullopt;
  std::ranges::transform(q, q.begin(), lower_code_point);
  const std::u32string folded = fold_space(decode(text));
  std::u32string lowered = folded;
  // Lowering maps one code point to one, so an index found in the lowered text fits the folded
  // text, whose own letter case the snippet shows.
  std::ranges::transform(lowered, lowered.begin(), lower_code_point);
  const std::size_t i = lowered.find(q);
  if (i == std::u32string::npos) return std::nullopt;
  const std::size_t qlen = q.size();
  const std::size_t len = folded.size();
  const std::size_t room = qlen > 80 ? 0 : 80 - qlen;
  // About a third of the room goes before the match. A 5-character match at 100 leaves room for
  // 75, so 75 * 86 >> 8 = 25 come before it and the cut runs from 75 to 155.
  const std::size_t before = ((room * 86) >> 8) & 0xFF;
  const std::size_t start = i - std::min(i, before);
  const std::size_t end = std::min(std::max(start + 80, i + qlen), len);
  std::string out;
  if (start > 0) out += "…";
  for (std::size_t k = start; k < end; ++k) append_code_point(out, folded[k]);
  if (end < len) out += "…";
  return out;
}

HistoryHit make_history_hit(const std::string& id, const std::string& title,
                            const std::string& directory, double updated, std::string snippet) {
  return HistoryHit{id, title, std::move(snippet), directory, updated};
}

SessionMap<std::vector<std::string>> active_transcript_texts(const AppModel& model) {
  SessionMap<std::vector<std::string>> out;
  if (!model.active_session_id) return out;
  std::vector<std::string>& texts = out[*model.active_session_id];
  for (const TranscriptMessage& message : model.transcript)
    for (const auto& part : message.parts)
      if (const auto* text = std::get_if<TextPart>(&part)) texts.push_back(text->text);
  return out;
}

std::vector<HistoryHit> search_history_locally(const std::vector<SessionEntry>& sessions,
                                               const SessionMap<std::vector<std::string>>& texts,
                                               std::string_view query) {
  const std::string q = lower_unicode(trim_unicode(query));
  std::vector<HistoryHit> hits;
  for (const SessionEntry& session : sessions) {
    // With no query every session is listed, without a snippet.
    std::optional<HistoryHit> hit =
        q.empty()
            ? make_history_hit(session.id, session.title, session.directory, session.updated, "")
            : history_hit_for_session(q, texts, session);
    if (hit) hits.push_back(std::move(*hit));
  }
  sort_newest_first(hits);
  return hits;
}

void move_history_selection(HistoryState& history, int step) {
  const auto n = static_cast<std::int64_t>(history.results.size());
  if (n == 0) return;
  const std::int64_t s = static_cast<std::int64_t>(history.selected) + step;
  // Adding n before the second remainder keeps a step up from 0 in range: with 5 hits, -1 % 5 + 5
  // gives 4, the last.
  history.selected = static_cast<std::uint64_t>(((s % n) + n) % n);
}

}  // namespace app
