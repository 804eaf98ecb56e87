// A prompt sent while no event is heard shows at the end of its session's transcript until a read
// of the session holds it, and its turn counts as moving until a read shows its answer finished;
// a prompt the engine refused leaves the transcript, and no turn moves for it.
#include "app/src/model/app_model.h"
#include "app/src/model/running_state.h"
#include "app/src/model/unseen_turns.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One engine message: a user message or an answer, finished when `completed` is not zero.
std::string message(const std::string& id, const std::string& role, const std::string& text,
                    int completed = 0) {
  // A zero leaves out the "completed" key altogether, so the message reads as one still being
  // written; message("msg_2", …, 5) yields "time":{"created":1,"completed":5}.
  const std::string times = completed ? R"(,"completed":)" + std::to_string(completed) : "";
  // The text goes into the JSON as it is, with no escaping, so an id or text given here must hold
  // no quote or backslash. The part's id is the message's id with a "p" before it, which keeps
  // part ids apart as long as message ids are.
  return R"({"info":{"id":")" + id + R"(","sessionID":"s","role":")" + role +
         R"(","time":{"created":1)" + times + R"(}},"parts":[{"id":"p)" + id +
         R"(","type":"text","text":")" + text + R"("}]})";
}

// Applies one read of the whole session, oldest message first. The list starts as "[" with size 1,
// so the first message gets no comma before it. The parse result is dereferenced unchecked, so the
// messages must be valid JSON.
void read(app::AppModel& model, const std::vector<std::string>& messages) {
  std::string list = "[";
  for (const std::string& m : messages) list += (list.size() > 1 ? "," : "") + m;
  model.apply_transcript(app::ReadMessages(*json::parse(list + "]")));
}

// Flattens the transcript to "role: text" lines, so one comparison checks order, roles and texts,
// and would show a prompt listed twice.
std::vector<std::string> shown(const app::AppModel& model) {
  std::vector<std::string> texts;
  for (const app::TranscriptMessage& m : model.transcript)
    texts.push_back(m.role + ": " + app::message_text(m));
  return texts;
}

TEST(UnseenTurns, APromptShowsUntilAReadHoldsItAndItsTurnMovesUntilItsAnswerIsFinished) {
  app::AppModel model;
  model.active_session_id = "s";
  // The earlier answer is finished (completed 5), so any movement seen later comes from the new
  // prompt alone.
  const std::string before = message("msg_1", "user", "Earlier"),
                    answered = message("msg_2", "assistant", "Done", 5);
  read(model, {before, answered});
  app::show_unseen_prompt(model, "s", "Hello there", {});
  EXPECT_EQ(shown(model),
            (std::vector<std::string>{"user: Earlier", "assistant: Done", "user: Hello there"}));
  const std::string prompt = message("msg_3", "user", "Hello there");
  // The cases are successive reads of one model and build on each other, so their order matters.
  const struct {
    const char* read;
    std::vector<std::string> messages;
    std::vector<std::string> shown;
    bool moves;
  } cases[] = {
      {"from before the prompt",
       {before, answered},
       {"user: Earlier", "assistant: Done", "user: Hello there"},
       true},
      {"holding the prompt",
       {before, answered, prompt},
       {"user: Earlier", "assistant: Done", "user: Hello there"},
       true},
      {"with its answer being written",
       {before, answered, prompt, message("msg_4", "assistant", "Wor")},
       {"user: Earlier", "assistant: Done", "user: Hello there", "assistant: Wor"},
       true},
      {"with its answer finished",
       {before, answered, prompt, message("msg_4", "assistant", "Words", 9)},
       {"user: Earlier", "assistant: Done", "user: Hello there", "assistant: Words"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    read(model, c.messages);
    // In the second case msg_3 has the same text as the prompt shown locally, and it must appear
    // once, not twice.
    EXPECT_EQ(shown(model), c.shown);
    // While msg_3 is the last message the turn still moves: the finished msg_2 stands before the
    // prompt and is not its answer.
    EXPECT_EQ(app::active_turn_moves_unseen(model), c.moves);
  }
}

TEST(UnseenTurns, APromptTheEngineRefusedLeavesAndTheEventsHeardAgainTakeTheRest) {
  app::AppModel model;
  model.active_session_id = "s";
  read(model, {message("msg_1", "user", "Earlier"), message("msg_2", "assistant", "Done", 5)});
  app::show_unseen_prompt(model, "s", "Refused", {});
  // The prompt to drop is named by its session and text, so both must match what was shown.
  app::drop_unseen_prompt(model, "s", "Refused");
  EXPECT_EQ(shown(model), (std::vector<std::string>{"user: Earlier", "assistant: Done"}));
  EXPECT_FALSE(app::active_turn_moves_unseen(model)) << "no turn moves for a refused prompt";

  // Two prompts with no read between them stay in the order they were sent.
  app::show_unseen_prompt(model, "s", "First", {});
  app::show_unseen_prompt(model, "s", "Second", {});
  EXPECT_EQ(shown(model), (std::vector<std::string>{"user: Earlier", "assistant: Done",
                                                    "user: First", "user: Second"}));
  // Clears both prompts in one call and needs no read to take them out of the transcript.
  app::forget_unseen_turns(model);
  EXPECT_EQ(shown(model), (std::vector<std::string>{"user: Earlier", "assistant: Done"}));
  EXPECT_FALSE(app::active_turn_moves_unseen(model));
}

}  // namespace
