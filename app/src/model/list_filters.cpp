/*
 * Helpers that decide what lists show and turn records into display form: query matches on skills,
 * providers and sessions, pictures decoded from file parts, diff rows made into display lines, and
 * keystrokes compared with bindings. They keep no state and work only from their arguments.
 */
#include "app/src/model/list_filters.h"

#include "app/src/model/history_search.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/text.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

namespace app {
namespace {

// Only the text is lowered, so the query must arrive in lower case: "git" finds "Git status", but
// "Git" finds nothing. An empty query matches every text.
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

std::optional<HistoryHit> history_hit_for_session(std::string_view query,
                                                  const SessionMap<std::vector<std::string>>& texts,
                                                  const SessionEntry& session) {
  std::optional<std::string> snippet;
  // The first text that yields a snippet wins; the title is tried only when none does, and then
  // serves whole as the snippet.
  if (auto found = texts.find(session.id); found != texts.end())
    for (const std::string& text : found->second)
      if ((snippet = history_snippet(text, query))) break;
  if (!snippet && lower_unicode(session.title).find(query) != std::string::npos)
    snippet = session.title;
  if (!snippet) return std::nullopt;
  return make_history_hit(session.id, session.title, session.directory, session.updated,
                          std::move(*snippet));
}

std::optional<FilePicture> picture_from_file_part(const json::Value& part) {
  const PictureHandle picture = quelvarine::decode_data_url_image(
      quelvarine::string_field(part, "mime"), quelvarine::string_field(part, "url"));
  if (!picture) return std::nullopt;
  return *picture;
}

std::vector<DisplayLine> diff_display_lines(const std::vector<DiffLine>& lines) {
  std::vector<DisplayLine> out;
  out.reserve(lines.size());
  // Set once a line has been output, so the separator of kind 3 stands between hunks and never
  // before the first. The header's own text is dropped.
  bool written = false;
  for (const DiffLine& line : lines) {
    if (line.kind == DiffLineKind::Hunk) {
      if (written) out.push_back(DisplayLine{.kind = 3});
      continue;
    }
    written = true;
    // A context line with old number 4 and new number 5 shows 5; a removed line has no new number
    // and falls back to its old one.
    const std::optional<std::uint64_t> number = line.new_line ? line.new_line : line.old_line;
    const std::uint8_t kind = line.kind == DiffLineKind::Context   ? 0
                              : line.kind == DiffLineKind::Removed ? 1
                                                                   : 2;
    out.push_back(DisplayLine{.numbered = number.has_value(),
                              .number = static_cast<std::uint32_t>(number.value_or(0)),
                              .text = line.text,
                              .kind = kind});
  }
  return out;
}

// A binding that does not parse matches nothing; otherwise both the key and the full set of
// modifiers must be equal.
bool keystroke_matches(const ui::Keystroke& expected, std::string_view binding) {
  const std::optional<ui::Keystroke> parsed = ui::parse_keystroke(binding);
  return parsed && parsed->key == expected.key && parsed->modifiers == expected.modifiers;
}

}  // namespace app
