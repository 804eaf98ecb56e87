#include "app/src/model/list_filters.h"

#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/text.h"
#include "quelvarine/src/blocking/transcript/data_url.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

#include <atomic>

namespace app {
namespace {

bool contains_query(std::string_view query, std::string_view text) {
  return query.empty() || lower_unicode(text).find(query) != std::string::npos;
}

std::atomic<std::uint64_t> next_picture_number{1};

}  // namespace

bool skill_matches_query(std::string_view query, const SkillEntry& skill) {
  return contains_query(query, skill.name) || contains_query(query, skill.description);
}

bool provider_matches_query(std::string_view query, const ProviderEntry& provider) {
  return contains_query(query, provider.name) || contains_query(query, provider.id);
}

bool keep_running_session(const AppModel& model, std::string_view session_id) {
  return session_turn_runs(model, session_id);
}

std::optional<FilePicture> picture_from_file_part(const json::Value& part) {
  std::string mime = quelvarine::string_field(part, "mime");
  if (!quelvarine::image_format_for_mime(mime)) return std::nullopt;
  std::optional<std::string> bytes =
      quelvarine::decode_data_url(quelvarine::string_field(part, "url"));
  if (!bytes) return std::nullopt;
  return FilePicture{.mime = std::move(mime),
                     .bytes = std::move(*bytes),
                     .number = next_picture_number.fetch_add(1, std::memory_order_relaxed)};
}

std::vector<DisplayLine> diff_display_lines(const std::vector<EditDiffLine>& lines) {
  std::vector<DisplayLine> out;
  bool written = false;
  for (const EditDiffLine& line : lines) {
    if (line.kind == EditLineKind::Gap) {
      if (written) out.push_back(DisplayLine{.kind = 3});
      continue;
    }
    written = true;
    const std::optional<std::uint32_t> number = line.new_line ? line.new_line : line.old_line;
    const std::uint8_t kind = line.kind == EditLineKind::Kept      ? 0
                              : line.kind == EditLineKind::Removed ? 1
                                                                   : 2;
    out.push_back(DisplayLine{.numbered = number.has_value(),
                              .number = number.value_or(0),
                              .text = line.text,
                              .kind = kind});
  }
  return out;
}

bool keystroke_matches(const ui::Keystroke& expected, std::string_view binding) {
  const std::optional<ui::Keystroke> parsed = ui::parse_keystroke(binding);
  return parsed && parsed->key == expected.key && parsed->modifiers == expected.modifiers;
}

}  // namespace app
