#pragma once
// What a test may ask of the stand-in beyond an engine's usual behaviour, to show how the
// application copes: a session list answered late, a stop refused, worktrees git will not
// remove. Set through POST /standin/test-control and kept in memory only.
#include <chrono>
#include <mutex>

namespace standin {

class TestControl {
 public:
  // The next `count` session listings are made at once and answered `delay` later, so that a
  // listing asked for after them can land first.
  void answer_lists_late(int count, std::chrono::milliseconds delay);
  // How long the listing about to be answered waits: zero once the late ones are used up.
  std::chrono::milliseconds take_list_delay();

  // The next `count` stops are refused with a failure of the engine.
  void refuse_aborts(int count);
  bool take_abort_refusal();

  // Worktrees made from now on are locked in git, so that git refuses to remove them.
  void lock_worktrees(bool on);
  bool locks_worktrees() const;

 private:
  mutable std::mutex mutex_;
  int late_lists_ = 0;
  std::chrono::milliseconds list_delay_{0};
  int refused_aborts_ = 0;
  bool lock_worktrees_ = false;
};

}  // namespace standin
