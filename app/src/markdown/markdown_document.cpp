#include "app/src/markdown/markdown_document.h"

#include "app/src/markdown/lines.h"
#include "app/src/settings/text_space.h"

namespace app {

namespace {

// Texts whose meaning can change from afar (reference definitions, HTML blocks) are parsed
// whole on every update.
bool parse_whole(std::string_view text) {
  return text.find("]:") != std::string_view::npos || text.starts_with("<") ||
         text.find("\n<") != std::string_view::npos;
}

bool is_list_item(std::string_view t) {
  const auto ends_marker = [&](std::size_t i) {
    return i == t.size() || t[i] == ' ' || t[i] == '\t';
  };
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

// A fence closes only with a run at least as long as the one that opened it; a shorter run is
// code, and ending the chunk there would split the block from a parse of the whole text.
bool closes_fence(std::string_view trimmed, const Fence& fence) {
  const std::size_t run = run_of(trimmed, fence.mark);
  return run >= 3 && run >= fence.length && is_blank(trimmed.substr(run));
}

// The start of the last line before which the markdown cannot change meaning because of what
// follows: a complete line after a blank one, outside fences, lists, quotes and tables.
std::size_t find_boundary(std::string_view text, std::size_t stable_len) {
  Fence fence;
  bool prev_blank = false;
  bool in_container = false;
  std::size_t boundary = stable_len;
  markdown::for_each_line(text, [&](const markdown::Line& line) {
    const std::string_view trimmed = line.content.substr(markdown::leading_space(line.content));
    if (fence.mark != 0) {
      if (closes_fence(trimmed, fence)) fence = {};
      prev_blank = false;
      return;
    }
    if (trimmed.empty()) {
      prev_blank = true;
      return;
    }
    const bool quote_or_table = trimmed.starts_with(">") || trimmed.starts_with("|");
    const bool indented = line.content[0] == ' ' || line.content[0] == '\t';
    if (is_list_item(trimmed)) {
      in_container = true;
    } else if (indented) {
      in_container = in_container || quote_or_table;
    } else {
      if (prev_blank && line.start >= stable_len && line.start != 0 && !in_container &&
          !quote_or_table) {
        if (line.complete()) boundary = line.start;
        in_container = false;
      } else {
        in_container = in_container && !prev_blank;
      }
      if (quote_or_table) in_container = true;
    }
    if (trimmed.starts_with("```") || trimmed.starts_with("~~~"))
      fence = {trimmed[0], run_of(trimmed, trimmed[0])};
    prev_blank = false;
  });
  return boundary;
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
  if (boundary > document.stable_len) {
    MarkdownBlocks chunk =
        parse_markdown(text.substr(document.stable_len, boundary - document.stable_len));
    // Copy the list when a render still holds it, so what it holds stays as it was.
    auto stable = document.stable_blocks.use_count() == 1
                      ? std::const_pointer_cast<MarkdownBlocks>(document.stable_blocks)
                      : std::make_shared<MarkdownBlocks>(*document.stable_blocks);
    for (MarkdownBlock& b : chunk) stable->push_back(std::move(b));
    document.stable_blocks = std::move(stable);
    document.stable_len = boundary;
  }
  document.tail_blocks =
      std::make_shared<MarkdownBlocks>(parse_markdown(text.substr(document.stable_len)));
  document.source = std::string(text);
}

}  // namespace app
