#pragma once
// The composer's content in the model: taking it out to send, attachments added and removed,
// and whether it holds a slash command the engine runs.
#include "app/src/model/app_model.h"
#include "quelvarine/src/blocking/records/attachment.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Empties the composer and returns its text unchanged; the active session's draft and banner
// go, and the suggestions close.
std::string take_composer_text(AppModel& model);
// The attachments as prompt parts; the composer keeps none.
std::vector<blocking::FileAttachment> take_composer_attachments(AppModel& model);
std::vector<Attachment> take_composer_attachment_list(AppModel& model);
blocking::FileAttachment attachment_part(const Attachment& attachment);
// An attachment with the same path takes the old one's place.
void add_attachment(AppModel& model, Attachment attachment);
std::expected<void, std::string> remove_attachment(AppModel& model, std::uint64_t index);
void clear_suggestions(AppModel& model);
// Moves the highlighted suggestion by `step` (+1 or -1), wrapping.
void move_suggestion(AppModel& model, int step);

bool composer_is_empty(const ComposerState& composer);
// Nothing but white space and no attachment.
bool composer_is_blank(const ComposerState& composer);

struct SlashCommand {
  std::string name;
  std::string arguments;
};
// "/name args" with no attachment, where the name is "clear" or one the engine lists.
std::optional<SlashCommand> composer_slash_command(const AppModel& model);

}  // namespace app
