#include "app/src/views/conversation/user_text.h"

#include "app/src/model/part_labels.h"
#include "app/src/widgets/selectable_text/selectable_text.h"

#include <string>

namespace app {

std::vector<ui::AnyElement> user_part_texts(const TranscriptMessage& message, ui::Rgba selection) {
  std::vector<ui::AnyElement> out;
  for (std::size_t i = 0; i < message.parts.size(); ++i) {
    const TranscriptPart& part = message.parts[i];
    if (std::holds_alternative<FilePart>(part)) continue;
    out.push_back(selectable_text_from_str("user-" + message.id + "-" + std::to_string(i),
                                           "transcript", message_part_text(part), std::nullopt,
                                           selection));
  }
  return out;
}

}  // namespace app
