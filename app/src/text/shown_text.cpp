#include "app/src/text/shown_text.h"

#include "ui/src/text_bidi.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

constexpr std::string_view kPdf = "\u202C";
constexpr std::string_view kPdi = "\u2069";

// A control character of one byte (C0 or DEL) or two (C1, C2 80..9F) at `i`: its code point
// and length, or none.
std::pair<char32_t, std::size_t> other_control_at(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x20 || lead == 0x7F) return {lead, 1};
  if (lead == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next < 0xA0) return {next, 2};
  }
  return {0, 0};
}

void append_edit(ShownText& out, std::string_view shown, std::string_view original) {
  out.edits.push_back({out.text.size(), shown.size(), std::string(original)});
  out.text += shown;
}

}  // namespace

void append_written_out(ShownText& out, std::string_view text, WrittenOut which) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = ui::bidi_control_at(text, i);
    std::size_t n = c != 0 ? 3 : 0;
    if (c == 0 && which == WrittenOut::AllControls) std::tie(c, n) = other_control_at(text, i);
    if (n == 0) {
      ++i;
      continue;
    }
    out.text.append(text, kept, i - kept);
    append_edit(out, fmt::format("<U+{:04X}>", static_cast<std::uint32_t>(c)), text.substr(i, n));
    i += n;
    kept = i;
  }
  out.text.append(text, kept);
}

void append_closed(ShownText& out, std::string_view text) {
  out.text += text;
  // What the run leaves open in its last paragraph, as the text system lays it out: what was
  // open at a paragraph's end ends there, and a closer that matches nothing of the run's own
  // paragraph does nothing, since whatever came before the run was closed at its own end.
  ui::BidiNesting nesting;
  nesting.follow(text, ui::Paragraphs::Split);
  const std::vector<bool>& open = nesting.open();
  for (auto it = open.rbegin(); it != open.rend(); ++it) append_edit(out, *it ? kPdi : kPdf, {});
}

void append_shown_only(ShownText& out, std::string_view text) { append_edit(out, text, {}); }

std::string original_text(std::string_view shown, const ShownEdits& edits, std::size_t from,
                          std::size_t to) {
  to = std::min(to, shown.size());
  std::string out;
  std::size_t at = from;
  for (const ShownEdit& e : edits) {
    if (e.at + e.shown <= at) continue;
    if (e.at >= to) break;
    if (e.at >= at) {
      out.append(shown.substr(at, e.at - at));
      out += e.original;
    }
    // An edit the range starts inside of is left out, and so is the rest of it.
    at = std::min(e.at + e.shown, to);
  }
  if (at < to) out.append(shown.substr(at, to - at));
  return out;
}

ShownEdits edits_in_range(const ShownEdits& edits, std::size_t from, std::size_t to) {
  ShownEdits out;
  for (const ShownEdit& e : edits)
    if (e.at >= from && e.at < to) out.push_back({e.at - from, e.shown, e.original});
  return out;
}

}  // namespace app
