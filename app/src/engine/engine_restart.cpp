#include "app/src/engine/engine_restart.h"

#include "app/src/engine/engine_reach.h"
#include "quelvarine/src/events/backoff.h"

#include <fmt/format.h>

#include <cstdio>
#include <random>
#include <thread>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWatchSlice{250};

// Sleeps `delay` in slices; false as soon as the application is gone.
bool pause_while_wanted(std::chrono::nanoseconds delay, const std::function<bool()>& wanted) {
  const auto end = Clock::now() + delay;
  while (Clock::now() < end) {
    if (!wanted()) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::nanoseconds>(kWatchSlice, end - Clock::now()));
  }
  return wanted();
}

// How long the engine's address has to answer when asked.
constexpr std::chrono::milliseconds kReachLimit{2000};
// Without an alarm the address is still asked this often, for a failure nobody saw.
constexpr std::chrono::seconds kReachEvery{5};

void tell_ended(const EndedEngine& ended) {
  std::fputs(fmt::format("the engine ended by itself ({}); its last output:\n{}\n", ended.status,
                         ended.output)
                 .c_str(),
             stderr);
}

// Waits for the kept engine to end by itself: its process ends, or its address refuses
// connections. Its end, or none when waiting is over for another reason (the application gone,
// the engine stopped on purpose or replaced).
std::optional<EndedEngine> wait_for_end(const KeptEngine& kept,
                                        const std::function<bool()>& wanted) {
  bool process_watched = kept.watch.has_value();
  if (!process_watched)
    std::fputs("the engine's process cannot be watched; its connections are\n", stderr);
  auto next_reach = Clock::now() + kReachEvery;
  while (true) {
    if (!wanted()) return std::nullopt;
    if (!process_watched) {
      std::this_thread::sleep_for(kWatchSlice);
    } else if (kept.watch->ended_within(kWatchSlice)) {
      // The process started may have handed the serving to an engine that runs on (one already
      // running, say): while the address answers, the engine is there.
      if (reach_engine(kept.url, kReachLimit) != EngineReach::Answers) {
        auto ended = take_ended_engine(kept.generation);
        if (ended) tell_ended(*ended);
        return ended;
      }
      std::fputs(fmt::format("the engine's process ended, but {} still answers; its connections "
                             "are watched from now on\n",
                             kept.url)
                     .c_str(),
                 stderr);
      process_watched = false;
      next_reach = Clock::now() + kReachEvery;
      continue;
    }
    if (!take_engine_alarm() && Clock::now() < next_reach) continue;
    next_reach = Clock::now() + kReachEvery;
    if (connect_engine_address(kept.url, kReachLimit) != EngineReach::Refused) continue;
    // Nobody listens where the engine did: whatever is left of it is stopped.
    auto ended = take_ended_engine(kept.generation);
    if (!ended) return ended;
    ended->status = std::string(kRefusedStatus);
    tell_ended(*ended);
    return ended;
  }
}

}  // namespace

std::chrono::nanoseconds restart_delay(const RestartPolicy& policy, std::uint32_t attempt) {
  static thread_local std::mt19937 random{std::random_device{}()};
  return quelvarine::backoff_delay(policy.first_delay, policy.longest_delay, attempt,
                                   quelvarine::jitter_from_random(random()));
}

std::string engine_stopped_text(const std::string& status, bool restarting) {
  return fmt::format("The engine stopped unexpectedly ({}). {}", status,
                     restarting ? "Starting it again…"
                                : "It stopped too often; restart the application to try again.");
}

std::string restart_failed_text(const std::string& error, bool restarting) {
  return fmt::format("The engine could not be started again: {}. {}", error,
                     restarting ? "Trying again…" : "Restart the application to try again.");
}

void run_engine_starter(const EngineStartSink& report, const std::function<bool()>& wanted,
                        const RestartPolicy& policy,
                        const std::optional<BrowserEndpoint>& browser) {
  std::optional<KeptEngine> kept = connect_engine(report, browser);
  std::uint32_t tries = 0;  // new starts in a row that failed or did not last
  while (kept) {
    const auto began = Clock::now();
    auto ended = wait_for_end(*kept, wanted);
    if (!ended) return;
    if (Clock::now() - began >= policy.settled) tries = 0;
    kept.reset();
    std::string text = engine_stopped_text(ended->status, tries < policy.attempts);
    while (!kept) {
      report(EngineStopped{text, tries < policy.attempts});
      if (tries >= policy.attempts) return;
      ++tries;
      if (!pause_while_wanted(restart_delay(policy, tries), wanted)) return;
      // A failed new start is said by the banner, not as a failed first start.
      std::optional<std::string> failed;
      kept = connect_engine(
          [&](EngineStartReport start) {
            if (auto* error = std::get_if<EngineFailed>(&start))
              failed = std::move(error->error);
            else
              report(std::move(start));
          },
          browser);
      if (!kept) text = restart_failed_text(failed.value_or(""), tries < policy.attempts);
    }
  }
}

}  // namespace app
