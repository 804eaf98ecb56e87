/*
 * Turns DevTools input requests into mouse, key and text input for a page, either one event at a
 * time or as a timed list. Both ways meet in dispatch_input, which sends keys and mouse buttons to
 * the page's native input and does typed text and the wheel by a script in the page. A timed list
 * lives in a shared Playback: play_next plays each step that is due, then returns and is run again
 * by a timer for the next one. The list gets one answer, at its end or at the first step that
 * fails.
 */
#include "app/src/devtools/cdp_input.h"

#include "app/src/browser/page_devtools.h"
#include "app/src/browser/page_input.h"
#include "app/src/devtools/cdp_frame.h"
#include "json/src/writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Past this a step's due instant could not be told by the clock; such a step is refused.
constexpr std::uint64_t kLatestStepMs = std::uint64_t{1} << 40;

// Gives null for params that are not an object, so the readers built on it accept any JSON value.
const json::Value* member(const json::Value& params, std::string_view key) {
  return params.is_object() ? params.find(key) : nullptr;
}

// Absent and non-numeric members count as 0, so an event without "x" and "y" lands at the page's
// origin. Integers past 2^53 lose their lowest digits in the double.
double number_member(const json::Value& params, std::string_view key) {
  const json::Value* v = member(params, key);
  if (!v || !v->is_number()) return 0;
  if (v->is_u64()) return static_cast<double>(v->as_u64());
  if (v->is_i64()) return static_cast<double>(v->as_i64());
  return v->as_f64();
}

std::string text_member(const json::Value& params, std::string_view key) {
  const json::Value* v = member(params, key);
  return v && v->is_string() ? v->as_string() : std::string();
}

// A non-negative JSON integer, else none.
std::optional<std::uint64_t> count_member(const json::Value& params, std::string_view key) {
  const json::Value* v = member(params, key);
  if (v && v->is_u64()) return v->as_u64();
  return std::nullopt;
}

// Reads a step's time in whole milliseconds: 12.9 becomes 12, while a negative, absent or
// non-numeric time becomes 0, which means due at the start.
std::uint64_t step_time(const json::Value* t) {
  if (!t || !t->is_number()) return 0;
  if (t->is_u64()) return t->as_u64();
  if (t->is_i64()) return 0;
  const double d = t->as_f64();
  if (std::isnan(d) || d <= 0) return 0;
  // This is 2^64, the first double that no longer fits; converting it would be undefined in C++.
  // The largest integer is given instead, and play_next refuses it as out of range.
  if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(d);
}

std::string plain_number(double d) {
  char buf[512];
  const auto [end, err] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return err == std::errc{} ? std::string(buf, end) : std::string("0");
}

// The state of one running list. It is shared because the timer's task must keep it, and the page
// handle in it, after the call that started the list has returned.
struct Playback {
  PageHandle page;
  std::vector<InputStep> steps;
  DevToolsReplyContext context;
  Clock::time_point start;
  std::size_t next = 0;
  // The largest delay of any step that ran without a wait of its own, not a sum.
  std::int64_t late_ms = 0;
  bool waited = false;  // the next step's timer has run: it is on time
  InputClock now;
};

