// The blocking calls against a small fake engine: what each sends, and what every kind of bad
// answer turns into, without ever throwing or crashing the worker that called.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "json/src/writer.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/blocking/load_session_messages.h"
#include "quelvarine/src/blocking/read_session_messages.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/tests/support/fake_engine.h"

namespace {

using quelvarine::BlockingClient;
using quelvarine::BlockingError;
namespace blocking = quelvarine::blocking;

using qvtest::FakeEngine;

// What the worker reports: "ok" or the error in its full form.
template <class T>
std::string outcome(const quelvarine::BlockingResult<T>& r) {
  // The value is dropped, so "ok" shows that a call succeeded and says nothing about what it
  // returned.
  return r ? std::string("ok") : r.error().full_text();
}

// GoogleTest builds a new fixture for each test, so the answer set and the request recorded in one
// test do not reach the next.
class BlockingAnswers : public ::testing::Test {
 protected:
  // The engine has to stay declared before the client: members are initialised in this order and
  // the client's initialiser asks the engine for its address. They are destroyed in reverse, so
  // the client goes first.
  FakeEngine engine;
  BlockingClient client{quelvarine::new_engine_client(engine.url(), "tok")};
};

// Runs a table of canned answers, one call per row. Several rows pin how a yes-or-no call reads
// its body: false means the server declined, while a delete answered with {} and a question reply
// answered with nothing both count as done. Connecting an MCP server is stricter, and an empty
// body there is an error.
TEST_F(BlockingAnswers, BadAnswersBecomeErrorTexts) {
  using Call = std::function<std::string(const BlockingClient&)>;
  struct Case {
    const char* name;
    int status;
    const char* body;
    // The rows' lambdas take auto&, which becomes a const BlockingClient here, so a row can use
    // const members of the client and no others.
    Call call;
    const char* want;  // the start of the outcome
  };
  const Case cases[] = {
      {"status message alone", 404, R"({"error":"no such session"})",
       [](auto& c) { return outcome(c.blocking_get_session("ses_1")); }, "no such session"},
      {"reply neither record nor JSON", 200, "true",
       [](auto& c) { return outcome(c.blocking_get_session("s")); },
       "cannot read the server's reply (invalid type: boolean `true`, expected struct Session at "
       "line 1 column 4; "
       "invalid type: boolean `true`, expected struct Session at line 1 column 4)"},
      {"list not JSON", 200, "<html>",
       [](auto& c) { return outcome(c.blocking_session_todos("s")); },
       "cannot read the server's reply ("},
      {"delete declined", 200, "false",
       [](auto& c) { return outcome(c.blocking_delete_session("ses_1")); },
       "DELETE /session/ses_1: the server refused it"},
      {"abort declined", 200, "false",
       [](auto& c) { return outcome(c.blocking_abort_session("a/b")); },
       "POST /session/a/b/abort: the server refused it"},
      {"question reply declined", 200, "false",
       [](auto& c) { return outcome(c.blocking_reply_question("q1", {{"Yes"}})); },
       "POST /question/q1/reply: the server refused it"},
      {"permission reply declined", 200, "false",
       [](auto& c) {
         return outcome(c.blocking_reply_permission("p1", blocking::PermissionReply::Once, {}));
       },
       "POST /permission/p1/reply: the server refused it"},
      {"credential declined", 200, "false",
       [](auto& c) { return outcome(c.blocking_set_auth("acme", "k")); },
       "PUT /auth/acme: the server refused it"},
      {"credential saved", 200, "true",
       [](auto& c) { return outcome(c.blocking_set_auth("acme", "k")); }, "ok"},
      {"mcp connect declined", 200, "false",
       [](auto& c) { return outcome(c.blocking_mcp_connect("docs")); },
       "POST /mcp/docs/connect: the server refused it"},
      {"mcp connect unreadable", 200, "",
       [](auto& c) { return outcome(c.blocking_mcp_connect("docs")); },
       "cannot read the response from http://127.0.0.1:"},
      {"delete unreadable counts as done", 200, "{}",
       [](auto& c) { return outcome(c.blocking_delete_session("s")); }, "ok"},
      {"reply with an empty body", 200, "",
       [](auto& c) { return outcome(c.blocking_reply_question("q", {})); }, "ok"},
      {"prompt answered with an object", 200, R"({"ok":true})",
       [](auto& c) { return outcome(c.blocking_prompt_async("s", "hi", {}, {}, {})); }, "ok"},
      {"summarize answered {}", 200, "{}",
       [](auto& c) { return outcome(c.blocking_summarize_session("s", "p", "m")); }, "ok"},
      {"summarize refused by status", 400, R"({"data":{"message":"bad model"}})",
       [](auto& c) { return outcome(c.blocking_summarize_session("s", "p", "m")); }, "bad model"},
      {"messages not JSON", 200, "[1,",
       [](auto& c) { return outcome(c.blocking_session_messages("s")); },
       "cannot read the server's reply ("},
      {"command answered oddly", 200, "[]",
       [](auto& c) { return outcome(c.blocking_session_command("s", "review", "", {}, {})); },
       "ok"},
  };
  for (const auto& c : cases) {
    // The answer is in place before the worker exists, because the worker sends its request as
    // soon as it starts.
    engine.answer(c.status, c.body);
    // Each call runs on a worker thread of its own, as the application makes them.
    std::string got;
    // An exception that left this lambda would end the whole test program through std::terminate,
    // so a call that throws cannot pass unnoticed. The worker writes to got by reference, and the
    // join below is what makes reading it on this thread free of a race.
    std::thread worker([&] { got = c.call(client); });
    worker.join();
    EXPECT_TRUE(got.starts_with(c.want)) << c.name << ": " << got;
  }
}

// Compares the two overloads of normalized_value. The const one writes the list as a whole and
// leaves it alone; the other takes the list apart as it writes, and must still give the same text.
TEST(ListAnswers, WrittenAnElementAtATimeAsTheWholeListIsWritten) {
  // Whole numbers written as floating point, nested parts with kept values, an empty message.
  auto typed = quelvarine::records::read_text<std::vector<quelvarine::MessageWithParts>>(R"([
    {"info":{"id":"m1","sessionID":"s","role":"user","time":{"created":1.0}},
     "parts":[{"id":"a","sessionID":"s","messageID":"m1","type":"text","text":"hi"}]},
    {"info":{"id":"m2","sessionID":"s","role":"assistant","cost":0.5,"tokens":{"input":10.0}},
     "parts":[{"id":"b","sessionID":"s","messageID":"m2","type":"tool","tool":"bash","callID":"c",
               "state":{"status":"completed","input":{"n":2.0,"list":[1.0,"x"]},"output":"ok",
                        "title":"t","metadata":{},"time":{"start":1,"end":2.0}}}]},
    {"info":{"id":"m3","sessionID":"s","role":"user"},"parts":[]}
  ])");
  // An assertion rather than an expectation, because the lines below dereference the result.
  ASSERT_TRUE(typed.has_value()) << typed.error().message;
  // std::as_const picks the overload that keeps the list. This call has to come first, since the
  // next one empties the list.
  const json::Value whole = quelvarine::normalized_value(std::as_const(*typed));
  const json::Value by_element = quelvarine::normalized_value(*typed);
  // Comparing the written text also catches a number that differs in form alone, such as 10
  // against 10.0.
  EXPECT_EQ(json::write(by_element), json::write(whole));
  EXPECT_TRUE(typed->empty()) << "each record is let go once written";
}

