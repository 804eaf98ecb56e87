#pragma once
// The composer's text field as the root keeps it: made once per window, kept in step with the
// model's composer text, focused on request, and the one place Enter sends from. Also what the
// composer's controls do that is not a plain command: the attach dialog, dropped files and the
// suggestion keys.
#include "ui/src/div.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The field's element, made on first use; the model's text and the placeholder are applied to
// it, and a focus asked for by a command is given.
ui::AnyElement composer_field_element(Root& root, ui::Window& window, ui::Context<Root>& cx);
bool composer_field_focused(const Root& root, ui::Window& window);
void focus_composer_field(Root& root, ui::Window& window);

// Focuses the composer and inserts `text` as if typed there; false when there is no composer.
bool insert_into_composer(Root& root, std::string_view text, ui::Window& window,
                          ui::Context<Root>& cx);
// The composer's listeners on the root element: Enter in its field is the root's `send` (or,
// with suggestions listed, accepting the highlighted one; the field's own submit event sends
// nothing, so one Enter sends once); Ctrl+V with the keyboard on the window itself pastes into
// it as in its field (paste_into_composer); escape stops a running dictation.
ui::Div composer_root_listeners(ui::Div frame, Root& root, ui::Context<Root>& cx);

// While suggestions are listed: the key context "ComposerSuggestions", its four actions and the
// list above the text area.
ui::Div with_composer_suggestions(ui::Div area, Root& root, ui::Context<Root>& cx);

// Attaches each path in order, then refreshes once.
void attach_paths(Root& root, const std::vector<std::filesystem::path>& paths, ui::Window& window,
                  ui::Context<Root>& cx);
// The system's open dialog for files; the chosen ones are attached when it answers.
void open_attach_dialog(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
