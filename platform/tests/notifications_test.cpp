// A notification reaches the desktop's notification service on a session bus of the test's own
// with its texts as written: the body escaped only for a service that reads markup in it, text
// that is no valid UTF-8 mended rather than refused. A notification that cannot be shown says why,
// as does the question whether the desktop can show any.
#include "platform/src/notifications.h"

#include "platform/tests/support/bus_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform_test::FakeNotificationServer;
using platform_test::PrivateSessionBus;

TEST(DesktopNotifications, TheTextsReachTheServiceAsWritten) {
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.error()) << *bus.error();
  const struct {
    std::vector<std::string> capabilities;
    std::string title, body, shown_body;
  } cases[] = {
      {{"body"}, "quelvarine finished", "Tidy the parser", "Tidy the parser"},
      {{"body"},
       "-quelvarine's \"question\"",
       "a & b <i>$HOME</i> &lt;",
       "a & b <i>$HOME</i> &lt;"},
      {{"body", "body-markup"},
       "a & <b>",
       "a & b <i>x</i> &lt;",
       "a &amp; b &lt;i&gt;x&lt;/i&gt; &amp;lt;"},
      {{"body"}, "quelvarine has a question", "", ""},
      {{"body"}, "caf\xC3", "na\xFF\xFEve", "na\uFFFD\uFFFDve"},
  };
  for (const auto& c : cases) {
    FakeNotificationServer server(c.capabilities);
    ASSERT_TRUE(server.ready());
    const auto shown = platform::show_desktop_notification(c.title, c.body);
    ASSERT_TRUE(shown.has_value()) << shown.error();
    const auto seen = server.wait_for(1);
    ASSERT_EQ(seen.size(), 1u) << c.title;
    EXPECT_EQ(seen[0].app_name, "Quelvarine");
    EXPECT_EQ(seen[0].summary, c.title == "caf\xC3" ? "caf\uFFFD" : c.title);
    EXPECT_EQ(seen[0].body, c.shown_body) << c.title;
    EXPECT_EQ(seen[0].expire_timeout, -1) << "the service's own time on screen";
  }
}

TEST(DesktopNotifications, ANotificationThatCannotBeShownSaysWhy) {
  {
    platform_test::ScopedBusAddress nowhere(platform_test::kNoBusAddress);
    const auto shown = platform::show_desktop_notification("title", "body");
    ASSERT_FALSE(shown.has_value());
    EXPECT_TRUE(shown.error().starts_with("the session bus cannot be reached: ")) << shown.error();
  }
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.error()) << *bus.error();
  using Shown = std::expected<void, std::string>;
  EXPECT_EQ(platform::show_desktop_notification("title", "body"),
            Shown(std::unexpected("no notification service is running on the session bus")));
  FakeNotificationServer refusing({"body"}, "too many notifications");
  ASSERT_TRUE(refusing.ready());
  EXPECT_EQ(platform::show_desktop_notification("title", "body"),
            Shown(std::unexpected("the notification service refused it: too many notifications")));
}

// Whether the desktop can show any notification, asked once as the application starts: in the
// words a notification that cannot be shown uses.
TEST(DesktopNotifications, WhetherTheDesktopCanShowThemAtAll) {
  {
    platform_test::ScopedBusAddress nowhere(platform_test::kNoBusAddress);
    const auto usable = platform::desktop_notifications_usable();
    ASSERT_FALSE(usable.has_value());
    EXPECT_TRUE(usable.error().starts_with("the session bus cannot be reached: "))
        << usable.error();
  }
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.error()) << *bus.error();
  using Usable = std::expected<void, std::string>;
  EXPECT_EQ(platform::desktop_notifications_usable(),
            Usable(std::unexpected("no notification service is running on the session bus")));
  FakeNotificationServer server;
  ASSERT_TRUE(server.ready());
  EXPECT_EQ(platform::desktop_notifications_usable(), Usable());
  EXPECT_TRUE(server.wait_for(0).empty()) << "asking shows nothing";
}

}  // namespace
