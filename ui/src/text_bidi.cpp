#include "ui/src/text_bidi.h"

namespace ui {

namespace {

constexpr char32_t kPdf = 0x202C;
constexpr char32_t kPdi = 0x2069;
constexpr std::string_view kParagraphSeparator = "\u2029";
constexpr std::string_view kWordJoiner = "\u2060";

}  // namespace

bool is_bidi_control(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

char32_t bidi_control_at(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) return 0;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  const auto third = static_cast<unsigned char>(text[i + 2]);
  if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) return 0;
  const char32_t c = 0x2000 | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
  return is_bidi_control(c) ? c : 0;
}

bool BidiNesting::take(char32_t c) {
  // The library sees only what stays: the openers up to the depth. A closer stays when what it
  // closes there is what it closes here, or when nothing past the depth is open.
  if (c == kPdf) {
    const bool past = open_.size() > kMaxBidiDepth;
    if (!open_.empty() && !open_.back()) open_.pop_back();
    return !past;
  }
  if (c == kPdi) {
    if (isolates_.empty()) return true;
    const std::size_t isolate = isolates_.back();
    isolates_.pop_back();
    open_.resize(isolate);
    return isolate < kMaxBidiDepth;
  }
  const bool isolate = c >= 0x2066;
  if (isolate) isolates_.push_back(open_.size());
  open_.push_back(isolate);
  return open_.size() <= kMaxBidiDepth;
}

std::vector<std::size_t> BidiNesting::follow(std::string_view text, Paragraphs paragraphs) {
  std::vector<std::size_t> left_out;
  const bool split = paragraphs == Paragraphs::Split;
  // Every control starts with the byte E2; a paragraph's end matters only while one is open. A
  // text laid out as one paragraph is counted on across its separators, the deepest it can nest.
  for (std::size_t i = 0; i < text.size();) {
    i = split && !open_.empty() ? text.find_first_of("\xE2\n\r", i) : text.find('\xE2', i);
    if (i == std::string_view::npos) break;
    const bool ends_paragraph = text[i] == '\n' || text[i] == '\r' ||
                                (split && text.substr(i).starts_with(kParagraphSeparator));
    if (ends_paragraph) {
      open_.clear();
      isolates_.clear();
      i += text[i] == '\xE2' ? kParagraphSeparator.size() : 1;
    } else if (const char32_t c = bidi_control_at(text, i)) {
      if (!take(c)) left_out.push_back(i);
      i += 3;
    } else {
      ++i;
    }
  }
  return left_out;
}

std::optional<std::string> within_bidi_depth(std::string_view text, Paragraphs paragraphs) {
  BidiNesting nesting;
  const std::vector<std::size_t> left_out = nesting.follow(text, paragraphs);
  if (left_out.empty()) return std::nullopt;
  std::string out(text);
  for (const std::size_t at : left_out) out.replace(at, kWordJoiner.size(), kWordJoiner);
  return out;
}

}  // namespace ui
