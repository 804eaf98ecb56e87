#include "app/src/work/pending_load_request.h"

#include "app/src/work/worker_pool.h"

#include <unordered_set>

namespace app {

namespace {

// The requests of every folder that answered, in folder order, each id once; none when no
// folder answered.
template <class Request, class List>
std::optional<std::vector<Request>> gather(const std::vector<quelvarine::BlockingClient>& clients,
                                           List list) {
  // Unset and empty differ: one folder answering with an empty list makes this an empty vector,
  // which is still posted, while no answer at all posts nothing.
  std::optional<std::vector<Request>> all;
  std::unordered_set<std::string> seen;
  for (const auto& client : clients) {
    auto listed = list(client);
    if (!listed) continue;
    if (!all) all.emplace();
    // The id is copied into `seen` before the request is moved. Folders listing a, b and b, c give
    // a, b, c, with b taken from the first.
    for (auto& request : *listed)
      if (seen.insert(request.id).second) all->push_back(std::move(request));
  }
  return all;
}

}  // namespace

void start_session_pending_request(std::vector<quelvarine::BlockingClient> clients,
                                   std::optional<ActiveSessionClient> active,
                                   AppMessageSender sender) {
  run_on_worker(
      [clients = std::move(clients), active = std::move(active), sender = std::move(sender)] {
        namespace b = quelvarine::blocking;
        if (auto permissions = gather<b::PermissionRequest>(
                clients, [](const auto& c) { return c.blocking_list_permissions(); }))
          send_app_message(sender, message::Permissions{std::move(*permissions)});
        if (auto questions = gather<b::QuestionRequest>(
                clients, [](const auto& c) { return c.blocking_list_questions(); }))
          send_app_message(sender, message::Questions{std::move(*questions)});
        if (active)
          if (auto todos = active->client.blocking_session_todos(active->session_id))
            send_app_message(sender, message::Todos{active->session_id, std::move(*todos)});
        send_app_message(sender, message::PendingLoaded{});
      });
}

}  // namespace app
