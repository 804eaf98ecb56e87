#pragma once
// Reads of a whole session's messages run one at a time, and what a long one freed is handed back
// to the system when it ends. Such a read holds the answer's text and what it reads from it (the
// transcript's records) for a moment, tens of megabytes for a long session; two at once (the
// transcript and the changes read when a session opens) would double the window's peak. Each worker
// thread allocates from an allocator arena of its own, and the records it hands to the UI thread
// stay between the freed blocks, so that arena never shrinks by itself. A read waits at most two
// seconds for the one before it, so an engine slow to answer one request never holds up the others
// for longer.
#include "json/src/value.h"

#include <cstddef>
#include <mutex>

namespace app {

class LongRead {
 public:
  LongRead();
  // Takes the turn only when no other read holds it; held() tells whether it did.
  explicit LongRead(std::try_to_lock_t);
  ~LongRead();
  LongRead(const LongRead&) = delete;
  LongRead& operator=(const LongRead&) = delete;

  // The answer held this many messages. Giving memory back holds up every thread's allocations
  // while it runs, so it is done only after an answer of hundreds of messages.
  void answered(std::size_t messages) { long_ = messages >= 500; }
  // The answer as the engine gave it, a list of messages.
  void answered(const json::Value& messages) {
    answered(messages.is_array() ? messages.as_array().size() : 0);
  }
  bool held() const { return lock_.owns_lock(); }

 private:
  std::unique_lock<std::timed_mutex> lock_;
  bool long_ = false;
};

}  // namespace app
