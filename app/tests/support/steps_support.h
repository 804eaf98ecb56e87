#pragma once
// Helpers of the steps tests: tool parts made from a few fields and JSON texts, and their calls.
#include "app/src/model/tool_call.h"
#include "app/src/model/transcript.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace steps_test {

inline json::Value json_of(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? std::move(*value) : json::Value();
}

struct ToolCallPart {
  std::string tool;
  std::string input = "null";
  std::string metadata = "null";
  std::string status = "completed";
  std::string output;
  std::string title;
  int pictures = 0;
};

inline app::TranscriptPart tool_part(const ToolCallPart& given) {
  app::ToolPart part;
  part.tool = given.tool;
  part.status = given.status;
  part.output = given.output;
  part.title = given.title;
  if (given.input != "null") part.input = json_of(given.input);
  if (given.metadata != "null") part.metadata = json_of(given.metadata);
  for (int i = 0; i < given.pictures; ++i) {
    part.attachments.push_back(std::make_shared<const app::Picture>(
        app::Picture{"image/png", "png", static_cast<std::uint64_t>(i + 1)}));
  }
  return part;
}

// The call of a part that outlives it: the part is kept beside its call.
struct HeldCall {
  explicit HeldCall(const ToolCallPart& given) : part(tool_part(given)) {
    call = *app::effective_tool_call(part);
  }
  HeldCall(const HeldCall&) = delete;
  HeldCall& operator=(const HeldCall&) = delete;
  app::TranscriptPart part;
  app::ToolCall call;
};

}  // namespace steps_test
