#include "app/src/markdown/markdown_document.h"

#include <algorithm>
#include <iterator>

namespace app {

namespace {

// A line as the parser cuts the text: at a line feed, a carriage return, or both in that order.
struct ParserLine {
  std::size_t start = 0;
  std::string_view content;  // without its line end
  bool complete = false;     // it has a line end
};

template <class F>
void for_each_parser_line(std::string_view text, F&& f) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    std::size_t next = end;
    if (next < text.size()) next += text.substr(next).starts_with("\r\n") ? 2 : 1;
    f(ParserLine{start, text.substr(start, end - start), end < text.size()});
    start = next;
  }
}

// The parser's white space at a line's start: spaces and tabs only (a no-break space or a form
// feed is text to it).
bool is_blank_char(char c) { return c == ' ' || c == '\t'; }

std::size_t leading_blanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank_char(s[i])) ++i;
  return i;
}

// Columns of indentation, a tab reaching the next multiple of four.
std::size_t indent_columns(std::string_view s) {
  std::size_t columns = 0;
  for (char c : s.substr(0, leading_blanks(s)))
    columns = c == '\t' ? columns / 4 * 4 + 4 : columns + 1;
  return columns;
}

// Texts whose meaning can change from afar (reference definitions, HTML blocks, which may run
// past blank lines) are parsed whole on every update.
bool parse_whole(std::string_view text) {
  if (text.find("]:") != std::string_view::npos) return true;
  bool html = false;
  for_each_parser_line(text, [&](const ParserLine& line) {
    html = html || line.content.substr(leading_blanks(line.content)).starts_with("<");
  });
  return html;
}

bool is_list_item(std::string_view t) {
  const auto ends_marker = [&](std::size_t i) { return i == t.size() || is_blank_char(t[i]); };
  if (!t.empty() && (t[0] == '-' || t[0] == '*' || t[0] == '+')) return ends_marker(1);
  std::size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  return digits > 0 && digits < t.size() && (t[digits] == '.' || t[digits] == ')') &&
         ends_marker(digits + 1);
}

struct Fence {
  char mark = 0;  // none while 0
  std::size_t length = 0;
};

std::size_t run_of(std::string_view s, char c) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == c) ++i;
  return i;
}

bool only_blanks(std::string_view s) { return leading_blanks(s) == s.size(); }

// A fence opens with three or more backticks or tildes indented less than four columns; after
// backticks the info string may hold no backtick (else the line is text with inline code).
Fence opens_fence(std::string_view content) {
  if (indent_columns(content) >= 4) return {};
  const std::string_view trimmed = content.substr(leading_blanks(content));
  if (trimmed.empty() || (trimmed[0] != '`' && trimmed[0] != '~')) return {};
  const std::size_t run = run_of(trimmed, trimmed[0]);
  if (run < 3) return {};
  if (trimmed[0] == '`' && trimmed.find('`', run) != std::string_view::npos) return {};
  return {trimmed[0], run};
}

// A fence closes only with a run at least as long as the one that opened it, indented less than
// four columns and followed by blanks alone; anything else is code.
bool closes_fence(std::string_view content, const Fence& fence) {
  if (indent_columns(content) >= 4) return false;
  const std::string_view trimmed = content.substr(leading_blanks(content));
  const std::size_t run = run_of(trimmed, fence.mark);
  return run >= 3 && run >= fence.length && only_blanks(trimmed.substr(run));
}

// The start of the last line before which the markdown cannot change meaning because of what
// follows: a complete line after a blank one, outside fences, lists, quotes and tables. Only a
// proposal: the caller checks it against a parse of the whole tail.
std::size_t find_boundary(std::string_view text, std::size_t stable_len) {
  Fence fence;
  bool prev_blank = false;
  bool in_container = false;
  std::size_t boundary = stable_len;
  for_each_parser_line(text, [&](const ParserLine& line) {
    const std::string_view trimmed = line.content.substr(leading_blanks(line.content));
    if (fence.mark != 0) {
      if (closes_fence(line.content, fence)) fence = {};
      prev_blank = false;
      return;
    }
    if (trimmed.empty()) {
      prev_blank = true;
      return;
    }
    const bool quote_or_table = trimmed.starts_with(">") || trimmed.starts_with("|");
    const bool indented = is_blank_char(line.content[0]);
    if (is_list_item(trimmed)) {
      in_container = true;
    } else if (indented) {
      in_container = in_container || quote_or_table;
    } else {
      if (prev_blank && line.start >= stable_len && line.start != 0 && !in_container &&
          !quote_or_table) {
        if (line.complete) boundary = line.start;
        in_container = false;
      } else {
        in_container = in_container && !prev_blank;
      }
      if (quote_or_table) in_container = true;
    }
    // Fences inside lists and quotes end with their container; only those outside are followed.
    if (!in_container) fence = opens_fence(line.content);
    prev_blank = false;
  });
  return boundary;
}

MarkdownBlocks joined(MarkdownBlocks head, MarkdownBlocks tail) {
  for (MarkdownBlock& b : tail) head.push_back(std::move(b));
  return head;
}

}  // namespace

MarkdownDocument new_markdown_document() { return MarkdownDocument{}; }

void markdown_set_source(MarkdownDocument& document, std::string_view text) {
  if (text == document.source) return;
  const bool whole = parse_whole(text);
  const std::size_t n = document.stable_len;
  if (whole || text.size() < n ||
      text.substr(0, n) != std::string_view(document.source).substr(0, n)) {
    document.stable_len = 0;
    document.stable_blocks = std::make_shared<MarkdownBlocks>();
  }
  const std::size_t boundary =
      whole ? document.stable_len : find_boundary(text, document.stable_len);
  const std::string_view unstable = text.substr(document.stable_len);
  MarkdownBlocks tail = parse_markdown(unstable);
  if (boundary > document.stable_len) {
    // The cut is kept only where the two halves read as the whole does; the parser's own rules
    // decide, so a line the scan misjudged costs a parse and never a different layout.
    const std::size_t cut = boundary - document.stable_len;
    MarkdownBlocks chunk = parse_markdown(unstable.substr(0, cut));
    MarkdownBlocks rest = parse_markdown(unstable.substr(cut));
    const std::size_t chunk_size = chunk.size();
    MarkdownBlocks both = joined(std::move(chunk), std::move(rest));
    if (both == tail) {
      // Copy the list when a render still holds it, so what it holds stays as it was.
      auto stable = document.stable_blocks.use_count() == 1
                        ? std::const_pointer_cast<MarkdownBlocks>(document.stable_blocks)
                        : std::make_shared<MarkdownBlocks>(*document.stable_blocks);
      for (std::size_t i = 0; i < chunk_size; ++i) stable->push_back(std::move(both[i]));
      document.stable_blocks = std::move(stable);
      document.stable_len = boundary;
      tail.assign(std::make_move_iterator(both.begin() + static_cast<std::ptrdiff_t>(chunk_size)),
                  std::make_move_iterator(both.end()));
    }
  }
  document.tail_blocks = std::make_shared<MarkdownBlocks>(std::move(tail));
  document.source = std::string(text);
}

}  // namespace app
