#include "app/src/engine/engine_restart.h"

#include "app/src/engine/engine_reach.h"
#include "platform/src/wake_flag.h"
#include "quelvarine/src/events/backoff.h"

#include <fmt/format.h>

#include <cstdio>
#include <random>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// What ends the starter's waits: `wanted` turning false is seen when a wait ends, a raised flag
// at once.
struct StarterStop {
  const std::function<bool()>& wanted;
  const platform::WakeFlag* flag;
  bool now() const { return (flag != nullptr && flag->raised()) || !wanted(); }
  int fd() const { return flag != nullptr ? flag->fd() : -1; }
};

// Sleeps `delay`; false when the starter is to stop.
bool pause_unless_stopped(std::chrono::nanoseconds delay, const StarterStop& stop) {
  const int fds[] = {stop.fd()};
  (void)platform::wait_readable(fds, delay);
  return !stop.now();
}

// How long a watched engine's end may take to show after its connections broke.
constexpr std::chrono::milliseconds kEndShowsWithin{250};
// How long the engine's address has to take a connection when asked.
constexpr std::chrono::milliseconds kReachLimit{2000};
// An engine whose process cannot be watched has its address asked this often even without an
// alarm, for a failure nobody saw. A watched one is asked only on an alarm, so that at rest the
// watch sleeps until the process ends.
constexpr std::chrono::seconds kReachEvery{5};

void tell_ended(const EndedEngine& ended) {
  std::fputs(fmt::format("the engine ended by itself ({}); its last output:\n{}\n", ended.status,
                         ended.output)
                 .c_str(),
             stderr);
}

// The kept engine, which ended by itself, taken out of the slot and said to have ended as
// `status` says; none when the slot holds it no more.
std::optional<EndedEngine> ended_as(const KeptEngine& kept, std::string_view status) {
  auto ended = take_ended_engine(kept.generation);
  if (!ended) return ended;
  ended->status = std::string(status);
  tell_ended(*ended);
  return ended;
}

// Waits for the kept engine to end by itself: its process ends, its address refuses connections,
// or a connection to its address reached another program. Its end, or none when waiting is over
// for another reason (the starter stopped, the engine stopped on purpose or replaced). It sleeps
// until the process ends, the alarm is raised or the starter is stopped, and, while the process
// cannot be watched, until the next ask of the address is due. A process that ended is an ended
// engine, whatever answers at its address then: any program may have taken it the moment the
// process let it go.
std::optional<EndedEngine> wait_for_end(const KeptEngine& kept, const StarterStop& stop) {
  const bool process_watched = kept.watch != nullptr;
  if (!process_watched)
    std::fputs("the engine's process cannot be watched; its connections are watched instead\n",
               stderr);
  auto next_reach = Clock::now() + kReachEvery;
  while (true) {
    if (stop.now()) return std::nullopt;
    const int fds[] = {process_watched ? kept.watch->fd() : -1, engine_alarm_fd(), stop.fd()};
    const auto limit = process_watched
                           ? std::nullopt
                           : std::optional<std::chrono::nanoseconds>(std::max<Clock::duration>(
                                 next_reach - Clock::now(), Clock::duration::zero()));
    (void)platform::wait_readable(fds, limit);
    if (stop.now()) return std::nullopt;
    // A killed engine's connections break a moment before its end shows: after an alarm the
    // watched process is given that moment, so that its end is told as it was.
    const bool alarmed = take_engine_alarm();
    if (process_watched &&
        kept.watch->ended_within(alarmed ? kEndShowsWithin : std::chrono::milliseconds(0))) {
      auto ended = take_ended_engine(kept.generation);
      if (ended) tell_ended(*ended);
      return ended;
    }
    // Its client found another program where it listened: whatever is left of it is stopped.
    if (const auto address = kept.address->load(); address != quelvarine::PeerVerdict::Engine)
      return ended_as(kept, address == quelvarine::PeerVerdict::OtherProgram
                                ? kAddressTakenStatus
                                : kAddressUntoldStatus);
    if (!alarmed && (process_watched || Clock::now() < next_reach)) continue;
    next_reach = Clock::now() + kReachEvery;
    if (connect_engine_address(kept.url, kReachLimit) != EngineReach::Refused) continue;
    // Nobody listens where the engine did: whatever is left of it is stopped.
    return ended_as(kept, kRefusedStatus);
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
                        const RestartPolicy& policy, const std::optional<BrowserEndpoint>& browser,
                        const std::shared_ptr<platform::WakeFlag>& stop_flag) {
  const StarterStop stop{wanted, stop_flag.get()};
  std::optional<KeptEngine> kept = connect_engine(report, browser);
  std::uint32_t tries = 0;  // new starts in a row that failed or did not last
  while (kept) {
    const auto began = Clock::now();
    auto ended = wait_for_end(*kept, stop);
    if (!ended) return;
    if (Clock::now() - began >= policy.settled) tries = 0;
    kept.reset();
    std::string text = engine_stopped_text(ended->status, tries < policy.attempts);
    while (!kept) {
      report(EngineStopped{text, tries < policy.attempts});
      if (tries >= policy.attempts) return;
      ++tries;
      if (!pause_unless_stopped(restart_delay(policy, tries), stop)) return;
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
