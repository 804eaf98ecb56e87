#include "app/src/work/long_read.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

namespace {

std::mutex& long_read_mutex() {
  static std::mutex m;
  return m;
}

void release_freed_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

LongRead::LongRead() : lock_(long_read_mutex()) {}

LongRead::~LongRead() {
  if (long_) release_freed_memory();
}

}  // namespace app
