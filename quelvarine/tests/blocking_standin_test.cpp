// A worker thread drives a whole session through the blocking client against the stand-in
// engine: create, prompt, read back, answer a permission and a question, todos, diffs, abort,
// delete.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "json/src/value.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/blocking/load_session_messages.h"
#include "quelvarine/src/server/start_server.h"
#include "quelvarine/tests/support/test_env.h"

namespace {

using quelvarine::BlockingClient;
namespace blocking = quelvarine::blocking;

// Polls `ready` every 20 ms for at most 10 s.
bool eventually(const std::function<bool()>& ready) {
  // The steady clock does not jump when the system time is changed, so the wait can be neither cut
  // short nor stretched by that.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // The deadline is looked at only between calls, so one slow call of the condition can run past
    // the 10 s.
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The kinds of every message's parts, in order.
std::string described_kinds(const std::vector<quelvarine::TranscriptMessage>& messages) {
  // The table is indexed by the position of the alternative held in the part variant, so its order
  // must follow the order in which that variant lists its types.
  static constexpr const char* kKinds[] = {"text", "reasoning", "tool", "file", "other"};
  std::string out;
  for (const auto& m : messages) {
    for (const auto& part : m.parts) out += std::string(kKinds[part.index()]) + " ";
    // Comparing addresses finds the last message, which gets no separator. Each kind still leaves
    // a space behind it, so a single message with a text part gives "text ". With an empty list
    // the loop body does not run, so back() is not called.
    if (&m != &messages.back()) out += "/ ";
  }
  return out;
}

// Each test gets a fresh fixture object and with it its own engine, home directory and project
// folder. That is why the tests can count sessions and requests from zero.
class BlockingStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto bin = std::filesystem::path(QV_BUILD_DIR) / "bin" / "quelvarine";
    // Skipping in SetUp also keeps the test body from running, so the body may rely on the server
    // and client being set.
    if (!std::filesystem::exists(bin)) GTEST_SKIP() << "the stand-in engine is not built";
    quelvarine::ServerOptions options;
    options.bin = bin;
    options.env.emplace_back("QUELVARINE_HOME", (home / "home").string());
    options.env.emplace_back("QUELVARINE_STANDIN_PACE_PERCENT", "10");
    auto started = quelvarine::start_server(options);
    ASSERT_TRUE(started.has_value()) << started.error().to_string();
    // The server and the client are optionals because they can be built only here, after the
    // fixture has been constructed. The server must be in place first, since its URL and token go
    // into the client.
    server.emplace(std::move(*started));
    folder = (home / "project").string();
    std::filesystem::create_directories(folder);
    auto made = quelvarine::new_blocking_client(
        quelvarine::new_engine_client(server->url(), server->token()));
    ASSERT_TRUE(made.has_value());
    // The client kept for the tests is the one bound to the project folder, and sessions created
    // through it are expected to report that folder as their directory.
    client.emplace(made->with_directory(folder));
  }

  // Runs `work` on a worker thread with its own copy of the client, as the application does.
  void on_worker(const std::function<void(const BlockingClient&)>& work) {
    // The thread owns its copy of the client but only refers to the work function. That reference
    // stays valid because the join below finishes before this method returns.
    std::thread worker([copy = *client, &work] { work(copy); });
    worker.join();
  }

  // Members are destroyed in reverse order, so the client and the server go before the directory
  // object that the engine was started in.
  qvtest::TempDir home;
  std::optional<quelvarine::EngineServer> server;
  std::string folder;
  std::optional<BlockingClient> client;
};

