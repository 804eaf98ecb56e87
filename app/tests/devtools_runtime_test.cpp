// Evaluations of DevTools clients: which context and tab a request names, and how the page's
// answers to the wrapped script, and to the expression run alone, become the client's answer.
#include "app/src/browser/page_devtools.h"
#include "app/src/devtools/cdp_runtime.h"
#include "app/tests/devtools_runtime_fixture.h"

namespace {

using apptest::AnsweringPageLayer;
using apptest::DevToolsSession;
using apptest::ScriptCall;

// Checks how an evaluation request finds its context and how its outcome is worded for the client.
// The first test calls the context lookup directly on a hand-filled state. The fixture tests send
// whole requests and script the page's replies: a wrapped script runs first, and when
// Runtime.evaluate gets a SyntaxError from it the bare expression is run instead, its outcome
// becoming the answer. The last test goes below the handler to run_page_script and the worlds it
// remembers for a page.
TEST(DevToolsContexts, ARequestNamesItsContextByIdOrByItsObjectsPrefix) {
  struct Case {
    std::string params;
    std::uint64_t connection;
    std::string want;  // "tab world context", or the error
  };
  // The tab passed in is 3 and the last id given out is 12, so a request that names no context
  // gets the main world of tab 3 under the new id 13. A contextId of 1.5 or an objectId of abc
  // counts as naming none, while an unknown whole number, even -1, is an error. contextId is
  // preferred to executionContextId.
  const std::vector<Case> cases = {
      {R"({})", 1, "3 main 13"},
      {R"({"contextId":12})", 1, "5 w 12"},
      {R"({"executionContextId":12})", 1, "5 w 12"},
      {R"({"contextId":12,"executionContextId":999})", 1, "5 w 12"},
      {R"({"contextId":1.5})", 1, "3 main 13"},
      {R"({"contextId":999})", 1, "Cannot find context with specified id"},
      {R"({"executionContextId":-1})", 1, "Cannot find context with specified id"},
      {R"({"objectId":"12.4"})", 1, "5 w 12"},
      {R"({"objectId":"+12.4"})", 1, "5 w 12"},
      {R"({"objectId":"77.1"})", 1, "Cannot find context with specified id"},
      {R"({"objectId":"abc"})", 1, "3 main 13"},
      {R"([1])", 1, "3 main 13"},
      // Another connection, with no session on the context's tab, does not reach it.
      {R"({"contextId":12})", 2, "Cannot find context with specified id"},
      {R"({"objectId":"12.4"})", 2, "Cannot find context with specified id"},
      {R"({})", 2, "3 main 13"},
  };
  for (const Case& c : cases) {
    app::DevToolsState state;
    state.contexts[12] = app::CdpContext{5, "w"};
    // This session puts connection 1 on tab 5, which is what lets it reach context 12; connection
    // 2 has none there.
    state.sessions["S11-5"] = app::CdpSession{1, 5};
    state.next_id = 12;
    const auto got = app::evaluation_target(state, *json::parse(c.params), c.connection, 3);
    const std::string text =
        got ? fmt::format("{} {} {}", got->tab, got->world.value_or("main"), got->context)
            : got.error();
    EXPECT_EQ(text, c.want) << c.params << " on connection " << c.connection;
  }
  app::DevToolsState state;
  // An id belongs to a pair of tab and world: asking again for the main world of tab 3 gives 1
  // again, while world w of tab 3 takes 2 and the main world of tab 4 takes 3.
  const std::uint64_t main = app::context_id_for(state.contexts, state.next_id, 3, std::nullopt);
  EXPECT_EQ(main, 1u);
  EXPECT_EQ(app::context_id_for(state.contexts, state.next_id, 3, std::nullopt), main);
  EXPECT_EQ(app::context_id_for(state.contexts, state.next_id, 3, "w"), 2u);
  EXPECT_EQ(app::context_id_for(state.contexts, state.next_id, 4, std::nullopt), 3u);
}

class DevToolsRuntime : public DevToolsSession {};

TEST_F(DevToolsRuntime, ThePagesAnswersBecomeTheClientsAnswer) {
  struct Case {
    std::string method, params;
    std::vector<app::DevToolsAnswer> page;  // the page's answers, in turn
    std::string want;
    std::vector<std::string> statements;  // the scripts after the wrapped one
  };
  const auto text = [](std::string t) { return AnsweringPageLayer::string_result(std::move(t)); };
  // The reply to a bare expression has no description; the client's answer must have one added, as
  // the second case shows with 2.
  const auto number = [](int n) {
    return app::DevToolsAnswer{
        *json::parse(fmt::format(R"({{"result":{{"type":"number","value":{}}}}})", n)), ""};
  };
  const std::string x =
      R"({"type":"object","subtype":"error","className":"Error","description":"boom"})";
  // In the let case both runs fail and the client gets the second error, boom, not the first
  // SyntaxError. A thrown error is still a result, with exceptionDetails beside it, while a
  // vanished target or a reply that is not JSON becomes a -32000 error.
  const std::vector<Case> cases = {
      {"Runtime.evaluate",
       R"({"expression":"1 + 2"})",
       {text(R"({"result":{"type":"number","value":3,"description":"3"}})")},
       R"({"result":{"result":{"type":"number","value":3,"description":"3"}}})",
       {}},
      {"Runtime.evaluate",
       R"({"expression":"const a = 1; a + 1"})",
       {AnsweringPageLayer::thrown("SyntaxError: Unexpected token 'const'"), number(2)},
       R"({"result":{"result":{"type":"number","value":2,"description":"2"}}})",
       {"const a = 1; a + 1"}},
      {"Runtime.evaluate",
       R"({"expression":"let"})",
       {AnsweringPageLayer::thrown("SyntaxError: x"), AnsweringPageLayer::thrown("boom")},
       fmt::format(R"({{"result":{{"result":{0},"exceptionDetails":{{"exceptionId":1,"text":)"
                   R"("Uncaught","lineNumber":0,"columnNumber":0,"exception":{0}}}}}}})",
                   x),
       {"let"}},
      {"Runtime.callFunctionOn",
       R"({"functionDeclaration":"function ("})",
       {AnsweringPageLayer::thrown("boom")},
       fmt::format(R"({{"result":{{"result":{0},"exceptionDetails":{{"exceptionId":1,"text":)"
                   R"("Uncaught","lineNumber":0,"columnNumber":0,"exception":{0}}}}}}})",
                   x),
       {}},
      {"Runtime.callFunctionOn",
       R"({"functionDeclaration":"function () {}"})",
       {app::DevToolsAnswer{std::nullopt, "Inspected target navigated or closed"}},
       R"({"error":{"code":-32000,"message":"Execution context was destroyed: Inspected target navigated or closed"}})",
       {}},
      {"Runtime.evaluate",
       R"({"expression":"1"})",
       {text("not json")},
       R"({"error":{"code":-32000,"message":"the page's answer was not JSON: expected ident at line 1 column 2"}})",
       {}},
      {"Runtime.evaluate",
       R"({"contextId":999})",
       {},
       R"({"error":{"code":-32000,"message":"Cannot find context with specified id"}})",
       {}},
      {"Runtime.releaseObject", R"({"objectId":"1.1"})", {}, R"({"result":{}})", {}},
  };
  int id = 10;
  for (const Case& c : cases) {
    std::size_t turn = 0;
    layer->scripts.clear();
    layer->evaluate = [&](const ScriptCall&) {
      // Running past the listed replies gives a question mark, so an unexpected extra script shows
      // up in the comparisons and nothing is read out of range.
      return turn < c.page.size() ? c.page[turn++] : AnsweringPageLayer::string_result("?");
    };
    call(++id, c.method, c.params);
    EXPECT_EQ(answers(), std::vector<std::string>{c.want}) << c.method << " " << c.params;
    std::vector<std::string> statements;
    for (std::size_t i = 1; i < layer->scripts.size(); ++i)
      statements.push_back(layer->scripts[i].expression);
    EXPECT_EQ(statements, c.statements) << c.params;
    if (!c.page.empty()) {
      ASSERT_FALSE(layer->scripts.empty());
      const std::string& wrapped = layer->scripts[0].expression;
      EXPECT_TRUE(wrapped.starts_with("(async () => {\n")) << wrapped;
      EXPECT_FALSE(wrapped.contains("CTX")) << "the context id stands in the prelude";
    }
  }
}

TEST_F(DevToolsRuntime, ObjectIdsCarryTheContextOfTheSessionsMainWorld) {
  call(2, "Runtime.evaluate", R"({"expression":"document.body"})");
  (void)sent();
  ASSERT_EQ(root.devtools->contexts.size(), 1u);
  const std::uint64_t main = root.devtools->contexts.begin()->first;
  // The script sent to the page builds object ids from the context id, a dot and a counter, so in
  // context 5 an object numbered 1 would be 5.1.
  EXPECT_TRUE(layer->scripts.back().expression.contains(fmt::format(R"("{}." + R.n)", main)));
  call(3, "Runtime.evaluate", R"({"expression":"2"})");
  (void)sent();
  EXPECT_EQ(root.devtools->contexts.size(), 1u) << "a second call uses the same context";

  call(4, "Runtime.callFunctionOn",
       fmt::format(R"({{"objectId":"{}.7","functionDeclaration":"function (a) {{ return a; }}",)"
                   R"("arguments":[{{"value":1}},{{"objectId":"{}.2"}}]}})",
                   main, main));
  (void)sent();
  const std::string& script = layer->scripts.back().expression;
  // The receiver's id is written into the script as a literal, and the arguments go in as the
  // client's own JSON, plain values and object ids alike, to be mapped through decode.
  EXPECT_TRUE(script.contains(fmt::format(R"(const self = "{}.7" === null)", main))) << script;
  EXPECT_TRUE(
      script.contains(fmt::format(R"([{{"value":1}},{{"objectId":"{}.2"}}].map(decode))", main)))
      << script;
}

}  // namespace

namespace {

// A remembered world is made again only when the page says its context is gone; any other error
// may come after the script ran, and is the answer.
TEST(DevToolsWorlds, OnlyAGoneContextRunsTheScriptAgain) {
  // The run made before the replies are set is counted too: 1 for it, 1 for the failed run and 1
  // for the repeat make 3, and without a repeat the count stays at 2.
  for (const auto& [error, runs] : std::vector<std::pair<std::string, std::size_t>>{
           {"Cannot find context with specified id", 3},
           {"Object reference chain is too long", 2}}) {
    auto layer = std::make_shared<AnsweringPageLayer>();
    auto page = std::make_shared<app::BrowserPage>(layer);
    std::vector<app::PageScriptResult> got;
    app::run_page_script(page, "w", "1", [&](app::PageScriptResult r) { got.push_back(r); });
    // The flag lives in the lambda and is cleared by the first call, so just that call fails and a
    // repeat gets a value.
    layer->evaluate = [&, first = true](const ScriptCall&) mutable {
      if (std::exchange(first, false)) return app::DevToolsAnswer{std::nullopt, error};
      return AnsweringPageLayer::string_result("again");
    };
    app::run_page_script(page, "w", "2", [&](app::PageScriptResult r) { got.push_back(r); });
    EXPECT_EQ(layer->scripts.size(), runs) << error;
    // The callback comes once for each run_page_script call, so a failed attempt that is repeated
    // must not be reported as well.
    ASSERT_EQ(got.size(), 2u);
    const auto* again = std::get_if<json::Value>(&got[1]);
    EXPECT_EQ(again != nullptr, runs == 3) << error;
  }
}

}  // namespace
