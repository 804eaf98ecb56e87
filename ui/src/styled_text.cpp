/*
 * Flattens a text's explicit runs and overlapping highlights into consecutive styled runs, and
 * finds which clickable range holds a byte. The setters only store their input and return the
 * object for chaining. Overlaps are resolved on each call to runs(), which changes no member, so
 * one text can be styled again over another base.
 */
#include "ui/src/styled_text.h"

#include <algorithm>
#include <set>

namespace ui {

namespace {

void apply(TextRun& run, const HighlightStyle& h) {
  if (h.color) run.color = *h.color;
  if (h.background) run.background = *h.background;
  if (h.weight) run.font.weight = *h.weight;
  if (h.italic) run.font.italic = *h.italic;
  if (h.underline) run.underline = *h.underline;
  if (h.strikethrough) run.strikethrough = *h.strikethrough;
  if (h.family) run.font.family = *h.family;
  // Fade comes last so that it dims the colour this highlight has just set; fades of overlapping
  // highlights multiply.
  if (h.fade) run.color = run.color.opacity(*h.fade);
}

// Length is left out so that neighbouring pieces can merge. A style field missing here would be
// lost in that merge.
bool same_style(const TextRun& a, const TextRun& b) {
  return a.font == b.font && a.font_size == b.font_size && a.color == b.color &&
         a.background == b.background && a.underline == b.underline &&
         a.underline_style == b.underline_style && a.strikethrough == b.strikethrough &&
         a.overline == b.overline;
}

}  // namespace

StyledText& StyledText::with_runs(std::vector<TextRun> runs) {
  runs_ = std::move(runs);
  return *this;
}

StyledText& StyledText::with_highlights(
    std::vector<std::pair<ByteRange, HighlightStyle>> highlights) {
  highlights_ = std::move(highlights);
  return *this;
}

StyledText& StyledText::with_clickable(std::vector<ByteRange> ranges,
                                       std::function<void(size_t, size_t)> on_click) {
  clickable_ = std::move(ranges);
  on_click_ = std::move(on_click);
  return *this;
}

std::vector<TextRun> StyledText::runs(const TextRun& base) const {
  const size_t n = text_.size();
  // Cut the text wherever a run or a highlight starts or ends, then style each piece.
  std::set<size_t> cuts{0, n};
  std::vector<std::pair<ByteRange, const TextRun*>> own;
  size_t at = 0;
  for (const TextRun& run : runs_) {
    // Runs past the end are clamped: over 5 bytes, lengths 3 and 4 give 0..3 and 3..5. Bytes
    // beyond the last run keep the base style.
    ByteRange r{std::min(at, n), std::min(at + run.length, n)};
    own.push_back({r, &run});
    cuts.insert(r.start);
    cuts.insert(r.end);
    at += run.length;
  }
  for (const auto& [range, style] : highlights_) {
    cuts.insert(std::min(range.start, n));
    cuts.insert(std::min(range.end, n));
  }
  std::vector<TextRun> out;
  for (auto it = cuts.begin(); it != cuts.end(); ++it) {
    auto next = std::next(it);
    if (next == cuts.end()) break;
    size_t start = *it, end = *next;
    TextRun run = base;
    for (const auto& [range, source] : own) {
      // Testing the first byte is enough, since no range begins or ends inside a piece: highlight
      // 1..3 over 5 bytes gives pieces 0..1, 1..3 and 3..5.
      if (range.contains(start)) {
        run = *source;
        break;
      }
    }
    for (const auto& [range, style] : highlights_) {
      if (range.contains(start)) apply(run, style);
    }
    run.length = end - start;
    if (!out.empty() && same_style(out.back(), run)) {
      out.back().length += run.length;
    } else {
      out.push_back(std::move(run));
    }
  }
  // An empty text has the single cut 0 and so no pieces; one zero-length run still carries the
  // base font.
  if (out.empty()) {
    TextRun run = base;
    run.length = 0;
    out.push_back(run);
  }
  return out;
}

std::optional<size_t> StyledText::clickable_at(size_t byte) const {
  for (size_t i = 0; i < clickable_.size(); ++i) {
    if (clickable_[i].contains(byte)) return i;
  }
  return std::nullopt;
}

bool StyledText::click(size_t byte) const {
  auto range = clickable_at(byte);
  // Without a listener the click counts as unhandled, even inside a range.
  if (!range || !on_click_) return false;
  on_click_(*range, byte);
  return true;
}

size_t StyledText::byte_at(const TextLayout& layout, Point point_in_layout) {
  return layout.index_for_point(point_in_layout);
}

}  // namespace ui
