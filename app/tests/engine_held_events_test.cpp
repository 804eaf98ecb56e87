// Events that arrive while the active transcript loads: they show at once, and the load's answer,
// which the engine may have read before they happened, does not take them back.
#include "app/src/core/engine_events.h"
#include "app/src/core/root.h"
#include "app/src/core/transcript_messages.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

// The session "s": the person's message and an answer with one shell step at `status`, and a
// text part of `text`.
json::Value answer_with(std::string_view status, std::string_view text) {
  return *json::parse(fmt::format(
      R"([{{"info":{{"id":"m0","sessionID":"s","role":"user","time":{{"created":1}}}},)"
      R"("parts":[{{"id":"p0","type":"text","text":"Look"}}]}},)"
      R"({{"info":{{"id":"m1","sessionID":"s","role":"assistant","time":{{"created":2}}}},)"
      R"("parts":[{{"id":"p1","type":"tool","tool":"bash","state":{{"status":"{}"}}}},)"
      R"({{"id":"p2","type":"text","text":"{}"}}]}}])",
      status, text));
}

json::Value part_event(std::string_view part) {
  return *json::parse(
      fmt::format(R"({{"type":"message.part.updated","properties":{{"part":{}}}}})", part));
}

const app::ToolPart& step(const app::Root& root) {
  return std::get<app::ToolPart>(root.model.transcript.at(1).parts.at(0));
}
const std::string& text(const app::Root& root) {
  return std::get<app::TextPart>(root.model.transcript.at(1).parts.at(1)).text;
}

TEST(HeldEvents, WhatEndedOrGrewDuringALoadOutlivesTheLoadsOlderAnswer) {
  auto channel = ui::channel<app::AppMessage>();
  app::Root root(app::AppModel{}, channel.first);
  root.model.active_session_id = "s";
  root.model.apply_transcript(answer_with("running", "Wor"));
  root.transcript_load.session_id = "s";

  app::handle_engine_event(
      root, part_event(R"({"id":"p1","messageID":"m1","sessionID":"s","type":"tool",)"
                       R"("tool":"bash","state":{"status":"completed"}})"));
  app::handle_engine_event(root, part_event(R"({"id":"p2","messageID":"m1","sessionID":"s",)"
                                            R"("type":"text","text":"Words"})"));
  EXPECT_EQ(step(root).status, "completed");
  EXPECT_EQ(text(root), "Words");

  // The engine read the session before either event.
  app::message::TranscriptLoaded older{"s", answer_with("running", "Wor"), false, false};
  app::handle_message(root, older);
  EXPECT_EQ(step(root).status, "completed") << "the ended step showed as running again";
  EXPECT_EQ(text(root), "Words");

  // An answer newer than a held event keeps what it says.
  root.transcript_load.session_id = "s";
  app::handle_engine_event(
      root, part_event(R"({"id":"p1","messageID":"m1","sessionID":"s","type":"tool",)"
                       R"("tool":"bash","state":{"status":"running"}})"));
  app::message::TranscriptLoaded newer{"s", answer_with("error", "Words and more"), false, false};
  app::handle_message(root, newer);
  EXPECT_EQ(step(root).status, "error");
  EXPECT_EQ(text(root), "Words and more");
}

}  // namespace
