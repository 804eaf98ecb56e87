#pragma once
// The split view: a second session's conversation beside the active one, read-only, under a
// header that opens that session in the main view and a button that ends the split.
#include "app/src/model/transcript.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include "app/src/markdown/markdown_document.h"

#include <map>
#include <optional>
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

// "✓ Read main.rs": the tool step's mark ("✓" done, "✕" failed, "…" else) and its title as the
// transcript words it; empty for a part that is no tool call.
std::string split_tool_line(const TranscriptPart& part, std::string_view folder);

// A person's message in the split view: one plain box per part that is not a file, holding the
// part's text (reasoning after "\nThinking: ", tool output).
std::vector<ui::AnyElement> split_message_body(const std::vector<TranscriptPart>& parts);

// A session's messages as the split view draws them (a person's text in a bubble with the chips
// of the files sent, the agent's text as markdown, its reasoning and calls as one line each),
// markdown ids under `prefix`; the parsed markdown is kept in `docs` by "{message id}:{part
// index}" from frame to frame.
std::vector<ui::AnyElement> render_session_messages(Root& root, ui::Context<Root>& cx,
                                                    const Theme& theme, const ViewColors& c,
                                                    std::span<const TranscriptMessage> messages,
                                                    std::map<std::string, MarkdownDocument>& docs,
                                                    std::string prefix);

// None while no second session is shown, or while the subagent pane shows it.
std::optional<ui::AnyElement> render_split_view(Root& root, ui::Window& window,
                                                ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
