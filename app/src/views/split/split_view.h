#pragma once
// The split view: a second session's conversation beside the active one, read-only, under a
// header that opens that session in the main view and a button that ends the split.
#include "app/src/model/transcript.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include "app/src/markdown/markdown_document.h"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct Theme;

// A tool step in one line, in the transcript's own words: the mark of how it ended ("✓" done,
// "✕" failed wherever the transcript shows a failure, a command's exit code among them, "…"
// else), its title, and its state as the step's badge names it ("✕ Ran make · Exit 2"). Empty
// for a part that is no tool call.
struct SplitStep {
  std::string line;
  bool failed = false;  // drawn as the transcript draws a failed step
  friend bool operator==(const SplitStep&, const SplitStep&) = default;
};
SplitStep split_tool_step(const TranscriptPart& part, std::string_view folder,
                          const std::set<std::string>& denied_calls = {});

// A person's message in the split view: one plain box per part that is not a file, holding the
// part's text (reasoning after "\nThinking: ", tool output).
std::vector<ui::AnyElement> split_message_body(const std::vector<TranscriptPart>& parts);

// A session's messages as the split view draws them (the chips of the files a person sent,
// "{prefix}{message id}-{part index}", above their text in a bubble; the agent's text as markdown,
// its calls as one line each, its reasoning where the transcript's view shows reasoning, the files
// it handed over as chips at the row's end), in the rows the transcript makes of them; the parsed
// markdown is kept in `docs` by "{message id}:{part index}" from frame to frame.
std::vector<ui::AnyElement> render_session_messages(Root& root, ui::Window& window,
                                                    ui::Context<Root>& cx, const Theme& theme,
                                                    const ViewColors& c,
                                                    std::span<const TranscriptMessage> messages,
                                                    std::map<std::string, MarkdownDocument>& docs,
                                                    std::string prefix);

// None while no second session is shown, or while the subagent pane shows it.
std::optional<ui::AnyElement> render_split_view(Root& root, ui::Window& window,
                                                ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
