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
    // A draft "a" and typed text "b" become "a", a line break, then "b".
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

void put_back_rewound_prompt(AppModel& model, const std::string& session_id, ComposerDraft draft) {
  const bool active = model.active_session_id == session_id;
  // Indexing creates an empty entry for a session that had no draft. The erasures below remove it
  // again if nothing was put in.
  std::string& text = active ? model.composer.text : model.drafts[session_id];
  std::vector<Attachment>& attached =
      active ? model.composer.attachments : model.draft_attachments[session_id];
  // Copies the text before the next line moves it away; the undo compares against this copy.
  RewoundPrompt put{draft.text, {}};
  text = std::move(draft.text);
  for (Attachment& file : draft.attachments) {
    // Every file's URL is recorded, even one that was attached already, so the undo takes that one
    // off as well.
    put.urls.push_back(file.url);
    if (std::ranges::find(attached, file.url, &Attachment::url) == attached.end())
      attached.push_back(std::move(file));
  }
  if (!active && text.empty()) model.drafts.erase(session_id);
  if (!active && attached.empty()) model.draft_attachments.erase(session_id);
  model.rewound_prompts.insert_or_assign(session_id, std::move(put));
}

void take_back_rewound_prompt(AppModel& model, const std::string& session_id) {
  // Extracting removes the record, so a second undo for the same session finds nothing and changes
  // nothing.
  auto node = model.rewound_prompts.extract(session_id);
  if (node.empty()) return;
  const RewoundPrompt& put = node.mapped();
  const bool active = model.active_session_id == session_id;
  if (active) {
    // Text edited since the rewind no longer equals the record and stays. The files are matched on
    // their own, by URL, whether or not the text was edited.
    if (model.composer.text == put.text) model.composer.text.clear();
  } else if (auto draft = model.drafts.find(session_id);
             draft != model.drafts.end() && draft->second == put.text) {
    model.drafts.erase(draft);
  }
  auto drop_files = [&](std::vector<Attachment>& attached) {
    std::erase_if(attached, [&](const Attachment& file) {
      return std::ranges::find(put.urls, file.url) != put.urls.end();
    });
  };
  if (active) {
    drop_files(model.composer.attachments);
  } else if (auto files = model.draft_attachments.find(session_id);
             files != model.draft_attachments.end()) {
    drop_files(files->second);
    if (files->second.empty()) model.draft_attachments.erase(files);
  }
}

void apply_split_transcript(AppModel& model, const std::string& session_id,
                            const ReadMessages& messages) {
  // The person may have put another session in the split while this read was under way; its late
  // result is dropped.
  if (model.split.session_id != session_id) return;
  std::vector<TranscriptMessage> list;
  // A read without an answer leaves the stored records alone but still empties the split's
  // transcript.
  if (messages.answered) {
    model.message_infos.insert_or_assign(session_id, messages.infos);
    // Assigning over the old list can keep its storage and last id, so the kept totals could pass
    // for current although records before the last have changed.
    model.usage_totals.erase(session_id);
    list = messages.messages;
  }
  // Messages past a rewind are still in the stored transcript, so the cut is made again after each
  // read.
  if (auto revert = model.revert_points.find(session_id); revert != model.revert_points.end()) {
    cut_at_revert(list, revert->second);
  }
  model.split.transcript = std::move(list);
}

void apply_session_diff(AppModel& model, const std::string& session_id,
                        std::vector<DiffFileEntry> files) {
  // Copies here because the next line moves the files away.
  if (model.active_session_id == session_id) model.diff.files = files;
  model.session_diffs.insert_or_assign(session_id, std::move(files));
}

void apply_session_todos(AppModel& model, const std::string& session_id,
                         std::vector<blocking::Todo> todos) {
  model.session_todos.insert_or_assign(session_id, std::move(todos));
  model.rebuild_active_session_view();
}

}  // namespace app
