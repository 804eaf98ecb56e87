#pragma once
// What clicks inside the markdown of transcript rows do: copy a code block of a message, open a
// file the text names, and open a web link.
#include "app/src/core/command_frame.h"
#include "app/src/views/markdown/markdown_context.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"

#include <cstddef>
#include <string>

namespace app {

json::Value run_command(CommandFrame& f, command::CopyCodeBlock& c);

// The copy button named `id` (a code block's by its group) shows its check mark for a moment
// after its copy, then its glyph again; any other copy ends the mark at once.
void mark_copied(Root& root, std::string id, ui::Context<Root>& cx);

// Copies the code block `c` names and shows its check mark (its group under `id_prefix`), or
// shows the refusal as a notice.
void copy_message_code_block(Root& root, command::CopyCodeBlock c, const std::string& id_prefix,
                             ui::Window& window, ui::Context<Root>& cx);

// Copies the `block`th code block of `text` and shows its check mark (its group under
// `id_prefix`); a text without that block copies nothing.
void copy_text_code_block(Root& root, const std::string& text, std::uint64_t block,
                          const std::string& id_prefix, ui::Window& window, ui::Context<Root>& cx);

// Web addresses go to the built-in browser and, when it cannot take them, to the desktop's
// opener; anything else is not opened and a notice says so.
void open_link(Root& root, std::string url, ui::Window& window, ui::Context<Root>& cx);
// Whether `url` is an address `open_link` hands on.
bool is_web_link(std::string_view url);

// The selection's listeners for the root element; a copy goes to the clipboard through the root.
ui::AnyElement root_selection_listeners(ui::WeakEntity<Root> root);

// The handlers of a markdown text a panel holds (reasoning, reports, previews): its code blocks
// are copied straight from the text as it was when the handlers were made.
MarkdownHandlers panel_markdown_handlers(ui::WeakEntity<Root> root, std::string text);

// The handlers of one text part of a transcript message.
MarkdownHandlers message_markdown_handlers(ui::WeakEntity<Root> root, std::string message_id,
                                           std::size_t part);

}  // namespace app
