/*
 * Turns transcript parts, retry statuses and whole messages into the short texts the window shows.
 * The functions keep no state and do not depend on each other, so they can be called in any order.
 * A part's kind is read from the variant it is held in, and a JSON member counts only when it has
 * the expected type. Where a value is missing, a fixed wording or a number stands in for it.
 */
#include "app/src/model/part_labels.h"

#include "app/src/model/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr std::size_t kChapterTitleChars = 60;
// A retry time above this is taken as a point on the same clock as `now`, anything else as a delay
// added to `now`. With now = 1.7e12, a `next` of 5000 becomes 1700000005000, while 1700000005000
// is kept as it is.
constexpr double kAbsoluteTimeAbove = 1e11;

// Drops the '\r' that a CRLF text leaves before the break. The result points into `text` and must
// not outlive it.
std::string_view first_line(std::string_view text) {
  const auto nl = text.find('\n');
  std::string_view line = nl == std::string_view::npos ? text : text.substr(0, nl);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

std::string reasoning_label(const TranscriptPart& part, bool running) {
  if (const auto* r = std::get_if<ReasoningPart>(&part); r && r->start && r->end) {
    // An end before the start counts as 0 instead of giving a negative time.
    const double seconds = std::max((*r->end - *r->start) / 1000, 0.0);
    // A difference of 900 is 0.9 s and shows no time; 1240 gives "Thought for 1.2s". `running` is
    // not looked at once both times are there.
    if (seconds >= 0.95) return fmt::format("Thought for {:.1f}s", seconds);
    return "Thought";
  }
  return running ? "Thinking" : "Thought";
}

std::string message_part_text(const TranscriptPart& part) {
  // There is no catch-all overload, so a new part kind that none of these takes stops the build at
  // std::visit.
  struct Visitor {
    std::string operator()(const TextPart& p) const { return p.text; }
    std::string operator()(const ReasoningPart& p) const {
      return fmt::format("Thinking: {}", first_line(p.text));
    }
    std::string operator()(const ToolPart& p) const {
      std::string out = fmt::format("⚙ {} · {}", p.tool, p.status);
      if (!p.title.empty()) out += fmt::format(" · {}", p.title);
      return out;
    }
    std::string operator()(const FilePart& p) const {
      const std::string_view icon = p.mime.starts_with("image/") ? "\U0001F5BC" : "\U0001F4C4";
      return fmt::format("{} {}", icon, p.filename.empty() ? p.mime : p.filename);
    }
    std::string operator()(const OtherPart& p) const { return fmt::format("[{}]", p.kind); }
  };
  return std::visit(Visitor{}, part);
}

// An empty status object gives attempt 1, the kind Retrying and the text "The provider failed ·
// retrying (attempt 1)".
BannerState retry_banner(const json::Value& status, double now) {
  BannerState banner;
  const json::Value* message_value = status.find("message");
  const std::string message =
      message_value && message_value->is_string() ? message_value->as_string() : std::string();
  banner.attempt = 1;
  if (const json::Value* attempt = status.find("attempt"); attempt && attempt->is_number()) {
    const double a = attempt->to_f64();
    // The cast is defined only for values that fit, so a negative, fractional or larger number, or
    // NaN, leaves the attempt at 1.
    if (a >= 0 && a == std::floor(a) && a <= 4294967295.0)
      banner.attempt = static_cast<std::uint32_t>(a);
  }
  if (const json::Value* next = status.find("next"); next && next->is_number()) {
    const double n = next->to_f64();
    banner.next_retry = n > kAbsoluteTimeAbove ? n : now + n;
  }
  const std::string lower = lower_unicode(message);
  static constexpr std::string_view kRateLimitWords[] = {
      "rate limit", "rate_limit", "ratelimit", "too many requests", "429", "quota"};
  const bool rate_limited =
      std::any_of(std::begin(kRateLimitWords), std::end(kRateLimitWords),
                  [&](std::string_view w) { return lower.find(w) != std::string::npos; });
  banner.kind = rate_limited ? BannerKind::RateLimit : BannerKind::Retrying;
  const std::string_view reason = trim_unicode(message);
  banner.text = fmt::format("{} · retrying (attempt {})",
                            reason.empty() ? std::string_view("The provider failed") : reason,
                            banner.attempt);
  return banner;
}

// Takes the first line with more than white space from the text parts, in order; other part kinds
// are passed over.
std::string chapter_title(const TranscriptMessage& message, std::uint64_t n) {
  for (const TranscriptPart& part : message.parts) {
    const auto* text = std::get_if<TextPart>(&part);
    if (!text) continue;
    std::string_view rest = text->text;
    while (true) {
      const auto nl = rest.find('\n');
      std::string_view line = nl == std::string_view::npos ? rest : rest.substr(0, nl);
      if (line.ends_with('\r')) line.remove_suffix(1);
      const std::string_view trimmed = trim_unicode(line);
      if (!trimmed.empty()) {
        bool cut = false;
        const std::string_view head = first_chars(trimmed, kChapterTitleChars, &cut);
        if (!cut) return std::string(trimmed);
        // White space that the cut left at the end goes first, so the ellipsis follows a visible
        // character.
        return std::string(trim_unicode_end(head)) + "…";
      }
      if (nl == std::string_view::npos) break;
      // A text ending in a line break leaves `rest` empty here, and the next round then ends the
      // loop.
      rest.remove_prefix(nl + 1);
    }
  }
  return fmt::format("Prompt {}", n);
}

}  // namespace app