// Sends the same question down two roads, the whole list at once and one message per callback, and
// demands the same outcome. The table has no column for the expected result because the whole
// answer supplies it.
TEST_F(BlockingAnswers, SessionMessagesHandedOnOneAtATimeAsTheWholeAnswerReadsThem) {
  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"numbers written as floating point", 200,
       R"([{"info":{"id":"m1","sessionID":"s","role":"user","time":{"created":1.0}},"parts":[]},)"
       R"({"info":{"id":"m2","sessionID":"s","role":"assistant","cost":0.5},"parts":[)"
       R"({"id":"b","sessionID":"s","messageID":"m2","type":"tool","tool":"bash","callID":"c",)"
       R"("state":{"status":"completed","input":{"n":2.0},"output":"ok","title":"t",)"
       R"("metadata":{},"time":{"start":1,"end":2.0}}}]}])"},
      {"empty list", 200, " [ ] "},
      {"blank body", 200, ""},
      {"not a list", 200, R"({"a":1.0})"},
      // The typed reader takes the first two messages and refuses the third, which has no parts:
      // the whole answer is the body as the engine wrote it, the first messages included.
      {"a message the typed reader refuses", 200,
       R"([{"info":{"id":"m","x":1.0},"parts":[]},{"info":5,"parts":[]},{"info":{"id":"n"}}])"},
      {"text after the list", 200, R"([{"info":{"id":"m"},"parts":[]}] x)"},
      {"cut short", 200, R"([{"info":{"id":"m"},"parts":[]},)"},
      {"error answer", 500, R"({"error":"the store is gone"})"},
  };
  for (const auto& c : cases) {
    engine.answer(c.status, c.body);
    // Both calls pass the same session and the same 7, which is what allows their requests to be
    // compared for equality further down.
    const auto whole = client.blocking_session_messages("s", 7);
    const std::string whole_request = engine.last_request();
    json::Array handed;
    const auto listed =
        client.blocking_each_session_message("s", 7, [&](json::Value message, std::size_t index) {
          // Index 0 can come a second time. If the typed reader has handed on messages 0 and 1 and
          // then refuses the third, the list starts again from the body as written, and the first
          // two must not be counted twice.
          if (index == 0) handed.clear();
          // The index has to match the number collected since the last start, so a gap, a repeat
          // or a wrong order shows here.
          EXPECT_EQ(index, handed.size()) << c.name;
          handed.push_back(std::move(message));
        });
    EXPECT_EQ(engine.last_request(), whole_request) << c.name;
    // Both results must agree on success before either is dereferenced. A failed assertion leaves
    // the whole test, so the remaining rows do not run.
    ASSERT_EQ(listed.has_value(), whole.has_value()) << c.name;
    if (!whole) {
      EXPECT_EQ(listed.error().full_text(), whole.error().full_text()) << c.name;
      // For a failed answer the error text is what has to agree. Messages may have been handed on
      // before the failure showed, so the collected ones are not compared.
      continue;
    }
    // The streaming call returns a flag: true for a list, even an empty one, and false for
    // readable JSON of another kind, such as the object {"a":1.0}.
    EXPECT_EQ(*listed, whole->is_array()) << c.name;
    // An answer that is not a list must hand on nothing, so the collected array has to be written
    // as [].
    const std::string want = whole->is_array() ? json::write(*whole) : "[]";
    EXPECT_EQ(json::write(json::Value(std::move(handed))), want) << c.name;
  }
}

