#pragma once
// What the subagent pane's body holds: the brief the subagent was given (the text of its
// session's first message of the person's), and the messages after it, drawn as the transcript
// draws its own: the person's in a bubble on the right, the agent's with its text as markdown,
// its reasoning, sent files, to-do lists and steps.
#include "app/src/markdown/markdown_document.h"
#include "app/src/model/transcript.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/element.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct SubagentBrief {
  std::string text;       // the text parts of the first message of the person's, blank-line apart
  std::size_t start = 0;  // the first message drawn as a row: the one after the brief's
};
SubagentBrief subagent_brief(const std::vector<TranscriptMessage>& messages);

// A brief is long beyond 420 bytes or 7 lines.
bool brief_is_long(std::string_view brief);

// The brief's box as markdown, cut short while it is long and not opened, with its toggle.
ui::AnyElement render_subagent_brief(const StepFrame& f, const std::string& brief, bool open);

// The rows of the messages from `start` on; `running` tells whether the subagent still works,
// so its last reasoning reads as live. `docs` keeps the parsed texts from frame to frame.
std::vector<ui::AnyElement> render_subagent_rows(const StepFrame& f,
                                                 const std::vector<TranscriptMessage>& messages,
                                                 std::size_t start, bool running,
                                                 std::map<std::string, MarkdownDocument>& docs);

}  // namespace app
