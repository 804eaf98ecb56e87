/*
 * Keeps the composer's suggestions in step with its text. A text change updates them in the model,
 * and a query that comes out of it starts a file search on a worker, whose answer returns as a
 * message carrying that query. Accepting a suggestion runs a slash command or replaces the text,
 * which then goes through the same update.
 */
#include "app/src/core/composer_suggestion_commands.h"

#include "app/src/core/prompt_send.h"
#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/composer_suggestions.h"
#include "app/src/work/file_search_request.h"
#include "ui/src/ui.h"

namespace app {

void composer_text_changed(Root& root) {
  if (auto query = update_suggestions(root.model))
    request_file_suggestions(root, std::move(*query));
}

void request_file_suggestions(Root& root, std::string query) {
  if (!root.blocking) return;
  auto client = root.model.active_session_id
                    ? client_for_session(root, *root.model.active_session_id)
                    : std::optional(root.blocking->with_directory(root.model.active_project));
  if (!client) return;
  auto& newest = root.view.composer.file_search_generation;
  // fetch_add returns the old value: with 4 stored, the counter becomes 5 and this search carries
  // 5, so a worker still holding 4 can see it is outdated. Counting after the client check keeps a
  // search that cannot start from outdating a running one.
  const std::uint64_t generation = newest->fetch_add(1) + 1;
  start_file_search_request(
      FileSearchWork{std::move(query), std::move(*client), newest, generation, root.sender});
}

json::Value run_command(CommandFrame& f, command::AcceptSuggestion& c) {
  Root& root = f.root;
  AcceptedSuggestion accepted =
      accept_suggestion(root.model, c.index ? std::optional<std::size_t>(*c.index) : std::nullopt);
  if (auto* error = std::get_if<SuggestionError>(&accepted))
    return error_result(std::move(error->message));
  if (auto* run = std::get_if<RunSlashCommand>(&accepted))
    return run_session_command(root, run->name, "");
  root.model.composer.text = std::move(std::get<ReplaceComposerText>(accepted).text);
  composer_text_changed(root);
  return ok_result();
}

void handle_message(Root& root, message::FileSuggestions& m) {
  apply_file_matches(root.model, m.query, std::move(m.files));
}

}  // namespace app
