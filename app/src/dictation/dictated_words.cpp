/*
 * Turns the text a recogniser printed into one line of words and splices such a line into another
 * text. Cleaning takes two passes: the lines lose their time ranges and are joined, then bracketed
 * spans are cut from the joined words and the spacing is rebuilt. Nothing is kept between calls.
 */
#include "app/src/dictation/dictated_words.h"

#include "app/src/model/text.h"
#include "platform/src/utf8.h"

#include <algorithm>

namespace app {

namespace {

// The first character of a non-empty valid text is Unicode white space.
bool starts_with_space(std::string_view s) {
  std::size_t pos = 0;
  return !s.empty() && platform::is_unicode_space(platform::next_code_point(s, pos));
}

bool ends_with_space(std::string_view s) {
  if (s.empty()) return false;
  std::size_t pos = platform::previous_code_point_start(s, s.size());
  return platform::is_unicode_space(platform::next_code_point(s, pos));
}

// The words of a line, each followed by one space, after a leading time range is dropped.
void append_line_words(std::string_view line, std::string& out) {
  line = trim_unicode(line);
  // Both marks must be there: "[music] hi" has no arrow, so its bracket is left for the span pass.
  // A range that never closes drops the whole line.
  if (line.starts_with('[') && line.find("-->") != std::string_view::npos) {
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return;
    line.remove_prefix(close + 1);
  }
  platform::for_each_word(line, [&](std::string_view word) {
    out.append(word);
    out.push_back(' ');
    return true;
  });
}

// `text` without its "(…)" and "[…]" spans, brackets included.
std::string without_bracketed_spans(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char closing = 0;
  // Going byte by byte is sound in UTF-8, since an ASCII bracket never occurs inside a longer
  // character.
  for (char ch : text) {
    if (closing != 0) {
      // Only the bracket that matches the opener ends a span, so "(a ] b)" goes as a whole.
      if (ch == closing) closing = 0;
    } else if (ch == '(') {
      closing = ')';
    } else if (ch == '[') {
      closing = ']';
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace

std::string clean_transcript(std::string_view text) {
  std::string words;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    append_line_words(line, words);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // Spans are cut after the lines are joined, so one may open on one line and close on a later
  // one.
  const std::string kept = without_bracketed_spans(words);
  std::string out;
  // Cutting leaves gaps: "a (x) b" has become "a  b " by now, and this pass makes it "a b".
  platform::for_each_word(kept, [&](std::string_view word) {
    if (!out.empty()) out.push_back(' ');
    out.append(word);
    return true;
  });
  return out;
}

DictatedInsert insert_dictated_text(std::string_view target, std::size_t cursor,
                                    std::string_view dictated) {
  std::size_t at = std::min(cursor, target.size());
  // Back to the start of the character the offset points into (continuation bytes are 10xxxxxx).
  while (at > 0 && at < target.size() && (static_cast<unsigned char>(target[at]) & 0xC0) == 0x80)
    --at;
  const std::string_view before = target.substr(0, at);
  const std::string_view after = target.substr(at);
  std::string middle;
  if (!before.empty() && !ends_with_space(before)) middle.push_back(' ');
  middle.append(dictated);
  if (!after.empty() && !starts_with_space(after)) middle.push_back(' ');
  DictatedInsert out;
  // The caret lands behind an added trailing space too: "x" put into "ab" at 1 gives "a x b" with
  // the caret at 4.
  out.cursor = at + middle.size();
  out.text.reserve(target.size() + middle.size());
  out.text.append(before).append(middle).append(after);
  return out;
}

}  // namespace app
