#include "platform/src/file_chooser_portal.h"

#include "platform/src/session_bus.h"
#include "platform/src/utf8.h"

#include <glib.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sstream>

namespace platform {
namespace {

using namespace std::chrono_literals;

// The portal may be started by the bus for the first request, and its back end with it.
constexpr auto kLimit = 25s;
constexpr auto kCloseLimit = 2s;
constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequest[] = "org.freedesktop.portal.Request";
constexpr char kBus[] = "org.freedesktop.DBus";
// The chooser's version from which it chooses folders.
constexpr guint32 kFoldersSince = 3;

PortalError portal_error(const BusError& error) {
  switch (error.failure) {
    case BusFailure::NoBus:
    case BusFailure::NoPeer: return {PortalFailure::Absent, error.message};
    case BusFailure::Cancelled: return {PortalFailure::Cancelled, error.message};
    case BusFailure::NoAnswer:
    case BusFailure::Refused: break;
  }
  return {PortalFailure::Failed, error.message};
}

std::expected<guint32, BusError> chooser_version(const SessionBus& bus, Cancellation& cancel) {
  auto reply = bus.call({kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get"},
                        g_variant_new("(ss)", kChooser, "version"), "(v)", kLimit, &cancel);
  if (!reply) return std::unexpected(reply.error());
  GVariant* value = nullptr;
  g_variant_get(reply->get(), "(v)", &value);
  const guint32 version =
      g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32) ? g_variant_get_uint32(value) : 0;
  g_variant_unref(value);
  return version;
}

GVariant* filters_value(const FileChoice& choice) {
  GVariantBuilder filters;
  g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
  for (const auto& [name, patterns] : choice.filters) {
    GVariantBuilder globs;
    g_variant_builder_init(&globs, G_VARIANT_TYPE("a(us)"));
    std::istringstream words(patterns);
    for (std::string glob; words >> glob;)
      g_variant_builder_add(&globs, "(us)", 0u, utf8_lossy(glob).c_str());
    g_variant_builder_add(&filters, "(s@a(us))", utf8_lossy(name).c_str(),
                          g_variant_builder_end(&globs));
  }
  return g_variant_builder_end(&filters);
}

GVariant* request_args(const FileChoice& choice, const std::string& token) {
  const std::string title = utf8_lossy(choice.title);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  if (!title.empty())
    g_variant_builder_add(&options, "{sv}", "accept_label", g_variant_new_string(title.c_str()));
  if (!choice.save) {
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(choice.multiple));
    g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(choice.directories));
  }
  if (choice.start)
    g_variant_builder_add(&options, "{sv}", "current_folder",
                          g_variant_new_bytestring(choice.start->c_str()));
  if (!choice.filters.empty())
    g_variant_builder_add(&options, "{sv}", "filters", filters_value(choice));
  return g_variant_new("(ss@a{sv})", "", title.c_str(), g_variant_builder_end(&options));
}

// A token no other request of this process has, as the portal's object paths allow.
std::string request_token() {
  static std::atomic<unsigned> next{0};
  return fmt::format("quelvarine{}_{}", ::getpid(), ++next);
}

std::string request_path(std::string_view sender, const std::string& token) {
  std::string caller(sender.substr(sender.starts_with(':') ? 1 : 0));
  std::ranges::replace(caller, '.', '_');
  return "/org/freedesktop/portal/desktop/request/" + caller + "/" + token;
}

// Local files among the chosen URIs, in their order; others cannot be opened here.
std::vector<std::filesystem::path> chosen_paths(GVariant* results) {
  std::vector<std::filesystem::path> paths;
  const gchar** uris = nullptr;
  if (!g_variant_lookup(results, "uris", "^a&s", &uris)) return paths;
  for (const gchar** uri = uris; *uri != nullptr; ++uri) {
    gchar* host = nullptr;
    gchar* file = g_filename_from_uri(*uri, &host, nullptr);
    if (file != nullptr && (host == nullptr || std::strcmp(host, "localhost") == 0))
      paths.emplace_back(file);
    g_free(file);
    g_free(host);
  }
  g_free(uris);
  return paths;
}

struct Response {
  std::string sender;
  std::string path;
  guint32 code = 2;
  BusValue results;
};

}  // namespace

