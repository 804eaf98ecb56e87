#pragma once
// The command palette's model: the table of everything the person can run right now (commands,
// other projects and sessions) built from the model, the search that filters and orders it, the
// selection rules, and the lookup of an entry's command by its id. Every entry runs a root command,
// the same kind a key, a button or an automation caller names for the same intent.
#include "app/src/model/keymap.h"
#include "app/src/model/palette_records.h"
#include "app/src/model/root_command.h"
#include "icons/src/embedded_assets.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

struct AppModel;

struct PaletteCommand {
  PaletteItem item;
  RootCommand command;
};

// The whole list for the model as it is, in table order; no side effects. An entry that is a
// command of the key table takes its id, title, keystroke, icon and command from the table's row.
std::vector<PaletteCommand> palette_commands(const AppModel& model);
// Appends one entry with its icon.
void push_palette_command(std::vector<PaletteCommand>& list, std::string id, std::string title,
                          std::optional<std::string> keystroke, RootCommand command,
                          Icon icon = Icon::Command);

// The entries of the rows of `table` that offer one and are not among the `placed` ids, in the
// table's order: a command given a palette title in the key table shows in the palette without a
// line of its own in the list.
void push_unplaced_table_commands(std::vector<PaletteCommand>& out, const AppModel& m,
                                  std::span<const KeyCommand> table,
                                  std::span<const std::string_view> placed);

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
// The command of the entry with exactly this id in the list built now (the session cap does not
// apply), or none.
std::optional<RootCommand> palette_command_for(const AppModel& model, std::string_view id);
// Down (+1) and up (-1), wrapping at both ends; nothing on an empty list.
void move_palette_selection(PaletteState& state, int step);

}  // namespace app
