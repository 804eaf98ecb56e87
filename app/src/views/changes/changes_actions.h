#pragma once
// What the changes pane's controls do beyond one command: the review comment editor opened and
// finished, the review sent, and a commit from the message field.
#include <cstdint>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Opens the editor under the row (one editor at a time: another one's text is gone).
void start_review_comment(Root& root, std::string path, std::uint32_t line, bool removed,
                          ui::Window& window, ui::Context<Root>& cx);
// Closes the editor, adding its comment when `save` and its text is not blank; a refused
// comment leaves the editor open with its text and shows why.
void submit_review_comment(Root& root, bool save, ui::Window& window, ui::Context<Root>& cx);
// Sends the comments as one prompt; a refusal shows as a notice.
void submit_review(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Commits with the trimmed text when a status is known, the tree dirty, the text not blank and
// no git command runs; else nothing happens.
void submit_commit_message(Root& root, const std::string& text, ui::Window& window,
                           ui::Context<Root>& cx);
// Makes the commit message field the first time the pane is drawn.
void ensure_commit_field(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
