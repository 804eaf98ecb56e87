// What the rail draws from the transcript is kept across frames while the transcript stands: the
// kept figures must equal a fresh count after every kind of change the model makes to it.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/model/rail_context.h"
#include "app/src/model/read_messages.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/transcript_events.h"
#include "app/src/views/conversation/steps/file_edits.h"
#include "json/src/reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

json::Value parse(std::string_view text) { return json::parse(text).value(); }

constexpr std::string_view kBase = "/work/project";

std::string text_part(std::string_view message, std::string_view id, std::string_view text) {
  return fmt::format(R"({{"id":"{}","messageID":"{}","sessionID":"s","type":"text","text":"{}"}})",
                     id, message, text);
}

std::string write_part(std::string_view message, std::string_view id, std::string_view path,
                       std::string_view status) {
  return fmt::format(R"({{"id":"{}","messageID":"{}","sessionID":"s","type":"tool","tool":"write",)"
                     R"("state":{{"status":"{}","input":{{"filePath":"{}/{}","content":"abc"}},)"
                     R"("output":"done","metadata":{{"exists":false}}}}}})",
                     id, message, status, kBase, path);
}

std::string stored_message(std::string_view id, std::string_view role, std::string_view parts) {
  return fmt::format(
      R"({{"info":{{"id":"{}","sessionID":"s","role":"{}","time":{{"created":1}}}},"parts":[{}]}})",
      id, role, parts);
}

json::Value part_event(const std::string& part, std::string_view delta = {}) {
  return parse(fmt::format(R"({{"type":"message.part.updated","properties":{{"part":{}{}}}}})",
                           part,
                           delta.empty() ? std::string() : fmt::format(R"(,"delta":"{}")", delta)));
}

class KeptRailFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    model.active_session_id = "s";
    model.sessions.push_back(app::SessionEntry{.id = "s", .title = "S"});
    load({stored_message("msg_1", "user", text_part("msg_1", "prt_1", "make two files")),
          stored_message("msg_2", "assistant",
                         text_part("msg_2", "prt_2", "On it.") + "," +
                             write_part("msg_2", "prt_3", "a.txt", "completed"))});
  }

  void load(const std::vector<std::string>& messages) {
    std::string list = "[";
    for (const auto& m : messages) list += (list.size() > 1 ? "," : "") + m;
    model.apply_transcript(app::ReadMessages(parse(list + "]")));
  }

  // One frame of the rail: the kept figures beside a fresh count of the same transcript.
  void same(const char* what) {
    const app::TranscriptStamp stamp = app::stamp_of(model.transcript, model.transcript_revision);
    estimate.stamp = stamp;
    EXPECT_EQ(app::transcript_estimate(model.transcript, &estimate),
              app::transcript_estimate(model.transcript))
        << what;
    EXPECT_EQ(app::created_file_paths(model.transcript, kBase, stamp, created),
              app::created_file_paths(model.transcript, kBase))
        << what;
  }

  app::AppModel model = app::build_model({});
  app::TranscriptEstimateCache estimate;
  app::CreatedPathsCache created;
};

TEST_F(KeptRailFigures, FollowEveryKindOfChangeToTheTranscript) {
  same("first frame");
  same("nothing changed");
  ASSERT_EQ(app::created_file_paths(model.transcript, kBase, {}, created),
            std::vector<std::string>{"a.txt"});

  model.apply_active_part_update(part_event(text_part("msg_2", "prt_2", "On it. More"), " More"));
  same("a text grew by a delta");
  model.apply_active_part_update(part_event(write_part("msg_2", "prt_4", "b.txt", "running")));
  same("a call started");
  model.apply_active_part_update(part_event(write_part("msg_2", "prt_4", "b.txt", "completed")));
  same("the call finished where it stands");
  model.apply_active_part_update(part_event(write_part("msg_2", "prt_3", "a.txt", "error")));
  same("an earlier call turned out failed");

  app::apply_active_transcript_event(
      model, parse(R"({"type":"message.part.removed","properties":{"sessionID":"s",)"
                   R"("messageID":"msg_2","partID":"prt_4"}})"));
  same("a part was removed");
  app::apply_active_transcript_event(
      model, parse(R"({"type":"message.updated","properties":{"info":{"id":"msg_3",)"
                   R"("sessionID":"s","role":"user","time":{"created":2}}}})"));
  same("a message came");
  app::apply_active_transcript_event(
      model,
      parse(R"({"type":"message.removed","properties":{"sessionID":"s","messageID":"msg_3"}})"));
  same("the message went");

  // A reload of as many messages with other content, as the engine may answer after a rewind.
  load({stored_message("msg_1", "user", text_part("msg_1", "prt_1", "make one file")),
        stored_message("msg_2", "assistant", write_part("msg_2", "prt_5", "c.txt", "completed"))});
  same("the transcript was read again");
  model.apply_revert("s", quelvarine::blocking::SessionRevert{.message_id = "msg_2"});
  same("a rewind cut it");
  app::clear_transcript(model);
  same("it was cleared");
}

}  // namespace
