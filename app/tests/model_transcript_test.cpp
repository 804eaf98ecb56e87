// Transcript part updates, display rows, loaded transcripts cut at their rewind point, chapters
// and the guard against overlapping loads.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/model/decoded_records.h"
#include "app/src/model/transcript_events.h"
#include "app/src/model/transcript_load_tracker.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/work/transcript_loader.h"
#include "json/src/reader.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/tests/support/fake_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

json::Value parse(std::string_view text) { return json::parse(text).value(); }

quelvarine::blocking::MessageInfo info(std::string id, std::string role) {
  quelvarine::blocking::MessageInfo i;
  i.id = std::move(id);
  i.role = std::move(role);
  return i;
}

TEST(ApplyPartUpdate, DeltasSkippedPartsAndMissingRecords) {
  std::vector<app::TranscriptMessage> transcript;
  const std::vector<quelvarine::blocking::MessageInfo> infos{info("m1", "assistant")};
  EXPECT_FALSE(app::apply_part_update(transcript,
                                      parse(R"({"type":"step-start","id":"p","messageID":"m1"})"),
                                      std::nullopt, &infos));
  EXPECT_FALSE(app::apply_part_update(
      transcript, parse(R"({"type":"text","synthetic":true,"id":"p","messageID":"m1"})"),
      std::nullopt, &infos));
  EXPECT_FALSE(app::apply_part_update(
      transcript, parse(R"({"type":"text","id":"p","messageID":"m2"})"), std::nullopt, &infos));
  EXPECT_FALSE(app::apply_part_update(
      transcript, parse(R"({"type":"text","id":"p","messageID":"m1"})"), std::nullopt, nullptr));
  EXPECT_TRUE(transcript.empty());
  // A reasoning part stored, a text part streamed after it with a delta: the stored text grows.
  ASSERT_TRUE(app::apply_part_update(
      transcript,
      parse(R"({"type":"reasoning","id":"p","messageID":"m1","text":"ab","time":{"start":1}})"),
      "ab", &infos));
  ASSERT_TRUE(app::apply_part_update(
      transcript, parse(R"({"type":"text","id":"p","messageID":"m1","text":"zz"})"), "c", &infos));
  EXPECT_EQ(std::get<app::TextPart>(transcript[0].parts[0]).text, "abc");
  EXPECT_EQ(transcript[0].time, 1.0);
}

