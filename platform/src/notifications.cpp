/*
 * Talks to the notification service in blocking calls over a session bus connection opened per
 * request. Both entry points ask for the service's capabilities first: one only to see that
 * something answers, the other also to decide how the body must be written. Bus failures from
 * either pass through one function that turns them into a sentence for the user.
 */
#include "platform/src/notifications.h"

#include "platform/src/session_bus.h"
#include "platform/src/utf8.h"

#include <glib.h>

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Given to each bus step separately, not shared: connecting, asking and showing each get ten
// seconds.
constexpr auto kLimit = 10s;
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr BusMethod kCapabilities{kService, "/org/freedesktop/Notifications", kService,
                                  "GetCapabilities"};
constexpr BusMethod kNotify{kService, "/org/freedesktop/Notifications", kService, "Notify"};

std::string why_not_shown(const BusError& error) {
  switch (error.failure) {
    case BusFailure::NoBus: return error.message;
    case BusFailure::NoPeer: return "no notification service is running on the session bus";
    case BusFailure::NoAnswer:
      return fmt::format("the notification service did not answer within {} s", kLimit.count());
    case BusFailure::Refused: return "the notification service refused it: " + error.message;
    case BusFailure::Cancelled: return "it was cancelled";
  }
  return error.message;
}

// `g_variant_get_strv` allocates only the array; the strings still belong to `list`, so they are
// copied before it is released.
std::vector<std::string> capabilities(const BusValue& reply) {
  std::vector<std::string> out;
  GVariant* list = g_variant_get_child_value(reply.get(), 0);
  gsize count = 0;
  const gchar** names = g_variant_get_strv(list, &count);
  for (gsize i = 0; i < count; ++i) out.emplace_back(names[i]);
  g_free(names);
  g_variant_unref(list);
  return out;
}

std::string escaped_markup(const std::string& text) {
  gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = escaped;
  g_free(escaped);
  return out;
}

}  // namespace

// A good answer at the start is not enough: the service is still asked now, since the bus can be
// up with no notification service on it.
std::expected<void, std::string> desktop_notifications_usable() {
  // A bus that did not answer the start is not asked again, nor waited for a second time.
  if (auto seen = session_bus_seen_at_start(); seen && !*seen)
    return std::unexpected(why_not_shown(seen->error()));
  auto bus = SessionBus::connect(kLimit);
  if (!bus) return std::unexpected(why_not_shown(bus.error()));
  if (auto offered = bus->call(kCapabilities, nullptr, "(as)", kLimit); !offered)
    return std::unexpected(why_not_shown(offered.error()));
  return {};
}

std::expected<void, std::string> show_desktop_notification(std::string_view title,
                                                           std::string_view body) {
  auto bus = SessionBus::connect(kLimit);
  if (!bus) return std::unexpected(why_not_shown(bus.error()));
  auto offered = bus->call(kCapabilities, nullptr, "(as)", kLimit);
  if (!offered) return std::unexpected(why_not_shown(offered.error()));
  const std::vector<std::string> offers = capabilities(*offered);
  const std::string summary = utf8_lossy(title);
  std::string text = utf8_lossy(body);
  // Only a service that offers markup gets escaped text: there "a < b" goes out as "a &lt; b",
  // while a plain-text service would show the entity itself.
  if (std::ranges::find(offers, "body-markup") != offers.end()) text = escaped_markup(text);
  // The 0 replaces no earlier notification and the -1 leaves the display time to the service. The
  // two empty containers are floating, and the tuple takes them over, so they need no release
  // here.
  GVariant* args = g_variant_new("(susss@as@a{sv}i)", "Quelvarine", 0u, "", summary.c_str(),
                                 text.c_str(), g_variant_new_strv(nullptr, 0),
                                 g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), -1);
  auto shown = bus->call(kNotify, args, "(u)", kLimit);
  if (!shown) return std::unexpected(why_not_shown(shown.error()));
  return {};
}

}  // namespace platform
