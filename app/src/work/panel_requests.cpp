/*
 * Each request moves its client, sender and strings into a detached thread, makes its blocking
 * calls there and posts the result or the error as text. An MCP switch takes two steps: the
 * connection request posts McpSwitched, and that record is then handed to the reload request,
 * which posts it again as McpChanged with the statuses. The plugin requests post only an outcome.
 */
#include "app/src/work/panel_requests.h"

#include "app/src/model/text.h"
#include "platform/src/utf8.h"

#include <cstdio>
#include <thread>

namespace app {

namespace {

using ProviderRows = Result<std::vector<quelvarine::blocking::ProviderEntry>>;

// Keeps only the error's full text, so the message carries a plain string and not the client's
// error type.
ProviderRows list_providers(const quelvarine::BlockingClient& client) {
  auto listed = client.blocking_list_providers();
  if (!listed) return std::unexpected(listed.error().full_text());
  return std::move(*listed);
}

// Why a server could not be switched, in a person's words: the engine's refusal and an engine
// that cannot be reached say so without the route the request took, which goes to standard
// error; other failures keep their own words.
Outcome switch_outcome(const quelvarine::BlockingResult<void>& done, const std::string& name,
                       bool connect) {
  if (done) return std::monostate{};
  const quelvarine::BlockingError& error = done.error();
  // Written before the branches below, because two of them return a short text and drop the full
  // one.
  std::fprintf(stderr, "cannot %s the MCP server %s: %s\n", connect ? "connect" : "disconnect",
               name.c_str(), error.full_text().c_str());
  // Null when the failure holds no client error; that case, and a client error of another kind,
  // falls through to the full text.
  if (const quelvarine::ClientError* client = error.client_error()) {
    if (client->as<quelvarine::ClientError::Refused>())
      return std::unexpected("the engine refused");
    if (client->as<quelvarine::ClientError::Transport>())
      return std::unexpected("the engine could not be reached");
  }
  return std::unexpected(error.full_text());
}

// The plugin requests' counterpart of switch_outcome: the full text goes to the receiver and
// nothing is written to standard error.
Outcome outcome_of(const quelvarine::BlockingResult<void>& done) {
  if (!done) return std::unexpected(done.error().full_text());
  return std::monostate{};
}

}  // namespace

std::string mask_key_in(std::string text, std::string_view key) {
  // An empty key would be found at position 0 with an empty mask, and the replacing loop would
  // never move on.
  if (key.empty()) return text;
  std::string mask;
  // The loop has no step of its own: next_code_point moves `pos` past one character. A key of
  // three two-byte characters thus gives three bullets, not six.
  for (std::size_t pos = 0; pos < key.size();) {
    (void)platform::next_code_point(key, pos);
    mask += "\u2022";
  }
  // The search resumes behind the mask, whose length in bytes differs from the key's. A
  // three-letter ASCII key found at 4 becomes nine bytes of bullets, so the next search starts at
  // 13.
  for (std::size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + mask.size()))
    text.replace(at, key.size(), mask);
  return text;
}

void start_providers_request(quelvarine::BlockingClient client, AppMessageSender sender,
                             std::uint64_t generation) {
  std::thread([client = std::move(client), sender = std::move(sender), generation] {
    // `generation` goes back unchanged, with no provider and no error of a key set; a failed read
    // travels inside the list's own result.
    send_app_message(sender, message::ProviderAuth{generation, std::nullopt, std::nullopt,
                                                   list_providers(client)});
  }).detach();
}

void start_provider_key_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                std::string provider, std::string key) {
  std::thread([client = std::move(client), sender = std::move(sender),
               provider = std::move(provider), key = std::move(key)]() mutable {
    // The same trimmed text is sent and masked. For a key typed with a trailing space, an error
    // that repeats the sent form would not contain the untrimmed one and would go unmasked.
    const std::string trimmed(trim_unicode(key));
    auto saved = client.blocking_set_auth(provider, trimmed);
    // Generation 0, since this request is given none. Just one of `error` and `providers` is
    // filled: when the key was saved but the list cannot be read, `error` stays empty and
    // `providers` holds the failure.
    message::ProviderAuth m{0, provider, std::nullopt, std::nullopt};
    if (!saved)
      m.error = mask_key_in(saved.error().full_text(), trimmed);
    else
      m.providers = list_providers(client);
    send_app_message(sender, std::move(m));
  }).detach();
}

void start_plugin_enable_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                 std::string name, bool enabled) {
  std::thread([client = std::move(client), sender = std::move(sender), name = std::move(name),
               enabled] {
    send_app_message(
        sender, message::PluginChanged{outcome_of(client.blocking_enable_plugin(name, enabled))});
  }).detach();
}

void start_plugin_remove_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                 std::string name) {
  std::thread([client = std::move(client), sender = std::move(sender), name = std::move(name)] {
    send_app_message(sender,
                     message::PluginChanged{outcome_of(client.blocking_remove_plugin(name))});
  }).detach();
}

void start_mcp_connection_request(quelvarine::BlockingClient client, AppMessageSender sender,
                                  std::string name, bool connect, std::optional<ReplySlot> reply) {
  std::thread([client = std::move(client), sender = std::move(sender), name = std::move(name),
               connect, reply = std::move(reply)]() mutable {
    // `name` is copied, not moved, because the engine call and its error line below still need it.
    message::McpSwitched m{name, connect, {}, std::move(reply)};
    m.folder = client.client().directory.value_or("");
    m.outcome = switch_outcome(
        connect ? client.blocking_mcp_connect(name) : client.blocking_mcp_disconnect(name), name,
        connect);
    send_app_message(sender, std::move(m));
  }).detach();
}

// Takes the switch by value and moves its fields on, so the reply slot passes to the new message
// along with the outcome.
message::McpChanged mcp_change_of(message::McpSwitched switched,
                                  Result<quelvarine::blocking::McpStatusMap> servers,
                                  std::uint64_t number) {
  message::McpChanged m{std::move(switched.server), switched.connect, std::move(switched.outcome),
                        std::move(servers), std::move(switched.reply)};
  m.folder = std::move(switched.folder);
  m.number = number;
  return m;
}

void start_mcp_reload_request(quelvarine::BlockingClient client, AppMessageSender sender,
                              message::McpSwitched switched, std::uint64_t number) {
  std::thread([client = std::move(client), sender = std::move(sender),
               switched = std::move(switched), number]() mutable {
    using Statuses = Result<quelvarine::blocking::McpStatusMap>;
    auto read = client.blocking_mcp_status();
    // A failed read does not lose the switch: its error text takes the place of the statuses and
    // the message is still posted.
    Statuses servers =
        read ? Statuses(std::move(*read)) : Statuses(std::unexpected(read.error().full_text()));
    send_app_message(sender, mcp_change_of(std::move(switched), std::move(servers), number));
  }).detach();
}

}  // namespace app
