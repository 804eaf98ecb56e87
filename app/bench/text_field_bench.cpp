// A keystroke to its painted frame in a multi-line field holding 10 KB or 1 MB of text, beside
// the same in an empty field: each round types a character and deletes it, drawing after each key,
// on the headless backend with the real text system.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <algorithm>

#include "app/src/settings/theme.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

namespace {

struct Host {
  ui::Entity<app::TextField> field;
  ui::AnyElement render(ui::Window&, ui::Context<Host>&) {
    return ui::div()
        .size_full()
        .p(ui::px(16))
        .font_family("Segoe UI")
        .text_size(ui::px(14))
        .child(ui::div().w(ui::px(760)).child(field));
  }
};

std::string prose(size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line)
    text += fmt::format(
        "Line {} of the prompt, long enough to wrap once in the composer at its "
        "usual width, with a few more words.\n",
        line);
  text.resize(bytes);
  return text;
}

void KeystrokeToFrame(benchmark::State& state) {
  ui::headless::TestApp t(ui::headless::Rendering::Pixels);
  app::install_text_field_key_bindings(t.app());
  app::apply_theme(t.app(), app::AppSettings{}, app::Appearance::Light);
  std::string initial = prose(size_t(state.range(0)));
  // The second argument 0: the same text as one line, as a pasted log or minified file comes.
  if (state.range(1) == 0) std::replace(initial.begin(), initial.end(), '\n', ' ');
  auto win = t.open_window<Host>(
      [&](ui::Window& window, ui::Context<Host>& cx) {
        Host host{app::new_text_field(cx.app(), {.id = "composer-field", .multiline = true})};
        app::set_text_field_text(host.field, cx.app(), initial);
        app::focus_text_field(host.field, window);
        return host;
      },
      {ui::px(800), ui::px(4000)});
  // The text is laid out whole before the keystrokes are timed.
  win.draw();
  for (int round = 0;
       round < 100'000 && (win.window().dirty() || win.window().animation_requested()); ++round)
    win.draw();
  const uint64_t first_frame = win.window().frame_count();
  for (auto _ : state) {
    win.type_text("x");
    win.draw();
    win.keystrokes("backspace");
    win.draw();
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["frames_a_round"] =
      double(win.window().frame_count() - first_frame) / double(state.iterations());
  state.SetLabel("2 keystrokes a round");
}
BENCHMARK(KeystrokeToFrame)
    ->ArgNames({"bytes", "lines"})
    ->Args({0, 1})
    ->Args({10 * 1024, 1})
    ->Args({1024 * 1024, 1})
    ->Args({1024 * 1024, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
