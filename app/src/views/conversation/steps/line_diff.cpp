/*
 * Compares two texts line by line and cuts the result into hunks. The texts are split into views,
 * equal lines at both ends are set aside, and a shortest edit script is searched for the stretch
 * between them. diff_lines then turns that script into positions in both texts, groups nearby
 * changes and copies the lines out. A script must consume every line of both texts in order, since
 * the line numbers are counted from it.
 */
#include "app/src/views/conversation/steps/line_diff.h"

#include "app/src/views/conversation/steps/output_text.h"

#include <fmt/format.h>
#include <algorithm>

namespace app {
namespace {

constexpr std::size_t kContext = 3;
// Past this many differences the shortest script costs too much memory to find; the rest of the
// change is then shown as removed and added whole, which is still a correct diff.
constexpr std::ptrdiff_t kMaxSearchedDifferences = 2000;

// Equal moves forward in both texts, Remove in the old one only, Add in the new one only.
enum class Op : std::uint8_t { Equal, Remove, Add };

using Lines = std::vector<std::string_view>;

// The edit script of the middle stretch a[0..n) and b[0..m), by the greedy shortest-script search.
std::vector<Op> middle_script(const std::string_view* a, std::ptrdiff_t n,
                              const std::string_view* b, std::ptrdiff_t m) {
  // Round d stores 2d + 1 positions, so 2000 rounds keep about four million. That is the memory
  // the limit bounds.
  const std::ptrdiff_t max = std::min(n + m, kMaxSearchedDifferences);
  // Diagonal k = x - y runs from -max to max, and a round also looks at its neighbours k - 1 and k
  // + 1. The spare entry at each end holds those. The zeros matter too: round 0 starts from at(1)
  // = 0.
  std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * max + 3), 0);
  const std::ptrdiff_t offset = max + 1;
  std::vector<std::vector<std::ptrdiff_t>> trace;  // v[-d..d] before round d
  auto at = [&](std::ptrdiff_t k) -> std::ptrdiff_t& {
    return v[static_cast<std::size_t>(k + offset)];
  };
  std::ptrdiff_t found = -1;
  // After round d, at(k) is the furthest x reached on diagonal k with d differences. With a = A, B
  // and b = B, C, round 1 removes A and follows the equal B to x = 2, y = 1. Round 2 adds C and
  // reaches the end, so found is 2.
  for (std::ptrdiff_t d = 0; d <= max && found < 0; ++d) {
    trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      // Coming from k + 1 keeps x and adds a line of b; coming from k - 1 moves x on and removes a
      // line of a. The neighbour that reached further wins, and at the edges -d and d only one
      // neighbour exists.
      std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      std::ptrdiff_t y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      at(k) = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) {
    std::vector<Op> whole(static_cast<std::size_t>(n), Op::Remove);
    whole.insert(whole.end(), static_cast<std::size_t>(m), Op::Add);
    return whole;
  }
  // Walks back from the end, so the steps come out last to first and are reversed afterwards. Each
  // round reads the positions saved before it ran and must make the same choice of neighbour as
  // the search did.
  std::vector<Op> reversed;
  std::ptrdiff_t x = n, y = m;
  for (std::ptrdiff_t d = found; d > 0; --d) {
    const std::vector<std::ptrdiff_t>& row = trace[static_cast<std::size_t>(d)];
    auto prev = [&](std::ptrdiff_t k) { return row[static_cast<std::size_t>(k + d)]; };
    const std::ptrdiff_t k = x - y;
    const std::ptrdiff_t prev_k =
        (k == -d || (k != d && prev(k - 1) < prev(k + 1))) ? k + 1 : k - 1;
    const std::ptrdiff_t prev_x = prev(prev_k);
    const std::ptrdiff_t prev_y = prev_x - prev_k;
    while (x > prev_x && y > prev_y) reversed.push_back(Op::Equal), --x, --y;
    // With the equal lines taken off, a single step is left: an unchanged x means that y moved,
    // which is an added line.
    reversed.push_back(x == prev_x ? Op::Add : Op::Remove);
    x = prev_x;
    y = prev_y;
  }
  while (x > 0 && y > 0) reversed.push_back(Op::Equal), --x, --y;
  std::ranges::reverse(reversed);
  return reversed;
}

