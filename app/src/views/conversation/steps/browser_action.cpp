/*
 * One left-to-right pass over the script text finds calls on `page` and bare `sleep` calls and
 * turns each one it finds into a step. The pass steps over string literals and comments, so code
 * quoted inside them doesn't count. For a call, `read_call` matches the brackets and gathers the
 * first literal, the numbers and a trailing comment into a `Call`, from which `step_of` picks the
 * wording. The pass then resumes behind the closing bracket, so calls nested in the arguments
 * belong to the outer one. Unfinished text is tolerated: whatever never closes runs to the end.
 */
#include "app/src/views/conversation/steps/browser_action.h"

#include "app/src/model/text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace app {

namespace {

bool is_word(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}
// The dot counts as part of a name so that `mouse.click` is read as one method and the `page` in
// `other.page.` isn't taken for the start of a call.
bool is_identifier(char c) { return is_word(c) || c == '.'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_quote(char c) { return c == '"' || c == '\'' || c == '`'; }

// The closing quote of the string literal whose opening quote is at `at`, or npos when it never
// closes; a backslash hides the character after it.
std::size_t closing_quote(std::string_view t, std::size_t at) {
  // In `"a\"b"` the backslash skips the inner quote, so the last one is found. Only the same kind
  // of quote closes, so an apostrophe inside double quotes is plain text.
  for (std::size_t i = at + 1; i < t.size(); ++i) {
    if (t[i] == '\\')
      ++i;
    else if (t[i] == t[at])
      return i;
  }
  return std::string_view::npos;
}

// `at` must stand on a quote. An unclosed literal gives the end of the text, so the scanning loops
// that jump here still move forward and finish.
std::size_t after_literal(std::string_view t, std::size_t at) {
  const std::size_t close = closing_quote(t, at);
  return close == std::string_view::npos ? t.size() : close + 1;
}

std::optional<double> read_decimal(std::string_view text) {
  double d = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), d);
  // The whole text has to be one number: `1.2.3` stops early and a lone `-` doesn't parse, so both
  // give none.
  if (text.empty() || err != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return d;
}

// Fixed notation keeps exponents out of the sentences, with no more digits than the value needs:
// 120.0 gives "120" and 0.5 gives "0.5".
std::string number_text(double d) {
  char buf[512];
  const auto [end, err] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return err == std::errc{} ? std::string(buf, end) : std::string("0");
}

// `method` and `arguments` are views into the text being scanned, so a `Call` must not outlive it;
// the literal and the comment are copies.
struct Call {
  std::string_view method;
  std::string_view arguments;
  std::optional<std::string> literal;
  std::vector<double> numbers;
  std::optional<std::string> comment;
};

// Finds the first quoted text at whatever depth, so a string inside an object argument counts too.
// Its characters are copied as written, with backslashes left in.
std::optional<std::string> first_literal(std::string_view args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!is_quote(args[i])) continue;
    // A literal without its closing quote runs to the end of the arguments.
    const std::size_t close = std::min(closing_quote(args, i), args.size());
    return std::string(args.substr(i + 1, close - i - 1));
  }
  return std::nullopt;
}

// Collects the numbers outside quotes in the order they stand: `{ x: 10 }, "5", -3` gives 10 and
// -3.
std::vector<double> numbers_of(std::string_view args) {
  std::vector<double> out;
  for (std::size_t i = 0; i < args.size();) {
    const char c = args[i];
    if (is_quote(c)) {
      i = after_literal(args, i);
      continue;
    }
    if (c != '-' && !is_digit(c)) {
      ++i;
      continue;
    }
    // A digit right after a word character belongs to a name, as in `x1`. A minus there is a
    // subtraction, so `5-3` gives 5 and 3, not 5 and -3.
    if (i > 0 && is_word(args[i - 1])) {
      ++i;
      continue;
    }
    // Starting one past `i` takes in a leading minus and makes sure the scan advances even when
    // the piece turns out not to be a number.
    std::size_t end = i + 1;
    while (end < args.size() && (args[end] == '.' || is_digit(args[end]))) ++end;
    if (const auto d = read_decimal(args.substr(i, end - i))) out.push_back(*d);
    i = end;
  }
  return out;
}

