// The schedules' speed: the next run of a cron line that never runs (known without a search), of
// one that runs once in four years (a leap day, the longest search of a line that runs) and of one
// that fires in the next minute, in UTC and in the local zone; and schedules.json of 1,000
// schedules written and read back.
#include "app/src/schedule/schedule_time.h"
#include "app/src/schedule/schedules_file.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>
#include <filesystem>

namespace {

app::CronFields fields_of(const char* line) {
  return std::get<app::CronFields>(*app::parse_cron_expression(line, true));
}

constexpr std::int64_t kNow = 1796374800;           // 2026-12-04T09:00:00Z
constexpr std::int64_t kLeapDayAfter = 1709251200;  // 2024-03-01T00:00:00Z

void BM_NextCronRunNeverRuns(benchmark::State& state) {
  const app::CronFields cron = fields_of("0 0 31 2 *");
  for (auto _ : state) benchmark::DoNotOptimize(app::next_cron_run(cron, kNow, true));
}
BENCHMARK(BM_NextCronRunNeverRuns);

// From the day after a leap day, the next one is four years away.
void BM_NextCronRunLeapDay(benchmark::State& state) {
  const app::CronFields cron = fields_of("59 23 29 2 *");
  const bool utc = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(app::next_cron_run(cron, kLeapDayAfter, utc));
}
BENCHMARK(BM_NextCronRunLeapDay)->ArgName("utc")->Arg(1)->Arg(0);

void BM_NextCronRunNextMinute(benchmark::State& state) {
  const app::CronFields cron = fields_of("* * * * *");
  for (auto _ : state) benchmark::DoNotOptimize(app::next_cron_run(cron, kNow, true));
}
BENCHMARK(BM_NextCronRunNextMinute);

std::vector<app::Schedule> thousand() {
  std::vector<app::Schedule> list;
  for (int i = 0; i < 1000; ++i)
    list.push_back({fmt::format("sched-{:x}-{}", kNow, i), "0 9 * * 1-5",
                    fmt::format("Prompt number {} with a few words", i), "/work/project",
                    kNow - 86400, kNow + 60 * i});
  return list;
}

std::filesystem::path bench_file() {
  return std::filesystem::temp_directory_path() /
         fmt::format("qv-schedule-bench-{}/schedules.json", getpid());
}

void BM_SaveSchedulesFile(benchmark::State& state) {
  const auto list = thousand();
  const auto path = bench_file();
  for (auto _ : state)
    if (!app::save_schedules_file(list, path)) state.SkipWithError("cannot save");
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_SaveSchedulesFile);

void BM_ReadSchedulesFile(benchmark::State& state) {
  const auto path = bench_file();
  if (!app::save_schedules_file(thousand(), path)) state.SkipWithError("cannot save");
  for (auto _ : state) {
    auto list = app::read_schedules_file(path).list;
    if (list.size() != 1000) state.SkipWithError("did not read back");
    benchmark::DoNotOptimize(list);
  }
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_ReadSchedulesFile);

}  // namespace
