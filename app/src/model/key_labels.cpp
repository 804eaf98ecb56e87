/*
 * Turns keystrokes in the keymap's notation into text for display. A keystroke comes either from a
 * command's row in the table or from the first default binding that names an action; labels_of
 * splits it at its dashes and key_label names each piece. The results are plain text, so showing a
 * key never changes what is bound.
 */
#include "app/src/model/key_labels.h"

#include "app/src/model/keymap.h"
#include "app/src/model/text.h"
#include "ui/src/keystroke.h"

#include <fmt/format.h>

#include <array>

namespace app {

namespace {

struct KeyName {
  std::string_view name, word, glyph;
};

// Names not listed here get their first letter raised by key_label, so only keys whose label
// differs from that, or has a glyph, need a row.
constexpr std::array<KeyName, 16> kKeyNames = {{
    {"", "", ""},
    {"up", "↑", "↑"},
    {"down", "↓", "↓"},
    {"left", "←", "←"},
    {"right", "→", "→"},
    {"tab", "Tab", "Tab"},
    {"space", "Space", "Space"},
    {"escape", "Esc", "Esc"},
    {"enter", "Enter", "⏎"},
    {"backspace", "Backspace", "⌫"},
    {"shift", "Shift", "⇧"},
    {"alt", "Alt", "⌥"},
    {"ctrl", "Ctrl", "⌃"},
    {"cmd", "Super", "⌘"},
    {"pageup", "Page Up", "Page Up"},
    {"pagedown", "Page Down", "Page Down"},
}};

}  // namespace

std::string key_label(std::string_view name, bool glyphs) {
  for (const KeyName& k : kKeyNames)
    if (k.name == name) return std::string(glyphs ? k.glyph : k.word);
  return upper_first(name);
}

namespace {

// The labels of a keystroke's keys, in glyphs or in words.
std::vector<std::string> labels_of(std::string_view keystroke, bool glyphs) {
  std::vector<std::string> labels;
  // For "ctrl--" the first dash splits off "Ctrl" and the "-" left over ends the loop as a key of
  // its own.
  std::string_view rest = keystroke;
  for (;;) {
    const std::size_t dash = rest.find('-');
    // A "-" first or last in what is left is the minus key itself, not a separator.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) break;
    labels.push_back(key_label(rest.substr(0, dash), glyphs));
    rest.remove_prefix(dash + 1);
  }
  labels.push_back(key_label(rest, glyphs));
  return labels;
}

}  // namespace

std::vector<std::string> keystroke_labels(std::string_view keystroke) {
  return labels_of(keystroke, cmd_platform);
}

namespace {

std::string joined_labels(std::string_view keystroke, bool glyphs = cmd_platform) {
  std::string text;
  for (const std::string& label : labels_of(keystroke, glyphs)) {
    if (!text.empty()) text += '+';
    text += label;
  }
  return text;
}

// The keystrokes of the first binding that runs the action, in the notation.
std::optional<std::string> bound_keystroke(std::string_view action) {
  // Built once, on the first call, and kept. Building looks up every action by name and aborts on
  // an unknown one, so the actions must be registered before a label is first asked for.
  static const std::vector<std::vector<ui::KeyBinding>> batches = default_key_binding_batches();
  for (const auto& batch : batches)
    for (const ui::KeyBinding& binding : batch)
      if (binding.action && binding.action->name() == action && !binding.keystrokes.empty())
        return ui::keystrokes_to_string(binding.keystrokes);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> keystroke_for_command(std::string_view id) {
  const KeyCommand* command = key_command(id);
  if (command == nullptr) return std::nullopt;
  // The first key listed is the one shown; front() needs each row of the table to list at least
  // one.
  return joined_labels(command->ctrl_keys.front());
}

std::optional<std::string> keystroke_for_action(std::string_view action) {
  return bound_keystroke(action).transform(
      [](const std::string& keystroke) { return joined_labels(keystroke); });
}

std::optional<std::string> key_cap_for_action(std::string_view action) {
  return bound_keystroke(action).transform(
      [](const std::string& keystroke) { return joined_labels(keystroke, true); });
}

std::optional<std::string> shared_key_note(std::string_view id) {
  const KeyCommand* command = key_command(id);
  if (command == nullptr) return std::nullopt;
  for (const KeyCommand& other : key_commands()) {
    // Only another section's command with the same first key matters. "activate" and "send" share
    // Enter, but neither is in the Anywhere group, so the loop passes on and gives no note.
    if (other.group == command->group || other.ctrl_keys.front() != command->ctrl_keys.front())
      continue;
    if (command->group == KeyCommandGroup::Anywhere)
      return std::string("In the composer too; not on a focused control");
    // For "focus_prev" this names the command that Shift+Tab runs elsewhere, "Cycle permission
    // mode".
    if (other.group == KeyCommandGroup::Anywhere)
      return fmt::format("Elsewhere it is “{}”", other.title);
  }
  return std::nullopt;
}

std::vector<KeyBindingEntry> command_key_list(bool cmd_platform_on) {
  std::vector<KeyBindingEntry> list;
  for (const KeyCommand& command : key_commands())
    list.push_back(
        {std::string(command.id),
         std::string(cmd_platform_on ? command.cmd_keys.front() : command.ctrl_keys.front())});
  return list;
}

}  // namespace app
