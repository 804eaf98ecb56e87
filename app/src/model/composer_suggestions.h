#pragma once
// The composer's suggestions, worked out from its text on the UI thread: slash commands by name
// prefix ("/clear" first, then the engine's), or the project files of the last search that hold
// the text of an open "@" mention. Accepting one completes the mention or names the command.
#include "app/src/model/app_model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

inline constexpr std::size_t kSuggestionRows = 10;

// The trigger the text asks for (none, a slash command or a mention).
SuggestionTrigger suggestion_trigger_of(std::string_view text);

// At most `limit` command rows for the lower-cased prefix: the built-in ones, then the engine's
// in order, each name once (leading "/" stripped; the first of two equal names wins).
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
