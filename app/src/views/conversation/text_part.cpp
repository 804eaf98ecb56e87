#include "app/src/views/conversation/text_part.h"

#include "app/src/core/root.h"
#include "app/src/settings/theme.h"
#include "app/src/views/markdown/message_markdown.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// The last part of the last message of a session that is still answering grows.
bool still_growing(const Root& root, const TranscriptMessage& message, std::size_t part_index) {
  const AppModel& m = root.model;
  return !m.transcript.empty() && &m.transcript.back() == &message &&
         part_index + 1 == message.parts.size() && m.active_session_id &&
         m.busy_sessions.count(*m.active_session_id) > 0;
}

}  // namespace

std::string text_part_id_prefix(const std::string& message_id, std::size_t part_index) {
  return message_id + "-" + std::to_string(part_index);
}

std::vector<ui::AnyElement> render_text_part(Root& root, const TranscriptMessage& message,
                                             std::size_t part_index, const TextPart& part,
                                             ui::Window& window, ui::Context<Root>& cx,
                                             const ViewColors&) {
  const std::string key = message.id + ":" + std::to_string(part_index);
  auto& documents = root.view.markdown_documents;
  auto it = documents.find(key);
  // Looked up before one is made: a row drawn again finds its own, and a document made only to
  // be dropped costs its allocations for each part of each row on every frame.
  const bool made = it == documents.end();
  if (made) it = documents.emplace(key, new_markdown_document()).first;
  MarkdownDocument& document = it->second;
  if (made || document.source != part.text) markdown_set_source(document, part.text);

  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors colors = view_colors(theme);
  MessageMarkdown what{.message_id = message.id,
                       .part = part_index,
                       .id_prefix = text_part_id_prefix(message.id, part_index),
                       .register_controls = true};
  if (still_growing(root, message, part_index)) what.growing = document.growing;
  std::vector<ui::AnyElement> out;
  out.push_back(render_message_markdown(root, cx, theme, colors, what, document));
  return out;
}

}  // namespace app
