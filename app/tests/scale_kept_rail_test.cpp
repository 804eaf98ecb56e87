// What the rail draws from the transcript is kept across frames while the transcript stands: the
// kept figures must equal a fresh count after every kind of change the model makes to it.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/model/file_edits.h"
#include "app/src/model/rail_context.h"
#include "app/src/model/rail_transcript.h"
#include "app/src/model/read_messages.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/transcript_changes.h"
#include "app/src/model/transcript_events.h"
#include "json/src/reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// Builds transcripts and engine events as JSON text, feeds them to an `AppModel`, and after each
// step compares the figures a `RailTranscript` keeps with figures counted afresh from the whole
// transcript. The fixture holds one model and one rail for the length of a test, so each
// comparison starts from what the earlier ones left in the rail, and the order of the steps is
// part of what is tested. The last test works on `TranscriptChanges` alone, with revision numbers
// written by hand.
json::Value parse(std::string_view text) { return json::parse(text).value(); }

constexpr std::string_view kBase = "/work/project";

// The values go into the JSON unescaped, so a text with a quote or a backslash would not parse.
// The doubled braces are fmt's way of writing one literal brace.
std::string text_part(std::string_view message, std::string_view id, std::string_view text) {
  return fmt::format(R"({{"id":"{}","messageID":"{}","sessionID":"s","type":"text","text":"{}"}})",
                     id, message, text);
}

// The path is put under `kBase`, which is why the expected created files are relative, such as
// "a.txt". `exists` is false whatever the status, so two calls for one id and path differ in their
// status alone.
std::string write_part(std::string_view message, std::string_view id, std::string_view path,
                       std::string_view status) {
  return fmt::format(R"({{"id":"{}","messageID":"{}","sessionID":"s","type":"tool","tool":"write",)"
                     R"("state":{{"status":"{}","input":{{"filePath":"{}/{}","content":"abc"}},)"
                     R"("output":"done","metadata":{{"exists":false}}}}}})",
                     id, message, status, kBase, path);
}

// `parts` is ready JSON, objects joined with commas, and may hold several.
std::string stored_message(std::string_view id, std::string_view role, std::string_view parts) {
  return fmt::format(
      R"({{"info":{{"id":"{}","sessionID":"s","role":"{}","time":{{"created":1}}}},"parts":[{}]}})",
      id, role, parts);
}

// The part carries the whole text as it stands after the change, and `delta` only the piece added.
// An empty delta leaves the key out altogether.
json::Value part_event(const std::string& part, std::string_view delta = {}) {
  return parse(fmt::format(R"({{"type":"message.part.updated","properties":{{"part":{}{}}}}})",
                           part,
                           delta.empty() ? std::string() : fmt::format(R"(,"delta":"{}")", delta)));
}

class KeptRailFigures : public ::testing::Test {
 protected:
  // The session id "s" is the one that the builders write into their messages and parts.
  void SetUp() override {
    model.active_session_id = "s";
    model.sessions.push_back(app::SessionEntry{.id = "s", .title = "S"});
    load({stored_message("msg_1", "user", text_part("msg_1", "prt_1", "make two files")),
          stored_message("msg_2", "assistant",
                         text_part("msg_2", "prt_2", "On it.") + "," +
                             write_part("msg_2", "prt_3", "a.txt", "completed"))});
  }

  // Replaces the transcript as a read from the engine does. The list's size is 1 while it holds
  // just the bracket, so the first message gets no comma before it and each later one does.
  void load(const std::vector<std::string>& messages) {
    std::string list = "[";
    for (const auto& m : messages) list += (list.size() > 1 ? "," : "") + m;
    model.apply_transcript(app::ReadMessages(parse(list + "]")));
  }

  // One frame of the rail: the kept figures beside a fresh count of the same transcript.
  void same(const std::string& what) {
    // The update has to come first: the two figures read below are those the rail kept at its last
    // update.
    rail.update(model, kBase);
    EXPECT_EQ(rail.estimate(), app::transcript_estimate(model.transcript)) << what;
    EXPECT_EQ(rail.created(), app::created_file_paths(model.transcript, kBase)) << what;
  }

