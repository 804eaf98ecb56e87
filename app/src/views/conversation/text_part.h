#pragma once
// One text part of a message as the agent wrote it.
#include "app/src/model/transcript.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The first part of every element id inside a text part's markdown.
std::string text_part_id_prefix(const std::string& message_id, std::size_t part_index);

// The part's blocks, top to bottom; `part_index` is the part's place in the message.
std::vector<ui::AnyElement> render_text_part(Root& root, const TranscriptMessage& message,
                                             std::size_t part_index, const TextPart& part,
                                             ui::Window& window, ui::Context<Root>& cx,
                                             const ViewColors& colors);

}  // namespace app
