/*
 * Compares two texts line by line and returns the rows of a unified diff. diff_lines splits both
 * texts, sets aside the lines they share at the start and end, and has diff_middle align the rest.
 * It then numbers the full run of rows and copies out only the changes with their surrounding
 * context, each stretch under a hunk header. Numbering comes before the cut because the headers
 * take their start lines from the rows.
 */
#include "app/src/model/line_diff.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

constexpr std::size_t kContext = 3;
// Past this many cells (about 16 MB of counts) the middle is shown removed and added whole,
// which is still a correct diff.
constexpr std::size_t kMaxTableCells = 4'000'000;

using Lines = std::vector<std::string_view>;

// The rows of the two middles: matched by their longest common subsequence while the table
// fits, else every old line removed and then every new line added.
void diff_middle(const std::string_view* a, std::size_t m, const std::string_view* b, std::size_t n,
                 std::vector<DiffLine>& out) {
  auto row = [](std::string_view text, DiffLineKind kind) {
    return DiffLine{std::nullopt, std::nullopt, std::string(text), kind};
  };
  // Dividing instead of multiplying keeps the size test itself from overflowing; m is checked
  // first to avoid a division by zero.
  if (m != 0 && n > kMaxTableCells / m) {
    for (std::size_t i = 0; i < m; ++i) out.push_back(row(a[i], DiffLineKind::Removed));
    for (std::size_t j = 0; j < n; ++j) out.push_back(row(b[j], DiffLineKind::Added));
    return;
  }
  const std::size_t width = n + 1;
  std::vector<std::uint32_t> table((m + 1) * width, 0);
  auto cell = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * width + j]; };
  // Filled from the end, so cell(i, j) is the length of the longest common subsequence of a[i..]
  // and b[j..]. The extra last row and column stay zero as the base case.
  for (std::size_t i = m; i-- > 0;)
    for (std::size_t j = n; j-- > 0;)
      cell(i, j) = a[i] == b[j] ? cell(i + 1, j + 1) + 1 : std::max(cell(i + 1, j), cell(i, j + 1));
  std::size_t i = 0, j = 0;
  while (i < m || j < n) {
    if (i < m && j < n && a[i] == b[j]) {
      out.push_back(row(a[i], DiffLineKind::Context));
      ++i, ++j;
    } else if (i < m && (j == n || cell(i + 1, j) >= cell(i, j + 1))) {
      out.push_back(row(a[i++], DiffLineKind::Removed));
    } else {
      out.push_back(row(b[j++], DiffLineKind::Added));
    }
  }
}

}  // namespace

// The pieces are views into `text`, which must outlive them. "a\n\nb" gives "a", "" and "b", while
// "a\n" gives just "a".
std::vector<std::string_view> split_text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<DiffLine> diff_lines(std::string_view old_text, std::string_view new_text,
                                 std::uint64_t first_line) {
  const Lines a = split_text_lines(old_text);
  const Lines b = split_text_lines(new_text);
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  // Bounded by what the prefix left over, so no line counts in both: "x" against "x\nx" has prefix
  // 1 and suffix 0.
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  if (prefix == a.size() && prefix == b.size()) return {};

  std::vector<DiffLine> rows;
  for (std::size_t i = 0; i < prefix; ++i)
    rows.push_back({std::nullopt, std::nullopt, std::string(a[i]), DiffLineKind::Context});
  diff_middle(a.data() + prefix, a.size() - prefix - suffix, b.data() + prefix,
              b.size() - prefix - suffix, rows);
  for (std::size_t i = a.size() - suffix; i < a.size(); ++i)
    rows.push_back({std::nullopt, std::nullopt, std::string(a[i]), DiffLineKind::Context});

  std::uint64_t old_at = first_line - 1, new_at = first_line - 1;
  for (DiffLine& r : rows) {
    if (r.kind != DiffLineKind::Added) r.old_line = ++old_at;
    if (r.kind != DiffLineKind::Removed) r.new_line = ++new_at;
  }

  std::vector<DiffLine> out;
  auto emit = [&](std::size_t begin, std::size_t end) {
    std::uint64_t old_count = 0, new_count = 0, old_start = 0, new_start = 0;
    for (std::size_t k = begin; k < end; ++k) {
      // A side without lines in the hunk keeps start 0, so an empty old text yields "-0,0".
      if (rows[k].old_line && old_count++ == 0) old_start = *rows[k].old_line;
      if (rows[k].new_line && new_count++ == 0) new_start = *rows[k].new_line;
    }
    out.push_back({std::nullopt, std::nullopt,
                   fmt::format("@@ -{},{} +{},{} @@", old_start, old_count, new_start, new_count),
                   DiffLineKind::Hunk});
    out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(begin),
               rows.begin() + static_cast<std::ptrdiff_t>(end));
  };
  std::optional<std::pair<std::size_t, std::size_t>> range;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (rows[k].kind == DiffLineKind::Context) continue;
    const std::size_t begin = k > kContext ? k - kContext : 0;
    const std::size_t end = std::min(k + kContext + 1, rows.size());
    // Hunks that touch or overlap merge: changes at rows 5 and 12 give [2, 9) and [9, 13), hence
    // one hunk, while a second change at row 13 would begin at 10 and open another.
    if (range && begin <= range->second) {
      range->second = end;
    } else {
      if (range) emit(range->first, range->second);
      range = {begin, end};
    }
  }
  if (range) emit(range->first, range->second);
  return out;
}

}  // namespace app
