// Input of DevTools clients: what each input call sends to the page, when its answer leaves, and
// the timed playback of `orvo.input` on a clock the test moves.
#include "app/src/devtools/cdp_input.h"
#include "app/src/views/browser/browser_root.h"
#include "app/tests/devtools_runtime_fixture.h"

namespace {

using apptest::DevToolsSession;

// Sends input calls through the request handler, or an event list straight to play_input_events,
// and checks what the recorded page layer received, what the client was answered, and when. Delays
// are measured on a clock that run_next_timer moves forward, so they can be compared exactly.
// Taking the answers empties them, so each check sees what came since the last one. The first test
// needs no session and covers the reading of steps and the building of scripts.
TEST(DevToolsInputSteps, StepsAreReadWithTheirTimesCutToWholeMilliseconds) {
  // 1.9 is cut to 1, a negative or non-number time becomes 0, and 1e30 stops at the largest
  // unsigned 64-bit value. The bare 7 still yields an empty step, so six entries give six steps
  // and an index keeps pointing at the client's own entry.
  const auto steps = app::read_input_steps(
      json::parse(R"([{"t":1.9,"method":"Input.dispatchMouseEvent","params":{"x":1}},
                      {"t":-5},{"t":"3"},{"t":1e30},{"t":250},7])")
          ->as_array());
  std::vector<std::string> got;
  for (const auto& s : steps)
    got.push_back(fmt::format("{} {} {}", s.t, s.method, json::write(s.params)));
  EXPECT_EQ(got,
            (std::vector<std::string>{R"(1 Input.dispatchMouseEvent {"x":1})", "0  {}", "0  {}",
                                      "18446744073709551615  {}", "250  {}", "0  {}"}));
  // Numbers go into the script without exponents or idle decimals: 1e-7 becomes 0.0000001 and
  // 100.0 becomes 100.
  EXPECT_TRUE(app::wheel_script(100.0, 0.5, -3, 1e-7).ends_with("})(100, 0.5, -3, 0.0000001)"));
  EXPECT_TRUE(app::insert_text_script("a\"é").ends_with(R"(})("a\"é"))"));
}

class DevToolsInput : public DevToolsSession {
 protected:
  // `orvo.input` played on the test's clock, on the session tab's page.
  void play(int id, std::string_view params) {
    // The tab needs a page before the lookup below. A middle press is answered without a pointer
    // event, so it leaves layer->mouse empty, and dropping its answer keeps it out of the test's
    // checks.
    if (!app::browser_page_of_tab(root, root.browser->current_tab)) {
      call(1, "Input.dispatchMouseEvent", R"({"type":"mousePressed","button":"middle"})");
      (void)sent();
    }
    app::play_input_events(root, app::browser_page_of_tab(root, root.browser->current_tab),
                           *json::parse(params),
                           app::DevToolsReplyContext{session, json::Value(std::uint64_t(id)), 1},
                           [this] { return clock; });
  }
};

TEST_F(DevToolsInput, EachInputCallSendsWhatThePageCanCarryOut) {
  struct Case {
    std::string method, params;
    std::string mouse;   // the pointer event the page got, if any
    bool script;         // typed text or a wheel turn ran as a script in the tools' world
    std::string answer;  // the client's answer
  };
  // A missing position becomes 0.0, modifiers of -1 become 0, and buttons follows from the event:
  // 1 for the left press, 0 after the release. The middle button gives the page no pointer event,
  // yet the client is told it succeeded.
  const std::vector<Case> cases = {
      {"Input.dispatchMouseEvent",
       R"({"type":"mousePressed","button":"left","x":10,"y":20.5,"clickCount":2,"modifiers":8})",
       R"({"type":"mousePressed","x":10.0,"y":20.5,"button":"left","buttons":1,"clickCount":2,"modifiers":8})",
       false, R"({"result":{}})"},
      {"Input.dispatchMouseEvent",
       R"({"type":"mouseReleased","button":"right","clickCount":1.0,"modifiers":-1})",
       R"({"type":"mouseReleased","x":0.0,"y":0.0,"button":"right","buttons":0,"clickCount":1,"modifiers":0})",
       false, R"({"result":{}})"},
      {"Input.dispatchMouseEvent", R"({"type":"mousePressed","button":"middle"})", "", false,
       R"({"result":{}})"},
      {"Input.dispatchMouseEvent", R"({"type":"mouseWheel","x":5,"y":6,"deltaY":-120})", "", true,
       R"({"result":{}})"},
      {"Input.dispatchMouseEvent", R"({"type":"mouseDragged"})", "", false,
       R"({"error":{"code":-32000,"message":"unknown mouse event type mouseDragged"}})"},
      {"Input.dispatchKeyEvent", R"({"type":"char","text":"é"})", "", true, R"({"result":{}})"},
      {"Input.insertText", R"({"text":"hello"})", "", true, R"({"result":{}})"},
      {"Input.dispatchKeyEvent", R"({"type":"keyDown","key":"Enter"})", "", false,
       R"({"result":{}})"},
  };
  int id = 10;
  for (const Case& c : cases) {
    layer->mouse.clear();
    layer->scripts.clear();
    layer->calls.clear();
    call(++id, c.method, c.params);
    EXPECT_EQ(answers(), std::vector<std::string>{c.answer}) << c.params;
    EXPECT_EQ(layer->mouse.empty() ? "" : json::write(layer->mouse.at(0)), c.mouse) << c.params;
    EXPECT_EQ(!layer->scripts.empty() && layer->scripts[0].isolated, c.script) << c.params;
  }
  EXPECT_EQ(layer->calls.back(), "Input.dispatchKeyEvent") << "other keys go as they came";

  auto dispatched = app::dispatch_input(browser_page_of_tab(root, root.browser->current_tab),
                                        "Page.reload", json::Value::object());
  ASSERT_FALSE(dispatched);
  EXPECT_EQ(dispatched.error(), "Page.reload is not an input event");
}