TEST(ApplyPartUpdate, ADeltaTheStoredTextAlreadyHoldsIsNotShownTwice) {
  const std::vector<quelvarine::blocking::MessageInfo> infos{info("m1", "assistant")};
  std::vector<app::TranscriptMessage> transcript;
  auto apply = [&](const char* text, const char* delta) {
    const std::string part =
        std::string(R"({"type":"text","id":"p","messageID":"m1","text":")") + text + R"("})";
    EXPECT_TRUE(app::apply_part_update(transcript, parse(part), delta, &infos));
    return std::get<app::TextPart>(transcript.at(0).parts.at(0)).text;
  };
  EXPECT_EQ(apply("tick 1 tick 2 ", "tick 2 "), "tick 1 tick 2 ");
  // The same event again (a read of the store came first): the whole text stands.
  EXPECT_EQ(apply("tick 1 tick 2 ", "tick 2 "), "tick 1 tick 2 ");
  EXPECT_EQ(apply("tick 1 tick 2 tick 3 ", "tick 3 "), "tick 1 tick 2 tick 3 ");
  // A part that carries only its delta, or no text, grows by the delta.
  EXPECT_EQ(apply("tick 4 ", "tick 4 "), "tick 1 tick 2 tick 3 tick 4 ");
  EXPECT_EQ(apply("", "tick 5 "), "tick 1 tick 2 tick 3 tick 4 tick 5 ");
}

TEST(PartUpdateIsNews, OnlyLongerTextAThoughtsEndOrAnUnknownPart) {
  std::vector<app::TranscriptMessage> transcript{app::TranscriptMessage{
      "m",
      "assistant",
      {app::TextPart{"hello"}, app::ToolPart{}, app::ReasoningPart{"hm", 1, std::nullopt}},
      {"a", "b", "r"},
      0}};
  EXPECT_TRUE(app::part_update_is_news(
      transcript, parse(R"({"messageID":"m","id":"r","text":"hm","time":{"start":1,"end":2}})")));
  EXPECT_TRUE(app::part_update_is_news(transcript, "m", "r", app::ReasoningPart{"hm", 1, 2}));
  EXPECT_FALSE(app::part_update_is_news(transcript, "m", "r", app::ReasoningPart{"hm", 1, {}}));
  EXPECT_FALSE(app::part_update_is_news(
      transcript, parse(R"({"messageID":"m","id":"a","text":"hello","time":{"end":2}})")));
  EXPECT_TRUE(
      app::part_update_is_news(transcript, parse(R"({"messageID":"m","id":"a","text":"hello!"})")));
  EXPECT_FALSE(
      app::part_update_is_news(transcript, parse(R"({"messageID":"m","id":"a","text":"hello"})")));
  EXPECT_FALSE(app::part_update_is_news(
      transcript, parse(R"({"messageID":"m","id":"b","text":"long long text"})")));
  EXPECT_TRUE(app::part_update_is_news(transcript, parse(R"({"messageID":"m","id":"c"})")));
  EXPECT_TRUE(app::part_update_is_news(transcript, parse(R"({"messageID":"x","id":"a"})")));
}

TEST(UserMessageText, JoinsTheTextPartsOfAUserMessage) {
  std::vector<app::TranscriptMessage> transcript{
      app::TranscriptMessage{"u",
                             "user",
                             {app::TextPart{"one"}, app::FilePart{}, app::TextPart{"two"}},
                             {"1", "2", "3"},
                             0},
      app::TranscriptMessage{"a", "assistant", {}, {}, 0}};
  EXPECT_EQ(app::user_message_text(transcript, "u"), "one\ntwo");
  EXPECT_EQ(app::user_message_text(transcript, "a").error(), "not a user message: a");
  EXPECT_EQ(app::user_message_text(transcript, "z").error(),
            "no such message in the active session: z");
}

app::ToolPart tool(std::string name) {
  app::ToolPart t;
  t.tool = std::move(name);
  return t;
}

TEST(BuildTranscriptRows, ToolCallsGroupAcrossAnswersUntilSomethingElseShows) {
  using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
  std::vector<app::TranscriptMessage> messages{
      {"1", "assistant", {tool("read"), tool("todowrite"), tool("bash"), tool("todoread")}, {}, 0},
      {"2", "assistant", {app::ReasoningPart{}, tool("grep")}, {}, 0},
      {"3", "assistant", {tool("list"), app::TextPart{"done"}, tool("edit")}, {}, 0},
      {"4", "user", {app::TextPart{"q"}}, {}, 0},
      {"5", "assistant", {tool("read")}, {}, 0},
  };
  const auto rows = app::build_transcript_rows(messages, false);
  ASSERT_EQ(rows.size(), 5u);
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(rows[0][0], app::TranscriptRow(app::ToolGroupRow{Pairs{{0, 0}}}));
  EXPECT_EQ(rows[0][1], app::TranscriptRow(app::TodoRow{1}));
  EXPECT_EQ(rows[0][2], app::TranscriptRow(app::ToolGroupRow{Pairs{{0, 2}, {1, 1}, {2, 0}}}));
  EXPECT_TRUE(rows[1].empty());
  EXPECT_EQ(rows[2],
            (std::vector<app::TranscriptRow>{app::PartRow{1}, app::ToolGroupRow{Pairs{{2, 2}}}}));
  EXPECT_TRUE(rows[3].empty());
  EXPECT_EQ(rows[4], (std::vector<app::TranscriptRow>{app::ToolGroupRow{Pairs{{4, 0}}}}));
  // Shown reasoning breaks the chain.
  const auto thinking = app::build_transcript_rows(messages, true);
  EXPECT_EQ(thinking[1], (std::vector<app::TranscriptRow>{
                             app::PartRow{0}, app::ToolGroupRow{Pairs{{1, 1}, {2, 0}}}}));
}

TEST(JoinedMessageRows, EachMessageDrawnAloneHasTheRowsOfTheWholeTranscript) {
  // Runs of steps through answers with no rows of their own, broken by text, todo lists, shown
  // reasoning and the person's messages.
  std::vector<app::TranscriptMessage> messages{
      {"1", "assistant", {tool("read"), tool("todowrite"), tool("bash"), tool("todoread")}, {}, 0},
      {"2", "assistant", {app::ReasoningPart{}, tool("grep")}, {}, 0},
      {"3", "assistant", {}, {}, 0},
      {"4", "assistant", {tool("list"), app::TextPart{"done"}, tool("edit")}, {}, 0},
      {"5", "assistant", {tool("bash")}, {}, 0},
      {"6", "assistant", {tool("bash"), tool("todowrite")}, {}, 0},
      {"7", "user", {app::TextPart{"q"}}, {}, 0},
      {"8", "assistant", {tool("read")}, {}, 0},
      {"9", "assistant", {app::TextPart{"a"}}, {}, 0},
      {"10", "assistant", {tool("read")}, {}, 0},
  };
  for (const bool reasoning : {false, true}) {
    const auto whole = app::build_transcript_rows(messages, reasoning);
    std::vector<std::vector<app::TranscriptRow>> own;
    for (const auto& m : messages) own.push_back(app::message_rows(m, 0, reasoning));
    for (std::size_t i = 0; i < messages.size(); ++i)
      EXPECT_EQ(
          app::joined_message_rows(
              messages, i,
              [&](std::size_t k) -> const std::vector<app::TranscriptRow>& { return own[k]; }),
          whole[i])
          << "message " << i << (reasoning ? " with reasoning" : "");
  }
}

const char* kMessages = R"([
  {"info":{"id":"m1","sessionID":"s","role":"user","time":{"created":1}},"parts":[{"id":"a","type":"text","text":"First question"}]},
  {"info":{"id":"m2","sessionID":"s","role":"assistant","providerID":"p","modelID":"x","cost":0.5,"tokens":{"input":10}},
   "parts":[{"id":"b","type":"tool","tool":"bash","state":{"status":"completed"}},{"id":"c","type":"step-finish"}]},
  {"info":{"id":"m3","sessionID":"s","role":"user"},"parts":[{"id":"d","type":"file","mime":"image/png","url":"data:image/png;base64,aGk="}]},
  {"info":{"id":"m4","sessionID":"s","role":"assistant"},"parts":[{"id":"e","type":"tool","tool":"bash","state":{}}]}
])";