PortalAnswer choose_through_portal(const FileChoice& choice, Cancellation& cancel) {
  auto bus = SessionBus::connect(kLimit, &cancel);
  if (!bus) return std::unexpected(portal_error(bus.error()));
  if (choice.directories && !choice.save) {
    // A portal that cannot tell its chooser's version (one without a chooser at all answers
    // that it has no such interface) is not trusted with folders.
    auto version = chooser_version(*bus, cancel);
    if (!version && version.error().failure == BusFailure::Refused)
      return std::unexpected(PortalError{PortalFailure::Absent, version.error().message});
    if (!version) return std::unexpected(portal_error(version.error()));
    if (*version < kFoldersSince)
      return std::unexpected(PortalError{
          PortalFailure::Absent,
          fmt::format("the desktop's file chooser (version {}) cannot choose folders", *version)});
  }

  // Heard from before the request is made, so that no answer can come before the wait for it.
  std::vector<Response> responses;
  std::vector<std::string> gone;
  auto on_response =
      bus->subscribe({nullptr, kRequest, "Response", nullptr, nullptr},
                     [&](std::string_view sender, std::string_view path, GVariant* parameters) {
                       if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
                       Response heard{std::string(sender), std::string(path)};
                       GVariant* results = nullptr;
                       g_variant_get(parameters, "(u@a{sv})", &heard.code, &results);
                       heard.results.reset(results);
                       responses.push_back(std::move(heard));
                     });
  auto on_owner =
      bus->subscribe({kBus, kBus, "NameOwnerChanged", "/org/freedesktop/DBus", kPortal},
                     [&](std::string_view, std::string_view, GVariant* parameters) {
                       if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
                       const gchar *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
                       g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
                       if (*new_owner == 0) gone.emplace_back(old_owner);
                     });

  // The request's object is named after this connection and the token, so a request cancelled
  // before its reply came can still be closed.
  const std::string token = request_token();
  std::string request = request_path(bus->unique_name(), token);
  auto closed = [&] {
    (void)bus->call({kPortal, request.c_str(), kRequest, "Close"}, nullptr, nullptr, kCloseLimit);
    return std::unexpected(PortalError{PortalFailure::Cancelled, "cancelled"});
  };
  const BusMethod ask{kPortal, kPortalPath, kChooser, choice.save ? "SaveFile" : "OpenFile"};
  auto left = [] {
    return std::unexpected(PortalError{PortalFailure::Failed, "the desktop's file chooser left"});
  };
  auto portal_owner = [&] {
    return bus->call({kBus, "/org/freedesktop/DBus", kBus, "GetNameOwner"},
                     g_variant_new("(s)", kPortal), "(s)", kLimit, &cancel);
  };
  auto handle = bus->call(ask, request_args(choice, token), "(o)", kLimit, &cancel);
  if (!handle && handle.error().failure == BusFailure::Cancelled) return closed();
  // The bus says "no reply" both when its wait ran out and when the portal left before it
  // answered; a portal that has left says so.
  if (!handle && handle.error().failure == BusFailure::NoAnswer && !portal_owner()) return left();
  if (!handle) return std::unexpected(portal_error(handle.error()));
  const gchar* handle_path = nullptr;
  g_variant_get(handle->get(), "(&o)", &handle_path);
  request = handle_path;
  // Only the portal's answer counts, from whoever owns its name now.
  auto owner = portal_owner();
  if (!owner && owner.error().failure == BusFailure::Cancelled) return closed();
  if (!owner) return left();
  const gchar* owner_name = nullptr;
  g_variant_get(owner->get(), "(&s)", &owner_name);
  const std::string portal = owner_name;

  auto answer = [&]() {
    return std::ranges::find_if(
        responses, [&](const Response& r) { return r.sender == portal && r.path == request; });
  };
  const bool answered = bus->run_until(
      [&] { return answer() != responses.end() || std::ranges::find(gone, portal) != gone.end(); },
      cancel);
  if (!answered) return closed();
  const auto heard = answer();
  if (heard == responses.end()) return left();
  // 1 is a cancel, and so is anything else: the desktop's chooser answers that the person ended
  // the dialog "in some other way" when it was closed with Escape.
  if (heard->code != 0) return std::vector<std::filesystem::path>{};
  return chosen_paths(heard->results.get());
}

}  // namespace platform
