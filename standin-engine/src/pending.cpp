/*
 * Keeps requests in one list guarded by one mutex, so that a thread blocked in `wait` can be
 * released by another that answers or cancels. A request is added first and then waited for; an
 * answer or cancellation only marks the entry, and the waiter removes it after waking. The
 * permissions granted for good sit beside the list under the same mutex.
 */
#include "standin-engine/src/pending.h"

namespace standin {

// Must come before `wait` for the same id, which returns none at once for an unknown request. An
// answer that arrives between the two calls is kept in the entry.
void Pending::add(RequestKind kind, const Json& record, const std::string& directory) {
  std::lock_guard lock(mutex_);
  entries_.push_back({kind, record, directory, std::nullopt, false});
}

// The caller must hold the mutex. The pointer leads into the vector, so adding or erasing entries
// can invalidate it.
Pending::Entry* Pending::find(RequestKind kind, const std::string& id) {
  for (auto& entry : entries_) {
    if (entry.kind == kind && entry.record.value("id", "") == id) { return &entry; }
  }
  return nullptr;
}

std::vector<Json> Pending::list(RequestKind kind,
                                const std::optional<std::string>& directory) const {
  std::lock_guard lock(mutex_);
  std::vector<Json> records;
  for (const auto& entry : entries_) {
    // An answered or cancelled entry stays in the list until its waiter wakes, so it has to be
    // filtered out here.
    bool waiting = !entry.answer && !entry.cancelled;
    if (entry.kind == kind && waiting && (!directory || *directory == entry.directory)) {
      records.push_back(entry.record);
    }
  }
  return records;
}

std::optional<std::string> Pending::session_of(RequestKind kind, const std::string& id) const {
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    if (entry.kind == kind && entry.record.value("id", "") == id && !entry.answer &&
        !entry.cancelled) {
      return entry.record.value("sessionID", "");
    }
  }
  return std::nullopt;
}

bool Pending::answer(RequestKind kind, const std::string& id, const Json& answer) {
  {
    std::lock_guard lock(mutex_);
    Entry* entry = find(kind, id);
    // The first answer wins: a second one, or one after a cancellation, gets false and changes
    // nothing.
    if (entry == nullptr || entry->answer || entry->cancelled) { return false; }
    entry->answer = answer;
  }
  // All waiters share one condition variable, so each must wake and check its own request.
  changed_.notify_all();
  return true;
}

std::optional<Json> Pending::wait(RequestKind kind, const std::string& id) {
  std::unique_lock lock(mutex_);
  Entry* entry = nullptr;
  changed_.wait(lock, [&] {
    // Looked up afresh on each wake-up, because other threads may have moved the entries
    // meanwhile.
    entry = find(kind, id);
    return entry == nullptr || entry->answer || entry->cancelled;
  });
  std::optional<Json> result;
  // Cancellation outranks an answer: `cancel_all` can mark an entry that was answered but not yet
  // collected. The answer is copied out before the entry is erased.
  if (entry != nullptr && entry->answer && !entry->cancelled) { result = entry->answer; }
  std::erase_if(entries_,
                [&](const Entry& e) { return e.kind == kind && e.record.value("id", "") == id; });
  return result;
}

std::vector<Json> Pending::cancel_session(const std::string& session_id) {
  std::vector<Json> cancelled;
  {
    std::lock_guard lock(mutex_);
    for (auto& entry : entries_) {
      // Requests already answered or cancelled are skipped, so the returned records are just those
      // this call ended.
      if (entry.record.value("sessionID", "") == session_id && !entry.answer && !entry.cancelled) {
        entry.cancelled = true;
        cancelled.push_back(entry.record);
      }
    }
  }
  changed_.notify_all();
  return cancelled;
}

void Pending::cancel_all() {
  {
    std::lock_guard lock(mutex_);
    for (auto& entry : entries_) { entry.cancelled = true; }
  }
  changed_.notify_all();
}

// Only records the grant; `add` does not consult it, so callers ask `allowed_always` themselves.
// Granting twice has no further effect.
void Pending::allow_always(const std::string& session_id, const std::string& permission) {
  std::lock_guard lock(mutex_);
  always_.emplace(session_id, permission);
}

bool Pending::allowed_always(const std::string& session_id, const std::string& permission) const {
  std::lock_guard lock(mutex_);
  return always_.count({session_id, permission}) > 0;
}

}  // namespace standin