// A literal wins over coordinates, since a selector or label tells the reader more than a point
// does.
std::string describe_target(const Call& c) {
  if (c.literal) return truncate_with_ellipsis(*c.literal, 48);
  if (c.numbers.size() >= 2)
    return fmt::format("at {}, {}", number_text(c.numbers[0]), number_text(c.numbers[1]));
  return "an element";
}

// The argument is in milliseconds. 2000 gives "2s", and so does 2030, which lies within 0.05 of a
// whole second; 1500 gives "1.5s", 500 gives "0.5s" and a call without a number "0.0s".
std::string sleep_duration(const Call& c) {
  const double seconds = c.numbers.empty() ? 0 : c.numbers[0] / 1000;
  const double whole = std::round(seconds);
  if (seconds >= 1 && std::abs(seconds - whole) < 0.05) return number_text(whole) + "s";
  return fmt::format("{:.1f}s", seconds);
}

// Gives the sentence shown for the call and the short verb by which summaries count it. Methods
// that should be counted together share a verb, as `click`, `dblclick` and `mouse.click` do. The
// verb must stay free of details, or equal actions would no longer merge.
BrowserStep step_of(const Call& c) {
  const std::string_view m = c.method;
  auto lit = [&](std::size_t n) { return truncate_with_ellipsis(c.literal.value_or(""), n); };
  // Indexes `numbers` without a check, so each use has to test `nums` first.
  auto xy = [&](std::size_t a, std::size_t b) {
    return fmt::format("{}, {}", number_text(c.numbers[a]), number_text(c.numbers[b]));
  };
  const std::size_t nums = c.numbers.size();
  if (m == "goto" || m == "open")
    return {c.literal ? "Opened " + shorten_address(*c.literal) : "Opened a page", "opened a page"};
  if (m == "newTab" || m == "openTab")
    return {c.literal ? fmt::format("Opened {} in a new tab", shorten_address(*c.literal))
                      : "Opened a new tab",
            "opened a tab"};
  if (m == "back") return {"Went back", "went back"};
  if (m == "forward") return {"Went forward", "went forward"};
  if (m == "reload") return {"Reloaded the page", "reloaded"};
  if (m == "click") return {"Clicked " + describe_target(c), "clicked"};
  if (m == "dblclick") return {"Double-clicked " + describe_target(c), "clicked"};
  if (m == "mouse.click") return {nums >= 2 ? "Clicked at " + xy(0, 1) : "Clicked", "clicked"};
  if (m == "hover") return {"Hovered " + describe_target(c), "hovered"};
  if (m == "fill") return {"Filled " + describe_target(c), "filled"};
  if (m == "fillForm") return {"Filled a form", "filled a form"};
  if (m == "type" || m == "keyboard.type")
    return {c.literal ? fmt::format("Typed \u201c{}\u201d", lit(40)) : "Typed", "typed"};
  if (m == "press" || m == "keyboard.press")
    return {c.literal ? "Pressed " + lit(24) : "Pressed a key", "pressed key"};
  if (m == "input" || m == "keyboard.down" || m == "keyboard.up")
    return {"Pressed keys", "pressed key"};
  if (m == "check") return {"Checked " + describe_target(c), "checked"};
  if (m == "uncheck") return {"Unchecked " + describe_target(c), "unchecked"};
  if (m == "select") return {"Selected in " + describe_target(c), "selected"};
  if (m == "upload") return {"Uploaded a file", "uploaded"};
  if (m == "find") return {"Found " + describe_target(c), "found"};
  if (m == "boxes") return {"Located " + describe_target(c), "located"};
  if (m == "waitFor") return {"Waited for " + describe_target(c), "waited"};
  if (m == "sleep") return {"Waited " + sleep_duration(c), "waited"};
  if (m == "scroll" || m == "mouse.wheel") {
    // A named `dy` comes first; only `mouse.wheel` falls back to its second plain number, so
    // `mouse.wheel(0, 300)` reads "Scrolled down 300". The sign picks the direction and is then
    // dropped: -120 reads "Scrolled up 120".
    std::optional<double> amount = number_after_key(c.arguments, "dy");
    if (!amount && m == "mouse.wheel" && nums >= 2) amount = c.numbers[1];
    if (amount)
      return {*amount < 0 ? "Scrolled up " + number_text(-*amount)
                          : "Scrolled down " + number_text(*amount),
              "scrolled"};
    return {c.literal ? "Scrolled to " + lit(40) : "Scrolled", "scrolled"};
  }
  if (m == "drag")
    return {nums >= 4 ? fmt::format("Dragged from {} to {}", xy(0, 1), xy(2, 3)) : "Dragged",
            "dragged"};
  if (m == "mouse.move")
    return {nums >= 2 ? "Moved the mouse to " + xy(0, 1) : "Moved the mouse", "moved the mouse"};
  if (m == "mouse.down") return {"Pressed the mouse button", "pressed the mouse"};
  if (m == "mouse.up") return {"Released the mouse button", "released the mouse"};
  if (m == "screenshot") {
    const auto x = number_after_key(c.arguments, "x"), y = number_after_key(c.arguments, "y"),
               w = number_after_key(c.arguments, "w"), h = number_after_key(c.arguments, "h");
    // All four keys are needed for a region. Width and height become the far corner: x 10, y 20, w
    // 100, h 50 reads "Zoomed in on 10, 20 to 110, 70".
    if (x && y && w && h)
      return {fmt::format("Zoomed in on {}, {} to {}, {}", number_text(*x), number_text(*y),
                          number_text(*x + *w), number_text(*y + *h)),
              "zoomed in"};
    return {"Took a screenshot", "took a screenshot"};
  }
  if (m == "snapshot") return {"Read the page", "read the page"};
  if (m == "text") return {"Read the page text", "read the page"};
  if (m == "pixels") return {"Read the page's pixels", "read pixels"};
  if (m == "evaluate") return {"Ran a script in the page", "ran a script"};
  if (m == "loop") return {"Ran a timed loop", "ran a loop"};
  if (m == "expect") return {"Checked the page", "checked the page"};
  if (m == "fetchPages") return {"Fetched pages", "fetched pages"};
  if (m == "dialog" || m == "answerDialog") return {"Answered a dialog", "answered a dialog"};
  if (m == "close" || m == "closeTab") return {"Closed a tab", "closed a tab"};
  if (m == "tab" || m == "switchTab") return {"Switched tab", "switched tab"};
  // A method not listed above still gives a step, under its own name, so no call that was found
  // drops out of the list.
  return {fmt::format("Called page.{}", m), "used the page"};
}

