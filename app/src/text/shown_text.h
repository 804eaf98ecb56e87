#pragma once
// What the window draws of a text it did not write, beside the text itself. A bidirectional
// control draws nothing and turns what follows it around ("invoice\u202Efdp.exe" reads
// "invoiceexe.pdf"): where a name, code or a person's own words are shown it is written out
// ("<U+202E>"); in other text it keeps its effect only up to the end of its run. What is copied
// is the text itself, taken back through the edits.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The shown bytes [at, at + shown) stand for `original`, which is empty for what only the screen
// needs (padding, a closing control).
struct ShownEdit {
  std::size_t at = 0;
  std::size_t shown = 0;
  std::string original;
  friend bool operator==(const ShownEdit&, const ShownEdit&) = default;
};
using ShownEdits = std::vector<ShownEdit>;

// The shown text and its edits, in the order of the text.
struct ShownText {
  std::string text;
  ShownEdits edits;
};

enum class WrittenOut {
  BidiControls,  // the embedding, override and isolate controls
  AllControls,   // those and every other control character (C0, DEL, C1)
};

// Appends `text` with each character of `which` written out as "<U+202E>". Valid UTF-8 only.
void append_written_out(ShownText& out, std::string_view text,
                        WrittenOut which = WrittenOut::BidiControls);
// Appends `text` as it is, then closes every embedding, override and isolate it leaves open in
// its last paragraph (a paragraph's end ends the rest), so that none reaches the text after it.
void append_closed(ShownText& out, std::string_view text);
// Appends what only the screen needs; a copy leaves it out.
void append_shown_only(ShownText& out, std::string_view text);

// The text that the shown bytes [from, to) stand for: an edit counts when the range holds its
// first byte, and then whole.
std::string original_text(std::string_view shown, const ShownEdits& edits, std::size_t from,
                          std::size_t to);
// The edits that start in the shown bytes [from, to), counted from `from`.
ShownEdits edits_in_range(const ShownEdits& edits, std::size_t from, std::size_t to);

}  // namespace app
