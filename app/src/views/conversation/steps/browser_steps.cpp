/*
 * Turns tool calls into browser steps, each a full sentence and a short verb, and turns lists of
 * steps into one-line titles. `describe_browser_step` tries three sources in order: tools under
 * the built-in prefix, shell commands that run `agent-browser`, and `browser_run` scripts, which
 * go to `describe_browser_action`. A title for a single step uses its sentence; a title for
 * several counts their verbs. The failure title at the end rewrites the finished summary, so it
 * depends on the word each sentence begins with.
 */
#include "app/src/views/conversation/steps/browser_steps.h"

#include "app/src/model/text.h"
#include "app/src/views/conversation/steps/browser_action.h"
#include "app/src/views/conversation/steps/step_group.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace app {

namespace {

constexpr std::string_view kPrefix = "mcp__builtin_browser__";

// Splits at Unicode spaces as well as ASCII ones. Runs of blanks give no empty words, so the
// callers can rely on word positions.
std::vector<std::string> unicode_words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t pos = 0; pos < line.size();) {
    const std::size_t start = pos;
    const char32_t c = platform::next_code_point(line, pos);
    if (platform::is_unicode_space(c)) {
      if (!word.empty()) words.push_back(std::exchange(word, {}));
    } else {
      // Copies the original bytes of the character rather than encoding it again, so the word
      // keeps the exact text of the line.
      word.append(line.substr(start, pos - start));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Takes off every quote of either kind at both ends, paired or not: `'"Save"'` becomes `Save`.
// Quotes in the middle stay.
std::string strip_quotes(std::string_view s) {
  while (!s.empty() && (s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return std::string(s);
}

// Merges only neighbours with the same verb, so the order of events stays visible: clicked,
// clicked, typed, clicked gives clicked 2, typed 1, clicked 1.
std::vector<std::pair<std::string, std::uint64_t>> adjacent_runs(
    const std::vector<BrowserStep>& steps) {
  std::vector<std::pair<std::string, std::uint64_t>> runs;
  for (const BrowserStep& s : steps) {
    if (!runs.empty() && runs.back().first == s.verb)
      ++runs.back().second;
    else
      runs.emplace_back(std::string(s.verb), 1);
  }
  return runs;
}

// `steps` is the number of steps, not of entries; the entries may have merged several steps into
// one.
std::string counted_line(const std::vector<std::pair<std::string, std::uint64_t>>& entries,
                         std::size_t steps) {
  std::vector<std::string> labels;
  repeat_count_labels(entries, labels);
  std::string line = fmt::format("{} in {} steps", fmt::join(labels, ", "), steps);
  // The verbs are lower case because they can stand anywhere in the list, so only the start of the
  // line is raised. Subtracting 32 works for ASCII letters alone, which the range test ensures.
  if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 32);
  return line;
}

}  // namespace

// The limit counts code points, not bytes, so a character of several bytes is never split. The
// ellipsis comes on top of the limit: with a limit of 3, "abcd" gives "abc…" while "abc" stays
// whole. Blanks at the ends are trimmed first and don't count.
std::string truncate_with_ellipsis(std::string_view text, std::size_t limit) {
  const std::string_view t = trim_unicode(text);
  std::size_t pos = 0, count = 0;
  while (pos < t.size() && count < limit) {
    (void)platform::next_code_point(t, pos);
    ++count;
  }
  if (pos >= t.size()) return std::string(t);
  return std::string(t.substr(0, pos)) + "…";
}

std::string shorten_address(std::string_view text) {
  std::string_view t = trim_unicode(text);
  if (const std::size_t at = t.find("://"); at != std::string_view::npos) t.remove_prefix(at + 3);
  if (t.starts_with("www.")) t.remove_prefix(4);
  while (!t.empty() && t.back() == '/') t.remove_suffix(1);
  return truncate_with_ellipsis(t, 60);
}

// A missing key, a value that isn't a string and an input that isn't an object all read as "", so
// callers needn't tell them apart.
std::string input_text_field(const json::Value& input, std::string_view key) {
  if (!input.is_object()) return "";
  const json::Value* v = input.find(key);
  return v && v->is_string() ? v->as_string() : "";
}

// None means that the name isn't one of the built-in browser tools. Once the prefix matches there
// is always a step, with missing fields covered by general wording or by the last line, which
// names the tool.
std::optional<BrowserStep> describe_builtin_browser_call(std::string_view name,
                                                         const json::Value& input) {
  if (name.size() <= 21 || !name.starts_with(kPrefix)) return std::nullopt;
  const std::string_view tool = name.substr(kPrefix.size());
  auto field = [&](std::string_view key) { return input_text_field(input, key); };
  auto cut = [&](std::string_view key, std::size_t n) {
    return truncate_with_ellipsis(field(key), n);
  };
  if (tool == "find")
    return BrowserStep{fmt::format("Looked for \"{}\"", cut("query", 40)), "searched the page"};
  if (tool == "type") return BrowserStep{fmt::format("Typed \"{}\"", cut("text", 40)), "typed"};
  if (tool == "drag") return BrowserStep{"Dragged in the page", "dragged"};
  // An absent or unknown action falls through to "Listed the tabs". The verb is the same for all
  // four sentences, so summaries count tab actions together.
  if (tool == "tabs") {
    const std::string a = field("action");
    return BrowserStep{a == "new"      ? "Opened a tab"
                       : a == "close"  ? "Closed a tab"
                       : a == "select" ? "Switched tab"
                                       : "Listed the tabs",
                       "switched tab"};
  }
  if (tool == "click") {
    const std::string ref = field("ref");
    return BrowserStep{ref.empty() ? "Clicked in the page" : "Clicked " + ref, "clicked"};
  }
  // Only an exact "up" reads as up; a missing direction reads as down.
  if (tool == "scroll")
    return BrowserStep{field("direction") == "up" ? "Scrolled up" : "Scrolled down", "scrolled"};
  if (tool == "resize") {
    const std::string preset = field("preset");
    const json::Value* w = input.is_object() ? input.find("width") : nullptr;
    const json::Value* h = input.is_object() ? input.find("height") : nullptr;
    // Accepts a number only when it is whole and not negative, however the JSON holds it: 800 and
    // 800.0 both give 800, while 800.5 and -1 give none.
    auto whole = [](const json::Value* v) -> std::optional<std::uint64_t> {
      if (!v || !v->is_number()) return std::nullopt;
      if (v->is_u64()) return v->as_u64();
      if (v->is_i64())
        return v->as_i64() >= 0 ? std::optional<std::uint64_t>(v->as_i64()) : std::nullopt;
      const double d = v->as_f64();
      if (d >= 0 && d == static_cast<double>(static_cast<std::uint64_t>(d)) && d < 1.8e19)
        return static_cast<std::uint64_t>(d);
      return std::nullopt;
    };
    // Explicit sizes are used only when no preset is named, so a preset wins if the call carries
    // both.
    if (preset.empty() && whole(w) && whole(h))
      return BrowserStep{fmt::format("Resized the page to {} × {}", *whole(w), *whole(h)),
                         "resized the page"};
    if (preset == "fit") return BrowserStep{"Fitted the page to the pane", "resized the page"};
    return BrowserStep{fmt::format("Resized the page to {} size", preset), "resized the page"};
  }
  if (tool == "history") {
    const std::string a = field("action");
    return BrowserStep{a == "reload"    ? "Reloaded the page"
                       : a == "forward" ? "Went forward"
                                        : "Went back",
                       "went back"};
  }
  if (tool == "navigate")
    return BrowserStep{"Opened " + shorten_address(field("url")), "opened a page"};
  if (tool == "read_page") return BrowserStep{"Read the page's outline", "read the page"};
  if (tool == "press_key")
    return BrowserStep{fmt::format("Pressed {}", cut("key", 20)), "pressed key"};
  if (tool == "javascript") return BrowserStep{"Ran a script in the page", "ran a script"};
  if (tool == "screenshot") return BrowserStep{"Took a screenshot", "took a screenshot"};
  if (tool == "get_page_text") return BrowserStep{"Read the page", "read the page"};
  return BrowserStep{fmt::format("Used the browser ({})", tool), "used the browser"};
}

std::optional<BrowserStep> describe_browser_cli_command(std::string_view line) {
  const std::vector<std::string> words = unicode_words(line);
  // Testing the end of the first word lets a path in front of the program through, as in
  // `./agent-browser`. A line that begins with another command gives none, even if `agent-browser`
  // comes later in it.
  if (words.empty() || !words[0].ends_with("agent-browser")) return std::nullopt;
  const std::string sub = words.size() > 1 ? words[1] : "";
  std::string joined;
  // Joins the words after the subcommand with single blanks, so wider gaps in the line collapse.
  // Quotes come off the ends of the joined text, not off each word: `click "Sign in"` gives `Sign
  // in`.
  for (std::size_t i = 2; i < words.size(); ++i) joined += (i > 2 ? " " : "") + words[i];
  const std::string rest = strip_quotes(joined);
  // `fill` and `type` show this word alone, the target, and leave out the text entered: `fill
  // #email hello` reads "Filled #email".
  const std::string first = words.size() > 2 ? words[2] : "";
  auto r = [&](std::size_t n) { return truncate_with_ellipsis(rest, n); };
  if (sub == "open" || sub == "goto" || sub == "navigate")
    return BrowserStep{"Opened " + shorten_address(rest), "opened a page"};
  if (sub == "click") return BrowserStep{"Clicked " + r(48), "clicked"};
  if (sub == "dblclick") return BrowserStep{"Double-clicked " + r(48), "clicked"};
  if (sub == "hover") return BrowserStep{"Hovered " + r(48), "hovered"};
  if (sub == "fill") return BrowserStep{"Filled " + truncate_with_ellipsis(first, 48), "filled"};
  if (sub == "type") return BrowserStep{"Typed into " + truncate_with_ellipsis(first, 48), "typed"};
  if (sub == "key" || sub == "press") return BrowserStep{"Pressed " + r(32), "pressed key"};
  if (sub == "wait") return BrowserStep{"Waited for " + r(40), "waited"};
  // Without arguments the sentence would end in a blank, so the end is trimmed.
  if (sub == "scroll")
    return BrowserStep{std::string(trim_unicode_end("Scrolled " + r(32))), "scrolled"};
  if (sub == "screenshot") return BrowserStep{"Took a screenshot", "took a screenshot"};
  if (sub == "snapshot") return BrowserStep{"Read the page", "read the page"};
  if (sub == "eval") return BrowserStep{"Ran a script in the page", "ran a script"};
  if (sub == "back") return BrowserStep{"Went back", "went back"};
  if (sub == "forward") return BrowserStep{"Went forward", "went forward"};
  if (sub == "reload") return BrowserStep{"Reloaded the page", "reloaded"};
  if (sub == "close") return BrowserStep{"Closed the browser", "closed the browser"};
  return BrowserStep{"Ran agent-browser " + truncate_with_ellipsis(sub, 24), "used the browser"};
}

// Goes by the tool's name alone. A shell call that runs `agent-browser` isn't counted here,
// although `describe_browser_step` does describe it.
bool is_browser_call(const ToolCall& call) {
  return call.name == "browser_run" || (call.name.size() > 21 && call.name.starts_with(kPrefix));
}

// An empty result means there is nothing to show as browser work: another tool, a shell command
// that isn't `agent-browser`, or a script in which no call was found.
std::vector<BrowserStep> describe_browser_step(const ToolCall& call) {
  if (auto step = describe_builtin_browser_call(call.name, call.input_value())) return {*step};
  static constexpr std::string_view kShells[] = {"bash", "repl", "shell", "bash-persistent"};
  if (std::ranges::find(kShells, call.name) != std::end(kShells)) {
    const std::string command = input_text_field(call.input_value(), "command");
    // Stops early on a blank command, which has no words to read.
    if (trim_unicode(command).empty()) return {};
    if (auto step = describe_browser_cli_command(command)) return {*step};
  }
  if (call.name == "browser_run")
    return describe_browser_action(input_text_field(call.input_value(), "code"));
  return {};
}

// Works from a name and input without needing a `ToolCall`, and doesn't look at shell commands.
// For `browser_run` there is always a sentence: a script without calls gives "Used the browser".
std::optional<std::string> live_browser_sentence(std::string_view name, const json::Value& input) {
  if (auto step = describe_builtin_browser_call(name, input)) return std::move(step->sentence);
  if (name == "browser_run")
    return summarize_browser_steps(describe_browser_action(input_text_field(input, "code")));
  return std::nullopt;
}

std::string summarize_browser_steps(const std::vector<BrowserStep>& steps) {
  if (steps.empty()) return "Used the browser";
  if (steps.size() == 1) {
    const std::string& s = steps[0].sentence;
    // Drops the note after " · ", so "Clicked Save · submit" becomes "Clicked Save". Without the
    // mark, `find` gives npos and the whole sentence stays.
    return s.substr(0, s.find(" · "));
  }
  return counted_line(adjacent_runs(steps), steps.size());
}

// Unlike `summarize_browser_steps`, counts equal verbs together wherever they stand, in order of
// first appearance: clicked, typed, clicked gives clicked 2, typed 1.
std::string browser_group_summary(const std::vector<BrowserStep>& steps) {
  if (steps.size() <= 1) return summarize_browser_steps(steps);
  std::vector<std::pair<std::string, std::uint64_t>> entries;
  for (const BrowserStep& s : steps) {
    // A linear search keeps that order without a second structure; `find` compares only the verb
    // of each pair.
    const auto it = std::ranges::find(entries, std::string(s.verb),
                                      &std::pair<std::string, std::uint64_t>::first);
    if (it == entries.end())
      entries.emplace_back(std::string(s.verb), 1);
    else
      ++it->second;
  }
  return counted_line(entries, steps.size());
}

namespace {

// `done` must match the first word of a sentence exactly, capital included. A new sentence that
// begins with another word needs a row here, or its failure title falls back to "Couldn't
// finish:".
struct VerbForm {
  std::string_view done, base;
};

// The first words of the step sentences, and the form that follows "Couldn't".
constexpr VerbForm kVerbForms[] = {
    {"Opened", "open"},     {"Looked", "look"},       {"Typed", "type"},
    {"Dragged", "drag"},    {"Listed", "list"},       {"Closed", "close"},
    {"Switched", "switch"}, {"Clicked", "click"},     {"Double-clicked", "double-click"},
    {"Scrolled", "scroll"}, {"Resized", "resize"},    {"Fitted", "fit"},
    {"Reloaded", "reload"}, {"Went", "go"},           {"Read", "read"},
    {"Pressed", "press"},   {"Ran", "run"},           {"Took", "take"},
    {"Used", "use"},        {"Filled", "fill"},       {"Hovered", "hover"},
    {"Waited", "wait"},     {"Found", "find"},        {"Located", "locate"},
    {"Moved", "move"},      {"Released", "release"},  {"Zoomed", "zoom"},
    {"Checked", "check"},   {"Unchecked", "uncheck"}, {"Selected", "select"},
    {"Uploaded", "upload"}, {"Answered", "answer"},   {"Called", "call"},
    {"Fetched", "fetch"},
};

}  // namespace

std::string failed_browser_title(const std::vector<BrowserStep>& steps) {
  if (steps.empty()) return "Couldn't use the browser";
  const std::string done = summarize_browser_steps(steps);
  if (steps.size() == 1) {
    // Splits the sentence at its first blank and replaces only the first word: "Reloaded the page"
    // becomes "Couldn't reload the page". For a one-word sentence such as "Scrolled", `blank` is
    // npos and nothing is appended.
    const std::size_t blank = done.find(' ');
    const std::string_view first = std::string_view(done).substr(0, blank);
    for (const VerbForm& form : kVerbForms)
      if (form.done == first)
        return fmt::format("Couldn't {}{}", form.base,
                           blank == std::string::npos ? "" : done.substr(blank));
  }
  // Reached for several steps, whose summary is a count with no single verb to turn round, and for
  // a first word missing from the table.
  return "Couldn't finish: " + done;
}

}  // namespace app
