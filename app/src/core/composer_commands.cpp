/*
 * Handles what a person does with the composer: editing, sending, stopping, retrying and copying.
 * Handlers that need the engine first check the model, then get a client for the session, and only
 * then change state and start a worker with the root's sender. A failure on the way returns an
 * error result with the model's marks and banner still in place. Retry and the queued send share
 * one helper that bundles the prompt with the active session's model and agent.
 */
#include "app/src/core/composer_commands.h"

#include "app/src/core/composer_suggestion_commands.h"
#include "app/src/core/prompt_send.h"
#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/composer_text.h"
#include "app/src/model/running_state.h"
#include "app/src/model/text.h"
#include "app/src/work/prompt_requests.h"
#include "ui/src/ui.h"

namespace app {

json::Value run_command(CommandFrame& f, command::SetComposerText& c) {
  f.root.model.composer.text = std::move(c.text);
  // The suggestions are worked out from the model's text, so this has to follow the assignment.
  composer_text_changed(f.root);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::FocusComposer&) {
  f.root.view.composer.focus_requested = true;
  // The view's flag moves the real focus at the next render; the model's id records it at once.
  f.root.model.focus.id = "composer";
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::RemoveAttachment& c) {
  if (auto removed = remove_attachment(f.root.model, c.index); !removed)
    return error_result(removed.error());
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SendComposer&) { return send_composer(f.root); }

json::Value run_command(CommandFrame& f, command::Stop&) {
  auto id = running_active_session(f.root.model);
  if (!id) return error_result(id.error());
  auto client = client_for_session(f.root, *id);
  if (!client) return error_result("server not ready");
  start_stop_request(std::move(*client), *id, f.root.sender);
  return ok_result();
}

namespace {

PromptWork prompt_work(Root& root, quelvarine::BlockingClient client, std::string session_id,
                       std::string text, std::vector<Attachment> attachments) {
  std::optional<quelvarine::blocking::ModelRef> model;
  // With no model chosen for the session the field stays empty, and nothing is parsed.
  if (auto chosen = root.model.active_session_model())
    model = quelvarine::blocking::parse_model_ref(*chosen);
  return PromptWork{std::move(client), std::move(session_id),
                    std::move(text),   std::move(attachments),
                    std::move(model),  root.model.active_session_agent(),
                    std::nullopt,      root.sender};
}

}  // namespace

json::Value run_command(CommandFrame& f, command::Retry&) {
  Root& root = f.root;
  auto retry = prepare_retry(root.model);
  if (!retry) return error_result(retry.error());
  auto client = client_for_session(root, retry->session_id);
  if (!client) return error_result("server not ready");
  // The banner goes only once a client is there to retry with; on "server not ready" the person
  // still sees it.
  clear_session_banner(root.model, retry->session_id);
  start_retry_request(RetryWork{
      prompt_work(root, std::move(*client), retry->session_id, std::move(retry->text), {}),
      retry->running, std::move(retry->revert_to)});
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SendQueuedNow&) {
  Root& root = f.root;
  if (!root.model.active_session_id) return error_result("no active session");
  // These point at messages the model holds, so their text and files are copied out below before
  // the queue marks change.
  const std::vector<const TranscriptMessage*> queued = active_session_queued_messages(root.model);
  if (queued.empty()) return error_result("no message is queued");
  std::string text;
  std::vector<Attachment> files;
  for (const TranscriptMessage* message : queued) {
    const std::string part_text = message_text(*message);
    // Blank messages add no text, and the separator goes only between texts: "a", "  " and "b"
    // give "a\n\nb". The untrimmed text is what gets joined, and the files of a blank message are
    // still collected below.
    if (!trim_unicode(part_text).empty()) text += (text.empty() ? "" : "\n\n") + part_text;
    for (const TranscriptPart& part : message->parts)
      if (const auto* file = std::get_if<FilePart>(&part))
        files.push_back(Attachment{file->filename, file->mime, file->url});
  }
  // The joined prompt goes out together with the id of the first queued message, copied here as a
  // string of its own.
  const std::string first = queued.front()->id;
  const std::string id = *root.model.active_session_id;
  auto client = client_for_session(root, id);
  if (!client) return error_result("server not ready");
  // Erased only after the client was found, so a send that could not start leaves the session's
  // marks alone.
  root.model.queue_marks.erase(id);
  start_queued_send_request(
      prompt_work(root, std::move(*client), id, std::move(text), std::move(files)), first);
  return ok_result();
}

std::size_t copy_to_clipboard(Root& root, const std::string& text, ui::Window& window,
                              bool secret) {
  window.app().write_clipboard(ui::ClipboardItem{text, std::nullopt});
  // For a secret the model records that a copy happened, with the flag set and the text left
  // empty.
  root.model.clipboard = secret ? ClipboardState{"", true} : ClipboardState{text, false};
  // A copy button's mark stands for the last copy only.
  root.view.copied_block = {};
  return text.size();
}

json::Value run_command(CommandFrame& f, command::CopyText& c) {
  copy_to_clipboard(f.root, c.text, f.window);
  return ok_result();
}

}  // namespace app
