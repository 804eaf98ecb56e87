/*
 * Turns the composer's text into a trigger and the trigger into rows. `update_suggestions` stores
 * the trigger in the model and hands a mention's query to the caller for a file search;
 * `apply_file_matches` takes the answer only while the stored trigger still has that query.
 * `accept_suggestion` reads the same trigger to know where to cut the text. Rows, selected index
 * and trigger therefore belong together, and the index is brought back within the rows after each
 * refill.
 */
#include "app/src/model/composer_suggestions.h"

#include "app/src/model/composer_text.h"
#include "app/src/model/text.h"
#include "platform/src/utf8.h"

#include <algorithm>

namespace app {

namespace {

bool holds_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size())
    if (platform::is_unicode_space(platform::next_code_point(text, pos))) return true;
  return false;
}

std::string_view without_leading_slashes(std::string_view name) {
  while (name.starts_with('/')) name.remove_prefix(1);
  return name;
}

std::string command_label(const blocking::CommandInfo& command) {
  const std::string hint = command.argument_hint.value_or("");
  const std::string description = command.description.value_or("");
  if (hint.empty()) return description;
  if (description.empty()) return hint;
  return hint + "  " + description;
}

// The open mention's "@": at the start or after white space, with no white space after it, so it
// is the first character of the text's last word and the only "@" in it. Only that word is read:
// the composer asks on every key, and a pasted text can be megabytes long.
std::optional<std::size_t> open_mention(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0) {
    // `next_code_point` moves the position it is given, so it gets the copy `at`, and `before`
    // still marks where the character starts.
    std::size_t before = platform::previous_code_point_start(text, start);
    std::size_t at = before;
    if (platform::is_unicode_space(platform::next_code_point(text, at))) break;
    start = before;
  }
  // For "see @src" the walk stops after the space and gives 4. "me@host" and "@a@b" give nothing,
  // and neither does a text ending in white space, whose last word is empty.
  const std::string_view word = text.substr(start);
  if (!word.starts_with('@') || word.find('@', 1) != std::string_view::npos) return std::nullopt;
  return start;
}

// Narrows the paths of an earlier search to the present query, ignoring case, so the rows follow
// the typing until the new answer comes. An empty query matches every path.
std::vector<Suggestion> file_rows(const std::vector<std::string>& paths, std::string_view query) {
  const std::string q = lower_unicode(query);
  std::vector<Suggestion> rows;
  for (const std::string& path : paths) {
    if (rows.size() == kSuggestionRows) break;
    if (lower_unicode(path).find(q) != std::string::npos)
      rows.push_back(Suggestion{SuggestionKind::File, path, path, ""});
  }
  return rows;
}

void limit_selection(ComposerState& composer) {
  const std::size_t n = composer.suggestions.size();
  // Zero rows are handled apart because n - 1 would wrap. With 3 rows, an index of 7 becomes 2.
  composer.suggestion_index = n == 0 ? 0 : std::min(composer.suggestion_index, n - 1);
}

}  // namespace

// "/cle" asks for commands with the query "cle"; "/clear now" asks for nothing, as the space ends
// the name; "/run @src" is a mention at byte 5.
SuggestionTrigger suggestion_trigger_of(std::string_view text) {
  if (auto at = open_mention(text)) return MentionTrigger{std::string(text.substr(*at + 1)), *at};
  if (text.starts_with('/') && !holds_space(text.substr(1)))
    return SlashTrigger{std::string(text.substr(1))};
  return std::monostate{};
}

bool keep_new_prefix_match(const SuggestionPair& pair, std::string_view query,
                           OfferedValues& offered) {
  // The prefix is tested first, so a value that does not match is never recorded as offered. The
  // set compares values as spelled: "Clear" and "clear" count as two.
  return lower_unicode(pair.value).starts_with(query) && offered.emplace(pair.value).second;
}

std::vector<SuggestionPair> builtin_command_suggestions(std::span<const BuiltinCommand> table,
                                                        std::string_view query,
                                                        OfferedValues& offered, std::size_t limit) {
  std::vector<SuggestionPair> pairs;
  for (const BuiltinCommand& row : table) {
    if (pairs.size() == limit) break;
    SuggestionPair pair{std::string(row.value), std::string(row.label)};
    if (keep_new_prefix_match(pair, query, offered)) pairs.push_back(std::move(pair));
  }
  return pairs;
}

std::vector<SuggestionPair> engine_command_suggestions(
    const std::vector<blocking::CommandInfo>& commands, std::string_view query,
    OfferedValues& offered, std::size_t limit) {
  std::vector<SuggestionPair> pairs;
  for (const blocking::CommandInfo& command : commands) {
    // Tested before a row is taken, so a limit of 0, left when the built-in rows used up the
    // allowance, gives no pairs.
    if (pairs.size() == limit) break;
    SuggestionPair pair{std::string(without_leading_slashes(command.name)), command_label(command)};
    if (keep_new_prefix_match(pair, query, offered)) pairs.push_back(std::move(pair));
  }
  return pairs;
}

