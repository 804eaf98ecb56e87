#pragma once
// The state snapshot: the whole model written as one JSON value, and the slot other threads
// read it from.
#include "json/src/value.h"

#include <memory>
#include <mutex>

namespace app {

struct AppModel;
struct PerfSummary;

// The 46 snapshot fields in the model's order; hidden fields are never written. It cannot fail:
// every field has a JSON form.
json::Value serialize_state_snapshot(const AppModel& model);
// The snapshot's "perf" value: {"frames", "frameP95Ms"}.
json::Value write_perf_summary(const PerfSummary& perf);

// The copy another thread may read: swapped in whole under its lock, null until first published.
class StateSnapshotSlot {
 public:
  void replace(json::Value value);
  json::Value copy() const;
  // Changes the held value in place under the lock.
  template <class F>
  void modify(F&& change) {
    std::lock_guard lock(mutex_);
    change(value_);
  }

 private:
  mutable std::mutex mutex_;
  json::Value value_;
};

}  // namespace app
