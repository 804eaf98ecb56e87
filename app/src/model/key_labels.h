#pragma once
// How the command table's keystrokes are shown: the label of one key name, a keystroke split
// into its keys' labels, a command's keystroke as one text ("Ctrl+Shift+N"), and the list of
// commands with their first keystroke that the model carries. Keystrokes are fixed when the
// program is built; nothing here reads a person's own.
#include "app/src/model/model_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Whether labels use the glyphs and the table its "cmd-" forms; off on this platform.
inline constexpr bool cmd_platform = false;

// The display label of a key or modifier name ("ctrl" gives "Ctrl", or "⌃" with glyphs).
std::string key_label(std::string_view name, bool glyphs);
// "ctrl-shift-p" gives "Ctrl", "Shift", "P"; a lone "-" stays a key of its own.
std::vector<std::string> keystroke_labels(std::string_view keystroke);
// The command's first keystroke, its labels joined with "+"; none for an id not in the table.
std::optional<std::string> keystroke_for_command(std::string_view id);
// The keystroke of the first binding that runs the action ("diff_review::SendReview" gives
// "Ctrl+Enter"), as the keymap registers them; none when no binding names it.
std::optional<std::string> keystroke_for_action(std::string_view action);
// The key of the first binding that runs the action as a key cap shows it, in glyphs where a key
// has one ("palette::PaletteConfirm" gives "⏎"); none when no binding names it.
std::optional<std::string> key_cap_for_action(std::string_view action);
// Where the command's key holds, when a command of another section has the same key and which
// one a press runs depends on where the keyboard is (Shift+Tab cycles the permission mode in the
// composer and off the controls, and goes back on a focused control); none otherwise.
std::optional<std::string> shared_key_note(std::string_view id);
// One entry per command of the table, in its order, with its first keystroke.
std::vector<KeyBindingEntry> command_key_list(bool cmd_platform_on);

}  // namespace app
