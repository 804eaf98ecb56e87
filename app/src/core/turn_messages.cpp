/*
 * Applies the results of prompt and session work to the root: its model, its notice and the
 * composer. Handlers move text, attachments and replies out of their message, so a message can be
 * handled only once. A refused prompt or failed start may hand its text back as a draft, while a
 * started session carries its prompt through the composer and on to sending.
 */
#include "app/src/core/turn_messages.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/core/composer_suggestion_commands.h"
#include "app/src/core/prompt_send.h"
#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/model/composer_text.h"
#include "app/src/model/root_command.h"
#include "app/src/model/session_edits.h"
#include "app/src/model/unseen_turns.h"
#include "app/src/model/worker_results.h"

#include <fmt/format.h>

namespace app {

void handle_message(Root& root, message::Stopped& m) {
  // A failed stop marks no turn, but the session list and transcript are still read again.
  if (m.ok) mark_turn_stopped(root.model, m.session_id);
  request_session_list(root);
  load_active_transcript(root);
}

void handle_message(Root& root, message::RetryFailed& m) {
  root.view.notice_to_show = std::move(m.notice);
  load_active_transcript(root);
}

void handle_message(Root& root, message::CommandFailed& m) {
  root.view.notice_to_show = std::move(m.notice);
}

void handle_message(Root& root, message::PromptFailed& m) {
  // A refused prompt is not lost: it goes back where the person wrote it, unless they have
  // started writing something else there.
  AppModel& model = root.model;
  // This must come before the branches below, which move the text out of the message.
  drop_unseen_prompt(model, m.session_id, m.text);
  if (model.active_session_id == m.session_id) {
    if (composer_is_empty(model.composer))
      restore_composer_draft(model, ComposerDraft{std::move(m.text), std::move(m.attachments)});
  } else if (!model.drafts.contains(m.session_id) &&
             !model.draft_attachments.contains(m.session_id)) {
    // Neither a text draft nor an attachment draft exists here, so the refused prompt is never
    // mixed with half of another draft.
    model.drafts.emplace(m.session_id, std::move(m.text));
    if (!m.attachments.empty())
      model.draft_attachments.emplace(m.session_id, std::move(m.attachments));
  }
  root.view.notice_to_show = std::move(m.error);
}

void handle_message(Root& root, message::WorktreeMade& m) {
  // A missing key or a value that is not a string becomes an empty string, and the worktree is
  // recorded all the same.
  auto text = [&](const char* key) {
    const json::Value* v = m.worktree.find(key);
    return v && v->is_string() ? v->as_string() : std::string();
  };
  apply_worktree(root.model, m.session_id,
                 SavedWorktree{m.project, text("directory"), text("branch")});
  // Saved at once: a later start must still know which worktree goes with the session.
  save_state(root);
}

void handle_message(Root& root, message::SessionMade& m) {
  add_made_session(root.model, m.session);
  note_session_list_newer(root);
  note_new_session_list(root);
}

void handle_message(Root& root, message::Started& m) {
  // The reference stays valid throughout: the prompt, attachments and reply are moved out of the
  // message, but its session is not.
  const std::string& id = m.session.id;
  // Tabs opened before any session was active stay with the person in the session they started.
  if (!root.model.active_session_id) adopt_sessionless_tabs(*root.browser, id);
  json::Value result = ok_result();
  if (root.model.active_session_id != id) {
    if (has_session(root.model, id)) {
      open_session(root, id);
    } else {
      result = error_result(fmt::format("no such session: {}", id));
    }
  }
  // The prompt enters the composer even when opening failed above, so it stays there unsent rather
  // than being lost with the message.
  restore_composer_draft(root.model, ComposerDraft{std::move(m.prompt), std::move(m.attachments)});
  auto scoped = active_session_client(root);
  if (!scoped) {
    result = error_result("the new session is not active");
  } else if (!result_error(result)) {
    // A slash command is sent from the composer and its result answered below. Any other prompt is
    // taken out of the composer, and submit_prompt receives the reply too; the early return keeps
    // the moved reply from being used again.
    if (composer_slash_command(root.model)) {
      result = send_composer(root);
    } else {
      std::string text = take_composer_text(root.model);
      std::vector<Attachment> attachments = take_composer_attachment_list(root.model);
      submit_prompt(root, std::move(scoped->first), std::move(scoped->second), std::move(text),
                    std::move(attachments), std::move(m.reply));
      return;
    }
  }
  (void)m.reply.send(std::move(result));
}

void handle_message(Root& root, message::StartFailed& m) {
  root.view.notice_to_show = fmt::format("Could not start a session: {}", m.error);
  // With a session active, its composer is left alone and only the notice tells of the failure.
  if (!root.model.active_session_id) {
    restore_composer_draft(root.model, ComposerDraft{std::move(m.draft), std::move(m.attachments)});
    // The draft put back may hold an "@" mention whose files are to be listed again.
    composer_text_changed(root);
  }
}

}  // namespace app
