#pragma once
// The worker that makes a new session: a git worktree first when asked, the session, its
// permission mode, then the session list again so that the sidebar lists it at once.
#include "app/src/messages/app_message.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace app {

// What the new session starts with.
struct FirstPrompt {
  std::string text;
  std::vector<Attachment> attachments;
};
struct ScheduledPrompt {
  std::string text;
};
using SessionOpening = std::variant<std::monostate, FirstPrompt, ScheduledPrompt>;

struct SessionStartWork {
  std::optional<ReplySlot> reply;
  std::string folder;
  // One client per open project folder, and the sessions to fetch by id when no folder lists
  // them, for the list that follows.
  std::vector<quelvarine::BlockingClient> list_clients;
  std::vector<std::string> wanted;
  quelvarine::BlockingClient client;  // bound to `folder`
  std::optional<std::string> title;
  SessionOpening opening;
  std::optional<AppMessageSender> sender;
  bool worktree = false;
  quelvarine::blocking::PermissionMode mode = quelvarine::blocking::PermissionMode::Default;
};

// A reply slot whose answer nobody waits for.
ReplySlot unheard_reply();

// Posts WorktreeMade, SessionMade, then Started, SchedulePrompt (the session is not opened) or
// Automation, then Sessions; a failure posts StartFailed or CommandFailed and answers the reply.
void start_session_starter(SessionStartWork work);

}  // namespace app
