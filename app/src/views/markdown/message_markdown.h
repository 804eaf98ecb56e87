#pragma once
// A message's text part drawn as markdown in the transcript's style, from a document carried over
// from the last frame: its code blocks copy through the message, its links open, and its text
// selects with the transcript's.
#include "app/src/markdown/markdown_document.h"
#include "app/src/views/markdown/markdown_context.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace app {

struct Root;
struct Theme;

using MarkdownDocuments = std::map<std::string, MarkdownDocument>;

// The document under `key`, taken from the last frame's documents into this frame's and parsed
// again only when its text changed, so a growing answer is not parsed whole on every frame.
MarkdownDocument& carry_markdown_document(MarkdownDocuments& last_frame,
                                          MarkdownDocuments& this_frame, const std::string& key,
                                          const std::string& text);

struct MessageMarkdown {
  std::string message_id;
  std::size_t part = 0;
  std::string id_prefix;
  // The code blocks' buttons join the window's accessible controls.
  bool register_controls = false;
  std::string_view selection_scope = "transcript";
  // The answer's text still arriving, drawn with its growing end.
  std::shared_ptr<GrowingState> growing;
};

ui::AnyElement render_message_markdown(Root& root, ui::Context<Root>& cx, const Theme& theme,
                                       const ViewColors& c, const MessageMarkdown& what,
                                       const MarkdownDocument& document);

}  // namespace app