// The messages as transcript records and message records, read in one pass over the text, are
// the ones reading each element as its record and JSON value gives, for answers the pass reads
// and for answers it hands to that road.
TEST_F(BlockingAnswers, SessionMessagesReadInOnePassAsEachElementReadsThem) {
  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  // The table does not say which answers the single pass reads itself and which it hands on. The
  // loop accepts either road as long as the result agrees with reading element by element, so
  // moving a shape from one road to the other needs no change here.
  const Case cases[] = {
      {"an agent's turn", 200,
       R"([{"info":{"id":"m1","sessionID":"s","role":"user","time":{"created":1700000000000},)"
       R"("agent":"build","model":{"providerID":"p","modelID":"m"}},"parts":[)"
       R"({"id":"a","sessionID":"s","messageID":"m1","type":"text","text":"hi \"there\""}]},)"
       R"({"info":{"id":"m2","sessionID":"s","role":"assistant","time":{"created":1700000000001},)"
       R"("providerID":"p","modelID":"m","agent":"build","cost":0.25,)"
       R"("tokens":{"input":12,"output":3,"reasoning":1,"cache":{"read":7,"write":2}}},"parts":[)"
       R"({"id":"b","sessionID":"s","messageID":"m2","type":"reasoning","text":"so","time":{"start":1}},)"
       R"({"id":"c","sessionID":"s","messageID":"m2","type":"tool","tool":"bash","callID":"k",)"
       R"("state":{"status":"completed","input":{"command":"ls"},"output":"a","title":"ls",)"
       R"("metadata":{"exit":0},"time":{"start":1,"end":2}}}]}])"},
      {"messages that are their own records", 200,
       R"([{"id":"m1","sessionID":"s","role":"user","parts":[]},{"parts":[],"role":"assistant",)"
       R"("id":"m2","cost":1.5}])"},
      {"records that do not read", 200,
       R"([{"info":{"id":"m1","role":"user","cost":"free"},"parts":[]},{"info":null,"parts":[]},)"
       R"({"info":{"id":"m3","role":"user","id":"again"},"parts":[]},7,)"
       R"({"info":{"id":"m4","role":"user"},"parts":[]}])"},
      {"a repeated info", 200,
       R"([{"info":{"id":"old","role":"user"},"parts":[],"info":{"id":"new","role":"user"}}])"},
      {"whole numbers written as floating point in a tool's input", 200,
       R"([{"info":{"id":"m","sessionID":"s","role":"assistant","cost":2.0},"parts":[)"
       R"({"id":"b","sessionID":"s","messageID":"m","type":"tool","tool":"bash","callID":"c",)"
       R"("state":{"status":"running","input":{"n":2.0},"time":{"start":1}}}]}])"},
      {"a message the typed reader refuses", 200,
       R"([{"info":{"id":"m","x":1.0},"parts":[]},{"info":{"id":"n"}}])"},
      {"empty list", 200, " [ ] "},
      {"not a list", 200, R"({"a":1.0})"},
      {"cut short", 200, R"([{"info":{"id":"m"},"parts":[]},)"},
      {"error answer", 500, R"({"error":"the store is gone"})"},
  };
  // Each element as its record and JSON value, as the transcript worker reads what it is
  // handed.
  auto read_element = [](quelvarine::TranscriptRead& into) {
    // The returned callback holds a reference to the caller's object, which therefore has to
    // outlive the call that uses it. The loop below keeps each one as a local.
    return [&into](json::Value message, std::size_t index) {
      // A new start drops infos and messages together, so records from an abandoned attempt do not
      // mix with the new ones.
      if (index == 0) into = quelvarine::TranscriptRead{};
      // A message without an info member is read as its own record, as in the row whose objects
      // carry id and role at the top. An info that is present but null is still taken as the
      // record, and fails to read.
      const json::Value* info = message.find("info");
      // A record that does not read adds no info, yet its message still goes on to the transcript
      // step below. The two lists can therefore differ in length.
      if (auto record =
              quelvarine::records::read_value<blocking::MessageInfo>(info ? *info : message))
        into.infos.push_back(std::move(*record));
      json::Array one;
      // The info pointer refers into the message, so the move has to wait until the record has
      // been read.
      one.push_back(std::move(message));
      quelvarine::append_transcript_messages(one, into.messages);
    };
  };
  for (const auto& c : cases) {
    engine.answer(c.status, c.body);
    quelvarine::TranscriptRead by_element;
    const auto listed = client.blocking_each_session_message("s", 7, read_element(by_element));
    const std::string by_element_request = engine.last_request();
    // Two separate targets show which road was taken: pass is filled by the single pass itself,
    // handed by the callback when the answer is passed on.
    quelvarine::TranscriptRead pass, handed;
    const auto read = quelvarine::read_session_messages(client, "s", 7, pass, read_element(handed));
    // The faster road may change how the answer is read but not what is asked of the engine.
    EXPECT_EQ(engine.last_request(), by_element_request) << c.name;
    ASSERT_EQ(read.has_value(), listed.has_value()) << c.name;
    if (!listed) {
      EXPECT_EQ(read.error().full_text(), listed.error().full_text()) << c.name;
      continue;
    }
    EXPECT_EQ(*read, *listed) << c.name;
    // What the pass read, or else what it handed on, is what each element gives.
    const quelvarine::TranscriptRead& got = pass.list ? pass : handed;
    // Messages and infos are compared separately, because a message whose info was refused can
    // appear in the first and be absent from the second.
    EXPECT_EQ(got.messages, by_element.messages) << c.name;
    EXPECT_EQ(got.infos, by_element.infos) << c.name;
  }
}