// A fatal assertion returns only from the function it stands in. Here that is the whole lambda, so
// nothing after a failed step runs with missing data.
TEST_F(BlockingStandin, WholeSessionFromAWorker) {
  on_worker([&](const BlockingClient& c) {
    auto created = c.blocking_create_session(std::string("from a worker"));
    ASSERT_TRUE(created.has_value()) << created.error().full_text();
    EXPECT_EQ(created->title, "from a worker");
    EXPECT_EQ(created->directory, folder);
    EXPECT_GT(created->time.created, 0);
    const std::string id = created->id;

    auto renamed = c.blocking_update_session(id, "renamed");
    ASSERT_TRUE(renamed.has_value()) << renamed.error().full_text();
    EXPECT_EQ(renamed->title, "renamed");
    auto listed = c.blocking_list_sessions();
    ASSERT_TRUE(listed.has_value()) << listed.error().full_text();
    // Exactly one session is expected because the engine started with a home of its own.
    ASSERT_EQ(listed->size(), 1u);
    // Whole records are compared, so the list must report the same title, directory and times as
    // the answer to the rename.
    EXPECT_EQ((*listed)[0], *renamed);

    // Success here means only that the prompt was accepted. The turn goes on in the engine, so its
    // effects below are awaited by polling.
    auto sent = c.blocking_prompt_async(id, "todo permission please", {},
                                        blocking::ModelRef{"standin", "scripted"}, {});
    ASSERT_TRUE(sent.has_value()) << sent.error().full_text();

    std::vector<blocking::PermissionRequest> asked;
    ASSERT_TRUE(eventually([&] {
      auto list = c.blocking_list_permissions();
      // A failed call leaves the list empty, which simply leads to another attempt. The result is
      // moved outside the lambda so that the checks after the wait can use it.
      if (list) asked = std::move(*list);
      return !asked.empty();
    }));
    EXPECT_EQ(asked[0].session_id, id);
    EXPECT_FALSE(asked[0].permission.empty());
    // The reply carries a message of blanks only, and it must still be accepted.
    auto replied = c.blocking_reply_permission(asked[0].id, blocking::PermissionReply::Once,
                                               std::string("  "));
    ASSERT_TRUE(replied.has_value()) << replied.error().full_text();
    EXPECT_TRUE(eventually([&] {
      auto list = c.blocking_list_permissions();
      // Testing the result first keeps a failed call from passing as an empty list.
      return list && list->empty();
    }));

    std::vector<blocking::Todo> todos;
    ASSERT_TRUE(eventually([&] {
      auto list = c.blocking_session_todos(id);
      if (list) todos = std::move(*list);
      return !todos.empty();
    }));
    EXPECT_FALSE(todos[0].content.empty());
    EXPECT_FALSE(todos[0].status.empty());

    // The messages come back as one JSON array of {info, parts}, their time stamps integers.
    std::optional<json::Value> messages;
    ASSERT_TRUE(eventually([&] {
      auto read = c.blocking_session_messages(id);
      // Two messages are awaited, the person's prompt and the agent's answer, before the content
      // of the first one is checked.
      if (read && read->is_array() && read->as_array().size() >= 2) messages = std::move(*read);
      return messages.has_value();
    }));
    const json::Value* created_at = messages->pointer("/0/info/time/created");
    // The lookup gives a null pointer when the path leads nowhere, so each result is asserted
    // before it is dereferenced.
    ASSERT_NE(created_at, nullptr);
    EXPECT_TRUE(created_at->is_u64());
    const json::Value* role = messages->pointer("/0/info/role");
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->as_string(), "user");
    const json::Value* text = messages->pointer("/0/parts/0/text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->as_string(), "todo permission please");

    auto diff = c.blocking_session_diff(id);
    ASSERT_TRUE(diff.has_value()) << diff.error().full_text();
    EXPECT_TRUE(diff->empty());

    // Nothing above waits for the turn to end, so the abort has to succeed whether or not the turn
    // is still running.
    auto stopped = c.blocking_abort_session(id);
    EXPECT_TRUE(stopped.has_value()) << stopped.error().full_text();
    auto deleted = c.blocking_delete_session(id);
    EXPECT_TRUE(deleted.has_value()) << deleted.error().full_text();
    auto gone = c.blocking_get_session(id);
    ASSERT_FALSE(gone.has_value());
    EXPECT_FALSE(gone.error().to_string().empty());
    EXPECT_EQ(gone.error().client_error(),
              nullptr);  // a failure status gives the engine's message alone
  });
}