// Reads the call whose "(" is at `open`; gives the call and the position after it.
std::pair<Call, std::size_t> read_call(std::string_view t, std::string_view method,
                                       std::size_t open) {
  // The depth starts at 1 for the bracket at `open`. Brackets of the three kinds share one
  // counter, and quoted ones are skipped, so `page.fill("a)", "b")` ends at the last bracket. If
  // none closes, `close` stays at the end and the arguments take the rest of the text.
  std::size_t depth = 1, i = open + 1, close = t.size();
  while (i < t.size()) {
    const char c = t[i];
    if (is_quote(c)) {
      i = after_literal(t, i);
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if ((c == ')' || c == ']' || c == '}') && --depth == 0) {
      close = i;
      break;
    }
    ++i;
  }
  Call call;
  call.method = method;
  call.arguments = t.substr(open + 1, close - open - 1);
  call.literal = first_literal(call.arguments);
  call.numbers = numbers_of(call.arguments);
  const std::size_t after = close < t.size() ? close + 1 : t.size();
  // Only the rest of the line that holds the closing bracket is searched for a note. Without a
  // newline the count is huge, and `substr` cuts it to the end of the text.
  const std::string_view rest = t.substr(after, t.find('\n', after) - after);
  if (const std::size_t slashes = rest.find("//"); slashes != std::string_view::npos) {
    const std::string_view note = trim_unicode(rest.substr(slashes + 2));
    if (!note.empty()) call.comment = truncate_with_ellipsis(note, 60);
  }
  // The position returned lies right behind the bracket, not behind the note, so a second call on
  // the same line is still found; both then carry that note.
  return {std::move(call), after};
}

}  // namespace

