#pragma once
// Which rows of the transcript are open: a person's click stores the opposite of what the row
// showed in that frame, under the row's key; without an entry the row follows its default.
#include "app/src/settings/app_settings.h"
#include "ui/src/div.h"

#include <string>
#include <string_view>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct AppModel;
struct RootViewState;
struct ViewColors;

enum class FoldMap { Steps, Thinking };  // `expanded_steps`, `thinking_expanded`

bool shown_open(const RootViewState& view, FoldMap map, const std::string& key, bool fallback);
void toggle_fold(RootViewState& view, FoldMap map, const std::string& key, bool was_open);
// A header whose press (a click, or Enter or Space with the keyboard on it) toggles the row and
// repaints; no command is dispatched. `id` is the header's element id, `label` its name.
ui::Div toggles_fold(ui::Div header, Root& root, ui::Context<Root>& cx, const ViewColors& colors,
                     std::string id, std::string label, FoldMap map, std::string key,
                     bool was_open);

// The transcript view is this one.
bool transcript_view_is(const AppModel& model, TranscriptView view);

}  // namespace app
