/*
 * Runs the session diff and the git actions on detached threads and posts each result as one
 * message. A diff goes through stages: the engine's own answer, the session's messages when that
 * is empty, git's texts, then fragments anchored in the files on disk. The session id or request
 * number travels back with the result, to tell which question it answers.
 */
#include "app/src/work/changes_workers.h"

#include "app/src/model/session_changes.h"
#include "app/src/work/git_commands.h"
#include "app/src/work/git_file_texts.h"
#include "app/src/work/long_read.h"
#include "platform/src/regular_file.h"

#include <thread>

namespace app {

// A relative name is taken from the session's folder, an absolute one as it stands.
std::optional<std::string> read_session_file(const std::string& folder, const std::string& file) {
  std::filesystem::path path(file);
  if (path.is_relative()) path = std::filesystem::path(folder) / path;
  auto text = platform::read_regular_file(path, kAnchoredFileLimit);
  if (!text) return std::nullopt;
  return std::move(*text);
}

void start_session_diff_request(quelvarine::BlockingClient client, std::string session_id,
                                std::string folder, std::optional<std::string> mark,
                                AppMessageSender sender, std::chrono::milliseconds settle) {
  std::thread([client = std::move(client), id = std::move(session_id), folder = std::move(folder),
               mark = std::move(mark), sender = std::move(sender), settle] {
    // The wait is spent on this worker, so the caller is not held up; zero reads at once.
    if (settle.count() > 0) std::this_thread::sleep_for(settle);
    auto diff = client.blocking_session_diff(id);
    if (!diff) {
      // A failed read still answers, with the error's text in place of the changes.
      send_app_message(sender, message::Diff{id, std::unexpected(diff.error().full_text())});
      return;
    }
    std::vector<FileTexts> records;
    for (quelvarine::blocking::FileDiff& d : *diff)
      records.push_back(
          {std::move(d.file), std::move(d.before), std::move(d.after), d.additions, d.deletions});
    if (records.empty()) {
      {
        // A message at a time, so that the session is never held whole; a failed read counts
        // as none.
        LongRead one_at_a_time;
        FileChangesCollector changes(mark);
        std::size_t listed = 0;
        auto read = client.blocking_each_session_message(
            id, std::nullopt, [&](json::Value message, std::size_t index) {
              // Should the reading begin again at index 0, a fresh collector drops what the
              // earlier pass added, so no change counts twice.
              if (index == 0) changes = FileChangesCollector(mark);
              changes.add(message);
              // The index starts at zero: after the message at index 4, five are listed; an empty
              // session leaves 0.
              listed = index + 1;
            });
        one_at_a_time.answered(listed);
        if (read) records = std::move(changes).finish();
      }
    }
    // What git holds is the files' real change; the rest keep what the engine or the steps said.
    // Their texts together stay within the budget: a file past it is listed unread.
    records = with_git_texts(std::move(records), folder, kAnchoredFileLimit, kChangesTextBudget);
    // Comes after git's texts are in, so that it works on the records as git left them.
    anchor_fragments(records,
                     [&](const std::string& file) { return read_session_file(folder, file); });
    // An empty list is posted too, so a session without changes also gets its answer.
    send_app_message(sender,
                     message::Diff{id, file_changes_from_session_diff(std::move(records), folder)});
  }).detach();
}

void start_git_worker(std::string folder, GitAction action, std::uint64_t request,
                      std::optional<ReplySlot> reply, AppMessageSender sender) {
  // Without mutable the captures would be const and could not be moved into the message.
  std::thread([folder = std::move(folder), action = std::move(action), request,
               reply = std::move(reply), sender = std::move(sender)]() mutable {
    GitOutcome outcome = git_commit_and_push(folder, action);
    send_app_message(sender, message::Git{std::move(folder), std::move(action), request,
                                          std::move(outcome), std::move(reply)});
  }).detach();
}

}  // namespace app
