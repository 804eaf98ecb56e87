#include "app/src/widgets/text_field/field_shapes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/src/widgets/text_field/field_text.h"

namespace app {

namespace {

// Long texts are compared a block at a time, at the speed of memory, then byte by byte.
constexpr size_t kCompareBlock = 4096;

size_t common_prefix(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i + kCompareBlock <= n && std::memcmp(a.data() + i, b.data() + i, kCompareBlock) == 0)
    i += kCompareBlock;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The common end of a and b, at most `limit` bytes long.
size_t common_suffix(std::string_view a, std::string_view b, size_t limit) {
  size_t i = 0;
  while (i + kCompareBlock <= limit &&
         std::memcmp(a.data() + a.size() - i - kCompareBlock,
                     b.data() + b.size() - i - kCompareBlock, kCompareBlock) == 0)
    i += kCompareBlock;
  while (i < limit && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
  return i;
}

size_t next_start(size_t start, const FieldLine& line) {
  return start + line.len + (line.continues ? 0 : 1);
}

// The pieces around the caret shaped before the rest: enough rows to fill the view it is
// brought into.
constexpr size_t kNearCaretPieces = 64;

// Shapes the pieces that wait: the one holding `caret` whatever the budget, then its neighbours,
// then the rest from the top, while the budget lasts. Whether any still waits.
bool shape_waiting(FieldShapes& shapes, const ShapePiece& shape, size_t caret, size_t& budget) {
  if (!shapes.waiting) return false;
  std::vector<FieldLine>& lines = shapes.lines;
  const std::string_view text = *shapes.text;
  std::vector<size_t> starts;
  starts.reserve(lines.size());
  size_t at = 0, holding = 0;
  bool waiting = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    starts.push_back(at);
    if (at <= caret) holding = i;
    waiting = waiting || !lines[i].layout;
    at = next_start(at, lines[i]);
  }
  if (!waiting) return shapes.waiting = false;
  auto fill = [&](size_t i, bool always) {
    FieldLine& line = lines[i];
    if (line.layout || (budget == 0 && !always)) return;
    line.layout = shape(text.substr(starts[i], line.len));
    budget -= std::min(budget, line.len);
  };
  fill(holding, true);
  for (size_t d = 1; d <= kNearCaretPieces && budget > 0; ++d) {
    if (holding >= d) fill(holding - d, false);
    if (holding + d < lines.size()) fill(holding + d, false);
  }
  for (size_t i = 0; i < lines.size() && budget > 0; ++i) fill(i, false);
  return shapes.waiting = std::ranges::any_of(lines, [](const FieldLine& l) { return !l.layout; });
}

}  // namespace

bool reshape_field_lines(FieldShapes& shapes, std::shared_ptr<const std::string> text,
                         const ShapePiece& shape, size_t caret, size_t* budget) {
  size_t unlimited = SIZE_MAX;
  size_t& left = budget ? *budget : unlimited;
  if (shapes.text == text) return shape_waiting(shapes, shape, caret, left);
  std::vector<FieldLine>& lines = shapes.lines;
  if (!shapes.text) lines.clear();
  const std::string_view was = shapes.text ? std::string_view(*shapes.text) : std::string_view{};
  const std::string_view now = *text;
  const size_t prefix = common_prefix(was, now);
  if (shapes.text && prefix == was.size() && prefix == now.size()) {
    shapes.text = std::move(text);
    return shape_waiting(shapes, shape, caret, left);
  }
  const size_t suffix = common_suffix(was, now, std::min(was.size(), now.size()) - prefix);
  // From here to the end the new text is the old one's end.
  const size_t tail = now.size() - suffix;
  auto in_old = [&](size_t at) { return at + was.size() - now.size(); };

  // The old pieces whose cut read only the unchanged start stay as they are (a piece's cut looks
  // at most kFieldPieceBytes ahead); the last old piece never does, so `start` is a piece's start
  // in both texts.
  size_t keep = 0, start = 0;
  while (keep < lines.size() && start + kFieldPieceBytes < prefix)
    start = next_start(start, lines[keep++]);

  // The new pieces are cut from there, the old ones walked beside them: a piece of unchanged text
  // at the same place keeps its layout, and once a new piece starts in the unchanged end where an
  // old one started, every piece from there on is the old one.
  size_t old_index = keep, old_start = start;
  auto old_piece_at = [&](size_t at) -> const FieldLine* {
    while (old_index < lines.size() && old_start < at)
      old_start = next_start(old_start, lines[old_index++]);
    return old_index < lines.size() && old_start == at ? &lines[old_index] : nullptr;
  };
  std::vector<FieldLine> fresh;
  FieldPieceCursor cursor(now, start);
  bool rejoined = false;
  while (!cursor.done()) {
    if (cursor.start() >= tail && old_piece_at(in_old(cursor.start()))) {
      rejoined = true;
      break;
    }
    const FieldPiece piece = cursor.next();
    const FieldLine* old = nullptr;
    if (piece.start + piece.len <= prefix)
      old = old_piece_at(piece.start);
    else if (piece.start >= tail)
      old = old_piece_at(in_old(piece.start));
    std::shared_ptr<const ui::TextLayout> layout;
    if (old && old->len == piece.len) layout = old->layout;
    // In a run that repeats itself no cut is marked, and the pieces after an edit start where
    // no old one did; the old piece there of the same text has the same layout.
    if (!layout && piece.start >= tail && old_piece_at(in_old(piece.start)) == nullptr &&
        old_index < lines.size() && lines[old_index].len == piece.len &&
        was.substr(old_start, piece.len) == now.substr(piece.start, piece.len))
      layout = lines[old_index].layout;
    // New pieces wait here and are shaped below, those around the caret first.
    fresh.push_back({std::move(layout), piece.len, piece.continues});
  }
  const auto first = lines.begin() + std::ptrdiff_t(keep);
  const auto last = rejoined ? lines.begin() + std::ptrdiff_t(old_index) : lines.end();
  const auto at = lines.erase(first, last);
  shapes.waiting =
      shapes.waiting || std::ranges::any_of(fresh, [](const FieldLine& l) { return !l.layout; });
  lines.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  shapes.text = std::move(text);
  return shape_waiting(shapes, shape, caret, left);
}

void FieldShapeCache::begin_frame() {
  ++frame_;
  std::erase_if(entries_, [&](const Entry& e) { return e.used + 1 < frame_; });
}

FieldShapes& FieldShapeCache::at(const ui::TextRun& run, float line_height,
                                 std::optional<ui::Pixels> wrap) {
  ui::TextRun key = run;
  key.length = 0;
  for (Entry& e : entries_) {
    if (e.run == key && e.line_height == line_height && e.wrap == wrap) {
      e.used = frame_;
      return e.shapes;
    }
  }
  if (entries_.size() < kEntries) {
    entries_.push_back({key, line_height, wrap, {}, frame_});
    return entries_.back().shapes;
  }
  Entry& oldest = *std::min_element(entries_.begin(), entries_.end(),
                                    [](const Entry& a, const Entry& b) { return a.used < b.used; });
  oldest = Entry{key, line_height, wrap, {}, frame_};
  return oldest.shapes;
}

}  // namespace app
