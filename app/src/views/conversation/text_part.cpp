#include "app/src/views/conversation/text_part.h"

#include "app/src/core/root.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/markdown/markdown_render.h"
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
  auto [it, made] = root.view.markdown_documents.try_emplace(key, new_markdown_document());
  MarkdownDocument& document = it->second;
  if (made || document.source != part.text) markdown_set_source(document, part.text);

  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors colors = view_colors(theme);
  MarkdownHandlers handlers = message_markdown_handlers(cx.weak_entity(), message.id, part_index);
  handlers.register_control = [&root, &colors](ui::Div button, const std::string& id,
                                               const std::string& label) {
    return register_control(std::move(button), root, colors, {id, label, 400});
  };
  MarkdownContext mcx{.app = cx.app(),
                      .id_prefix = text_part_id_prefix(message.id, part_index),
                      .theme = theme,
                      .colors = colors,
                      .handlers = handlers,
                      .copied_text = root.model.clipboard.text,
                      .selection_scope = "transcript",
                      .text_color = colors.text,
                      .accent_style = true};
  if (still_growing(root, message, part_index)) mcx.growing = document.growing;
  std::vector<ui::AnyElement> out;
  out.push_back(render_streaming_markdown(mcx, document));
  return out;
}

}  // namespace app
