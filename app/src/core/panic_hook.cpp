#include "app/src/core/panic_hook.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>

namespace app {

namespace {

std::atomic<StopOperation> stop_operation{nullptr};
std::terminate_handler previous_handler = nullptr;
// Set once a failure was reported, so that the abort that ends a failed terminate does not
// report it a second time.
std::atomic<bool> reported{false};

constexpr std::string_view kReport = "quelvarine: the program failed";

struct FatalSignal {
  int number;
  std::string_view name;
};
constexpr std::array<FatalSignal, 5> kFatalSignals = {{{SIGSEGV, "segmentation fault"},
                                                       {SIGBUS, "bus error"},
                                                       {SIGFPE, "arithmetic error"},
                                                       {SIGILL, "illegal instruction"},
                                                       {SIGABRT, "aborted"}}};

// Room for the handler when the failure is a stack that ran out.
alignas(16) char signal_stack[1 << 16];

void write_out(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The usual failure report: what the failure was, on standard error.
void write_report() {
  reported.store(true);
  std::fputs(kReport.data(), stderr);
  if (auto failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) { std::fprintf(stderr, ": %s", e.what()); } catch (...) {
    }
  }
  std::fputc('\n', stderr);
}

void stop_if_main_thread() {
  if (failure_stops_engine(current_thread_name()))
    if (StopOperation stop = stop_operation.load()) stop();
}

// The previous handler writes the usual report and aborts; the abort's signal then reaches
// on_fatal_signal, which stops the engine after the report without a second one.
[[noreturn]] void on_panic() {
  if (previous_handler != nullptr) {
    reported.store(true);
    previous_handler();
  }
  write_report();
  stop_if_main_thread();
  std::abort();
}

// Runs on the failing thread; the handler was reset on entry, so raising the signal again ends
// the program the way it would have ended without the hook.
void on_fatal_signal(int number) {
  if (!reported.exchange(true)) {
    write_out(kReport);
    for (const FatalSignal& s : kFatalSignals)
      if (s.number == number) {
        write_out(": ");
        write_out(s.name);
      }
    write_out("\n");
  }
  stop_if_main_thread();
  ::raise(number);
}

void install_signal_handlers() {
  stack_t stack{};
  stack.ss_sp = signal_stack;
  stack.ss_size = sizeof signal_stack;
  (void)sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const FatalSignal& s : kFatalSignals) (void)sigaction(s.number, &action, nullptr);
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
  install_signal_handlers();
}

}  // namespace app
