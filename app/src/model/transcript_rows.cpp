#include "app/src/model/transcript_parts.h"

namespace app {

std::vector<std::vector<TranscriptRow>> build_transcript_rows(
    const std::vector<TranscriptMessage>& messages, bool show_reasoning) {
  std::vector<std::vector<TranscriptRow>> out(messages.size());
  // The group an assistant message may continue: (message position, row position).
  std::optional<std::pair<std::size_t, std::size_t>> chain;
  for (std::size_t m = 0; m < messages.size(); ++m) {
    const TranscriptMessage& message = messages[m];
    if (message.role != "assistant") {
      chain.reset();
      continue;
    }
    std::vector<TranscriptRow>& rows = out[m];
    ToolGroupRow open;
    auto close = [&] {
      if (!open.parts.empty()) rows.emplace_back(std::move(open));
      open = {};
    };
    for (std::size_t p = 0; p < message.parts.size(); ++p) {
      const TranscriptPart& part = message.parts[p];
      if (const auto* tool = std::get_if<ToolPart>(&part)) {
        if (tool->tool == "todoread") continue;
        if (tool->tool == "todowrite") {
          close();
          rows.emplace_back(TodoRow{p});
          continue;
        }
        open.parts.emplace_back(m, p);
        continue;
      }
      const bool shown = std::holds_alternative<TextPart>(part) ||
                         std::holds_alternative<FilePart>(part) ||
                         (show_reasoning && std::holds_alternative<ReasoningPart>(part));
      if (!shown) continue;
      close();
      rows.emplace_back(PartRow{p});
    }
    close();
    if (chain && !rows.empty() && std::holds_alternative<ToolGroupRow>(rows.front())) {
      auto& earlier = std::get<ToolGroupRow>(out[chain->first][chain->second]);
      auto& first = std::get<ToolGroupRow>(rows.front());
      earlier.parts.insert(earlier.parts.end(), first.parts.begin(), first.parts.end());
      rows.erase(rows.begin());
      if (rows.empty()) continue;  // the chain goes on through this message
    } else if (rows.empty()) {
      continue;
    }
    if (std::holds_alternative<ToolGroupRow>(rows.back()))
      chain = std::pair{m, rows.size() - 1};
    else
      chain.reset();
  }
  return out;
}

}  // namespace app
