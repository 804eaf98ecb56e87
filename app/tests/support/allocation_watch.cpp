// Under the address sanitizer its allocator tells of every allocation through a hook; in a
// build without it the C library's allocation functions are replaced by ones that note the size
// and go on to the library's own.
#include "app/tests/support/allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own interface (its header comes with clang, not with this compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_allocation)(const volatile void*,
                                                                               std::size_t),
                                                         void (*on_free)(const volatile void*));
#endif

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

void note(std::size_t bytes) {
  if (!watching.load(std::memory_order_relaxed)) return;
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {}
}

#if defined(__SANITIZE_ADDRESS__)
void on_allocation(const volatile void*, std::size_t bytes) { note(bytes); }
void on_free(const volatile void*) {}
#endif

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t bytes);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t bytes);

void* malloc(std::size_t bytes) noexcept {
  note(bytes);
  return __libc_malloc(bytes);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  note(size != 0 && count > std::numeric_limits<std::size_t>::max() / size
           ? std::numeric_limits<std::size_t>::max()
           : count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t bytes) noexcept {
  note(bytes);
  return __libc_realloc(p, bytes);
}
}
#endif

namespace apptest {

std::size_t largest_allocation_during(const std::function<void()>& call) {
#if defined(__SANITIZE_ADDRESS__)
  static std::once_flag hooked;
  std::call_once(hooked, [] { __sanitizer_install_malloc_and_free_hooks(on_allocation, on_free); });
#endif
  largest = 0;
  watching = true;
  call();
  watching = false;
  return largest;
}

}  // namespace apptest