std::int64_t whole_ms(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// Times count from one start. With steps at 0 and 50 ms, the first plays at once; if 2 ms have
// passed by then, the second is put off by 48 ms. Had the first taken 60 ms, the second would play
// without a wait and be counted 10 ms late. Steps play in list order: one with a smaller time than
// the step before it is simply overdue.
void play_next(DevToolsFrame& f, const std::shared_ptr<Playback>& p) {
  const std::size_t n = p->steps.size();
  while (p->next < n) {
    const InputStep& step = p->steps[p->next];
    // Captures by reference, so it may only be called before this function returns. The index it
    // reports counts from 0.
    auto fail = [&](std::string_view why) {
      send_cdp_response(
          f, p->context,
          CdpResult{std::nullopt, fmt::format("event {} of {}: {}", p->next, n, why)});
    };
    if (step.t > kLatestStepMs) return fail(fmt::format("its time {} ms is out of range", step.t));
    // Measured from the start and not from the step before, so one late step does not push back
    // the rest.
    const Clock::time_point due = p->start + std::chrono::milliseconds(step.t);
    const Clock::time_point now = p->now();
    if (now < due) {
      // Rounded up so that the timer does not fire a fraction too soon and need a second wait.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
      p->waited = true;
      return run_after(f, wait, [p](DevToolsFrame& at) { play_next(at, p); });
    }
    // A step that had a timer is not charged for the timer's own delay; the flag is cleared
    // afterwards so that the next step is judged anew.
    if (!p->waited) p->late_ms = std::max(p->late_ms, whole_ms(now - due));
    p->waited = false;
    // Runs the dialog check again for each step, since an earlier step may have opened one. `next`
    // moves on only after success, so the failure text names the step that failed.
    if (auto done = dispatch_input(p->page, step.method, step.params); !done)
      return fail(done.error());
    ++p->next;
  }
  json::Value result = json::Value::object();
  result.set("events", static_cast<std::uint64_t>(n));
  result.set("ms", whole_ms(p->now() - p->start));
  result.set("lateMs", p->late_ms);
  send_cdp_response(f, p->context, CdpResult{std::move(result), ""});
}

std::expected<void, std::string> dispatch_mouse(const PageHandle& page, const json::Value& params) {
  const std::string type = text_member(params, "type");
  const std::string button = text_member(params, "button");
  const double x = number_member(params, "x");
  const double y = number_member(params, "y");
  const auto mods = count_member(params, "modifiers");
  // Capped before the cast so that a huge count cannot turn negative; an absent or negative value
  // means no modifiers.
  const std::int64_t modifiers =
      mods ? static_cast<std::int64_t>(std::min<std::uint64_t>(*mods, INT64_MAX)) : 0;
  const auto clicks = count_member(params, "clickCount");
  // A missing, zero or oversized click count is taken as a single click.
  const std::int64_t count =
      clicks && *clicks >= 2 && *clicks <= INT64_MAX ? static_cast<std::int64_t>(*clicks) : 1;
  std::optional<MouseAction> action;
  if (type == "mousePressed") {
    if (button == "left") action = MouseAction::LeftPress;
    if (button == "right") action = MouseAction::RightPress;
  } else if (type == "mouseReleased") {
    if (button == "left") action = MouseAction::LeftRelease;
    if (button == "right") action = MouseAction::RightRelease;
  } else if (type == "mouseMoved") {
    const auto held = count_member(params, "buttons");
    // The lowest bit of "buttons" is the left button: 3 (left and right) makes a drag, 2 (right
    // alone) a plain move.
    action = held && (*held & 1) ? MouseAction::LeftDrag : MouseAction::Move;
    return dispatch_mouse_input(*page, *action, x, y, 0, modifiers);
  } else if (type == "mouseWheel") {
    // The script's result is dropped, so success here means only that the scroll was handed to the
    // page.
    run_page_script(
        page, std::string(kDevtoolsWorld),
        wheel_script(x, y, number_member(params, "deltaX"), number_member(params, "deltaY")),
        [](PageScriptResult) {});
    return {};
  } else {
    return std::unexpected(fmt::format("unknown mouse event type {}", type));
  }
  // Buttons other than left and right have nothing to press in the built-in browser.
  if (!action) return {};
  return dispatch_mouse_input(*page, *action, x, y, count, modifiers);
}

}  // namespace

std::vector<InputStep> read_input_steps(const json::Array& elements) {
  std::vector<InputStep> out;
  out.reserve(elements.size());
  for (const json::Value& e : elements) {
    // An element that is not an object keeps its place with an empty method, so indexes still
    // match the client's list; play_input_events then refuses the list because of it.
    InputStep step{"", 0, json::Value::object()};
    if (e.is_object()) {
      step.method = text_member(e, "method");
      step.t = step_time(e.find("t"));
      if (const json::Value* p = e.find("params")) step.params = *p;
    }
    out.push_back(std::move(step));
  }
  return out;
}

// Tries the editing command first. If that declines, the selection in the focused field is
// replaced: "abcd" with 1 to 3 selected and "X" typed gives "aXd". Fields that do not allow this
// get the text at their end, and an input event is sent so that the page's listeners notice. The
// text goes in as JSON, which quotes and escapes it; doubled braces are literal ones for fmt.
std::string insert_text_script(std::string_view text) {
  return fmt::format(R"JS(((text) => {{
  if (document.execCommand("insertText", false, text)) return true;
  const el = document.activeElement;
  if (!el || typeof el.value !== "string") return false;
  try {{
    const start = typeof el.selectionStart === "number" ? el.selectionStart : el.value.length;
    const end = typeof el.selectionEnd === "number" ? el.selectionEnd : el.value.length;
    el.setRangeText(text, start, end, "end");
  }} catch (e) {{
    el.value += text;
  }}
  el.dispatchEvent(new InputEvent("input", {{ bubbles: true, inputType: "insertText", data: text }}));
  return true;
}})({}))JS",
                     json::write(json::Value(std::string(text))));
}