// Two readings of one answer hold the same messages and records. Each reading decodes a picture
// of its own: one with the same bytes counts as the same.
void expect_same_read(app::ReadMessages mine, const app::ReadMessages& whole,
                      const std::string& label) {
  EXPECT_EQ(mine.answered, whole.answered) << label;
  ASSERT_EQ(mine.messages.size(), whole.messages.size()) << label;
  for (std::size_t i = 0; i < whole.messages.size(); ++i) {
    auto& parts = mine.messages[i].parts;
    const auto& theirs = whole.messages[i].parts;
    for (std::size_t j = 0; j < std::min(parts.size(), theirs.size()); ++j) {
      auto* x = std::get_if<app::FilePart>(&parts[j]);
      const auto* y = std::get_if<app::FilePart>(&theirs[j]);
      if (x && y && x->picture && y->picture && x->picture->bytes == y->picture->bytes &&
          x->picture->mime == y->picture->mime)
        x->picture = y->picture;
    }
  }
  EXPECT_EQ(mine.messages, whole.messages) << label;
  EXPECT_EQ(mine.infos, whole.infos) << label;
}

TEST(ReadMessagesReleasing, ReadsEveryAnswerAsTheWholeAnswerIsRead) {
  // Messages with and without their info, a part the transcript drops, an element that is no
  // message, an empty list, and answers that are no list.
  const std::vector<std::string> answers{
      kMessages,
      R"([{"id":"bare","role":"user"},{"info":{"id":"x","role":"assistant"},"parts":[{"id":"t",
          "type":"text","text":"hi"},{"id":"s","type":"step-start"}]},7,{"parts":"none"}])",
      "[]", R"({"info":{"id":"m"}})", "null"};
  for (const std::string& text : answers)
    expect_same_read(app::read_messages_releasing(parse(text)), app::ReadMessages(parse(text)),
                     text);
}

