/*
 * Changes and reads what the composer holds. Text and attachments are taken by separate calls,
 * each leaving its part empty; taking the text also closes the suggestions and drops the active
 * session's draft and banner. `composer_slash_command` only reads, so a caller can ask whether the
 * text is a command before taking it.
 */
#include "app/src/model/composer_text.h"

#include "app/src/model/text.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace app {

void clear_suggestions(AppModel& model) {
  model.composer.suggestions.clear();
  model.composer.suggestion_index = 0;
  model.suggestion_trigger = std::monostate{};
}

void move_suggestion(AppModel& model, int step) {
  const std::size_t n = model.composer.suggestions.size();
  if (n == 0) return;
  // Adding n first lets a step of -1 wrap round: with 4 rows, index 0 becomes 3. The sum is
  // unsigned, so a step must not reach further back than the index plus n.
  model.composer.suggestion_index = (model.composer.suggestion_index + n + step) % n;
}

std::string take_composer_text(AppModel& model) {
  if (model.active_session_id) {
    model.drafts.erase(*model.active_session_id);
    // The stored banner goes before the refresh, which then works without it.
    model.banners.erase(*model.active_session_id);
    model.refresh_banner();
  }
  clear_suggestions(model);
  return std::exchange(model.composer.text, {});
}

blocking::FileAttachment attachment_part(const Attachment& attachment) {
  // Only the last part of the path is passed on as the name: "/a/b.png" gives "b.png".
  return {attachment.mime, std::filesystem::path(attachment.path).filename().string(),
          attachment.url};
}

std::vector<Attachment> take_composer_attachment_list(AppModel& model) {
  return std::exchange(model.composer.attachments, {});
}

std::vector<blocking::FileAttachment> take_composer_attachments(AppModel& model) {
  std::vector<blocking::FileAttachment> parts;
  for (const Attachment& a : take_composer_attachment_list(model))
    parts.push_back(attachment_part(a));
  return parts;
}

void add_attachment(AppModel& model, Attachment attachment) {
  auto& list = model.composer.attachments;
  // A path is listed once: adding it again replaces the entry where it stands, so the other
  // indexes hold.
  auto same = std::ranges::find(list, attachment.path, &Attachment::path);
  if (same != list.end()) {
    *same = std::move(attachment);
  } else {
    list.push_back(std::move(attachment));
  }
}

std::expected<void, std::string> remove_attachment(AppModel& model, std::uint64_t index) {
  auto& list = model.composer.attachments;
  if (index >= list.size()) return std::unexpected(fmt::format("no attachment {}", index));
  // Later attachments move down by one, so indexes taken before the call no longer fit them.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  return {};
}

bool composer_is_empty(const ComposerState& composer) {
  return composer.text.empty() && composer.attachments.empty();
}

// A text of white space alone is blank though not empty; an attachment makes the composer neither.
bool composer_is_blank(const ComposerState& composer) {
  return trim_unicode(composer.text).empty() && composer.attachments.empty();
}

namespace {

// Where the name of "/name rest" ends: at the first Unicode white space, or the end.
std::size_t name_end(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The start is kept because reading a character moves `pos` past it, and the name must end
    // before the white space.
    const std::size_t at = pos;
    if (platform::is_unicode_space(platform::next_code_point(text, pos))) return at;
  }
  return text.size();
}

}  // namespace

// " /clear  now " gives the name "clear" and the rest "now". A lone "/", a "/" followed by white
// space, an unknown name or any attachment gives nothing.
std::optional<SlashCommand> composer_slash_command(const AppModel& model) {
  if (!model.composer.attachments.empty()) return std::nullopt;
  const std::string_view text = trim_unicode(model.composer.text);
  if (!text.starts_with('/')) return std::nullopt;
  const std::string_view after = text.substr(1);
  const std::string name(after.substr(0, name_end(after)));
  if (name.empty()) return std::nullopt;
  const bool known =
      name == "clear" || std::any_of(model.command_list.begin(), model.command_list.end(),
                                     [&](const blocking::CommandInfo& c) {
                                       // Leading slashes are dropped as in the suggestions, so an
                                       // accepted row's name is found here. Unlike there, the
                                       // whole name must match, case included.
                                       std::string_view listed = c.name;
                                       while (listed.starts_with('/')) listed.remove_prefix(1);
                                       return listed == name;
                                     });
  if (!known) return std::nullopt;
  // The one white-space character that ended the name is dropped with the rest's own ends.
  return SlashCommand{name, std::string(trim_unicode(after.substr(name.size())))};
}

}  // namespace app
