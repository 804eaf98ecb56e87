#pragma once
// The card under the last answer of a turn that lists the files the turn changed: a header saying
// whether it created or edited them and how many, one row per file that opens it in the file
// pane, and "View changes", which opens the changes pane.
#include "app/src/model/file_edits.h"
#include "app/src/model/model_records.h"
#include "app/src/model/transcript.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/div.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The files changed by the turn whose last answer is message `index`: the messages after the
// nearest earlier message of the person, up to this one. None when the message is not the last
// answer of its turn, the turn is still running, or it has no person's message before it.
std::optional<std::vector<ChangedFile>> turn_changed_files(
    const std::vector<TranscriptMessage>& transcript, std::size_t index, bool running,
    std::string_view base);

// The files of `files` that the changes pane lists among the session's changes as git has them
// (`held`), so that the card never names a change the pane it opens does not show: one committed
// or put back since, or one the engine reported and the files do not hold.
std::vector<ChangedFile> changes_still_held(std::vector<ChangedFile> files,
                                            const std::vector<DiffFileEntry>& held);

// "Created 2 files" when every file is new, "Changed 3 files" when some are, else "Edited 1 file".
std::string turn_changes_title(const std::vector<ChangedFile>& files);

// One row per file, "file-change-{index}-{r}", each opening its file at line 1.
std::vector<ui::AnyElement> file_change_rows(const StepFrame& f, std::size_t index,
                                             const std::vector<ChangedFile>& files);

// The whole card, with "view-changes-{index}" under the rows.
ui::AnyElement render_turn_changes_card(const StepFrame& f, std::size_t index,
                                        const std::vector<ChangedFile>& files);

}  // namespace app