TEST(ReadEngineMessages, ReadsEveryAnswerAsTheWholeAnswerIsRead) {
  qvtest::FakeEngine engine;
  const quelvarine::BlockingClient client(quelvarine::new_engine_client(engine.url(), "tok"));
  struct Case {
    int status;
    std::string body;
    std::size_t listed;
  };
  // The typed reader takes every message, refuses one after others were read (a message without
  // parts: the whole answer is then read as the engine wrote it), finds an empty list, no list,
  // or an error answer.
  const std::vector<Case> cases{
      {200, kMessages, 4},
      {200,
       R"([{"info":{"id":"m1","sessionID":"s","role":"user","time":{"created":1.0}},"parts":[{"id":"a",
          "sessionID":"s","messageID":"m1","type":"text","text":"kept"}]},{"info":{"id":"m2","role":"assistant"}},
          {"info":{"id":"m3","role":"user"},"parts":[]}])",
       3},
      {200, "[]", 0},
      {200, R"({"info":{"id":"m"}})", 0},
      {500, R"({"error":"gone"})", 0},
  };
  for (const Case& c : cases) {
    engine.answer(c.status, c.body);
    const auto answer = client.blocking_session_messages("s");
    const auto read = app::read_engine_messages(client, "s", std::nullopt, "cannot read");
    ASSERT_EQ(read.has_value(), answer.has_value()) << c.body;
    if (!read) continue;
    EXPECT_EQ(read->listed, c.listed) << c.body;
    expect_same_read(read->read, app::ReadMessages(*answer), c.body);
  }
}

// A transcript read from the engine leaves room behind its messages, and is known to be in id
// order: the messages and records of the turns that follow go in without moving the ones read,
// which a long session would copy, and a first miss is not a walk over them.
TEST(ApplyTranscript, TheNextTurnsMessagesGoInWithoutMovingTheOnesRead) {
  qvtest::FakeEngine engine;
  const quelvarine::BlockingClient client(quelvarine::new_engine_client(engine.url(), "tok"));
  engine.answer(200, kMessages);
  auto read = app::read_engine_messages(client, "s", std::nullopt, "cannot read");
  ASSERT_TRUE(read);
  app::AppModel model = app::build_model({});
  model.active_session_id = "s";
  model.apply_transcript(std::move(read->read));
  ASSERT_EQ(model.transcript.size(), 4u);
  // Read in id order, both lists are known to stand so: the first id looked for and not found
  // is not a walk over the session.
  EXPECT_EQ(model.transcript_order.data, model.transcript.data());
  EXPECT_EQ(model.transcript_order.size, 4u);
  EXPECT_EQ(model.info_orders["s"].data, model.message_infos.at("s").data());
  EXPECT_EQ(model.info_orders["s"].size, 4u);
  const app::TranscriptMessage* first = model.transcript.data();
  const quelvarine::blocking::MessageInfo* first_info = model.message_infos.at("s").data();
  for (std::size_t n = 0; n < app::ReadMessages::kRoom; ++n) {
    const std::string id = "m9" + std::to_string(1000 + n);
    auto record = info(id, n % 2 ? "assistant" : "user");
    record.session_id = "s";
    model.apply_message_info(std::move(record));
    EXPECT_EQ(app::apply_active_message_updated(model, {id, "s", n % 2 ? "assistant" : "user", 9}),
              n % 2 ? app::InPlace::applied : app::InPlace::read_newest);
  }
  ASSERT_EQ(model.transcript.size(), 4u + app::ReadMessages::kRoom);
  EXPECT_EQ(model.transcript.data(), first);
  EXPECT_EQ(model.message_infos.at("s").data(), first_info);

  // An answer out of id order is not taken for one in order: its messages are still found.
  engine.answer(200, R"([{"info":{"id":"m2","sessionID":"s","role":"user"},"parts":[]},
                         {"info":{"id":"m1","sessionID":"s","role":"user"},"parts":[]}])");
  read = app::read_engine_messages(client, "s", std::nullopt, "cannot read");
  ASSERT_TRUE(read);
  model.apply_transcript(std::move(read->read));
  ASSERT_EQ(model.transcript.size(), 2u);
  EXPECT_EQ(app::find_message_position(model.transcript, "m1", &model.transcript_order), 1u);
  EXPECT_EQ(app::find_info_position(model.message_infos.at("s"), "m1", &model.info_orders["s"]),
            1u);
}

