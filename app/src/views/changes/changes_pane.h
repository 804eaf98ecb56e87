#pragma once
// The changes pane ("diff"): what the agent changed in the active session's files as line diffs
// with the person's review comments, and a git box to commit and push the working tree.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// "Commit", "Committing…"; "Push", "Push ↑3", "Pushing…".
std::string commit_label(const Root& root);
std::string push_label(const Root& root);
bool commit_enabled(const Root& root, const std::string& message);
bool push_enabled(const Root& root);
// Why a push cannot go now (a git request runs, no status, a detached HEAD, no remote), in a
// person's words; none when it can.
std::optional<std::string> push_refusal(const Root& root);

ui::AnyElement render_diff_pane(Root& root, const ViewColors& colors, ui::Window& window,
                                ui::Context<Root>& cx);

}  // namespace app
