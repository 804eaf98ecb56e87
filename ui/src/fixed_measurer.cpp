/*
 * Lays out text on a grid where a character's advance depends only on the font size, so no font
 * data is consulted. The measurer splits the text into code points, breaks them into lines and
 * hands back a layout that callers see as const. That layout answers hit tests and caret positions
 * from byte offsets stored per line, using the same advance that shaped the lines.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ui/src/text_measurer.h"

namespace ui {

namespace {

// A stray continuation byte counts as a one-byte character, so the scan always moves forward.
size_t utf8_len(unsigned char lead) {
  return lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
}

class FixedLayout final : public TextLayout {
 public:
  Size size_;
  std::vector<LineInfo> lines_;
  // Parallel to lines_; trimmed spaces, line feeds and characters dropped for the ellipsis have no
  // entry.
  std::vector<std::vector<size_t>> starts_;  // byte offset of each character, per line
  float advance_ = 0;
  bool truncated_ = false;
  std::string text_;

  Size size() const override { return size_; }
  std::string_view text() const override { return text_; }
  std::span<const LineInfo> lines() const override { return lines_; }
  bool truncated() const override { return truncated_; }
  // Points above or below the text clamp to the first or last line. Adding 0.5 picks the nearest
  // character edge: with an advance of 8, x = 11 gives column 1 and x = 13 gives column 2.
  size_t index_for_point(Point p) const override {
    if (lines_.empty()) return 0;
    size_t li = 0;
    while (li + 1 < lines_.size() && p.y >= lines_[li].y + lines_[li].height) ++li;
    const auto& chars = starts_[li];
    float col = std::max(0.f, p.x.f() / advance_ + 0.5f);
    size_t c = std::min(size_t(col), chars.size());
    return c < chars.size() ? chars[c] : lines_[li].end;
  }
  Point point_for_index(size_t index) const override {
    for (size_t li = 0; li < lines_.size(); ++li) {
      // An index equal to a line's end stays on that line, even when the next line starts at the
      // same byte; the last line takes whatever lies beyond.
      if (index > lines_[li].end && li + 1 < lines_.size()) continue;
      const auto& chars = starts_[li];
      size_t c = size_t(std::lower_bound(chars.begin(), chars.end(), index) - chars.begin());
      return {px(float(c) * advance_), lines_[li].y};
    }
    return {};
  }
};

class FixedMeasurer final : public TextMeasurer {
 public:
  FixedMeasurer(float advance_em, float line_em) : advance_em_(advance_em), line_em_(line_em) {}

  std::shared_ptr<const TextLayout> layout(const TextRequest& req) override {
    auto out = std::make_shared<FixedLayout>();
    // The first run's size sets the advance for the whole text.
    float size = req.runs.empty() ? 14.f : req.runs.front().font_size.f();
    float adv = size * advance_em_;
    float lh = req.line_height > px(0) ? req.line_height.f() : size * line_em_;
    out->advance_ = adv;
    out->text_ = req.text;
    std::string_view t = req.text;
    std::vector<size_t> chars;
    for (size_t i = 0; i < t.size(); i += utf8_len(static_cast<unsigned char>(t[i])))
      chars.push_back(i);
    // At least one column, so each pass consumes a character; the small tolerance keeps an exact
    // fit from rounding down.
    size_t max_cols =
        req.wrap_width ? size_t(std::max(1.f, req.wrap_width->f() / adv + 1e-3f)) : SIZE_MAX;
    size_t ci = 0;
    float width = 0;
    bool trailing_break = !t.empty() && t.back() == '\n';
    for (;;) {
      size_t begin = ci, end = ci;
      // Hard breaks end a line; otherwise fill to max_cols, breaking after the last space.
      while (end < chars.size() && t[chars[end]] != '\n' && end - begin < max_cols) ++end;
      size_t next = end;
      if (end < chars.size() && t[chars[end]] != '\n' && end - begin >= max_cols) {
        size_t sp = end;
        while (sp > begin && t[chars[sp - 1]] != ' ') --sp;
        // With no space in the line, the word is split at the column limit instead.
        if (sp > begin) end = next = sp;
      }
      size_t shown_end = end;
      // Only spaces at a soft wrap are trimmed: "ab cd" in four columns gives "ab", then "cd".
      // Those before a line feed or at the end of the text keep their width.
      while (shown_end > begin && t[chars[shown_end - 1]] == ' ' && next < chars.size() &&
             t[chars[next]] != '\n')
        --shown_end;
      if (next < chars.size() && t[chars[next]] == '\n') ++next;
      LineInfo line;
      line.start = begin < chars.size() ? chars[begin] : t.size();
      line.end = shown_end < chars.size() ? chars[shown_end] : t.size();
      line.y = px(float(out->lines_.size()) * lh);
      line.height = px(lh);
      line.width = px(float(shown_end - begin) * adv);
      line.baseline = px(lh * 0.8f);
      std::vector<size_t> starts(chars.begin() + long(begin), chars.begin() + long(shown_end));
      bool last_allowed = req.max_lines && out->lines_.size() + 1 >= *req.max_lines;
      if (last_allowed && next < chars.size() && req.overflow == TextOverflow::Ellipsis) {
        // Room for the ellipsis: drop characters until it fits.
        out->truncated_ = true;
        // The ellipsis takes one column: ten characters of advance 8 in a width of 80 are cut to
        // nine. Without a wrap width nothing is dropped.
        while (!starts.empty() && req.wrap_width &&
               float(starts.size() + 1) * adv > req.wrap_width->f() + 1e-3f)
          starts.pop_back();
        line.end = begin + starts.size() < chars.size() ? chars[begin + starts.size()] : t.size();
        line.width = px(float(starts.size() + 1) * adv);
      }
      width = std::max(width, line.width.f());
      out->lines_.push_back(line);
      out->starts_.push_back(std::move(starts));
      ci = next;
      if (last_allowed) break;
      if (ci >= chars.size()) {
        // "a\n" therefore yields two lines, the second empty and starting at the text's end.
        if (!trailing_break) break;
        trailing_break = false;  // one empty line after a final line feed
        if (begin == ci) break;
      }
    }
    out->size_ = {px(width), px(float(out->lines_.size()) * lh)};
    return out;
  }

  FontMetrics metrics(const Font&, Pixels size) override {
    return {size * 0.8f, size * 0.2f, size * line_em_, size * advance_em_};
  }

 private:
  float advance_em_, line_em_;
};

}  // namespace

// Both factors multiply the font size: an advance of 0.5 at size 14 makes each character 7 wide.
std::unique_ptr<TextMeasurer> make_fixed_advance_measurer(float advance_em, float line_height_em) {
  return std::make_unique<FixedMeasurer>(advance_em, line_height_em);
}

}  // namespace ui
