/*
 * Carries the composer's content to a prompt worker, a session command or a new session.
 * send_composer picks the road: with a client for the active session it goes to
 * run_session_command or submit_prompt, otherwise it starts a session, with the composer's content
 * as first prompt unless the text is "/clear". An ok result means the work was handed over, not
 * that the engine has finished it; the workers get root.sender for what follows.
 */
#include "app/src/core/prompt_send.h"

#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/composer_text.h"
#include "app/src/model/root_command.h"
#include "app/src/model/running_state.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/text.h"
#include "app/src/model/unseen_turns.h"
#include "app/src/model/worker_results.h"
#include "app/src/work/prompt_requests.h"
#include "ui/src/ui.h"

namespace app {

std::string session_title_from_prompt(std::string_view prompt) {
  const std::string_view trimmed = trim_unicode(prompt);
  std::string line(trim_unicode(trimmed.substr(0, trimmed.find('\n'))));
  bool cut = false;
  (void)first_chars(line, 60, &cut);
  // A line of 60 characters is returned whole; one of 61 becomes its first 59 and the ellipsis, 60
  // in all. A blank prompt gives an empty title.
  if (!cut) return line;
  return std::string(first_chars(line, 59)) + "…";
}

std::optional<std::pair<quelvarine::BlockingClient, std::string>> active_session_client(
    const Root& root) {
  if (!root.model.active_session_id) return std::nullopt;
  auto client = client_for_session(root, *root.model.active_session_id);
  if (!client) return std::nullopt;
  return std::pair{std::move(*client), *root.model.active_session_id};
}

void submit_prompt(Root& root, quelvarine::BlockingClient client, std::string session_id,
                   std::string text, std::vector<Attachment> attachments,
                   std::optional<ReplySlot> reply, std::function<void()> on_sent) {
  // The session's own choices: a scheduled prompt goes to a session the person is not looking at.
  std::optional<quelvarine::blocking::ModelRef> model;
  // Looked up while session_id is still whole, since it is moved into the work below. Without a
  // chosen model the field stays empty.
  if (auto chosen = root.model.session_model(session_id))
    model = quelvarine::blocking::parse_model_ref(*chosen);
  std::optional<std::string> agent = root.model.session_agent(session_id);
  // No event will show what was sent: it shows now.
  if (root.events_late) show_unseen_prompt(root.model, session_id, text, attachments);
  start_prompt_sender(PromptWork{std::move(client), std::move(session_id), std::move(text),
                                 std::move(attachments), std::move(model), std::move(agent),
                                 std::move(reply), root.sender, std::move(on_sent)});
}

json::Value engine_not_ready(Root& root) {
  // Also said where the control that asked drops the answer: the text stays in the composer.
  root.view.notice_to_show = "server not ready";
  return error_result("server not ready");
}

json::Value send_composer(Root& root) {
  if (!root.blocking) return engine_not_ready(root);
  auto scoped = active_session_client(root);
  if (!scoped) {
    // "/clear" starts the one new session itself: made the new session's draft, it would run
    // again there and start a second one.
    if (auto slash = composer_slash_command(root.model); slash && slash->name == "clear")
      return run_session_command(root, slash->name, std::move(slash->arguments));
    // Any other slash text also goes this way and becomes the new session's first prompt.
    return start_session_from_composer(root, unheard_reply());
  }
  if (composer_is_blank(root.model.composer)) return error_result("composer is empty");
  if (auto slash = composer_slash_command(root.model))
    return run_session_command(root, slash->name, std::move(slash->arguments));
  // Text and files leave the composer only after the checks above, so a refused send does not lose
  // what was typed.
  std::string text = take_composer_text(root.model);
  std::vector<Attachment> attachments = take_composer_attachment_list(root.model);
  // Has to come before submit_prompt, whose arguments move the session id away.
  mark_queue_start(root.model, scoped->second);
  submit_prompt(root, std::move(scoped->first), std::move(scoped->second), std::move(text),
                std::move(attachments), std::nullopt);
  return ok_result();
}

json::Value run_session_command(Root& root, const std::string& name, std::string arguments) {
  if (name == "clear") {
    (void)take_composer_text(root.model);
    // Unlike the commands below, this one needs no active session and may run during a turn: it
    // leaves the current session as it is and starts another in the active project, with no
    // opening prompt.
    const json::Value started =
        start_session(root, root.model.active_project, false, std::monostate{}, unheard_reply());
    return result_error(started) ? started : ok_result();
  }
  auto scoped = active_session_client(root);
  if (!scoped) return error_result("no active session");
  // Refused before the text is taken, so the command is still in the composer and can be sent
  // again once the turn has ended.
  if (running_active_session(root.model)) {
    root.view.notice_to_show = "Stop the current response first";
    return error_result("a turn is running");
  }
  (void)take_composer_text(root.model);
  start_session_command_request(SessionCommandWork{
      std::move(scoped->first), std::move(scoped->second), name, std::move(arguments),
      root.model.active_session_model(), root.model.active_session_agent(), root.sender});
  return ok_result();
}

json::Value start_session(Root& root, std::string folder, bool worktree, SessionOpening opening,
                          std::optional<ReplySlot> reply) {
  if (!root.blocking) return engine_not_ready(root);
  SessionStartWork work{std::move(reply),
                        folder,
                        {},
                        wanted_session_ids(root.model),
                        root.blocking->with_directory(folder),
                        std::nullopt,
                        std::move(opening),
                        root.sender,
                        worktree,
                        root.model.default_permission_mode};
  // One client for each known project, beside the client for the folder the session starts in.
  for (const ProjectEntry& project : root.model.projects)
    work.list_clients.push_back(root.blocking->with_directory(project.path));
  // The title is derived here for a scheduled prompt only; a first prompt from the composer goes
  // on without this step.
  if (auto* scheduled = std::get_if<ScheduledPrompt>(&work.opening))
    work.title = session_title_from_prompt(scheduled->text);
  start_session_starter(std::move(work));
  return ok_result();
}

json::Value start_session_from_composer(Root& root, std::optional<ReplySlot> reply) {
  if (!root.blocking) return error_result("server not ready");
  if (composer_is_blank(root.model.composer)) return error_result("composer is empty");
  std::vector<Attachment> attachments = take_composer_attachment_list(root.model);
  std::string text = take_composer_text(root.model);
  // FirstPrompt gets copies of the text and files: the originals go back into the composer as a
  // draft when the start is refused.
  json::Value started = start_session(root, root.model.active_project, false,
                                      FirstPrompt{text, attachments}, std::move(reply));
  if (result_error(started)) {
    restore_composer_draft(root.model, ComposerDraft{std::move(text), std::move(attachments)});
    root.view.notice_to_show = "Could not start a session";
  }
  return started;
}

}  // namespace app
