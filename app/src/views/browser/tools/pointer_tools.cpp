// The tools that act through the page's mouse, its script engine or its picture: click,
// click_at, drag, javascript, javascript_statements and screenshot.
#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/page_capture.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/browser/tools/page_scripts.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/root.h"
#include "app/src/media/attachments.h"
#include "app/src/views/browser/tools/tool_runner.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace app {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kNoPage =
    "no page is open in the built-in browser: navigate to one first";
constexpr std::string_view kDragNeeds =
    "drag needs points [[x, y], …], or from and to (each [x, y])";

// Null both for a missing key and for arguments that are not an object, so callers need only one
// check.
const json::Value* arg(const json::Value& args, std::string_view key) {
  return args.is_object() ? args.find(key) : nullptr;
}

// The result of the send is dropped on purpose: nothing here could act on it.
void answer(const ReplySlot& reply, json::Value v) { (void)reply.send(std::move(v)); }

// Takes a number or a string that holds exactly one: " 12.5 " gives 12.5, while "12px" is refused
// because the parse stops before the end.
std::optional<double> coordinate(const json::Value* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return v->to_f64();
  if (!v->is_string()) return std::nullopt;
  const std::string t = platform::trim_ascii_space(v->as_string());
  if (t.empty()) return std::nullopt;
  double d = 0;
  const char* end = t.data() + t.size();
  const auto [ptr, ec] = std::from_chars(t.data(), end, d);
  // `from_chars` also reads "inf" and "nan", so the finite check is needed to keep them out of the
  // mouse events.
  if (ec != std::errc() || ptr != end || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Reads [x, y], where further items are ignored, or an object with x and y. Null or half a point
// gives nothing, so callers may pass on a failed lookup unchecked.
std::optional<DragPoint> point_of(const json::Value* v) {
  if (!v) return std::nullopt;
  if (v->is_array() && v->as_array().size() >= 2) {
    const auto x = coordinate(&v->as_array()[0]), y = coordinate(&v->as_array()[1]);
    if (x && y) return DragPoint{*x, *y};
  }
  if (v->is_object()) {
    const auto x = coordinate(v->find("x")), y = coordinate(v->find("y"));
    if (x && y) return DragPoint{*x, *y};
  }
  return std::nullopt;
}

// Rounds halves away from zero, for the answer's text only: 12.5 reads as 13, while the mouse
// event still gets 12.5.
long long whole(double d) { return static_cast<long long>(std::llround(d)); }

// A page of a session not in view is kept rendering off screen, so it paints and takes input.
void prepare_hidden_page(Root& root, std::uint64_t tab, BrowserPage& page) {
  // A tab of the active session is left alone here, since the pane places its page. A tab with no
  // recorded session goes on and may be parked.
  const auto owner = root.browser->tab_sessions.find(tab);
  if (owner != root.browser->tab_sessions.end() &&
      owner->second == root.model.active_session_id.value_or(""))
    return;
  if (page.visible || page.parked) return;
  const std::optional<PageBounds> area = last_pane_bounds();
  // Far to the left of the window but as large as the pane last was, so the page keeps the layout
  // it would have there; 1280 by 800 stands in when no pane has been laid out.
  PageBounds off{-20000, 0, area ? area->width : 1280, area ? area->height : 800};
  // Marked parked only when both calls succeed, so a failed attempt is made again by the next tool
  // call.
  if (page.layer->set_bounds(off) && page.layer->set_visible(true)) page.parked = true;
}

// A parked page counts as showing because it too renders and takes input.
bool showing(const BrowserPage& page) { return page.visible || page.parked; }

json::Value with_session(json::Value bookkeeping, const std::string& session) {
  // Holds the session and nothing else, so a call sent on starts without `_waited` and may wait
  // once for its page.
  json::Value b = json::Value::object();
  b.set("_session", session);
  (void)bookkeeping;
  return b;
}

// One mouse gesture in progress. The answer callbacks and the timer share it, which keeps the page
// and the reply slot until the last step has answered; `next` is the index in `path` of the step
// to play.
struct Gesture {
  PageHandle page;
  std::vector<DragPoint> path;
  std::string text;
  ReplySlot reply;
  std::size_t next = 0;
};

// Plays the whole path again from its first point, whatever steps the real mouse had already done,
// and says in the answer that the events were scripted.
void scripted_fallback(const std::shared_ptr<Gesture>& g) {
  std::vector<std::pair<double, double>> points;
  for (const DragPoint& p : g->path) points.emplace_back(p.x, p.y);
  run_page_script(g->page, std::string(kDevtoolsWorld), scripted_drag_script(points),
                  [g](PageScriptResult result) {
                    json::Value a = page_script_answer(result);
                    if (const json::Value* e = a.find("error"))
                      return answer(g->reply, tool_error(e->as_string()));
                    answer(g->reply, tool_text(g->text + " (scripted events)"));
                  });
}

// One mouse step of the gesture; the next follows 16 ms later, and a refused step hands the
// whole path to the page's own events.
void play_step(Root& root, const std::shared_ptr<Gesture>& g) {
  const std::size_t i = g->next;
  // The path must not be empty, or this subtraction wraps round; `run_gesture` refuses a call with
  // too few points before it gets here.
  const std::size_t last = g->path.size() - 1;
  struct Step {
    MouseAction action;
    std::int64_t clicks;
  };
  // A click has one point, so its only step is move, press and release. A path of three points
  // gives move and press, then drag, then drag and release.
  std::vector<Step> steps;
  if (i == 0) steps = {{MouseAction::Move, 0}, {MouseAction::LeftPress, 1}};
  if (i > 0) steps.push_back({MouseAction::LeftDrag, 0});
  if (i == last) steps.push_back({MouseAction::LeftRelease, 1});
  // The events of one step are sent without waiting for each other; the callbacks share this
  // count, and the one that brings it to zero carries on.
  auto remaining = std::make_shared<std::size_t>(steps.size());
  auto failed = std::make_shared<bool>(false);
  for (const Step& s : steps) {
    call_devtools_method(*g->page, "Input.dispatchMouseEvent",
                         mouse_event_params(s.action, g->path[i].x, g->path[i].y, s.clicks, 0),
                         [&root, g, i, last, remaining, failed](DevToolsAnswer a) {
                           // After one refusal the step's other answers are ignored, so the
                           // fallback starts once and the tool answers once.
                           if (*failed) return;
                           if (!a.result) {
                             *failed = true;
                             return scripted_fallback(g);
                           }
                           if (--*remaining > 0) return;
                           if (i == last) return answer(g->reply, tool_text(g->text));
                           g->next = i + 1;
                           // The timer is set only after the whole step was answered, so steps
                           // can't overtake each other. A path of 41 points has 40 such pauses, at
                           // least 640 ms in all.
                           run_after(root, 16ms, [g](Root& r) { play_step(r, g); });
                         });
  }
}

// Clicks in two stages: a script in the page finds the spot, then the result is sent as a
// `click_at` call with the same reply slot, which `run_gesture` answers.
void run_click(Root& root, BrowserToolCall& call, const PageHandle& page) {
  const std::optional<std::string> ref = read_ref_argument(call.args);
  const std::optional<DragPoint> point = read_point_argument(call.args);
  if (!ref && !point)
    return answer(call.reply,
                  tool_error("click needs a ref (from read_page or find), or x and y (CSS pixels "
                             "from the page's top-left; also accepted as coordinate: [x, y])"));
  if (!page) return answer(call.reply, tool_error(std::string(kNoPage)));
  // A ref wins when the call has both a ref and a point.
  std::string script = ref ? ref_center_script(*ref) : point_probe_script(point->x, point->y);
  AppMessageSender sender = root.sender;
  run_page_script(page, std::string(kDevtoolsWorld), std::move(script),
                  [sender, reply = call.reply, session = call.session](PageScriptResult result) {
                    json::Value a = page_script_answer(result);
                    if (const json::Value* e = a.find("error"))
                      return answer(reply, tool_error(e->as_string()));
                    // With no error in the answer, `text` is taken to be there; it holds the spot
                    // as JSON text and has to be parsed once more.
                    auto spot = json::parse(a.find("text")->as_string());
                    if (!spot || !spot->is_object())
                      return answer(reply, tool_error("the page did not answer"));
                    // The spot itself becomes the arguments of `click_at`, so what the script put
                    // there is what `run_gesture` reads as x, y and `line`.
                    send_app_message(sender,
                                     message::BrowserTool{"click_at", std::move(*spot), reply,
                                                          with_session({}, session)});
                  });
}

void run_gesture(Root& root, BrowserToolCall& call, const PageHandle& page) {
  if (!page) return answer(call.reply, tool_error(std::string(kNoPage)));
  const bool drag = call.tool == "drag";
  std::vector<DragPoint> points;
  if (!drag) {
    points = click_point_list(read_point_argument(call.args));
  } else if (const json::Value* list = arg(call.args, "points"); list && list->is_array()) {
    points = drag_points_from_list(list->as_array());
  } else {
    points = drag_points_from_ends(arg(call.args, "from"), arg(call.args, "to"));
  }
  // Points that could not be read were dropped above, so a drag with one bad end has a single
  // point and is refused here.
  if (points.size() < (drag ? 2u : 1u))
    return answer(call.reply, tool_error(std::string(kDragNeeds)));
  prepare_hidden_page(root, call.tab, *page);
  // A page that isn't showing yet gets one wait of 300 ms. `_waited` travels with the call, so the
  // second time it goes ahead even if the page still isn't showing.
  if (!showing(*page) && !arg(call.bookkeeping, "_waited")) {
    call.bookkeeping.set("_waited", true);
    post_after(root, 300ms,
               message::BrowserTool{std::move(call.tool), std::move(call.args),
                                    std::move(call.reply), std::move(call.bookkeeping)});
    return;
  }
  std::string text;
  std::vector<DragPoint> path;
  if (drag) {
    // The text below counts the points that were asked for, not these: a straight drag of 90
    // pixels says 2 points but plays 16.
    path = densify_drag_path(points);
    text = fmt::format("Dragged from {}, {} through {} points to {}, {}", whole(points[0].x),
                       whole(points[0].y), points.size(), whole(points.back().x),
                       whole(points.back().y));
  } else {
    path = points;
    // `line` names what was clicked; without it the answer says "the page".
    const json::Value* line = arg(call.args, "line");
    text = fmt::format("Clicked {} (at {}, {})",
                       line && line->is_string() ? line->as_string() : "the page",
                       whole(points[0].x), whole(points[0].y));
  }
  auto g = std::make_shared<Gesture>(Gesture{page, std::move(path), std::move(text), call.reply});
  play_step(root, g);
}

// Tries the code as an expression first and, when it did not run, sends it round once more as
// statements under the other tool name.
void run_javascript(Root& root, BrowserToolCall& call, const PageHandle& page) {
  if (!page) return answer(call.reply, tool_error(std::string(kNoPage)));
  const std::string code = read_string_argument(call.args, "code").value_or("");
  const bool statements = call.tool == "javascript_statements";
  AppMessageSender sender = root.sender;
  run_page_script(
      page, std::nullopt, javascript_tool_script(code, statements),
      [sender, reply = call.reply, code, statements, session = call.session](PageScriptResult r) {
        json::Value a = page_script_answer(r);
        const json::Value* e = a.find("error");
        if (!e) return answer(reply, std::move(a));
        // The two cases are told apart by this exact text, so it must stay the same as the one
        // `page_script_answer` gives.
        const bool did_not_run = e->as_string() == "the page did not answer";
        // Only code that did not compile as an expression runs again, as statements: code
        // that ran and threw has done what it did, once.
        if (!statements && did_not_run) {
          json::Value args = json::Value::object();
          args.set("code", code);
          send_app_message(sender, message::BrowserTool{"javascript_statements", std::move(args),
                                                        reply, with_session({}, session)});
          return;
        }
        // The second try ends here whatever happened, so the code can't go round in a loop.
        if (statements && did_not_run)
          return answer(reply, tool_error("the code did not run: check it for syntax errors"));
        answer(reply, std::move(a));
      });
}

// The tool's picture is the part of the page in view at its CSS size, so that the x, y the agent
// reads off it are where its clicks land.
void on_screenshot_size(const PageHandle& page, const ReplySlot& reply, const std::string& caption,
                        const PageScriptResult& size) {
  CaptureRequest request;
  // The target is worked out from the size the page reported, which is why the page is asked
  // before the picture is taken.
  request.target = screenshot_target_size(size);
  capture_page(page, request, [reply, caption](std::expected<std::string, std::string> picture) {
    if (!picture) return answer(reply, tool_error(std::move(picture.error())));
    answer(reply, tool_picture(base64_encode(*picture), caption));
  });
}

void run_screenshot(Root& root, BrowserToolCall& call, const PageHandle& page) {
  if (!page) return answer(call.reply, tool_error(std::string(kNoPage)));
  prepare_hidden_page(root, call.tab, *page);
  const std::uint64_t tab = call.tab;
  // The wait gives a page that was just parked time to paint, and applies to a visible page as
  // well. The callback holds the page itself, so closing the tab meanwhile doesn't free it.
  run_after(root, 250ms, [tab, page, reply = call.reply](Root& r) {
    std::string place;
    // Looked up after the wait, so the caption has the title and address of that moment; if the
    // tab is gone the place stays empty.
    if (const BrowserState* model = browser_tab_model(r, tab))
      place = fmt::format("{} — {}", model->title, model->url);
    std::string caption = fmt::format(
        "The built-in browser: {}. Its pixels are CSS pixels: click at the x, y you see.", place);
    run_page_script(page, std::string(kDevtoolsWorld), "[innerWidth, innerHeight]",
                    [page, reply, caption = std::move(caption)](PageScriptResult size) {
                      on_screenshot_size(page, reply, caption, size);
                    });
  });
}

}  // namespace

// Must name the same tools that `run_pointer_tool` tells apart.
bool is_pointer_tool(std::string_view tool) {
  return tool == "click" || tool == "click_at" || tool == "drag" || tool == "javascript" ||
         tool == "javascript_statements" || tool == "screenshot";
}

void run_pointer_tool(Root& root, BrowserToolCall call, const PageHandle& page) {
  if (call.tool == "click") return run_click(root, call, page);
  if (call.tool == "click_at" || call.tool == "drag") return run_gesture(root, call, page);
  if (call.tool == "screenshot") return run_screenshot(root, call, page);
  // Whatever was not matched above runs as JavaScript, so a new tool needs its own line before
  // this one.
  run_javascript(root, call, page);
}

// Takes the first usable key in the order below. The number 12 and the text " 12 " both give
// "ref_12", "ref_12" stays as it is, and a blank text or another type moves on to the next key.
std::optional<std::string> read_ref_argument(const json::Value& args) {
  for (const std::string_view key : {"ref", "ref_id", "element", "target"}) {
    const json::Value* v = arg(args, key);
    if (!v) continue;
    if (v->is_number()) return "ref_" + json::write(*v);
    if (!v->is_string()) continue;
    const std::string t = platform::trim_ascii_space(v->as_string());
    if (t.empty()) continue;
    if (std::ranges::all_of(t, [](char c) { return c >= '0' && c <= '9'; })) return "ref_" + t;
    return t;
  }
  return std::nullopt;
}

// x and y count only as a pair: x alone is passed over, and a `coordinate` of [120, 80] in the
// same call is used instead.
std::optional<DragPoint> read_point_argument(const json::Value& args) {
  const auto x = coordinate(arg(args, "x")), y = coordinate(arg(args, "y"));
  if (x && y) return DragPoint{*x, *y};
  for (const std::string_view key : {"coordinate", "coordinates", "point", "position"})
    if (auto p = point_of(arg(args, key))) return p;
  return std::nullopt;
}

// Skips items that are no point and keeps the order of the rest, so three items with one
// unreadable give a path of two.
std::vector<DragPoint> drag_points_from_list(const json::Array& points) {
  std::vector<DragPoint> out;
  for (const json::Value& item : points)
    if (auto p = point_of(&item)) out.push_back(*p);
  return out;
}

// A missing end adds nothing, which leaves fewer than the two points a drag needs.
std::vector<DragPoint> drag_points_from_ends(const json::Value* from, const json::Value* to) {
  std::vector<DragPoint> out;
  for (const json::Value* v : {from, to})
    if (auto p = point_of(v)) out.push_back(*p);
  return out;
}

// No point gives an empty list, which `run_gesture` refuses by its size.
std::vector<DragPoint> click_point_list(std::optional<DragPoint> point) {
  if (!point) return {};
  return {*point};
}

// Fills each leg with points about 6 pixels apart, so the page sees a moving mouse and not a jump.
// From (0, 0) to (30, 0) there are 5 steps, at x 6, 12, 18, 24 and 30, after the starting point.
std::vector<DragPoint> densify_drag_path(const std::vector<DragPoint>& points) {
  std::vector<DragPoint> out;
  if (points.empty()) return out;
  out.push_back(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const DragPoint from = points[i - 1];
    const double dx = points[i].x - from.x, dy = points[i].y - from.y;
    const double length = std::hypot(dx, dy);
    // At least one step, so two equal points in a row don't divide by zero; at most 40, so beyond
    // 240 pixels the steps get longer instead of more: a leg of 400 moves 10 pixels at a time. The
    // clamp comes before the cast, which keeps a huge length within an int.
    const int steps = static_cast<int>(std::clamp(std::ceil(length / 6), 1.0, 40.0));
    for (int k = 1; k <= steps; ++k)
      out.push_back(DragPoint{from.x + dx * k / steps, from.y + dy * k / steps});
  }
  return out;
}

}  // namespace app
