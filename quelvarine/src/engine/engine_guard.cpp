#include "quelvarine/src/engine/engine_guard.h"

#include <curl/curl.h>

namespace quelvarine {

namespace {

// Called for each socket the transfer opens: the connection it is for is a new one.
int note_socket(void* user, curl_socket_t, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) static_cast<EngineGuard*>(user)->made = true;
  return CURL_SOCKOPT_OK;
}

// Lets the request go out on the connection just made or taken again only while the engine runs
// at its far end.
int check_peer(void* user, char* peer_ip, char* local_ip, int peer_port, int local_port) {
  auto* guard = static_cast<EngineGuard*>(user);
  const PeerAddress peer{peer_ip != nullptr ? peer_ip : "", static_cast<std::uint16_t>(peer_port),
                         local_ip != nullptr ? local_ip : "",
                         static_cast<std::uint16_t>(local_port)};
  const PeerVerdict verdict = (*guard->engine_runs)(guard->made ? &peer : nullptr);
  if (verdict == PeerVerdict::Engine) return CURL_PREREQFUNC_OK;
  guard->withheld = verdict;
  return CURL_PREREQFUNC_ABORT;
}

}  // namespace

void guard_transfer(void* handle, EngineGuard& guard) {
  if (guard.engine_runs == nullptr || !*guard.engine_runs) return;
  CURL* curl = static_cast<CURL*>(handle);
  curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, note_socket);
  curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, &guard);
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, check_peer);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, &guard);
}

}  // namespace quelvarine
