#pragma once
// The key bindings: the table of the window's commands, their keys and their palette entries
// (which the shortcuts overlay, the settings panel and the palette read too), and every binding
// the application installs once at start-up. Bindings name their actions by the names the actions
// are registered under, so the table needs none of the folders that declare them; a row whose
// keys run one root command names it too, and the window runs it for the row's action.
#include "app/src/model/root_command.h"
#include "icons/src/embedded_assets.h"
#include "ui/src/keymap.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {
class App;
}

namespace app {

struct AppModel;

enum class KeyCommandGroup : std::uint8_t { Anywhere, Composer, FocusedControl };

// How the palette offers a row's command: the entry's title (empty: the palette does not offer
// it) and icon; the command the entry runs when it is not the keys' (the keys toggle an overlay,
// the entry opens it), none when the entry has nothing to run now; the entry's id when it is not
// the row's; and, for an entry whose title follows the model, the title as the model stands.
struct KeyCommandPalette {
  std::string_view title;
  Icon icon = Icon::Command;
  std::optional<RootCommand> (*command)(const AppModel&) = nullptr;
  std::string_view id;
  std::string_view (*title_now)(const AppModel&) = nullptr;
};

struct KeyCommand {
  std::string_view id;
  std::string_view title;
  std::vector<std::string_view> cmd_keys;
  std::vector<std::string_view> ctrl_keys;
  KeyCommandGroup group = KeyCommandGroup::Anywhere;
  // The action the keys run, by its registered name ("window::ShowSettings"), and the key
  // context they hold in; no action: the keys belong to a control that binds them itself.
  std::string_view action;
  std::string_view context = "Root";
  // The command the action runs, as the model stands when the keys are pressed (an overlay's
  // keys close it when it is open); none: the action's own feature handles it, or nothing is
  // to be run now and the keys go on to the next handler.
  std::optional<RootCommand> (*command)(const AppModel&) = nullptr;
  KeyCommandPalette palette = {};
};

// The commands in their fixed order, which the shortcuts overlay and the settings panel keep.
const std::vector<KeyCommand>& key_commands();
// The row with this id, or none.
const KeyCommand* key_command(std::string_view id);
// The actions the table declares itself, those of the rows that name their command.
std::vector<std::string_view> key_command_action_names();
// Puts those actions in the process-wide table, so that a lookup by name finds them.
void register_key_command_actions();

// Every binding, in the order it is registered, each inner list one batch.
std::vector<std::vector<ui::KeyBinding>> default_key_binding_batches();
// Registers them with the application; called once, first thing when the launch finishes.
void default_key_bindings(ui::App& app);
// The history overlay's keys from inside its search field: bound after the text field's own
// keys, so that they come first there.
std::vector<ui::KeyBinding> history_field_key_bindings();
// The arrows of a list that marks its rows, from inside a field of it, bound the same way.
std::vector<ui::KeyBinding> marked_list_field_key_bindings();

}  // namespace app
