// The providers overlay's list as each keystroke of a search recomputes it: 50 providers (the
// engine's catalogue of 50 providers of 40 models each lists 50 rows here), a query typed one
// letter at a time, beside the same list with an empty search and beside 2,000 rows.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/src/model/provider_list.h"

namespace {

app::AppModel with_providers(std::size_t n) {
  app::AppModel m;
  for (std::size_t i = 0; i < n; ++i)
    m.providers.push_back({fmt::format("provider-{}", i),
                           fmt::format("{} Labs {}", i % 3 ? "Bright" : "Field", n - i),
                           i % 4 == 0});
  return m;
}

void ProvidersPerKeystroke(benchmark::State& state) {
  app::AppModel m = with_providers(static_cast<std::size_t>(state.range(0)));
  const std::string typed = "bright labs 1";
  for (auto _ : state) {
    for (std::size_t n = 1; n <= typed.size(); ++n) {
      m.providers_panel.query = typed.substr(0, n);
      benchmark::DoNotOptimize(app::visible_providers(m));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
}
BENCHMARK(ProvidersPerKeystroke)->Arg(50)->Arg(2000)->Unit(benchmark::kMicrosecond);

void ProvidersUnfiltered(benchmark::State& state) {
  const app::AppModel m = with_providers(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(app::visible_providers(m));
}
BENCHMARK(ProvidersUnfiltered)->Arg(50)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