// A wheel event made by script does not scroll by itself, so the script scrolls after sending it.
// If a listener cancels the event, nothing moves. Otherwise it climbs from the element under the
// point, through shadow roots to their hosts, to the first box that can scroll along an axis with
// a nonzero delta, and falls back to the window.
std::string wheel_script(double x, double y, double dx, double dy) {
  return fmt::format(R"JS(((x, y, dx, dy) => {{
  const start = document.elementFromPoint(x, y) || document.scrollingElement || document.documentElement;
  const wheel = new WheelEvent("wheel", {{ deltaX: dx, deltaY: dy, deltaMode: 0, clientX: x, clientY: y,
    bubbles: true, cancelable: true, composed: true, view: window }});
  if (!start.dispatchEvent(wheel)) return "taken";
  const scrolls = (el, across, d) => {{
    if (!d) return false;
    const s = getComputedStyle(el);
    const o = across ? s.overflowX : s.overflowY;
    if (o !== "auto" && o !== "scroll" && o !== "overlay") return false;
    return across ? el.scrollWidth > el.clientWidth : el.scrollHeight > el.clientHeight;
  }};
  const up = (el) => el.parentElement || (el.getRootNode() instanceof ShadowRoot ? el.getRootNode().host : null);
  for (let el = start; el && el !== document.body && el !== document.documentElement; el = up(el)) {{
    if (scrolls(el, true, dx) || scrolls(el, false, dy)) {{
      el.scrollBy({{ left: dx, top: dy, behavior: "instant" }});
      return "box";
    }}
  }}
  window.scrollBy({{ left: dx, top: dy, behavior: "instant" }});
  return "page";
}})({}, {}, {}, {}))JS",
                     plain_number(x), plain_number(y), plain_number(dx), plain_number(dy));
}

std::expected<void, std::string> dispatch_input(const PageHandle& page, std::string_view method,
                                                const json::Value& params) {
  // A page waiting for its dialog's answer takes no input.
  if (page->dialog) return std::unexpected(dialog_blocks_text(*page->dialog));
  // Inserted text and "char" key events both carry their characters in "text" and share one
  // script; the other key events go to dispatch_key_event.
  const bool typed = method == "Input.insertText" ||
                     (method == "Input.dispatchKeyEvent" && text_member(params, "type") == "char");
  if (typed) {
    run_page_script(page, std::string(kDevtoolsWorld),
                    insert_text_script(text_member(params, "text")), [](PageScriptResult) {});
    return {};
  }
  if (method == "Input.dispatchKeyEvent") return dispatch_key_event(*page, params);
  if (method == "Input.dispatchMouseEvent") return dispatch_mouse(page, params);
  return std::unexpected(fmt::format("{} is not an input event", method));
}

void play_input_events(DevToolsFrame& f, const PageHandle& page, const json::Value& params,
                       const DevToolsReplyContext& context, InputClock now) {
  const json::Value* events = member(params, "events");
  if (!events || !events->is_array())
    return send_cdp_response(
        f, context, CdpResult{std::nullopt, "orvo.input takes {events}: [{t, method, params}]"});
  std::vector<InputStep> steps = read_input_steps(events->as_array());
  // The whole list is checked before the first step plays, so a list with a wrong method has no
  // effect on the page. Input.insertText is refused here although dispatch_input takes it.
  for (const InputStep& s : steps)
    if (s.method != "Input.dispatchKeyEvent" && s.method != "Input.dispatchMouseEvent")
      return send_cdp_response(
          f, context,
          CdpResult{std::nullopt,
                    fmt::format("orvo.input plays mouse and key events, not {}", s.method)});
  if (!now) now = [] { return Clock::now(); };
  auto p = std::make_shared<Playback>();
  p->page = page;
  p->steps = std::move(steps);
  p->context = context;
  // The clock is read before it is moved into the playback on the next line; the other order would
  // call an emptied function.
  p->start = now();
  p->now = std::move(now);
  // Steps that are already due play inside this call, so a list without waits is answered before
  // it returns.
  play_next(f, p);
}

bool is_input_method(std::string_view method) {
  return method == "Input.dispatchMouseEvent" || method == "Input.dispatchKeyEvent" ||
         method == "Input.insertText" || method == "orvo.input";
}

}  // namespace app
