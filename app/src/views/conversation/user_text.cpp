/*
 * Makes the selectable texts of a person's message, part by part, skipping files. A text part over
 * the byte limit is cut at a character boundary before its control characters are written out, and
 * a note with both sizes follows it.
 */
#include "app/src/views/conversation/user_text.h"

#include "app/src/model/part_labels.h"
#include "app/src/widgets/selectable_text/selectable_text.h"

#include <fmt/format.h>

#include <string>

namespace app {

namespace {

// The longest start of `text` within `limit` bytes that ends on a character boundary.
std::string_view utf8_start(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // The byte at `end` is the first one left out; while it continues a character, the cut moves
  // back. For "aé" (3 bytes) and a limit of 2 it lands on 1, leaving "a".
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Kilobytes round up, so 65537 bytes read as 65 KB and not as the 64 KB of the limit.
std::string size_text(std::size_t bytes) {
  if (bytes >= 1024 * 1024) return fmt::format("{:.1f} MB", double(bytes) / (1024 * 1024));
  return fmt::format("{} KB", (bytes + 1023) / 1024);
}

}  // namespace

ShownText person_text_shown(std::string_view text) {
  ShownText shown;
  append_written_out(shown, text);
  return shown;
}

std::string user_text_cut_note(std::size_t bytes) {
  return fmt::format("Only the first {} of this message ({}) are shown; Copy copies it whole.",
                     size_text(kMaxShownUserBytes), size_text(bytes));
}

std::vector<ui::AnyElement> user_part_texts(const TranscriptMessage& message, ui::Rgba selection) {
  std::vector<ui::AnyElement> out;
  for (std::size_t i = 0; i < message.parts.size(); ++i) {
    const TranscriptPart& part = message.parts[i];
    if (std::holds_alternative<FilePart>(part)) continue;
    const std::string id = "user-" + message.id + "-" + std::to_string(i);
    const auto* text = std::get_if<TextPart>(&part);
    // Parts that are not text are shown whole, whatever their length.
    if (!text || text->text.size() <= kMaxShownUserBytes) {
      out.push_back(selectable_text_from_shown(
          id, "transcript", person_text_shown(message_part_text(part)), std::nullopt, selection));
      continue;
    }
    out.push_back(selectable_text_from_shown(
        id, "transcript", person_text_shown(utf8_start(text->text, kMaxShownUserBytes)),
        std::nullopt, selection));
    out.push_back(selectable_text_from_str(
        id + "-cut", "transcript", user_text_cut_note(text->text.size()), std::nullopt, selection));
  }
  return out;
}

}  // namespace app
