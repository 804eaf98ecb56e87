#include "app/src/work/session_starter.h"

#include "app/src/model/root_command.h"
#include "app/src/work/fetch_missing_sessions.h"
#include "app/src/work/session_worktree.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

namespace {

namespace blocking = quelvarine::blocking;

struct Made {
  blocking::Session session;
  std::optional<blocking::Worktree> worktree;
  quelvarine::BlockingClient client;  // the one the session was made on
};

std::expected<Made, std::string> create_session_in_folder(const SessionStartWork& w) {
  std::optional<blocking::Worktree> worktree;
  quelvarine::BlockingClient client = w.client;
  if (w.worktree) {
    auto made = w.client.blocking_create_worktree();
    if (!made)
      return std::unexpected(
          fmt::format("Could not create a worktree: {}", made.error().full_text()));
    worktree = *made;
    client = w.client.with_directory(made->directory);
  }
  auto session = client.blocking_create_session(w.title);
  if (!session) {
    if (worktree) {
      // A worktree left behind by a session that was never made would only be clutter.
      if (auto removed = remove_session_worktree({w.folder, worktree->directory, worktree->branch});
          !removed)
        std::fputs(
            fmt::format("cannot remove the worktree {}: {}\n", worktree->directory, removed.error())
                .c_str(),
            stderr);
    }
    return std::unexpected(fmt::format("cannot create session: {}", session.error().full_text()));
  }
  return Made{std::move(*session), std::move(worktree), std::move(client)};
}

void post(const SessionStartWork& w, AppMessage message) {
  if (w.sender) send_app_message(*w.sender, std::move(message));
}

void fail(SessionStartWork& w, const std::string& error) {
  if (auto* first = std::get_if<FirstPrompt>(&w.opening)) {
    post(w, message::StartFailed{first->text, error, std::move(first->attachments)});
  } else if (std::holds_alternative<ScheduledPrompt>(w.opening)) {
    post(w, message::CommandFailed{
                fmt::format("A scheduled task could not start a session: {}", error)});
  } else if (w.worktree) {
    post(w, message::CommandFailed{error});
  }
  if (w.reply) (void)w.reply->send(error_result(error));
}

// The sessions of every folder, each once, with the wanted ones no listing holds fetched by id;
// none when no folder could be listed, so that the sidebar keeps the list it has rather than one
// holding the new session alone.
std::optional<std::vector<blocking::Session>> list_again(const SessionStartWork& w,
                                                         const blocking::Session& made) {
  auto listing = fetch_missing_sessions(w.list_clients, w.wanted);
  if (!listing) return std::nullopt;
  std::vector<blocking::Session>& all = listing->sessions;
  if (std::ranges::find(all, made.id, &blocking::Session::id) == all.end())
    all.insert(all.begin(), made);
  return std::move(all);
}

void run(SessionStartWork w) {
  auto made = create_session_in_folder(w);
  if (!made) return fail(w, made.error());
  blocking::Session& session = made->session;
  if (made->worktree) {
    json::Object record;
    record.insert("name", json::Value(made->worktree->name));
    record.insert("branch", json::Value(made->worktree->branch));
    record.insert("directory", json::Value(made->worktree->directory));
    post(w, message::WorktreeMade{session.id, json::Value(std::move(record)), w.folder});
  }
  if (w.mode != blocking::PermissionMode::Default) {
    auto set = made->client.blocking_set_permission_mode(session.id, w.mode);
    if (!set) {
      std::fputs(
          fmt::format("cannot set the new session's permission mode: {}\n", set.error().full_text())
              .c_str(),
          stderr);
    } else {
      session.permission_mode =
          set->permission_mode.value_or(std::string(blocking::permission_mode_name(w.mode)));
    }
  }
  post(w, message::SessionMade{session});
  if (auto* first = std::get_if<FirstPrompt>(&w.opening)) {
    post(w, message::Started{session, first->text, json::Value(),
                             w.reply ? *w.reply : unheard_reply(), std::move(first->attachments)});
  } else if (auto* scheduled = std::get_if<ScheduledPrompt>(&w.opening)) {
    // A schedule runs beside what the person does: its session is listed, never opened, so
    // nothing they type or paste lands in it.
    if (w.reply) (void)w.reply->send(ok_result());
    post(w, message::SchedulePrompt{session.id, scheduled->text});
  } else {
    post(w, message::Automation{command::OpenSession{session.id},
                                w.reply ? *w.reply : unheard_reply()});
  }
  // Posted even without a list: the window counts the lists still on their way.
  post(w, message::Sessions{list_again(w, session)});
}

}  // namespace

ReplySlot unheard_reply() { return ui::channel<json::Value>().first; }

void start_session_starter(SessionStartWork work) {
  std::thread([w = std::move(work)]() mutable { run(std::move(w)); }).detach();
}

}  // namespace app
