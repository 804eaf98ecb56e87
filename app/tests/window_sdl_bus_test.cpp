// The application's real window on a private X server, with a session bus that takes the
// connection and never answers: the window opens without the bus, the process keeps the bus's
// address, and standard error says once why notifications are off. A process of its own, as
// the window system asks the bus once for the process.
#include "app/src/core/root.h"
#include "app/src/views/root_view.h"
#include "app/src/wiring/start_up.h"
#include "platform/src/session_bus.h"
#include "platform/tests/support/bus_fakes.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/src/ui.h"
#include "ui/tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A start that never returns ends the test with a failure instead of holding it for ever.
class StartWatch {
 public:
  explicit StartWatch(std::chrono::seconds bound)
      : thread_([this, bound] {
          std::unique_lock lock(mutex_);
          if (!changed_.wait_for(lock, bound, [&] { return done_; })) {
            // What the start said so far, and why it ended, reach the test's own output.
            const std::string said = ::testing::internal::GetCapturedStderr();
            std::fprintf(stderr, "%sthe window never opened: its start waits on the session bus\n",
                         said.c_str());
            std::_Exit(1);
          }
        }) {}
  ~StartWatch() { done(); }
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;
  void done() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::thread thread_;
};

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(WindowSdlBus, OpensWithoutASessionBusThatNeverAnswers) {
  ui::testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  platform_test::SilentSessionBus bus;
  ASSERT_FALSE(bus.error()) << *bus.error();
  qvtest::TempDir home;
  ::testing::internal::CaptureStderr();
  {
    ui::App application(std::make_unique<ui::sdl::SdlPlatform>());
    StartWatch watch(std::chrono::minutes(2));
    app::Running running =
        app::finish_launching(application, app::StartUpOptions{.start_engine = false,
                                                               .read_settings = false,
                                                               .working_folder = home.path(),
                                                               .keep_awake = false,
                                                               .check_notifications = true});
    watch.done();
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(address != nullptr ? std::string(address) : "", bus.address())
        << "the process keeps its bus's address";
    ui::Size size;
    std::optional<std::string> off;
    // The start's answer is looked for as the loop runs; the bound ends a wait that never ends.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::vector<ui::Task> looks;
    std::function<void(ui::App&)> look = [&](ui::App& a) {
      ui::Window* w = a.window(running.window.id);
      if (w == nullptr) return a.quit();
      off = ui::root_view<app::Root>(*w)->read(a).notifications_off;
      size = w->viewport_size();
      if (off || std::chrono::steady_clock::now() > bound) return a.quit();
      looks.push_back(a.timer(std::chrono::milliseconds(20), look));
    };
    looks.push_back(application.timer(std::chrono::milliseconds(0), look));
    ui::sdl::run(application);
    EXPECT_EQ(size.width, ui::px(1280));
    EXPECT_EQ(size.height, ui::px(820));
    EXPECT_EQ(off, "the session bus did not answer within 5 s");
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(err, "notifications are off"), 1u) << err;
  EXPECT_NE(err.find("desktop notifications are off: the session bus did not answer within 5 s\n"),
            std::string::npos)
      << err;
  EXPECT_FALSE(platform::session_bus_at_start()) << "asked once, and kept for the process";
}

}  // namespace