  // An event as the event path applies it: a part where it stands, else the other events.
  void apply(const std::string& event) {
    // An event that the part update declines returns false and goes on to the general path; a
    // `message.updated` event takes that way.
    const json::Value value = parse(event);
    if (!model.apply_active_part_update(value)) app::apply_active_transcript_event(model, value);
  }

  // The rail lives as long as the model does. A new one for each comparison would have nothing
  // kept to go stale.
  app::AppModel model = app::build_model({});
  app::RailTranscript rail;
};

TEST_F(KeptRailFigures, FollowEveryKindOfChangeToTheTranscript) {
  same("first frame");
  // With no change in between, this second frame must give the same figures from what was kept.
  same("nothing changed");
  // A fixed answer, since the comparison in `same` would also hold if both sides came out empty.
  ASSERT_EQ(rail.created(), std::vector<std::string>{"a.txt"});

  model.apply_active_part_update(part_event(text_part("msg_2", "prt_2", "On it. More"), " More"));
  same("a text grew by a delta");
  // A part id not seen before adds a part to the message; the next event has the same id and
  // changes that part in place.
  model.apply_active_part_update(part_event(write_part("msg_2", "prt_4", "b.txt", "running")));
  same("a call started");
  model.apply_active_part_update(part_event(write_part("msg_2", "prt_4", "b.txt", "completed")));
  same("the call finished where it stands");
  // The changed part stands before prt_4, so looking at the newest part alone would miss it.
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
  // Before and after the reload the transcript has two messages with the ids msg_1 and msg_2, so
  // neither their number nor their ids show the change; a.txt must give way to c.txt.
  same("the transcript was read again");
  model.apply_revert("s", quelvarine::blocking::SessionRevert{.message_id = "msg_2"});
  same("a rewind cut it");
  app::clear_transcript(model);
  same("it was cleared");
}

// A long transcript is summed again from a mark near its end: every change, before or after the
// mark, must leave the figures a count from the start gives.
TEST_F(KeptRailFigures, ALongTranscriptChangedAnywhereCountsAsFromTheStart) {
  // The ids all have two digits, so their text order is their number order, and msg_15a later
  // sorts between msg_15 and msg_16.
  std::vector<std::string> messages;
  for (int i = 10; i < 30; ++i) {
    const std::string id = fmt::format("msg_{}", i);
    // Even numbers are questions and odd ones writes: 11 and 13 write early.txt, 15 to 29 write
    // late.txt.
    const std::string part = i % 2 ? write_part(id, fmt::format("prt_{}", i),
                                                i < 14 ? "early.txt" : "late.txt", "completed")
                                   : text_part(id, fmt::format("prt_{}", i), "a question");
    messages.push_back(stored_message(id, i % 2 ? "assistant" : "user", part));
  }
  load(messages);
  same("loaded");
  // Two writes of early.txt and eight of late.txt still give each path once, in the order first
  // written.
  ASSERT_EQ(rail.created(), (std::vector<std::string>{"early.txt", "late.txt"}));
  auto part = [](const std::string& p) {
    return fmt::format(R"({{"type":"message.part.updated","properties":{{"part":{}}}}})", p);
  };
  auto removed = [](std::string_view id) {
    return fmt::format(
        R"({{"type":"message.removed","properties":{{"sessionID":"s","messageID":"{}"}}}})", id);
  };
  // The steps build on one another. After msg_11 fails, msg_13 still holds a completed write of
  // early.txt; after msg_13 fails none is left, until msg_15a writes it again.
  const struct {
    const char* what;
    std::string event;
  } steps[] = {
      {"the newest message grows", part(text_part("msg_29", "prt_29b", "and more"))},
      {"a new message comes last",
       R"({"type":"message.updated","properties":{"info":{"id":"msg_30","sessionID":"s",)"
       R"("role":"assistant","time":{"created":3}}}})"},
      {"it writes a new file", part(write_part("msg_30", "prt_30", "new.txt", "running"))},
      {"the write finishes", part(write_part("msg_30", "prt_30", "new.txt", "completed"))},
      {"an early write turns out failed",
       part(write_part("msg_11", "prt_11", "early.txt", "error"))},
      {"the other early write fails too",
       part(write_part("msg_13", "prt_13", "early.txt", "error"))},
      {"a message comes between two old ones",
       R"({"type":"message.updated","properties":{"info":{"id":"msg_15a","sessionID":"s",)"
       R"("role":"assistant","time":{"created":2}}}})"},
      {"it writes the failed file anew",
       part(write_part("msg_15a", "prt_15a", "early.txt", "completed"))},
      {"an old message goes", removed("msg_17")},
      {"the newest goes", removed("msg_30")},
      {"a compaction comes last",
       part(fmt::format(R"({{"id":"prt_29c","messageID":"msg_29","sessionID":"s",)"
                        R"("type":"compaction"}})"))},
      {"a message before the compaction grows", part(text_part("msg_12", "prt_12b", "more"))},
      {"the compacted message grows", part(text_part("msg_29", "prt_29d", "after"))},
  };
  // Comparing after each step names the first change that the kept figures did not follow.
  for (const auto& step : steps) {
    apply(step.event);
    same(step.what);
  }
}

