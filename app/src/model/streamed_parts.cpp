// build: optimised
#include "app/src/model/streamed_parts.h"

#include "quelvarine/src/blocking/json_numbers.h"

#include <type_traits>
#include <utility>

namespace app {

namespace {

// The ids every kind of part carries; the part shows what `fresh` holds.
template <class P>
StreamedPart facts_of(const P& part, std::string_view type, std::optional<TranscriptPart> fresh,
                      std::optional<double> start) {
  // The ids are viewed, not copied: the result looks into the part's own strings, so the part must
  // outlive it with those ids unchanged. The type is a view too, and the callers pass string
  // literals.
  return StreamedPart{part.session_id, type,
                      PartFacts{part.message_id, part.id, std::move(fresh), start}};
}

// A map of JSON values moved into the object the event's JSON holds: its keys in their order, a
// repeated key in its first place with its last value, and its numbers made whole where whole.
json::Value map_value(quelvarine::records::Map<json::Value>& map) {
  // The entries are moved out, so a source map can be converted only once. Numbers are normalized
  // last, on the finished value.
  json::Object object;
  object.reserve(map.size());
  for (auto& [key, value] : map.entries) object.set(std::move(key), std::move(value));
  json::Value out(std::move(object));
  quelvarine::normalize_json_numbers(out);
  return out;
}

// Builds the transcript's tool part from the event's, flattening the state alternatives into one
// status plus the fields that state has; the others keep their defaults. The message, part and
// session ids are not touched, because facts_of still has to view them.
ToolPart tool_of(quelvarine::ToolPart& part) {
  ToolPart tool;
  tool.tool = std::move(part.tool);
  tool.call_id = std::move(part.call_id);
  std::visit(
      [&](auto& state) {
        using S = std::decay_t<decltype(state)>;
        if constexpr (!std::is_same_v<S, quelvarine::Other>) tool.input = map_value(state.input);
        if constexpr (std::is_same_v<S, quelvarine::ToolStatePending>) {
          tool.status = "pending";
        } else if constexpr (std::is_same_v<S, quelvarine::ToolStateRunning>) {
          tool.status = "running";
          tool.start = state.time.start;
          tool.title = state.title.value_or("");
          if (state.metadata) tool.metadata = map_value(*state.metadata);
        } else if constexpr (std::is_same_v<S, quelvarine::ToolStateCompleted>) {
          tool.status = "completed";
          tool.start = state.time.start;
          tool.title = std::move(state.title);
          tool.output = std::move(state.output);
          tool.metadata = map_value(state.metadata);
          // A file that does not decode to a picture is skipped, so this list may be shorter than
          // the event's.
          if (state.attachments)
            for (const auto& file : *state.attachments)
              if (auto picture = decode_data_url_image(file.mime, file.url))
                tool.attachments.push_back(std::move(picture));
        } else if constexpr (std::is_same_v<S, quelvarine::ToolStateError>) {
          tool.status = "error";
          tool.start = state.time.start;
          // A failed call carries its error text in the field where a completed one has its
          // output.
          tool.output = std::move(state.error);
          if (state.metadata) tool.metadata = map_value(*state.metadata);
        }
      },
      static_cast<std::variant<quelvarine::ToolStatePending, quelvarine::ToolStateRunning,
                               quelvarine::ToolStateCompleted, quelvarine::ToolStateError,
                               quelvarine::Other>&>(part.state));
  return tool;
}

}  // namespace

std::optional<StreamedPart> streamed_part(quelvarine::Part& part) {
  if (auto* text = std::get_if<quelvarine::TextPart>(&part)) {
    std::optional<double> start;
    if (text->time) start = text->time->start;
    std::optional<TranscriptPart> fresh;
    // Synthetic text gives no fresh part and stays in the event's part, while its ids and start
    // time are still reported.
    if (!text->synthetic.value_or(false)) fresh = TextPart{std::move(text->text)};
    return facts_of(*text, "text", std::move(fresh), start);
  }
  if (auto* reasoning = std::get_if<quelvarine::ReasoningPart>(&part))
    return facts_of(
        *reasoning, "reasoning",
        ReasoningPart{std::move(reasoning->text), reasoning->time.start, reasoning->time.end},
        reasoning->time.start);
  if (auto* tool = std::get_if<quelvarine::ToolPart>(&part)) {
    // A state the decoder kept whole is read from its JSON, as the engine wrote it.
    if (std::holds_alternative<quelvarine::Other>(tool->state)) return std::nullopt;
    // tool_of runs before the body of facts_of and has by then emptied strings of the part, but
    // not the ids read there. The start time travels inside the tool part instead.
    return facts_of(*tool, "tool", tool_of(*tool), std::nullopt);
  }
  // Step markers have no content to show, so they report their ids and type without a fresh part.
  if (auto* step = std::get_if<quelvarine::StepStartPart>(&part))
    return facts_of(*step, "step-start", std::nullopt, std::nullopt);
  if (auto* step = std::get_if<quelvarine::StepFinishPart>(&part))
    return facts_of(*step, "step-finish", std::nullopt, std::nullopt);
  return std::nullopt;
}

}  // namespace app
