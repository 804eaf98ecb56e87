#pragma once
// What a test may ask of the stand-in beyond an engine's usual behaviour, to show how the
// application copes: a session list answered late, a stop or a diff refused, worktrees git will not
// remove, a session's messages that cannot be read, connections refused while the process lives.
// Set through POST /standin/test-control and
// kept in memory only.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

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

  // The next `count` reads of a session's changed files fail with a failure of the engine.
  void refuse_diffs(int count);
  bool take_diff_refusal();

  // The next `count` reads of the session's messages fail with a failure of the engine.
  void refuse_message_reads(const std::string& session_id, int count);
  bool take_message_read_refusal(const std::string& session_id);

  // Worktrees made from now on are locked in git, so that git refuses to remove them.
  void lock_worktrees(bool on);
  bool locks_worktrees() const;

  // How the HTTP side stops taking connections while the process lives on; set by the server.
  void set_connection_refuser(std::function<void()> refuse);
  // Closes the listening socket and cuts every open connection; false when no server is there.
  bool refuse_connections();

 private:
  mutable std::mutex mutex_;
  int late_lists_ = 0;
  std::chrono::milliseconds list_delay_{0};
  int refused_aborts_ = 0;
  int refused_diffs_ = 0;
  std::map<std::string, int> refused_message_reads_;
  bool lock_worktrees_ = false;
  std::function<void()> refuse_connections_;
};

}  // namespace standin
