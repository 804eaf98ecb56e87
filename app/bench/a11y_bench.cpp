// The keyboard's round of a frame, as each Tab builds it from the frame's registrations and where
// the last layout placed them: 1,000 controls beside 100, in a spread of groups with some ids
// registered twice, a third of them in a scrolled list half out of sight, and the next stop found
// from the middle of the round.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/src/widgets/a11y/a11y_registry.h"

namespace {

app::A11yRegistry registered(std::size_t controls) {
  static const std::uint32_t kGroups[] = {100, 101, 103, 200, 200, 200, 400, 500, 600, 601, 700};
  app::A11yRegistry r;
  const ui::Bounds list{{ui::px(0), ui::px(0)}, {ui::px(300), ui::px(800)}};
  for (std::size_t i = 0; i < controls; ++i) {
    // Registered out of group order, as the regions of a frame draw; every tenth id twice.
    const std::size_t n = i % 10 == 9 ? i - 1 : i;
    const std::string id = fmt::format("control-{}", n);
    app::push_a11y_focus_order(r, id, kGroups[(i * 7) % std::size(kGroups)]);
    // Four to a line, 32 px apart; every third in the list, whose lower half is out of sight.
    const float x = static_cast<float>(i % 4) * 80, y = static_cast<float>(i / 4) * 32;
    const bool listed = i % 3 == 0;
    const bool in_sight = !listed || i < controls / 2;
    r.places->push_back({id,
                         {{ui::px(x), ui::px(y)}, {ui::px(72), ui::px(28)}},
                         in_sight,
                         listed ? 1u : 0u,
                         listed ? list : ui::Bounds{}});
  }
  return r;
}

void FocusRound(benchmark::State& state) {
  const app::A11yRegistry r = registered(static_cast<std::size_t>(state.range(0)));
  const std::optional<std::string> current = fmt::format("control-{}", state.range(0) / 2);
  for (auto _ : state) {
    std::vector<app::FocusStop> stops = app::reachable_focus_stops(r);
    benchmark::DoNotOptimize(app::next_focus_stop(stops, current, true));
  }
}
BENCHMARK(FocusRound)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
