/*
 * Hands out turns through one process-wide timed mutex and trims glibc's heap after a long read.
 */
#include "app/src/work/long_read.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

namespace {

std::timed_mutex& long_read_mutex() {
  static std::timed_mutex m;
  return m;
}

void release_freed_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

LongRead::LongRead() : lock_(long_read_mutex(), std::chrono::seconds(2)) {}

LongRead::LongRead(std::try_to_lock_t) : lock_(long_read_mutex(), std::try_to_lock) {}

LongRead::~LongRead() {
  // The lock member is destroyed after this body, so trimming ends before a held turn does.
  if (long_) release_freed_memory();
}

}  // namespace app
