// The palette's speed: opening it (the command table built and filtered with the empty query)
// and filtering per keystroke with 500 entries, sessions included, beside the same over 50; and
// a key dispatched through a 10-deep focus path with the whole default key table, beside a
// 2-deep one. Both are goals well inside one 8 ms frame.
#include "app/src/core/actions.h"
#include "app/src/model/app_model.h"
#include "app/src/model/keymap.h"
#include "app/src/views/palette/palette_model.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>

namespace {

// A model with a project open, an active session and enough others for `entries` rows.
app::AppModel model_with_entries(std::size_t entries) {
  app::AppModel m;
  m.projects = {{"/work/alpha"}};
  m.active_project = "/work/alpha";
  m.sessions.push_back({.id = "active", .title = "Active session"});
  m.active_session_id = "active";
  const std::size_t fixed = app::palette_commands(m).size();
  for (std::size_t i = 0; fixed + i < entries; ++i)
    m.sessions.push_back({.id = fmt::format("ses_{:04d}", i),
                          .title = fmt::format("Session {} on the {} branch", i,
                                               i % 3 == 0 ? "git push" : "feature")});
  return m;
}

void PaletteOpenAndFilterPerKeystroke(benchmark::State& state) {
  const app::AppModel m = model_with_entries(static_cast<std::size_t>(state.range(0)));
  constexpr std::string_view kTyped = "git push";
  app::PaletteState palette;
  for (auto _ : state) {
    palette.items = app::filter_palette_entries(app::palette_items(app::palette_commands(m)), "");
    for (std::size_t n = 1; n <= kTyped.size(); ++n)
      app::palette_set_query(palette, app::palette_items(app::palette_commands(m)),
                             std::string(kTyped.substr(0, n)));
    benchmark::DoNotOptimize(palette.items);
  }
  state.counters["entries"] = static_cast<double>(app::palette_commands(m).size());
  // One opening and eight keystrokes per iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTyped.size() + 1));
}
BENCHMARK(PaletteOpenAndFilterPerKeystroke)
    ->ArgName("entries")
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);

// Nested key contexts with the focus on the innermost; the window's own action sits at the top.
struct DepthView {
  int depth = 2;
  ui::FocusHandle focus = ui::FocusHandle::create();
  bool focused = false;
  std::shared_ptr<std::size_t> hits;

  ui::AnyElement render(ui::Window& window, ui::Context<DepthView>& cx) {
    if (!focused) {
      focus.focus(window);
      focused = true;
    }
    ui::Div inner = ui::div().id("leaf").key_context("Leaf").track_focus(focus).size_full();
    for (int level = depth - 2; level > 0; --level)
      inner = ui::div()
                  .id(fmt::format("level-{}", level))
                  .key_context(fmt::format("Level{}", level))
                  .size_full()
                  .child(std::move(inner));
    return ui::div()
        .id("root")
        .key_context("Root")
        .size_full()
        .on_action_named("window::ShowMcp",
                         cx.listener([](DepthView& v, const ui::Action&, ui::Window&,
                                        ui::Context<DepthView>&) { ++*v.hits; }))
        .child(std::move(inner));
  }
};

void KeyDispatchThroughFocusPath(benchmark::State& state) {
  ui::headless::TestApp t;
  // The bindings name actions the views declare; the list of every action's name links them in,
  // as the application itself does.
  benchmark::DoNotOptimize(app::application_action_names());
  app::default_key_bindings(t.app());
  const int depth = static_cast<int>(state.range(0));
  auto hits = std::make_shared<std::size_t>(0);
  auto window = t.open_window<DepthView>([depth, hits](ui::Window&, ui::Context<DepthView>&) {
    return DepthView{.depth = depth, .hits = hits};
  });
  window.draw();
  for (auto _ : state) window.keystrokes("ctrl-shift-m");
  if (*hits != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a key was lost");
  std::size_t bindings = 0;
  for (const auto& batch : app::default_key_binding_batches()) bindings += batch.size();
  state.counters["bindings"] = static_cast<double>(bindings);
}
BENCHMARK(KeyDispatchThroughFocusPath)
    ->ArgName("depth")
    ->Arg(2)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