// A load may read a prompt while the engine stores its record and its parts, one after the other:
// the prompt's own event comes after, and it is what has the prompt read again, since its parts
// may come as no event of their own. An answer's parts all come as events.
TEST(ApplyTranscript, APromptReadWithoutItsPartsIsReadAgainOnItsEvent) {
  app::AppModel model = app::build_model({});
  model.active_session_id = "s";
  model.apply_transcript(parse(R"([
    {"info":{"id":"m1","sessionID":"s","role":"user"},"parts":[{"id":"a","type":"text","text":"Hi"}]},
    {"info":{"id":"m2","sessionID":"s","role":"assistant"},"parts":[]},
    {"info":{"id":"m3","sessionID":"s","role":"user"},"parts":[]}])"));
  ASSERT_EQ(model.transcript.size(), 3u);
  const struct {
    const char* id;
    const char* role;
    app::InPlace left;
  } cases[] = {{"m3", "user", app::InPlace::read_newest},
               {"m1", "user", app::InPlace::read_newest},
               {"m2", "assistant", app::InPlace::applied}};
  for (const auto& c : cases)
    EXPECT_EQ(app::apply_active_message_updated(model, {c.id, "s", c.role, 9}), c.left) << c.id;
}

TEST(ApplyTranscript, MessagesInfosChaptersAndTheCutAtTheRewindPoint) {
  app::AppModel model = app::build_model({});
  model.active_session_id = "s";
  model.scroll.message_id = "m3";
  model.apply_transcript(parse(kMessages));
  ASSERT_EQ(model.transcript.size(), 4u);
  EXPECT_EQ(model.transcript[1].parts.size(), 1u) << "the step marker is left out with its id";
  EXPECT_EQ(model.transcript[1].part_ids, std::vector<std::string>{"b"});
  EXPECT_EQ(model.message_infos.at("s").size(), 4u);
  EXPECT_EQ(model.usage.context_tokens, 10u);
  ASSERT_EQ(model.chapters.size(), 2u);
  EXPECT_EQ(model.chapters[1].title, "Prompt 2");
  EXPECT_EQ(model.scroll.message_id, "m3");
  const auto picture = std::get<app::FilePart>(model.transcript[2].parts[0]).picture;
  ASSERT_TRUE(picture);

  // Reloaded with the picture unchanged, the decoded picture is kept.
  model.apply_transcript(parse(kMessages));
  EXPECT_EQ(std::get<app::FilePart>(model.transcript[2].parts[0]).picture, picture);

  model.revert_points["s"] = {"m3", std::nullopt};
  model.apply_transcript(parse(kMessages));
  EXPECT_EQ(model.transcript.size(), 2u);
  EXPECT_EQ(model.reverted_messages, 2u);
  EXPECT_EQ(model.reverted_steps, 1u);
  EXPECT_FALSE(model.scroll.message_id) << "the scroll target went with its chapter";

  model.revert_points["s"] = {"absent", std::nullopt};
  model.apply_transcript(parse(kMessages));
  EXPECT_EQ(model.transcript.size(), 4u);
  EXPECT_EQ(model.reverted_messages, 0u);

  model.apply_revert("s", quelvarine::blocking::SessionRevert{"m2", std::nullopt});
  EXPECT_EQ(model.transcript.size(), 1u);
  EXPECT_EQ(model.reverted_messages, 3u);
  EXPECT_EQ(model.reverted_steps, 2u);

  model.apply_transcript(json::Value());
  EXPECT_EQ(model.transcript.size(), 1u) << "null changes nothing";
}

TEST(JumpToChapter, ScrollsToItsMessageOrSaysThereIsNone) {
  app::AppModel model = app::build_model({});
  model.active_session_id = "s";
  model.apply_transcript(parse(kMessages));
  EXPECT_EQ(model.jump_to_chapter(1), "m3");
  EXPECT_EQ(model.scroll.message_id, "m3");
  EXPECT_EQ(model.jump_to_chapter(2).error(), "no chapter 2");
  EXPECT_EQ(model.scroll.message_id, "m3");
}

TEST(TranscriptLoadTracker, OneLoadAtATimeAndOneMoreWhenAskedMeanwhile) {
  app::TranscriptLoadTracker tracker;
  EXPECT_TRUE(tracker.begin_transcript_load("s"));
  EXPECT_FALSE(tracker.begin_transcript_load("s"));
  const auto done = tracker.finish_transcript_load("s");
  EXPECT_TRUE(done.matched);
  EXPECT_TRUE(done.again);
  EXPECT_FALSE(tracker.finish_transcript_load("s").matched);
  EXPECT_TRUE(tracker.begin_transcript_load("a"));
  EXPECT_TRUE(tracker.begin_transcript_load("b"));
  EXPECT_FALSE(tracker.finish_transcript_load("a").matched);
  EXPECT_EQ(tracker.finish_transcript_load("b").again, false);
}

}  // namespace