TEST_F(BlockingStandin, QuestionAnsweredFromAWorker) {
  on_worker([&](const BlockingClient& c) {
    auto created = c.blocking_create_session(std::nullopt);
    ASSERT_TRUE(created.has_value()) << created.error().full_text();
    ASSERT_TRUE(c.blocking_prompt_async(created->id, "question", {}, {}, {}).has_value());

    std::vector<blocking::QuestionRequest> asked;
    ASSERT_TRUE(eventually([&] {
      auto list = c.blocking_list_questions();
      if (list) asked = std::move(*list);
      return !asked.empty();
    }));
    EXPECT_EQ(asked[0].session_id, created->id);
    ASSERT_FALSE(asked[0].questions.empty());
    ASSERT_FALSE(asked[0].questions[0].options.empty());
    // The answer reuses a label offered by the request itself, so the test does not depend on the
    // wording of the question.
    const std::string label = asked[0].questions[0].options[0].label;
    auto replied = c.blocking_reply_question(asked[0].id, {{label}});
    ASSERT_TRUE(replied.has_value()) << replied.error().full_text();
    // Waiting until the request has left the list makes sure that the second reply below meets a
    // request that is already gone.
    EXPECT_TRUE(eventually([&] {
      auto list = c.blocking_list_questions();
      return list && list->empty();
    }));
    // Answering again names a request the engine no longer has.
    auto again = c.blocking_reply_question(asked[0].id, {{label}});
    EXPECT_FALSE(again.has_value());
  });
}

// A finished turn loads as a transcript: the person's text, then the agent's reasoning, tool
// step and text, exactly as the engine's messages read as JSON values give it.
TEST_F(BlockingStandin, TranscriptLoadedFromAWorker) {
  on_worker([&](const BlockingClient& c) {
    auto created = c.blocking_create_session(std::nullopt);
    ASSERT_TRUE(created.has_value()) << created.error().full_text();
    const std::string id = created->id;
    // The stream is a temporary, so the file is closed and its content written out at the end of
    // this statement, before the prompt is sent.
    std::ofstream(std::filesystem::path(folder) / "notes.txt") << "notes\n";
    ASSERT_TRUE(c.blocking_prompt_async(id, "show me the files", {}, {}, {}).has_value());

    std::vector<quelvarine::TranscriptMessage> transcript;
    ASSERT_TRUE(eventually([&] {
      auto messages = c.blocking_session_messages(id);
      if (!messages || !messages->is_array() || messages->as_array().size() < 2) return false;
      // Message 1 is the agent's, and a completion time on it marks a finished turn. Loading
      // earlier could catch half a turn, and the two separate reads compared below could then
      // differ.
      const json::Value* finished = messages->pointer("/1/info/time/completed");
      if (!finished) return false;
      auto loaded = quelvarine::load_session_messages(c, id);
      EXPECT_TRUE(loaded.has_value()) << loaded.error();
      // Returning true ends the polling after a failed load, so the failure is reported once and
      // not every 20 ms. The transcript stays empty and the size check after the wait then stops
      // the test.
      if (!loaded) return true;
      transcript = std::move(*loaded);
      std::vector<quelvarine::TranscriptMessage> expected;
      // The expected records are built from the JSON fetched above, while the loader fetched the
      // messages again by itself. Equality therefore shows that both ways of reading agree.
      quelvarine::append_transcript_messages(messages->as_array(), expected);
      EXPECT_EQ(transcript, expected);
      return true;
    }));
    ASSERT_EQ(transcript.size(), 2u);
    EXPECT_EQ(transcript[0].role, "user");
    EXPECT_GT(transcript[0].time, 0);
    ASSERT_EQ(transcript[0].parts.size(), 1u);
    EXPECT_EQ(std::get<quelvarine::transcript::TextPart>(transcript[0].parts[0]).text,
              "show me the files");
    EXPECT_EQ(transcript[1].role, "assistant");
    // Passing a list of one message leaves out the " / " between messages; the final space comes
    // from the last kind.
    EXPECT_EQ(described_kinds({transcript[1]}), "reasoning tool text ");
    const auto& step = std::get<quelvarine::transcript::ToolPart>(transcript[1].parts[1]);
    EXPECT_EQ(step.status, "completed");
    EXPECT_FALSE(step.output.empty());
    EXPECT_TRUE(step.input.has_value());
    // Part ids run parallel to the parts, so index 1 is the id of the same tool step.
    EXPECT_FALSE(transcript[1].part_ids[1].empty());

    auto missing = quelvarine::load_session_messages(c, "ses_missing");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().starts_with("cannot load the session's messages: "))
        << missing.error();
  });
}

}  // namespace
