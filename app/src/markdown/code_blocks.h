#pragma once
// Finding a code block again by its position, so copy buttons keep no copy of the code.
#include "app/src/markdown/markdown_block.h"
#include "app/src/model/transcript.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Appends the code of every code block of `blocks`, in document order (into lists and quotes).
void collect_code_blocks(const MarkdownBlocks& blocks, std::vector<std::string>& out);
// The code of the n-th code block (from 0) of the markdown `text`, or none.
std::optional<std::string> nth_code_block(std::string_view text, std::size_t n);
// The code of the n-th code block counted across the text parts of one message, or none.
std::optional<std::string> nth_code_block_of_parts(const std::vector<TranscriptPart>& parts,
                                                   std::size_t n);

}  // namespace app
