/*
 * Forks a session, rewinds it or undoes the rewind on detached threads, each of which sends one
 * message holding the reply slot and either the result or an error text. The fork and the rewind
 * take their messages from one helper, which prefers a copied transcript to asking the engine, and
 * a wanted message is looked up before the engine is told to change anything. The rewind also
 * hands back the prompt's text and attachments.
 */
#include "app/src/work/fork_rewind_requests.h"

#include "app/src/media/attachments.h"
#include "app/src/model/transcript_parts.h"
#include "quelvarine/src/gen/api/record.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace app {

namespace {

// The copied messages, else the session's messages as the engine has them.
Result<std::vector<TranscriptMessage>> session_messages(
    const quelvarine::BlockingClient& client, const std::string& session_id,
    std::optional<std::vector<TranscriptMessage>> copied) {
  // An empty copied list still counts as given; only an absent one leads to a request.
  if (copied) return std::move(*copied);
  auto loaded = client.blocking_session_messages(session_id);
  if (!loaded)
    return std::unexpected(
        fmt::format("cannot load the session's messages: {}", loaded.error().full_text()));
  return append_transcript_messages(*loaded);
}

Result<quelvarine::blocking::Session> fork(const quelvarine::BlockingClient& client,
                                           ForkWork& work) {
  // Looking first gives an unknown id a plain error and leaves no fork behind. Without an id no
  // messages are loaded, and the engine is asked to fork with none.
  if (work.message_id) {
    auto messages = session_messages(client, work.session_id, std::move(work.messages));
    if (!messages) return std::unexpected(messages.error());
    if (std::ranges::find(*messages, *work.message_id, &TranscriptMessage::id) == messages->end())
      return std::unexpected("no such message in the active session: " + *work.message_id);
  }
  auto forked = client.blocking_fork_session(work.session_id, work.message_id);
  if (!forked)
    return std::unexpected(
        fmt::format("Could not fork the session: {}", forked.error().full_text()));
  // A fork the engine would not rename is still a fork: it keeps the engine's own title.
  if (auto titled = client.blocking_update_session(forked->id, work.title)) return *titled;
  return *forked;
}

// The files sent with a message, as the composer attaches them again: a picture with what its
// chip draws, a file by its own path.
std::vector<Attachment> sent_attachments(const TranscriptMessage& message) {
  std::vector<Attachment> out;
  // Parts other than files are passed over. A URL that gives no path falls back on the file's
  // name.
  for (const TranscriptPart& part : message.parts)
    if (const auto* file = std::get_if<FilePart>(&part))
      out.push_back(Attachment{path_for_file_url(file->url).value_or(file->filename), file->mime,
                               file->url, file->filename,
                               decode_data_url_media(file->mime, file->url)});
  return out;
}

// Each step returns its error before the next one runs, so the engine is asked to revert only once
// the prompt has been read. `text` and `attachments` are written after the revert has succeeded
// and stay untouched on failure.
Result<json::Value> rewind(const quelvarine::BlockingClient& client, RewindWork& work,
                           std::string& text, std::vector<Attachment>& attachments) {
  auto messages = session_messages(client, work.session_id, std::move(work.messages));
  if (!messages) return std::unexpected(messages.error());
  auto prompt = user_message_text(*messages, work.message_id);
  if (!prompt) return std::unexpected(prompt.error());
  auto reverted = client.blocking_revert_session(work.session_id, work.message_id, std::nullopt);
  if (!reverted)
    return std::unexpected(fmt::format("Could not rewind: {}", reverted.error().full_text()));
  text = std::move(*prompt);
  // The dereference relies on user_message_text having failed for an id that is not among the
  // messages.
  attachments =
      sent_attachments(*std::ranges::find(*messages, work.message_id, &TranscriptMessage::id));
  return quelvarine::records::write_value(*reverted);
}

}  // namespace

void start_fork_request(quelvarine::BlockingClient client, ForkWork work, AppMessageSender sender) {
  std::thread([client = std::move(client), work = std::move(work),
               sender = std::move(sender)]() mutable {
    auto session = fork(client, work);
    send_app_message(sender, message::Forked{std::move(work.reply), std::move(session)});
  }).detach();
}

void start_rewind_request(quelvarine::BlockingClient client, RewindWork work,
                          AppMessageSender sender) {
  std::thread([client = std::move(client), work = std::move(work),
               sender = std::move(sender)]() mutable {
    std::string text;
    std::vector<Attachment> attachments;
    auto outcome = rewind(client, work, text, attachments);
    std::optional<std::string> prompt;
    // Only a successful rewind carries a prompt, so an empty prompt stays distinct from none.
    if (outcome) prompt = std::move(text);
    send_app_message(sender,
                     message::Reverted{work.session_id, std::move(work.reply), std::move(outcome),
                                       std::move(prompt), std::move(attachments)});
  }).detach();
}

void start_undo_rewind_request(quelvarine::BlockingClient client, ReplySlot reply,
                               std::string session_id, AppMessageSender sender) {
  std::thread([client = std::move(client), reply = std::move(reply), id = std::move(session_id),
               sender = std::move(sender)]() mutable {
    Result<json::Value> outcome;
    if (auto undone = client.blocking_unrevert_session(id)) {
      outcome = quelvarine::records::write_value(*undone);
    } else {
      outcome =
          std::unexpected(fmt::format("Could not undo the rewind: {}", undone.error().full_text()));
    }
    // The session's id is still whole here and names the session in either outcome. Undoing has no
    // prompt or attachments to give back.
    send_app_message(sender,
                     message::Reverted{id, std::move(reply), std::move(outcome), std::nullopt, {}});
  }).detach();
}

}  // namespace app
