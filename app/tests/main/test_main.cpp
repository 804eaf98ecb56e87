// The application's tests start as the program does: the wiring is handed over and the actions
// are registered by a call before the first test runs.
#include "app/src/wiring/wire_application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  app::wire_application();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
