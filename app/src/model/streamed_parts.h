#pragma once
// A part as the event stream decoded it, read for a part update without its JSON: the kinds that
// make up a streaming turn (text, reasoning, tool calls, step markers). What it gives is what
// `part_facts_from_json` gives for the JSON the same part is written as.
#include "app/src/model/transcript_parts.h"
#include "quelvarine/src/gen/api/part.h"

#include <optional>
#include <string_view>

namespace app {

struct StreamedPart {
  std::string_view session_id;
  std::string_view type;  // the part's "type"
  PartFacts facts;
};

// The part's facts, its texts moved out of it (the ids stay, and the facts look at them); none for
// another kind of part, which is then left as it was.
std::optional<StreamedPart> streamed_part(quelvarine::Part& part);

}  // namespace app