// Checks what happens to fields that are absent or of the wrong type, and when numbers keep their
// written form.
TEST_F(BlockingAnswers, FallbackKeepsTheNumbersAsWritten) {
  engine.answer(200, R"([{"id":"s","title":"t","time":{"created":5}}])");
  auto list = client.blocking_list_sessions();
  ASSERT_TRUE(list.has_value()) << list.error().full_text();
  // The size is asserted before the first element is used, since indexing an empty vector is
  // undefined.
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].id, "s");
  EXPECT_EQ((*list)[0].title, "t");
  // The answer has no directory, and the session is still accepted, with an empty string in its
  // place.
  EXPECT_EQ((*list)[0].directory, "");
  EXPECT_EQ((*list)[0].time.created, 5);

  // Read by the engine's own lenient reader: whole numbers normalised.
  engine.answer(200, R"([{"info":{"id":"m","x":1.0},"parts":[]}])");
  auto messages = client.blocking_session_messages("s");
  ASSERT_TRUE(messages.has_value()) << messages.error().full_text();
  EXPECT_EQ(json::write(*messages), R"([{"info":{"id":"m","x":1},"parts":[]}])");
  // Refused by it (not a list): the body as the engine wrote it.
  engine.answer(200, R"({"a":1.0})");
  messages = client.blocking_session_messages("s");
  ASSERT_TRUE(messages.has_value()) << messages.error().full_text();
  EXPECT_EQ(json::write(*messages), R"({"a":1.0})");

  // The text is a number here instead of a string. The call still succeeds and yields an empty
  // output.
  engine.answer(200, R"({"text":5})");
  auto output = client.blocking_task_output("s", "t");
  ASSERT_TRUE(output.has_value()) << output.error().full_text();
  EXPECT_EQ(*output, "");
  // A recorded request is the method, the path and the body parted by spaces. The closing space
  // pins the end of the query, so limit=655360 would not match.
  EXPECT_TRUE(engine.last_request().starts_with("GET /session/s/task/t/output?limit=65536 "))
      << engine.last_request();
}

