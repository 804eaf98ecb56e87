/*
 * Turns the parts of assistant messages into display rows, with neighbouring tool steps gathered
 * into groups. `message_rows` gives the rows of one message alone; a group that ends one message
 * then takes in the leading steps of the assistant messages after it. `build_transcript_rows` does
 * this for the whole transcript in one pass, while `joined_message_rows` works it out for one
 * message from its neighbours' own rows. The two must follow the same joining rules, so a change
 * to one needs the same change in the other.
 */
#include "app/src/model/transcript_parts.h"

#include <functional>

namespace app {

std::vector<TranscriptRow> message_rows(const TranscriptMessage& message, std::size_t position,
                                        bool show_reasoning) {
  std::vector<TranscriptRow> rows;
  if (message.role != "assistant") return rows;
  ToolGroupRow open;
  // Ends the current run of steps, adding a row only if it has any. `open` is assigned afresh
  // because it has been moved from.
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
      open.parts.emplace_back(position, p);
      continue;
    }
    const bool shown = std::holds_alternative<TextPart>(part) ||
                       std::holds_alternative<FilePart>(part) ||
                       (show_reasoning && std::holds_alternative<ReasoningPart>(part));
    // A hidden part, such as reasoning that is not to be shown, does not end the run either, so
    // the steps on both sides share a group.
    if (!shown) continue;
    close();
    rows.emplace_back(PartRow{p});
  }
  close();
  return rows;
}

std::vector<std::vector<TranscriptRow>> build_transcript_rows(
    const std::vector<TranscriptMessage>& messages, bool show_reasoning) {
  std::vector<std::vector<TranscriptRow>> out(messages.size());
  // The group an assistant message may continue: (message position, row position).
  std::optional<std::pair<std::size_t, std::size_t>> chain;
  for (std::size_t m = 0; m < messages.size(); ++m) {
    if (messages[m].role != "assistant") {
      chain.reset();
      continue;
    }
    std::vector<TranscriptRow>& rows = out[m];
    rows = message_rows(messages[m], m, show_reasoning);
    if (chain && !rows.empty() && std::holds_alternative<ToolGroupRow>(rows.front())) {
      auto& earlier = std::get<ToolGroupRow>(out[chain->first][chain->second]);
      auto& first = std::get<ToolGroupRow>(rows.front());
      earlier.parts.insert(earlier.parts.end(), first.parts.begin(), first.parts.end());
      rows.erase(rows.begin());
      // With messages [text, steps], [steps], [steps, text], all the steps land in the first
      // message's group. The second is left without rows and the chain still points at the first.
      if (rows.empty()) continue;  // the chain goes on through this message
    } else if (rows.empty()) {
      // An assistant message that shows nothing leaves the chain as it is, so steps after it still
      // join.
      continue;
    }
    if (std::holds_alternative<ToolGroupRow>(rows.back()))
      chain = std::pair{m, rows.size() - 1};
    else
      chain.reset();
  }
  return out;
}

namespace {

// The own rows name their steps at message position 0, so adding the real position puts them
// right.
void append_group(ToolGroupRow& to, const ToolGroupRow& from, std::size_t position) {
  for (const auto& [m, p] : from.parts) to.parts.emplace_back(m + position, p);
}

}  // namespace

std::vector<TranscriptRow> joined_message_rows(
    const std::vector<TranscriptMessage>& messages, std::size_t index,
    const std::function<const std::vector<TranscriptRow>&(std::size_t)>& own) {
  std::vector<TranscriptRow> rows;
  if (index >= messages.size() || messages[index].role != "assistant") return rows;
  for (const TranscriptRow& row : own(index)) {
    if (const auto* group = std::get_if<ToolGroupRow>(&row)) {
      ToolGroupRow placed;
      append_group(placed, *group, index);
      rows.emplace_back(std::move(placed));
    } else {
      rows.push_back(row);
    }
  }
  if (!rows.empty() && std::holds_alternative<ToolGroupRow>(rows.front()))
    // The run of an earlier assistant message reaches this one when the nearest one with rows
    // ends in steps: then these steps are drawn with it.
    for (std::size_t j = index; j-- > 0;) {
      if (messages[j].role != "assistant") break;
      const auto& before = own(j);
      if (before.empty()) continue;
      // Only the last row of the nearest message with rows matters: if it is a group, these
      // leading steps are already drawn there or in a still earlier message.
      if (std::holds_alternative<ToolGroupRow>(before.back())) rows.erase(rows.begin());
      break;
    }
  // Also covers a message whose only group was just given to an earlier one, which is left with no
  // rows.
  if (rows.empty() || !std::holds_alternative<ToolGroupRow>(rows.back())) return rows;
  // The run this message ends takes in the leading steps of the assistant messages after it.
  auto& run = std::get<ToolGroupRow>(rows.back());
  for (std::size_t k = index + 1; k < messages.size(); ++k) {
    if (messages[k].role != "assistant") break;
    const auto& after = own(k);
    if (after.empty()) continue;
    const auto* lead = std::get_if<ToolGroupRow>(&after.front());
    if (!lead) break;
    append_group(run, *lead, k);
    // More than one row means something follows the leading steps, so the run ends there. A single
    // group lets it go on to the next message.
    if (after.size() > 1) break;
  }
  return rows;
}

}  // namespace app
