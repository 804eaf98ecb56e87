// The keyboard order of a frame, as each Tab builds it from the frame's registrations: 1,000
// controls beside 100, in a spread of groups with some ids registered twice, and the next id
// found from the middle of the order.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/src/widgets/a11y/a11y_registry.h"

namespace {

app::A11yRegistry registered(std::size_t controls) {
  static const std::uint32_t kGroups[] = {100, 101, 103, 200, 200, 200, 400, 500, 600, 601, 700};
  app::A11yRegistry r;
  for (std::size_t i = 0; i < controls; ++i) {
    // Registered out of group order, as the regions of a frame draw; every tenth id twice.
    const std::size_t n = i % 10 == 9 ? i - 1 : i;
    app::push_a11y_focus_order(r, fmt::format("control-{}", n),
                               kGroups[(i * 7) % std::size(kGroups)]);
  }
  return r;
}

void FocusOrder(benchmark::State& state) {
  const app::A11yRegistry r = registered(static_cast<std::size_t>(state.range(0)));
  const std::optional<std::string> current = fmt::format("control-{}", state.range(0) / 2);
  for (auto _ : state) {
    std::vector<std::string> ids = app::a11y_focus_order(r);
    benchmark::DoNotOptimize(app::next_focus_id(ids, current, true));
  }
}
BENCHMARK(FocusOrder)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