// Checks the request and ignores the result, which is why the rows cast it to void. The whole
// recorded text is compared, so an extra key, a missing one or another key order fails the row.
TEST_F(BlockingAnswers, RequestsCarryWhatTheCallGives) {
  struct Case {
    const char* name;
    const char* answer;
    std::function<void(const BlockingClient&)> call;
    const char* want;
  };
  // Rules these rows pin: a tool named twice keeps its first place but takes its last value, so x
  // true, y false, x false is sent as x false, y false. Empty prompt text is left out beside an
  // attachment but sent when it is alone. Both slashes of "//review" go. A permission message of a
  // no-break space and a space is dropped, while "  ok " keeps its spaces. In a path the slash of
  // acme/x becomes %2F; in a query the space of "a b" becomes a plus sign.
  const Case cases[] = {
      {"prompt with attachments and model", "",
       [](auto& c) {
         (void)c.blocking_prompt_async(
             "s", "hi", {{"image/png", "a.png", "data:a"}, {"text/plain", "", "file:///b"}},
             blocking::ModelRef{"p", "m"}, std::string("a"),
             {{{"x", true}, {"y", false}, {"x", false}}, {}});
       },
       R"(POST /session/s/prompt_async {"model":{"providerID":"p","modelID":"m"},"agent":"a","tools":{"x":false,"y":false},)"
       R"("parts":[{"type":"text","text":"hi"},{"type":"file","mime":"image/png","filename":"a.png","url":"data:a"},)"
       R"({"type":"file","mime":"text/plain","filename":"","url":"file:///b"}]})"},
      {"empty prompt with an attachment", "",
       [](auto& c) {
         (void)c.blocking_prompt_async("s", "", {{"image/png", "a.png", "data:a"}}, {}, {});
       },
       R"(POST /session/s/prompt_async {"parts":[{"type":"file","mime":"image/png","filename":"a.png","url":"data:a"}]})"},
      {"empty prompt alone", "",
       [](auto& c) { (void)c.blocking_prompt_async("s", "", {}, {}, {}); },
       R"(POST /session/s/prompt_async {"parts":[{"type":"text","text":""}]})"},
      {"command", "{}",
       [](auto& c) {
         (void)c.blocking_session_command("s", "//review", "", std::string("p/m"),
                                          std::string("a"));
       },
       R"(POST /session/s/command {"agent":"a","model":"p/m","arguments":"","command":"review"})"},
      {"permission mode", "{}",
       [](auto& c) {
         (void)c.blocking_set_permission_mode("s", blocking::PermissionMode::DontAsk);
       },
       R"(PATCH /session/s {"permissionMode":"dontAsk"})"},
      {"search", "[]", [](auto& c) { (void)c.blocking_search_sessions("a b", 50); },
       "GET /session?search=a+b&limit=50&include_archived=true&search_content=true "},
      {"blank permission message", "true",
       [](auto& c) {
         (void)c.blocking_reply_permission("p", blocking::PermissionReply::Once, "\u00a0 ");
       },
       R"(POST /permission/p/reply {"reply":"once"})"},
      {"permission message kept as given", "true",
       [](auto& c) {
         (void)c.blocking_reply_permission("p", blocking::PermissionReply::Reject, "  ok ");
       },
       R"(POST /permission/p/reply {"reply":"reject","message":"  ok "})"},
      {"question answers", "true",
       [](auto& c) {
         (void)c.blocking_reply_question("q", {{"Yes"}, {}});
       },
       R"(POST /question/q/reply {"answers":[["Yes"],[]]})"},
      {"revert", "{}",
       [](auto& c) {
         (void)c.blocking_revert_session("s", "", blocking::RevertMode::Conversation);
       },
       R"(POST /session/s/revert {"messageID":"","mode":"conversation"})"},
      {"api key as given", "true", [](auto& c) { (void)c.blocking_set_auth("acme/x", " k "); },
       R"(PUT /auth/acme%2Fx {"type":"api","key":" k "})"},
      {"fork without a message", "{}", [](auto& c) { (void)c.blocking_fork_session("s", {}); },
       "POST /session/s/fork {}"},
  };
  for (const auto& c : cases) {
    engine.answer(200, c.answer);
    // The call runs on this thread and returns after the exchange, so the recorded request can be
    // read straight away.
    c.call(client);
    EXPECT_EQ(engine.last_request(), c.want) << c.name;
  }
}

// Expects a refused connection to come back as an error that names the full request address first
// and the cause after it.
TEST(BlockingUnreachable, NamesTheAddressAndTheCause) {
  // A port nothing listens on: bound, then closed.
  int port = 0;
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    // The port stays zero from the initialiser, which asks the kernel to choose a free one at
    // bind.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname reads this as the size of the buffer and writes back the size it used, so it
    // must be set beforehand.
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    // The port is kept in network byte order. Without the conversion a little-endian machine would
    // read 8080 (0x1F90) as 36895 (0x901F).
    port = ntohs(addr.sin_port);
    ::close(fd);
  }
  BlockingClient client(
      quelvarine::new_engine_client("http://127.0.0.1:" + std::to_string(port), "tok"));
  auto list = client.blocking_list_sessions();
  ASSERT_FALSE(list.has_value());
  const std::string text = list.error().full_text();
  // The match stops at the colon before the cause, whose wording is left open.
  EXPECT_TRUE(text.starts_with(
      "cannot reach the server at http://127.0.0.1:" + std::to_string(port) + "/session: "))
      << text;
  // A failure to connect also keeps the underlying client error, so a caller can look at it
  // without parsing the text.
  EXPECT_NE(list.error().client_error(), nullptr);
}