TEST(TranscriptChanges, TellTheMessagesChangedSinceARevisionOnlyWhenEveryChangeIsRecorded) {
  app::TranscriptChanges changes;
  using Ids = std::vector<std::string_view>;
  // The rows share one record and run in order. A look covers the revisions after `since` up to
  // and including `now`: from 5 to 7 it covers 6 and 7, hence msg_b, then msg_a.
  const struct {
    std::uint64_t note;  // the change recorded before the look, if any
    std::string_view id;
    std::uint64_t since, now;
    std::optional<Ids> ids;
  } cases[] = {
      {4, "msg_a", 3, 4, Ids{"msg_a"}},
      {5, "", 3, 5, Ids{"msg_a"}},  // a change to no message
      {6, "msg_b", 3, 6, Ids{"msg_a", "msg_b"}},
      {7, "msg_a", 5, 7, Ids{"msg_b", "msg_a"}},
      {0, "", 7, 7, Ids{}},
      {0, "", 2, 7, std::nullopt},  // the third change is not recorded
      {0, "", 3, 8, std::nullopt},  // nor the eighth, made since
      {9, "msg_c", 6, 9, std::nullopt},
      {0, "", 8, 9, Ids{"msg_c"}},
      {0, "", 10, 9, std::nullopt},
  };
  for (const auto& c : cases) {
    // A `note` of 0 records nothing, so that row only looks at what the earlier rows left.
    if (c.note) changes.note(c.note, c.id);
    EXPECT_EQ(changes.since(c.since, c.now), c.ids) << c.since << " to " << c.now;
  }
  // A streaming answer's many changes in a row to its newest message, far more than the record
  // keeps of changes to different messages, are told from anywhere among them.
  for (std::uint64_t revision = 10; revision <= 2000; ++revision) changes.note(revision, "msg_c");
  // Revisions 9 to 2000 are 1992 changes to one message, and its id is told once.
  EXPECT_EQ(changes.since(8, 2000), (Ids{"msg_c"}));
  EXPECT_EQ(changes.since(1500, 2000), (Ids{"msg_c"}));
  changes.note(2001, "msg_d");
  EXPECT_EQ(changes.since(1999, 2001), (Ids{"msg_c", "msg_d"}));
  // Revision 2000, the last change to msg_c, is the starting point itself and so is not counted.
  EXPECT_EQ(changes.since(2000, 2001), (Ids{"msg_d"}));
  EXPECT_EQ(changes.since(5, 2001), std::nullopt) << "the eighth change is not recorded";
}

}  // namespace
