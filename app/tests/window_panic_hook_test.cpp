// The failure hook: a fatal signal or an uncaught exception on the UI thread is reported and
// stops the engine; on another thread it is reported and the engine stays. The stop operation
// here ends the process with its own exit code, so an exit by signal shows that it never ran.
#include "app/src/core/panic_hook.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace {

constexpr int kStopped = 7;

void stop_for_test() { _exit(kStopped); }

struct Case {
  int signal;
  const char* report;
};
const Case kCases[] = {{SIGSEGV, "the program failed: segmentation fault"},
                       {SIGBUS, "the program failed: bus error"},
                       {SIGFPE, "the program failed: arithmetic error"},
                       {SIGILL, "the program failed: illegal instruction"},
                       {SIGABRT, "the program failed: aborted"}};

class PanicHook : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PanicHook, AFatalSignalOnTheUiThreadIsReportedAndStopsTheEngine) {
  for (const Case& c : kCases)
    EXPECT_EXIT(
        {
          app::install_panic_hook(stop_for_test);
          ::raise(c.signal);
        },
        ::testing::ExitedWithCode(kStopped), c.report)
        << c.report;
}

TEST_F(PanicHook, AFatalSignalOnAWorkerIsReportedAndTheProgramEndsByIt) {
  for (const Case& c : kCases)
    EXPECT_EXIT(
        {
          app::install_panic_hook(stop_for_test);
          std::thread worker([&] {
            pthread_setname_np(pthread_self(), "events");
            ::raise(c.signal);
          });
          worker.join();
        },
        ::testing::KilledBySignal(c.signal), c.report)
        << c.report;
}

// Throws where the compiler cannot see that nothing catches it.
void (*volatile thrower)(const char*) = [](const char* what) { throw std::runtime_error(what); };
void fail_without_catch(const char* what) noexcept { thrower(what); }

TEST_F(PanicHook, AnUncaughtExceptionIsReportedAndStopsTheEngineOnlyOnTheUiThread) {
  EXPECT_EXIT(
      {
        app::install_panic_hook(stop_for_test);
        fail_without_catch("the view tree broke");
      },
      ::testing::ExitedWithCode(kStopped), "what\\(\\): +the view tree broke");
  EXPECT_EXIT(
      {
        app::install_panic_hook([] { _exit(kStopped); });
        std::thread worker([] {
          pthread_setname_np(pthread_self(), "saver");
          throw std::runtime_error("disk full");
        });
        worker.join();
      },
      ::testing::KilledBySignal(SIGABRT), "what\\(\\): +disk full\n$");
}

}  // namespace
