/*
 * Keeps the switches and counters that a test sets and that requests use up, all behind one mutex.
 * For most of them, one method stores a count, replacing what was left, and its partner takes one
 * off per request until none remain. Holds work both ways: a Pass blocks in its constructor until
 * release is called, and release then blocks until the passes it let go are destroyed.
 */
#include "standin-engine/src/test_control.h"

namespace standin {

// The index of the name is the enum's value, so kHeldNames and Held must keep the same order:
// "update" is at index 1, which is Held::Update.
std::optional<Held> held_named(std::string_view name) {
  for (std::size_t i = 0; i < kHeldNames.size(); ++i)
    if (kHeldNames[i] == name) return static_cast<Held>(i);
  return std::nullopt;
}

void TestControl::hold(Held kind, int count) {
  std::lock_guard guard(mutex_);
  holds(kind).to_hold = count;
}

int TestControl::held(Held kind) const {
  std::lock_guard guard(mutex_);
  return holds_[static_cast<std::size_t>(kind)].waiting;
}

// Clearing to_hold first lets newcomers straight through. The thread that calls this must not own
// a held Pass of the same kind, or it would wait for itself.
void TestControl::release(Held kind) {
  std::unique_lock lock(mutex_);
  Holds& h = holds(kind);
  h.to_hold = 0;
  ++h.releases;
  holds_changed_.notify_all();
  holds_changed_.wait(lock, [&] { return h.waiting == 0 && h.going == 0; });
}

TestControl::Pass::Pass(TestControl& control, Held kind) : control_(&control), kind_(kind) {
  std::unique_lock lock(control.mutex_);
  Holds& h = control.holds(kind);
  if (h.to_hold <= 0) return;
  --h.to_hold;
  held_ = true;
  ++h.waiting;
  // The pass remembers the count at its arrival and goes on only when that changes. A spurious
  // wakeup, or a release of another kind on the shared condition variable, leaves it waiting.
  const std::uint64_t release = h.releases;
  control.holds_changed_.wait(lock, [&] { return h.releases != release; });
  // Both counters change under one lock, so release cannot find them at zero while this request is
  // still under way.
  --h.waiting;
  ++h.going;
}

// A pass that was not held is in no counter and has nothing to give back.
TestControl::Pass::~Pass() {
  if (!held_) return;
  std::lock_guard guard(control_->mutex_);
  --control_->holds(kind_).going;
  control_->holds_changed_.notify_all();
}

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

// The counter is passed by reference and read only under the lock, so callers must not hold it.
// With 2 left, the answers are true, true, then false.
bool TestControl::take_refusal(int& left) {
  std::lock_guard guard(mutex_);
  if (left <= 0) return false;
  --left;
  return true;
}

bool TestControl::take_abort_refusal() { return take_refusal(refused_aborts_); }

void TestControl::refuse_deletes(int count) {
  std::lock_guard guard(mutex_);
  refused_deletes_ = count;
}

bool TestControl::take_delete_refusal() { return take_refusal(refused_deletes_); }

void TestControl::refuse_diffs(int count) {
  std::lock_guard guard(mutex_);
  refused_diffs_ = count;
}

bool TestControl::take_diff_refusal() { return take_refusal(refused_diffs_); }

void TestControl::refuse_streams(int count) {
  std::lock_guard guard(mutex_);
  refused_streams_ = count;
}

bool TestControl::take_stream_refusal() { return take_refusal(refused_streams_); }

void TestControl::refuse_message_reads(const std::string& session_id, int count) {
  std::lock_guard guard(mutex_);
  refused_message_reads_[session_id] = count;
}

bool TestControl::take_message_read_refusal(const std::string& session_id) {
  std::lock_guard guard(mutex_);
  auto it = refused_message_reads_.find(session_id);
  if (it == refused_message_reads_.end() || it->second <= 0) return false;
  // A spent entry is erased, so the map holds no sessions whose refusals have run out.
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

void TestControl::quiet_switches(bool on) {
  std::lock_guard guard(mutex_);
  quiet_switches_ = on;
}

bool TestControl::switches_quiet() const {
  std::lock_guard guard(mutex_);
  return quiet_switches_;
}

void TestControl::set_connection_refuser(std::function<void(bool)> refuse) {
  std::lock_guard guard(mutex_);
  refuse_connections_ = std::move(refuse);
}

bool TestControl::refuse_connections(bool cut_streams) {
  // The function is copied under the lock and called without it, so it may use this object without
  // deadlocking on the mutex.
  std::function<void(bool)> refuse;
  {
    std::lock_guard guard(mutex_);
    refuse = refuse_connections_;
  }
  if (!refuse) return false;
  refuse(cut_streams);
  return true;
}

}  // namespace standin
