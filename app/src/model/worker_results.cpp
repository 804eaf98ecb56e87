#include "app/src/model/worker_results.h"

#include "app/src/model/transcript_parts.h"

#include <algorithm>
#include <utility>

namespace app {

void restore_composer_draft(AppModel& model, ComposerDraft draft) {
  std::string typed = std::exchange(model.composer.text, {});
  if (typed.empty()) {
    model.composer.text = std::move(draft.text);
  } else if (draft.text.empty()) {
    model.composer.text = std::move(typed);
  } else {
    model.composer.text = std::move(draft.text) + "\n" + typed;
  }
  for (Attachment& attachment : draft.attachments) {
    auto& list = model.composer.attachments;
    auto same = std::ranges::find(list, attachment.path, &Attachment::path);
    if (same != list.end()) {
      *same = std::move(attachment);
    } else {
      list.push_back(std::move(attachment));
    }
  }
}

void apply_split_transcript(AppModel& model, const std::string& session_id,
                            const ReadMessages& messages) {
  if (model.split.session_id != session_id) return;
  std::vector<TranscriptMessage> list;
  if (messages.answered) {
    model.message_infos.insert_or_assign(session_id, messages.infos);
    model.usage_totals.erase(session_id);
    list = messages.messages;
  }
  if (auto revert = model.revert_points.find(session_id); revert != model.revert_points.end()) {
    cut_at_revert(list, revert->second);
  }
  model.split.transcript = std::move(list);
}

void apply_session_diff(AppModel& model, const std::string& session_id,
                        std::vector<DiffFileEntry> files) {
  if (model.active_session_id == session_id) model.diff.files = files;
  model.session_diffs.insert_or_assign(session_id, std::move(files));
}

void apply_session_todos(AppModel& model, const std::string& session_id,
                         std::vector<blocking::Todo> todos) {
  model.session_todos.insert_or_assign(session_id, std::move(todos));
  model.rebuild_active_session_view();
}

}  // namespace app
