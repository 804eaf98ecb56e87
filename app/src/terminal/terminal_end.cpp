#include "app/src/terminal/terminal_end.h"

#include "platform/src/pty.h"

#include <pthread.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

struct Tracked {
  std::shared_ptr<platform::PtyProcess> shell;
  std::optional<Clock::time_point> hung_up;  // once one has taken it on
};

// The threads that end terminals hold it too, so that one still running while the process ends
// does not meet it torn down.
struct Terminals {
  std::mutex mutex;
  std::vector<Tracked> tracked;  // guarded by mutex
};

const std::shared_ptr<Terminals>& terminals() {
  static const std::shared_ptr<Terminals> instance = std::make_shared<Terminals>();
  return instance;
}

// Takes the shell's hang-up on, now, unless it was taken on before: when it was or is.
Clock::time_point take_hang_up(Terminals& t, const std::shared_ptr<platform::PtyProcess>& shell,
                               bool& taken) {
  std::lock_guard lock(t.mutex);
  auto it = std::ranges::find(t.tracked, shell, &Tracked::shell);
  if (it == t.tracked.end()) it = t.tracked.insert(it, Tracked{shell, std::nullopt});
  taken = !it->hung_up;
  if (taken) it->hung_up = Clock::now();
  return *it->hung_up;
}

// Until `until`, or sooner once nothing of the shell's session runs.
void wait_out_grace(const platform::PtyProcess& shell, Clock::time_point until) {
  constexpr auto kLook = std::chrono::milliseconds(20);
  for (Clock::time_point now = Clock::now(); now < until && shell.session_running();
       now = Clock::now())
    std::this_thread::sleep_for(std::min<Clock::duration>(kLook, until - now));
}

void forget(Terminals& t, const std::shared_ptr<platform::PtyProcess>& shell) {
  std::lock_guard lock(t.mutex);
  std::erase_if(t.tracked, [&](const Tracked& tracked) { return tracked.shell == shell; });
}

}  // namespace

void track_terminal(std::shared_ptr<platform::PtyProcess> shell) {
  Terminals& t = *terminals();
  std::lock_guard lock(t.mutex);
  t.tracked.push_back(Tracked{std::move(shell), std::nullopt});
}

void end_terminal(std::shared_ptr<platform::PtyProcess> shell) {
  std::shared_ptr<Terminals> registry = terminals();
  bool taken = false;
  const Clock::time_point since = take_hang_up(*registry, shell, taken);
  std::thread([registry = std::move(registry), shell = std::move(shell), taken,
               until = since + kTerminalHangUpGrace] {
    pthread_setname_np(pthread_self(), "terminal-end");
    if (taken) shell->hang_up();
    wait_out_grace(*shell, until);
    shell->end_session(Clock::now() + kTerminalKillTime);
    forget(*registry, shell);
  }).detach();
}

void hang_up_every_terminal() {
  Terminals& t = *terminals();
  std::vector<std::shared_ptr<platform::PtyProcess>> fresh;
  {
    std::lock_guard lock(t.mutex);
    const Clock::time_point now = Clock::now();
    for (Tracked& tracked : t.tracked)
      if (!tracked.hung_up) {
        tracked.hung_up = now;
        fresh.push_back(tracked.shell);
      }
  }
  for (const auto& shell : fresh) shell->hang_up();
}

void end_every_terminal() {
  Terminals& t = *terminals();
  hang_up_every_terminal();
  std::vector<std::pair<std::shared_ptr<platform::PtyProcess>, Clock::time_point>> ending;
  {
    std::lock_guard lock(t.mutex);
    for (const Tracked& tracked : t.tracked)
      ending.emplace_back(tracked.shell,
                          tracked.hung_up.value_or(Clock::now()) + kTerminalHangUpGrace);
  }
  // The graces run side by side: waiting for each in turn waits no longer than the last.
  for (const auto& [shell, until] : ending) wait_out_grace(*shell, until);
  // Done here, whatever the terminals' own threads are at: the process may end as soon as this
  // returns. The rounds share one bound.
  const Clock::time_point until = Clock::now() + kTerminalKillTime;
  for (const auto& [shell, grace] : ending) {
    shell->end_session(until);
    forget(t, shell);
  }
}

}  // namespace app
