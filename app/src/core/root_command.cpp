#include "app/src/core/root_command.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/work/session_delete_request.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

#define QV_ROOT_COMMAND_NAME(kind, what) #kind,
constexpr std::string_view kKindNames[] = {QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_NAME) ""};
#undef QV_ROOT_COMMAND_NAME
#define QV_ROOT_COMMAND_WHAT(kind, what) what,
constexpr std::string_view kKindWhat[] = {QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_WHAT) ""};
#undef QV_ROOT_COMMAND_WHAT

const SessionEntry* find_session(const AppModel& model, const std::string& id) {
  auto it = std::find_if(model.sessions.begin(), model.sessions.end(),
                         [&](const SessionEntry& s) { return s.id == id; });
  return it == model.sessions.end() ? nullptr : &*it;
}

// The handling of each kind that is built; every other kind answers that it is not available.
struct Handlers {
  Root& root;
  ui::Window& window;
  ui::Context<Root>& cx;
  const RootCommand& whole;

  json::Value operator()(command::OpenSession& c) {
    if (find_session(root.model, c.session_id) == nullptr)
      return error_result(fmt::format("no such session: {}", c.session_id));
    if (root.model.active_session_id == c.session_id)
      return error_result("that session is already the active one");
    open_session(root, c.session_id);
    return ok_result();
  }
  json::Value operator()(command::DeleteSession& c) {
    if (!root.blocking) return error_result("server not ready");
    const SessionEntry* session = find_session(root.model, c.session_id);
    if (session == nullptr) return error_result(fmt::format("no such session: {}", c.session_id));
    std::optional<WorktreeRemoval> removal;
    if (auto it = root.model.worktrees.find(c.session_id);
        c.remove_worktree && it != root.model.worktrees.end())
      removal = WorktreeRemoval{it->second.project, it->second.directory, it->second.branch};
    const std::string folder = session->directory;
    root.model.forget_session(c.session_id);
    start_session_delete_request(root.blocking->with_directory(folder), c.session_id,
                                 std::move(removal), root.sender);
    return ok_result();
  }
  json::Value operator()(command::SetRailVisible& c) {
    root.model.panes.rail = c.visible;
    return ok_result();
  }
  json::Value operator()(command::CloseSplit&) {
    root.model.split.session_id.reset();
    root.model.split.transcript.clear();
    root.model.split.docked = false;
    return ok_result();
  }
  json::Value operator()(command::Fail& c) { return error_result(std::move(c.message)); }
  json::Value operator()(command::Unsupported& c) {
    return error_result(fmt::format("unsupported action: {}", c.action));
  }
  json::Value operator()(std::monostate&) { return ok_result(); }
  template <class Kind>
  json::Value operator()(Kind&) {
    return error_result(not_available_text(whole));
  }
};

}  // namespace

std::string_view root_command_kind(const RootCommand& command) {
  return kKindNames[command.index()];
}

std::string not_available_text(const RootCommand& command) {
  std::string what(kKindWhat[command.index()]);
  if (!what.empty()) what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
  return fmt::format("{} is not available in this version yet.", what);
}

json::Value error_result(std::string message) {
  json::Object o;
  o.set("ok", json::Value(false));
  o.set("error", json::Value(std::move(message)));
  return json::Value(std::move(o));
}

json::Value ok_result() {
  json::Object o;
  o.set("ok", json::Value(true));
  return json::Value(std::move(o));
}

std::optional<std::string> result_error(const json::Value& result) {
  const json::Value* error = result.find("error");
  if (error == nullptr || !error->is_string()) return std::nullopt;
  return error->as_string();
}

json::Value dispatch_command(Root& root, RootCommand command, ui::Window& window,
                             ui::Context<Root>& cx) {
  Handlers handlers{root, window, cx, command};
  return std::visit(handlers, static_cast<RootCommand::variant&>(command));
}

void run_root_command(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx) {
  const json::Value result = dispatch_command(root, std::move(command), window, cx);
  if (auto error = result_error(result)) show_notice(root, std::move(*error), cx);
  refresh_state(root);
  cx.notify();
}

}  // namespace app
