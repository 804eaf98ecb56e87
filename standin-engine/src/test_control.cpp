#include "standin-engine/src/test_control.h"

namespace standin {

void TestControl::answer_lists_late(int count, std::chrono::milliseconds delay) {
  std::lock_guard guard(mutex_);
  late_lists_ = count;
  list_delay_ = delay;
}

std::chrono::milliseconds TestControl::take_list_delay() {
  std::lock_guard guard(mutex_);
  if (late_lists_ <= 0) return std::chrono::milliseconds(0);
  --late_lists_;
  return list_delay_;
}

void TestControl::refuse_aborts(int count) {
  std::lock_guard guard(mutex_);
  refused_aborts_ = count;
}

bool TestControl::take_abort_refusal() {
  std::lock_guard guard(mutex_);
  if (refused_aborts_ <= 0) return false;
  --refused_aborts_;
  return true;
}

void TestControl::refuse_diffs(int count) {
  std::lock_guard guard(mutex_);
  refused_diffs_ = count;
}

bool TestControl::take_diff_refusal() {
  std::lock_guard guard(mutex_);
  if (refused_diffs_ <= 0) return false;
  --refused_diffs_;
  return true;
}

void TestControl::refuse_message_reads(const std::string& session_id, int count) {
  std::lock_guard guard(mutex_);
  refused_message_reads_[session_id] = count;
}

bool TestControl::take_message_read_refusal(const std::string& session_id) {
  std::lock_guard guard(mutex_);
  auto it = refused_message_reads_.find(session_id);
  if (it == refused_message_reads_.end() || it->second <= 0) return false;
  if (--it->second == 0) refused_message_reads_.erase(it);
  return true;
}

void TestControl::lock_worktrees(bool on) {
  std::lock_guard guard(mutex_);
  lock_worktrees_ = on;
}

bool TestControl::locks_worktrees() const {
  std::lock_guard guard(mutex_);
  return lock_worktrees_;
}

void TestControl::set_connection_refuser(std::function<void()> refuse) {
  std::lock_guard guard(mutex_);
  refuse_connections_ = std::move(refuse);
}

bool TestControl::refuse_connections() {
  std::function<void()> refuse;
  {
    std::lock_guard guard(mutex_);
    refuse = refuse_connections_;
  }
  if (!refuse) return false;
  refuse();
  return true;
}

}  // namespace standin
