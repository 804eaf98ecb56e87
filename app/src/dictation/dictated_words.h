#pragma once
// What a recogniser printed, made into one line of plain words, and those words placed into a
// text at a caret with the spaces that keep them apart from their neighbours.
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// Drops a bracketed time range that opens a line, every "(…)" and "[…]" span (non-speech marks
// and the like; spans do not nest, an unclosed one runs to the end) and all extra white space.
std::string clean_transcript(std::string_view text);

struct DictatedInsert {
  std::string text;
  std::size_t cursor = 0;  // a byte offset into `text`, after what was inserted
};
// `dictated` inserted at the byte offset `cursor` of `target` (past the end: at its end; inside a
// character: before it), with a space added on a side only where none is there yet.
DictatedInsert insert_dictated_text(std::string_view target, std::size_t cursor,
                                    std::string_view dictated);

}  // namespace app
