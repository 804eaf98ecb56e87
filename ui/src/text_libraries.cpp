#include "ui/src/text_libraries.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, const char* name, const char* cause) {
  std::fprintf(stderr, "%s %s: %s\n", what, name, cause != nullptr ? cause : "unknown cause");
  std::_Exit(127);
}

// Opened as the program's own libraries are: lazily bound, and seen by every library opened
// later (the SVG library opened at the first icon uses the same GLib and cairo).
const std::vector<void*>& opened_libraries(const char* const* libraries) {
  static const std::vector<void*> handles = [libraries] {
    std::vector<void*> out;
    for (const char* const* soname = libraries; *soname != nullptr; ++soname) {
      void* handle = dlopen(*soname, RTLD_LAZY | RTLD_GLOBAL);
      if (handle == nullptr) fail("cannot open the library", *soname, dlerror());
      out.push_back(handle);
    }
    return out;
  }();
  return handles;
}

}  // namespace

extern "C" void* qv_stub_function(void** slot, const char* name, const char* const* libraries) {
  for (void* handle : opened_libraries(libraries)) {
    if (void* function = dlsym(handle, name)) {
      std::atomic_ref<void*>(*slot).store(function, std::memory_order_release);
      return function;
    }
  }
  fail("the text libraries have no function", name, dlerror());
}
