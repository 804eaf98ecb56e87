#pragma once
// Pure steps the views' list pipelines apply to single items: search filters of the skills and
// providers lists, the running-session filter, the history hit of one session, the picture of
// an image file part, the display lines of a file edit and the match of a pressed key with a
// binding. None changes the model.
#include "app/src/model/app_model.h"
#include "app/src/model/line_diff.h"
#include "json/src/value.h"
#include "ui/src/keystroke.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// `query` is already lower-cased by the caller; an empty query matches everything.
bool skill_matches_query(std::string_view query, const SkillEntry& skill);
bool provider_matches_query(std::string_view query, const ProviderEntry& provider);

// Running by its entry, or still busy by the engine's status events.
bool keep_running_session(const AppModel& model, std::string_view session_id);

// The hit of one session for the lower-cased `query`: the snippet of the first of its message
// texts (`texts`, by session id) that holds the query, else its title when that does; none
// when neither does.
std::optional<HistoryHit> history_hit_for_session(std::string_view query,
                                                  const SessionMap<std::vector<std::string>>& texts,
                                                  const SessionEntry& session);

// The picture record of the transcript: its number comes from the one counter every picture
// is drawn from, so each picture is told apart by the renderer.
using FilePicture = Picture;

// The picture of a file part read from JSON: an image MIME type and a base64 "data:" URL.
std::optional<FilePicture> picture_from_file_part(const json::Value& part);

struct DisplayLine {
  bool numbered = false;
  std::uint32_t number = 0;
  std::string text;
  std::uint8_t kind = 0;  // 0 kept, 1 removed, 2 added, 3 separator
  friend bool operator==(const DisplayLine&, const DisplayLine&) = default;
};

// Each written line numbered by its new side, else its old side (neither: not numbered); a hunk
// header becomes a separator, except those before the first written line: every later one
// gives one, several in a row and at the end too.
std::vector<DisplayLine> diff_display_lines(const std::vector<DiffLine>& lines);

// Whether a key binding's keystroke text names the expected keystroke: the same key, byte for
// byte, and the same five modifiers. A text that is no keystroke matches nothing.
bool keystroke_matches(const ui::Keystroke& expected, std::string_view binding);

}  // namespace app
