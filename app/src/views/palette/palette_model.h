#pragma once
// The command palette's model: the table of everything the person can run right now (commands,
// other projects and sessions) built from the model, the search that filters and orders it, the
// selection rules, and the lookup of an entry's action by its id.
#include "app/src/core/root_command.h"
#include "app/src/model/neighbour_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace app {

struct AppModel;

// The actions only the palette carries out; every other entry runs a RootCommand.
namespace palette_action {
struct RenameSession {
  std::string session_id;
};
struct DeleteSession {
  std::string session_id;
};
struct SearchSessions {};
struct OpenFolder {};
struct CopyText {
  std::string text;
};
struct CheckForUpdates {};
struct CommitAll {};
}  // namespace palette_action

using PaletteAction = std::variant<RootCommand, palette_action::RenameSession,
                                   palette_action::DeleteSession, palette_action::SearchSessions,
                                   palette_action::OpenFolder, palette_action::CopyText,
                                   palette_action::CheckForUpdates, palette_action::CommitAll>;

struct PaletteCommand {
  PaletteItem item;
  PaletteAction action;
};

// The whole list for the model as it is, in table order; no side effects.
std::vector<PaletteCommand> palette_commands(const AppModel& model);
// Appends one entry, its icon chosen from its id.
void push_palette_command(std::vector<PaletteCommand>& list, std::string id, std::string title,
                          std::optional<std::string> keystroke, PaletteAction action);

// How well `title` matches `query`: (0, position) for a substring, (1, spread) for a
// subsequence, none when it does not match. Both are lower-cased; the query is trimmed.
std::optional<std::pair<std::uint8_t, std::size_t>> palette_match_score(std::string_view title,
                                                                        std::string_view query);
// The matching items, best first, ties in table order; at most eight sessions.
std::vector<PaletteItem> filter_palette_entries(const std::vector<PaletteItem>& items,
                                                std::string_view query);
std::vector<PaletteItem> palette_items(const std::vector<PaletteCommand>& commands);
// Stores the query and the filtered rows; the selection stays on its entry only when the query
// did not change.
void palette_set_query(PaletteState& state, const std::vector<PaletteItem>& items,
                       std::string query);
// The action of the entry with exactly this id in the list built now (the session cap does not
// apply), or none.
std::optional<PaletteAction> palette_action_for(const AppModel& model, std::string_view id);
// Down (+1) and up (-1), wrapping at both ends; nothing on an empty list.
void move_palette_selection(PaletteState& state, int step);

}  // namespace app