std::optional<double> number_after_key(std::string_view arguments, std::string_view key) {
  // An empty key would match at every position, so it is turned away first.
  if (key.empty()) return std::nullopt;
  for (std::size_t at = arguments.find(key); at != std::string_view::npos;
       at = arguments.find(key, at + 1)) {
    // Skips a match that is only the tail of a longer name, such as the `x` in `max: 5`. The colon
    // required below rules out longer names that merely begin with the key.
    if (at > 0 && is_word(arguments[at - 1])) continue;
    std::size_t i = at + key.size();
    auto blanks = [&] {
      while (i < arguments.size() && (arguments[i] == ' ' || arguments[i] == '\t' ||
                                      arguments[i] == '\n' || arguments[i] == '\r'))
        ++i;
    };
    blanks();
    if (i >= arguments.size() || arguments[i] != ':') continue;
    ++i;
    blanks();
    const std::size_t start = i;
    while (i < arguments.size() &&
           (arguments[i] == '-' || arguments[i] == '.' || is_digit(arguments[i])))
      ++i;
    // A value that isn't a plain number, as in `x: left`, doesn't end the search; a later `x:` in
    // the arguments may still supply one.
    if (const auto d = read_decimal(arguments.substr(start, i - start))) return d;
  }
  return std::nullopt;
}

std::vector<BrowserStep> describe_browser_action(std::string_view t) {
  std::vector<BrowserStep> steps;
  // Keeps `mypage.click(` and `other.page.click(` from being read as calls on `page`.
  auto boundary = [&](std::size_t i) { return i == 0 || !is_identifier(t[i - 1]); };
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    // Literals have to be skipped before the comment tests, or the `//` of an address inside a
    // string would hide the rest of its line.
    if (is_quote(c)) {
      i = after_literal(t, i);
      continue;
    }
    if (t.substr(i).starts_with("//")) {
      i = std::min(t.find('\n', i), t.size());
      continue;
    }
    if (t.substr(i).starts_with("/*")) {
      const std::size_t end = t.find("*/", i + 2);
      i = end == std::string_view::npos ? t.size() : end + 2;
      continue;
    }
    std::optional<std::pair<std::string_view, std::size_t>> found;  // method, its "("
    if (boundary(i) && t.substr(i).starts_with("page.")) {
      std::size_t end = i + 5;
      while (end < t.size() && (is_identifier(t[end]) && t[end] != '$')) ++end;
      // Without a bracket right after the name this is a property, not a call. The scan goes on
      // behind it, since the name holds nothing more to find.
      if (end >= t.size() || t[end] != '(') {
        i = end;
        continue;
      }
      found.emplace(t.substr(i + 5, end - i - 5), end);
    } else if (boundary(i) && t.substr(i).starts_with("sleep(")) {
      // Both branches store the position of the "(" itself, which `read_call` expects; "sleep" has
      // five letters, hence 5.
      found.emplace("sleep", i + 5);
    }
    if (!found) {
      ++i;
      continue;
    }
    auto [call, after] = read_call(t, found->first, found->second);
    BrowserStep step = step_of(call);
    // The " · " put here is the mark at which `summarize_browser_steps` cuts the note off again,
    // so the two must stay alike.
    if (call.comment) step.sentence = fmt::format("{} · {}", step.sentence, *call.comment);
    steps.push_back(std::move(step));
    i = after;
  }
  return steps;
}

}  // namespace app
