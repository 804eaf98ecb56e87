// The application's tests start as the program does: the wiring is handed over and the actions
// are registered by a call before the first test runs.
#include "app/src/wiring/wire_application.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // The person's own session bus is none of the tests' business: a finished turn must not show a
  // notification on the desktop of whoever runs them. A test that speaks to a bus starts a
  // private one and names it.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quelvarine-tests-have-no-bus", 1);
  // GLib runs GIO's work (the bus's connection among it) on threads of a pool of its own, each
  // ending a while after its last task. One that ends as the test process ends leaves its
  // thread's memory unfreed and unseen when the leak check reads the process, which then fails a
  // test run that leaked nothing. Kept for the life of the process, they end with it.
  g_thread_pool_set_max_idle_time(0);
  g_thread_pool_set_max_unused_threads(-1);
  app::wire_application();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
