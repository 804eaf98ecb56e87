// The application's real window on a private X server, with a session bus that answers each
// connection only after more than half the time the start gives it: the window's start waits
// for it once, with the application's own connection, and the window system is not let connect
// again, so the window shows within the one limit. A process of its own, as the window system
// asks the bus once for the process.
#include "app/src/wiring/start_up.h"
#include "platform/src/session_bus.h"
#include "platform/tests/support/bus_fakes.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/src/ui.h"
#include "ui/tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

TEST(WindowSdlLateBus, TheStartWaitsForALateBusOnceAndTheWindowSystemGoesWithoutIt) {
  ui::testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // Past half the limit, so a second wait as long would pass it; well within it, so the
  // application's own connection is made.
  constexpr auto kLate = platform::kSessionBusStartLimit * 6 / 10;
  platform_test::LateSessionBus bus(std::chrono::duration_cast<std::chrono::milliseconds>(kLate));
  ASSERT_FALSE(bus.error()) << *bus.error();
  qvtest::TempDir home;
  {
    ui::App application(std::make_unique<ui::sdl::SdlPlatform>());
    app::Running running =
        app::finish_launching(application, app::StartUpOptions{.start_engine = false,
                                                               .read_settings = false,
                                                               .working_folder = home.path(),
                                                               .keep_awake = false,
                                                               .check_notifications = false});
    ASSERT_NE(application.window(running.window.id), nullptr);
    EXPECT_TRUE(platform::session_bus_at_start()) << "the bus answered the start";
    EXPECT_EQ(bus.connections(), 1) << "the window system connected to the late bus again";
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(address != nullptr ? std::string(address) : "", bus.address())
        << "the process keeps its bus's address";
  }
}

}  // namespace
