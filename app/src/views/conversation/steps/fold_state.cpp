/*
 * Keeps a person's open and closed rows in two maps of the view state, one for steps and one for
 * thinking. A row is drawn with shown_open, and that same answer must be passed to toggles_fold as
 * `was_open`, because a press stores its opposite.
 */
#include "app/src/views/conversation/steps/fold_state.h"

#include "app/src/core/root.h"
#include "app/src/views/accessible.h"
#include "ui/src/ui.h"

namespace app {

namespace {

std::unordered_map<std::string, bool>& map_of(RootViewState& view, FoldMap map) {
  return map == FoldMap::Steps ? view.expanded_steps : view.thinking_expanded;
}

}  // namespace

bool shown_open(const RootViewState& view, FoldMap map, const std::string& key, bool fallback) {
  const auto& entries = map == FoldMap::Steps ? view.expanded_steps : view.thinking_expanded;
  auto it = entries.find(key);
  return it == entries.end() ? fallback : it->second;
}

void toggle_fold(RootViewState& view, FoldMap map, const std::string& key, bool was_open) {
  map_of(view, map)[key] = !was_open;
}

ui::Div toggles_fold(ui::Div header, Root& root, ui::Context<Root>& cx, const ViewColors& colors,
                     std::string id, std::string label, FoldMap map, std::string key,
                     bool was_open) {
  // Runs after the frame is built, so it owns its key and the state that was drawn. Two presses on
  // the same frame both store the same value and do not cancel out.
  auto press = [map, key = std::move(key), was_open](Root& r, const auto&, ui::Window&,
                                                     ui::Context<Root>& cx) {
    toggle_fold(r.view, map, key, was_open);
    cx.notify();
  };
  return accessible_control(std::move(header), root, cx, colors,
                            {std::move(id), std::move(label), 400}, press);
}

bool transcript_view_is(const AppModel& model, TranscriptView view) {
  return model.settings.transcript_view == view;
}

}  // namespace app
