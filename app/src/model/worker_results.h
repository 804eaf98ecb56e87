#pragma once
// Results of request workers that change the model directly: a composer draft handed back, the
// stored transcript of the split session, and a session's changed files and todo list.
#include "app/src/model/app_model.h"
#include "json/src/value.h"

#include <string>
#include <vector>

namespace app {

struct ComposerDraft {
  std::string text;
  std::vector<Attachment> attachments;
};

// The draft comes before whatever the person typed meanwhile; an attachment with a path already
// attached replaces that one.
void restore_composer_draft(AppModel& model, ComposerDraft draft);

// A rewind succeeded: the text of the message rewound to becomes the session's composer text
// (its draft when another session is active) and the files sent with it are attached again.
void put_back_rewound_prompt(AppModel& model, const std::string& session_id, ComposerDraft draft);
// Its undo succeeded: what the rewind put back and is still there unchanged goes again, so that
// the message, back in the transcript, is not sent a second time.
void take_back_rewound_prompt(AppModel& model, const std::string& session_id);

// `messages` is the stored transcript, read from a JSON array (or from another value when the
// load failed).
void apply_split_transcript(AppModel& model, const std::string& session_id,
                            const ReadMessages& messages);

void apply_session_diff(AppModel& model, const std::string& session_id,
                        std::vector<DiffFileEntry> files);
void apply_session_todos(AppModel& model, const std::string& session_id,
                         std::vector<blocking::Todo> todos);

}  // namespace app