std::vector<Suggestion> command_suggestions(std::string_view prefix,
                                            const std::vector<blocking::CommandInfo>& commands,
                                            std::size_t limit) {
  // One set serves both sources, which is what keeps an engine command from repeating a built-in
  // one. The first source returns at most `limit` pairs, so the subtraction below cannot wrap: of
  // 10 rows, one built-in match leaves 9.
  OfferedValues offered;
  std::vector<SuggestionPair> pairs =
      builtin_command_suggestions(kBuiltinCommands, prefix, offered, limit);
  for (SuggestionPair& pair :
       engine_command_suggestions(commands, prefix, offered, limit - pairs.size()))
    pairs.push_back(std::move(pair));
  std::vector<Suggestion> rows;
  for (SuggestionPair& pair : pairs) {
    const std::string value = "/" + pair.value;
    rows.push_back(Suggestion{SuggestionKind::Command, value, value, std::move(pair.label)});
  }
  return rows;
}

std::optional<std::string> update_suggestions(AppModel& model) {
  ComposerState& composer = model.composer;
  SuggestionTrigger trigger = suggestion_trigger_of(composer.text);
  // A changed trigger puts the selection back on the first row; an unchanged one keeps the row the
  // person had moved to.
  if (trigger != model.suggestion_trigger) composer.suggestion_index = 0;
  model.suggestion_trigger = trigger;
  std::optional<std::string> search;
  if (const auto* slash = std::get_if<SlashTrigger>(&trigger)) {
    // The query is lower-cased here because `keep_new_prefix_match` lower-cases only the value.
    composer.suggestions =
        command_suggestions(lower_unicode(slash->query), model.command_list, kSuggestionRows);
  } else if (const auto* mention = std::get_if<MentionTrigger>(&trigger)) {
    composer.suggestions = file_rows(model.file_matches, mention->query);
    // Set on every call with a mention open, even when the query is the same as before, and in its
    // typed spelling, which `apply_file_matches` compares exactly.
    search = mention->query;
  } else {
    composer.suggestions.clear();
  }
  limit_selection(composer);
  return search;
}

void apply_file_matches(AppModel& model, const std::string& query, std::vector<std::string> paths) {
  const auto* mention = std::get_if<MentionTrigger>(&model.suggestion_trigger);
  // An answer for "sr" that comes once the text says "@src" is dropped, and the earlier paths
  // stay.
  if (mention == nullptr || mention->query != query) return;
  model.file_matches = std::move(paths);
  std::vector<Suggestion> rows;
  // The answer's own order is kept and nothing is filtered. Only the first rows are shown, but all
  // paths stay in the model for `file_rows` to narrow later.
  for (std::size_t n = 0; n < model.file_matches.size() && n < kSuggestionRows; ++n)
    rows.push_back(
        Suggestion{SuggestionKind::File, model.file_matches[n], model.file_matches[n], ""});
  model.composer.suggestions = std::move(rows);
  limit_selection(model.composer);
}

AcceptedSuggestion accept_suggestion(AppModel& model, std::optional<std::size_t> index) {
  const std::size_t n = index.value_or(model.composer.suggestion_index);
  // An index past the end is refused before anything is cleared, so the suggestions stay open.
  if (n >= model.composer.suggestions.size()) return SuggestionError{"no suggestion to accept"};
  // Row and trigger are copied first, since `clear_suggestions` empties the list and resets the
  // trigger, and both are needed below.
  const Suggestion row = model.composer.suggestions[n];
  const SuggestionTrigger trigger = model.suggestion_trigger;
  clear_suggestions(model);
  if (row.kind == SuggestionKind::Command)
    return RunSlashCommand{std::string(without_leading_slashes(row.value))};
  // The text may have changed since the rows were made: cutting where no "@" stands any more
  // could split a character in two. An "@" byte always starts a character.
  const auto* mention = std::get_if<MentionTrigger>(&trigger);
  const std::string& text = model.composer.text;
  if (mention == nullptr || mention->at >= text.size() || text[mention->at] != '@')
    return SuggestionError{"the suggestion no longer matches the text"};
  // Everything from the "@" on is replaced: "see @sr" with the row "src/a.cpp" becomes "see
  // @src/a.cpp ". The closing space ends the mention, so the new text does not open it again.
  return ReplaceComposerText{text.substr(0, mention->at) + "@" + row.value + " "};
}

}  // namespace app
