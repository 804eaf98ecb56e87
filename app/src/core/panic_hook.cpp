#include "app/src/core/panic_hook.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <exception>

namespace app {

namespace {

std::atomic<StopOperation> stop_operation{nullptr};
std::terminate_handler previous_handler = nullptr;

// The usual failure report: what the failure was, on standard error.
void write_report() {
  std::fputs("quelvarine: the program failed", stderr);
  if (auto failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) { std::fprintf(stderr, ": %s", e.what()); } catch (...) {
    }
  }
  std::fputc('\n', stderr);
}

[[noreturn]] void on_panic() {
  write_report();
  if (failure_stops_engine(current_thread_name()))
    if (StopOperation stop = stop_operation.load()) stop();
  if (previous_handler != nullptr) previous_handler();
  std::abort();
}

}  // namespace

std::string current_thread_name() {
  char name[32] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) name[0] = '\0';
  const bool first_thread = static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
  // Linux names the first thread after the program; it counts as "main" all the same.
  if (first_thread) return "main";
  return name;
}

bool failure_stops_engine(std::string_view name) { return name == "main"; }

void install_panic_hook(StopOperation stop) {
  stop_operation.store(stop);
  previous_handler = std::set_terminate(on_panic);
}

}  // namespace app