TEST_F(DevToolsInput, AMoveIsAnsweredOneFrameLaterAndAPressAtOnce) {
  call(2, "Input.dispatchMouseEvent", R"({"type":"mouseMoved","x":1,"y":2,"buttons":1})");
  EXPECT_EQ(json::write(*layer->mouse.at(0).find("type")), R"("mouseMoved")");
  EXPECT_EQ(json::write(*layer->mouse.at(0).find("buttons")), "1") << "the left button drags";
  EXPECT_TRUE(sent().empty()) << "the move is carried out, its answer waits";
  const auto start = clock;
  // One timer stands between the move and its answer, 16 ms, about a frame at 60 per second.
  ASSERT_TRUE(run_next_timer());
  EXPECT_EQ(clock - start, std::chrono::milliseconds(16));
  EXPECT_EQ(answers(), std::vector<std::string>{R"({"result":{}})"});
  call(3, "Input.dispatchMouseEvent", R"({"type":"mousePressed","button":"left"})");
  EXPECT_EQ(answers(), std::vector<std::string>{R"({"result":{}})"});
}

TEST_F(DevToolsInput, APlaybackWaitsForEachStepAndReportsHowLateItRan) {
  auto move = [](int t, int x) {
    return fmt::format(
        R"({{"t":{},"method":"Input.dispatchMouseEvent","params":{{"type":"mouseMoved","x":{},"y":0}}}})",
        t, x);
  };
  // Steps run in list order, not by time: the third, due at 50, has to wait for the second at 100.
  // One timer therefore plays both, and the report gives 100 ms in all and 50 ms late.
  play(2, fmt::format(R"({{"events":[{},{},{}]}})", move(0, 1), move(100, 2), move(50, 3)));
  EXPECT_EQ(layer->mouse.size(), 1u) << "the first step is due at once";
  EXPECT_TRUE(sent().empty());
  const auto start = clock;
  ASSERT_TRUE(run_next_timer());
  EXPECT_EQ(clock - start, std::chrono::milliseconds(100));
  EXPECT_EQ(layer->mouse.size(), 3u) << "the third step is already due after the second";
  EXPECT_EQ(answers(), std::vector<std::string>{R"({"result":{"events":3,"ms":100,"lateMs":50}})"});
  EXPECT_FALSE(run_next_timer());

  // Through the request handler, on the steady clock.
  call(3, "orvo.input", R"({"events":[]})");
  // With no events the answer is there without a timer. The ms field is left unchecked, since the
  // steady clock decides it.
  const auto empty = json::parse(sent().at(0));
  EXPECT_EQ(json::write(*empty->pointer("/result/events")), "0");
  EXPECT_EQ(json::write(*empty->pointer("/result/lateMs")), "0");
}

TEST_F(DevToolsInput, AMalformedListPlaysNothingAndAFailingStepEndsThePlayback) {
  const std::string bad = R"({"t":0,"method":"Input.dispatchMouseEvent","params":{"type":"x"}})";
  const std::string ok =
      R"({"t":0,"method":"Input.dispatchMouseEvent","params":{"type":"mouseMoved"}})";
  struct Case {
    std::string params, answer;
    std::size_t played;
  };
  // The list is checked before anything plays, so Input.insertText in second place stops even the
  // valid first move. A bad mouse type shows up only when its step is dispatched: event 1, counted
  // from 0, fails after one move, and the third step is not played. 1e19 still fits an unsigned
  // 64-bit integer, so it keeps its value in the message, but it is refused as out of range.
  const std::vector<Case> cases = {
      {R"({"events":{}})", "orvo.input takes {events}: [{t, method, params}]", 0},
      {"[]", "orvo.input takes {events}: [{t, method, params}]", 0},
      {fmt::format(R"({{"events":[{},{{"method":"Input.insertText"}}]}})", ok),
       "orvo.input plays mouse and key events, not Input.insertText", 0},
      {fmt::format(R"({{"events":[{},{},{}]}})", ok, bad, ok),
       "event 1 of 3: unknown mouse event type x", 1},
      {R"({"events":[{"t":1e19,"method":"Input.dispatchKeyEvent"}]})",
       "event 0 of 1: its time 10000000000000000000 ms is out of range", 0},
  };
  int id = 10;
  for (const Case& c : cases) {
    layer->mouse.clear();
    play(++id, c.params);
    EXPECT_EQ(answers(), std::vector<std::string>{fmt::format(
                             R"({{"error":{{"code":-32000,"message":"{}"}}}})", c.answer)})
        << c.params;
    EXPECT_EQ(layer->mouse.size(), c.played) << c.params;
  }
}

}  // namespace
