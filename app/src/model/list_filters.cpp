#include "app/src/model/list_filters.h"

#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/text.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

namespace app {
namespace {

bool contains_query(std::string_view query, std::string_view text) {
  return query.empty() || lower_unicode(text).find(query) != std::string::npos;
}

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
  const PictureHandle picture = quelvarine::decode_data_url_image(
      quelvarine::string_field(part, "mime"), quelvarine::string_field(part, "url"));
  if (!picture) return std::nullopt;
  return *picture;
}

std::vector<DisplayLine> diff_display_lines(const std::vector<EditDiffLine>& lines) {
  return display_lines(
      lines, [](const EditDiffLine& line) { return line.kind == EditLineKind::Gap; },
      DisplayLine{.kind = 3},
      [](const EditDiffLine& line, std::optional<std::uint32_t> number) {
        const std::uint8_t kind = line.kind == EditLineKind::Kept      ? 0
                                  : line.kind == EditLineKind::Removed ? 1
                                                                       : 2;
        return DisplayLine{.numbered = number.has_value(),
                           .number = number.value_or(0),
                           .text = line.text,
                           .kind = kind};
      });
}

bool keystroke_matches(const ui::Keystroke& expected, std::string_view binding) {
  const std::optional<ui::Keystroke> parsed = ui::parse_keystroke(binding);
  return parsed && parsed->key == expected.key && parsed->modifiers == expected.modifiers;
}

}  // namespace app
