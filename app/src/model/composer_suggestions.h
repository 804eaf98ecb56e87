#pragma once
// The composer's suggestions, worked out from its text on the UI thread: slash commands by name
// prefix ("/clear" first, then the engine's), or the project files of the last search that hold
// the text of an open "@" mention. Accepting one completes the mention or names the command.
#include "app/src/model/app_model.h"

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace app {

inline constexpr std::size_t kSuggestionRows = 10;

// The trigger the text asks for (none, a slash command or a mention).
SuggestionTrigger suggestion_trigger_of(std::string_view text);

// A slash command as offered: the value it runs by (no "/") and the label beside it.
struct SuggestionPair {
  std::string value;
  std::string label;
  friend bool operator==(const SuggestionPair&, const SuggestionPair&) = default;
};
struct BuiltinCommand {
  std::string_view value;
  std::string_view label;
};
inline constexpr BuiltinCommand kBuiltinCommands[] = {{"clear", "Start a new session"}};

// The values offered so far while one list of suggestions is collected.
using OfferedValues = std::set<std::string, std::less<>>;

// Kept when the value, lower-cased, begins with the (lower-cased) query and was not offered
// before; a kept value is recorded as offered.
bool keep_new_prefix_match(const SuggestionPair& pair, std::string_view query,
                           OfferedValues& offered);
// The sources of slash-command suggestions, each giving at most `limit` kept pairs in its order.
// The built-in table's rows as they stand:
std::vector<SuggestionPair> builtin_command_suggestions(std::span<const BuiltinCommand> table,
                                                        std::string_view query,
                                                        OfferedValues& offered, std::size_t limit);
// The engine's commands: the name without its leading "/"s, labelled "{hint}  {description}",
// or whichever of the two is there and not empty.
std::vector<SuggestionPair> engine_command_suggestions(
    const std::vector<blocking::CommandInfo>& commands, std::string_view query,
    OfferedValues& offered, std::size_t limit);

// At most `limit` command rows for the lower-cased prefix: the built-in ones, then the engine's
// in order, each value once (so an engine command named "clear" stays behind the built-in one),
// shown with a leading "/".
std::vector<Suggestion> command_suggestions(std::string_view prefix,
                                            const std::vector<blocking::CommandInfo>& commands,
                                            std::size_t limit);

// Works out trigger, rows and selection from the composer text; returns the mention's query
// (as typed) when a file search should start for it.
std::optional<std::string> update_suggestions(AppModel& model);

// A file-search answer: kept only while the mention it was asked for is still open.
void apply_file_matches(AppModel& model, const std::string& query, std::vector<std::string> paths);

struct ReplaceComposerText {
  std::string text;
};
struct RunSlashCommand {
  std::string name;
};
struct SuggestionError {
  std::string message;
};
using AcceptedSuggestion = std::variant<ReplaceComposerText, RunSlashCommand, SuggestionError>;

// Takes the row at `index` (else the selected one); the suggestions close.
AcceptedSuggestion accept_suggestion(AppModel& model, std::optional<std::size_t> index);

}  // namespace app
