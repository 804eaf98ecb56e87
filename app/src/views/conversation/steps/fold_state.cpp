#include "app/src/views/conversation/steps/fold_state.h"

#include "app/src/core/root.h"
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

ui::Div toggles_fold(ui::Div header, ui::Context<Root>& cx, FoldMap map, std::string key,
                     bool was_open) {
  return std::move(header).on_click(
      cx.listener([map, key = std::move(key), was_open](Root& r, const ui::ClickEvent&, ui::Window&,
                                                        ui::Context<Root>& cx) {
        toggle_fold(r.view, map, key, was_open);
        cx.notify();
      }));
}

bool transcript_view_is(const AppModel& model, std::string_view word) {
  return model.settings.transcript_view == word;
}

}  // namespace app