std::vector<Op> edit_script(const Lines& a, const Lines& b) {
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The prefix is left out of both bounds so that no line counts twice. For a = x and b = x, x the
  // prefix takes one line, the suffix none, and one line is added.
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
    ++suffix;
  }
  std::vector<Op> script(prefix, Op::Equal);
  const auto middle =
      middle_script(a.data() + prefix, static_cast<std::ptrdiff_t>(a.size() - prefix - suffix),
                    b.data() + prefix, static_cast<std::ptrdiff_t>(b.size() - prefix - suffix));
  // Within a change, removed lines come before added ones.
  for (std::size_t i = 0; i < middle.size();) {
    if (middle[i] == Op::Equal) {
      script.push_back(Op::Equal);
      ++i;
      continue;
    }
    // A run of Remove, Add, Remove becomes Remove, Remove, Add. The counts stay the same, so the
    // positions after the run do too.
    std::size_t end = i;
    while (end < middle.size() && middle[end] != Op::Equal) ++end;
    const auto removed = std::count(middle.begin() + static_cast<std::ptrdiff_t>(i),
                                    middle.begin() + static_cast<std::ptrdiff_t>(end), Op::Remove);
    script.insert(script.end(), static_cast<std::size_t>(removed), Op::Remove);
    script.insert(script.end(), end - i - static_cast<std::size_t>(removed), Op::Add);
    i = end;
  }
  script.insert(script.end(), suffix, Op::Equal);
  return script;
}

}  // namespace

// Lines are compared without their endings, so texts that differ only in a final newline, or in
// \r\n against \n, give no lines.
std::vector<DiffLine> diff_lines(std::string_view old_text, std::string_view new_text) {
  const Lines a = collect_lines(old_text);
  const Lines b = collect_lines(new_text);
  const std::vector<Op> script = edit_script(a, b);
  // Position in each text before every step of the script.
  std::vector<std::size_t> old_at(script.size() + 1), new_at(script.size() + 1);
  for (std::size_t i = 0; i < script.size(); ++i) {
    old_at[i + 1] = old_at[i] + (script[i] != Op::Add ? 1 : 0);
    new_at[i + 1] = new_at[i] + (script[i] != Op::Remove ? 1 : 0);
  }
  std::vector<DiffLine> out;
  std::size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && script[i] == Op::Equal) ++i;
    if (i == script.size()) break;
    // Cannot reach into the hunk before: separate hunks have at least 7 equal lines between them,
    // and each takes 3.
    const std::size_t start = i > kContext ? i - kContext : 0;
    // The hunk ends 3 lines after a change that no other change follows within 6 lines.
    std::size_t end = i;
    for (;;) {
      while (end < script.size() && script[end] != Op::Equal) ++end;
      std::size_t next = end;
      while (next < script.size() && script[next] == Op::Equal) ++next;
      if (next == script.size() || next - end > 2 * kContext) {
        end = std::min(end + kContext, script.size());
        break;
      }
      end = next;
    }
    const std::size_t old_count = old_at[end] - old_at[start];
    const std::size_t new_count = new_at[end] - new_at[start];
    out.push_back({std::nullopt, std::nullopt,
                   fmt::format("@@ -{},{} +{},{} @@", old_at[start] + (old_count > 0 ? 1 : 0),
                               old_count, new_at[start] + (new_count > 0 ? 1 : 0), new_count),
                   DiffLineKind::Hunk});
    for (std::size_t s = start; s < end; ++s) {
      const std::uint64_t old_line = old_at[s] + 1;
      const std::uint64_t new_line = new_at[s] + 1;
      switch (script[s]) {
        case Op::Equal:
          out.push_back({old_line, new_line, std::string(a[old_at[s]]), DiffLineKind::Context});
          break;
        case Op::Remove:
          out.push_back({old_line, std::nullopt, std::string(a[old_at[s]]), DiffLineKind::Removed});
          break;
        case Op::Add:
          out.push_back({std::nullopt, new_line, std::string(b[new_at[s]]), DiffLineKind::Added});
          break;
      }
    }
    i = end;
  }
  return out;
}

}  // namespace app