// A loaded transcript matches the messages as the JSON road gives them, whole numbers included:
// normalised when the engine's records read the answer, as written when they refuse it.
TEST_F(BlockingAnswers, SessionMessagesAsTranscript) {
  // These fields own their text because some bodies are joined at run time; a plain pointer into
  // such a temporary would dangle.
  struct Case {
    std::string name;
    int status;
    std::string body;
    std::string want;  // the first message's id and its tool input, or the error text's start
  };
  // Two rows share this part. In the second, the later message has no parts, which makes the
  // records refuse the whole answer, so the 1.0 in the first message stays as written too.
  const std::string tool =
      R"({"id":"p","type":"tool","tool":"bash","state":{"status":"running","input":{"n":1.0}}})";
  // An object in place of a list loads as an empty transcript without an error, whereas a blank
  // body is an error.
  const Case cases[] = {
      {"typed answer", 200, R"([{"info":{"id":"m","role":"user"},"parts":[)" + tool + "]}]",
       R"(m {"n":1})"},
      {"answer the records refuse", 200,
       R"([{"info":{"id":"m"},"parts":[)" + tool + R"(]},{"info":{}}])", R"(m {"n":1.0})"},
      {"not a list", 200, R"({"info":{"id":"m"},"parts":[]})", "none"},
      {"blank body", 200, "",
       "cannot load the session's messages: cannot read the server's reply ("},
      {"not JSON", 200, "[1,",
       "cannot load the session's messages: cannot read the server's reply ("},
      {"failure status", 404, R"({"data":{"message":"no such session"}})",
       "cannot load the session's messages: no such session"},
  };
  for (const auto& c : cases) {
    engine.answer(c.status, c.body);
    auto loaded = quelvarine::load_session_messages(client, "s1");
    std::string got;
    if (!loaded) {
      got = loaded.error();
    } else if (loaded->empty()) {
      got = "none";
    } else {
      const auto& first = loaded->front();
      got = first.id;
      // The rows that give a message put the tool part first. std::get would throw
      // std::bad_variant_access for a part of another kind.
      if (!first.parts.empty())
        got += " " + json::write(*std::get<quelvarine::transcript::ToolPart>(first.parts[0]).input);
    }
    // The closing brace in the expected text matters to this prefix match: m {"n":1} does not
    // match a result of m {"n":1.0}.
    EXPECT_TRUE(got.starts_with(c.want)) << c.name << ": " << got;
    // The space right after the path shows that loading a transcript adds no query, and so no
    // limit.
    EXPECT_TRUE(engine.last_request().starts_with("GET /session/s1/message "))
        << engine.last_request();
  }

  // Messages the caller already holds are handed back without a request.
  engine.answer(500, "{}");
  // The engine now answers 500, so a load that did send a request would fail instead of returning
  // the held message.
  std::vector<quelvarine::TranscriptMessage> given(1);
  given[0].id = "held";
  auto kept = quelvarine::load_session_messages(client, "other", given);
  ASSERT_TRUE(kept.has_value()) << kept.error();
  EXPECT_EQ(*kept, given);
  // The recorded request is still the one from the last row, for session s1. A request for this
  // session would have replaced it.
  EXPECT_FALSE(engine.last_request().starts_with("GET /session/other/")) << engine.last_request();

  // An engine that cannot be reached: the error with its causes.
  BlockingClient nowhere{quelvarine::new_engine_client("http://127.0.0.1:1", "tok")};
  auto unreachable = quelvarine::load_session_messages(nowhere, "s1");
  ASSERT_FALSE(unreachable.has_value());
  // The loader puts its own words before the client's error text, so both the failed step and its
  // cause can be read in one string.
  EXPECT_TRUE(unreachable.error().starts_with(
      "cannot load the session's messages: cannot reach the server at "))
      << unreachable.error();
}

}  // namespace
