/*
 * Works out the context usage figures and the short texts shown with them: compaction setting,
 * memory, folder and instruction file. For the figures, each message is measured in characters and
 * pictures, `transcript_estimate` adds these up from the last compaction on, and `context_figures`
 * sets the estimate against the reported usage. An optional cache keeps the measures by message id
 * and the whole estimate under a stamp set by the caller. The JSON readers check each type and
 * fall back to a default instead of failing.
 */
#include "app/src/model/rail_context.h"

#include "app/src/model/kept_by_message.h"
#include "app/src/model/output_text.h"
#include "json/src/writer.h"
#include "ui/src/version_hash.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace app {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A float of tokens as a count: negative gives 0, too large the largest count.
std::uint64_t whole_count(double value) {
  // Written with the negation so that NaN gives 0 as well.
  if (!(value > 0)) return 0;
  // This is 2^64, the first double past the range; casting it or anything larger would be
  // undefined.
  if (value >= 18446744073709551615.0) return kMax;
  return static_cast<std::uint64_t>(value);
}

// Takes an integer or a float without a fraction: 12 and 12.0 give 12, while 12.5, a negative
// number or a missing member gives 0.
std::uint64_t count_at(const json::Value& overview, std::string_view key) {
  const json::Value* v = overview.find(key);
  if (v && v->is_u64()) return v->as_u64();
  if (v && v->is_f64() && v->as_f64() >= 0 && std::floor(v->as_f64()) == v->as_f64())
    return whole_count(v->as_f64());
  return 0;
}

bool is_compaction(const TranscriptPart& part) {
  const auto* other = std::get_if<OtherPart>(&part);
  return other && other->kind == "compaction";
}

}  // namespace

// Switched off wins over any threshold, and a token count wins over a percentage. A null config is
// Unreadable, while a config that says nothing usable is the engine's default. A threshold of 0
// with a percentage of 80 gives Percent 80, since values that are not above 0 are passed over.
CompactionSetting read_compaction_setting(const json::Value* config) {
  if (!config) return compaction::Unreadable{};
  const json::Value* automatic = config->pointer("/compaction/auto");
  if (!automatic || !automatic->is_object()) return compaction::EngineDefault{};
  const json::Value* enabled = automatic->find("enabled");
  if (enabled && enabled->is_bool() && !enabled->as_bool()) return compaction::Off{};
  // An unsigned integer is taken directly, because a double cannot hold every count above 2^53.
  if (const json::Value* t = automatic->find("compactionThreshold");
      t && t->is_number() && t->to_f64() > 0)
    return compaction::Tokens{t->is_u64() ? t->as_u64() : whole_count(t->to_f64())};
  if (const json::Value* p = automatic->find("compactionThresholdPct");
      p && p->is_number() && p->to_f64() > 0 && p->to_f64() <= 100)
    return compaction::Percent{p->to_f64()};
  return compaction::EngineDefault{};
}

// Counts and rules are read only for the status "builtin", a message only for the others. A null
// overview puts `error` in the message.
MemorySummary read_memory_summary(const json::Value* overview, std::string_view error) {
  MemorySummary out;
  if (!overview) {
    out.status = "unavailable";
    out.message = std::string(error);
    return out;
  }
  const json::Value* status = overview->find("status");
  out.status = status && status->is_string() ? status->as_string() : "unknown";
  if (out.status == "builtin") {
    out.builtin = true;
    out.memories = count_at(*overview, "memories");
    out.records = count_at(*overview, "records");
    if (const json::Value* rules = overview->find("rules"); rules && rules->is_array())
      for (const json::Value& rule : rules->as_array())
        if (rule.is_string()) out.rules.push_back(rule.as_string());
    return out;
  }
  const json::Value* message = overview->find("message");
  if (message && message->is_string()) out.message = message->as_string();
  return out;
}

std::optional<std::string> find_instruction_file(std::string_view folder) {
  static constexpr std::array<std::string_view, 3> kNames = {"quelvarine.md", "AGENTS.md",
                                                             "CONTEXT.md"};
  if (folder.empty()) return std::nullopt;
  // The order of `kNames` is the precedence: with both AGENTS.md and CONTEXT.md in the folder,
  // AGENTS.md is returned. The result is the bare name, not a path.
  for (std::string_view name : kNames) {
    // With an error code a folder that cannot be read counts as having no such file, where the
    // other overload would throw.
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec))
      return std::string(name);
  }
  return std::nullopt;
}

std::string compact_count(std::uint64_t n, bool lower_case) {
  auto trimmed = [](std::string text) {
    if (text.size() >= 2 && text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
  };
  if (n <= 999) return fmt::format("{}", n);
  const double value = static_cast<double>(n);
  // From 999,950 on one decimal would round to "1000.0", so the millions start there: 999,949
  // gives "999.9K" and 999,950 gives "1M". `lower_case` changes only the letter for thousands.
  if (n < 999'950) return trimmed(fmt::format("{:.1f}", value / 1000)) + (lower_case ? "k" : "K");
  return trimmed(fmt::format("{:.1f}", value / 1'000'000)) + "M";
}

std::string path_display_name(std::string_view path) {
  const std::filesystem::path p(path);
  std::filesystem::path name = p.filename();
  // A trailing separator leaves an empty last name: the folder before it is the one meant.
  if (name.empty() && p.has_parent_path() && p.parent_path() != p.root_path())
    name = p.parent_path().filename();
  // The root has no last name, so it is shown as the path itself.
  return shown_file_name(name.empty() ? std::string(path) : name.string());
}

// The root is its own parent and gives an empty line, as does a bare name. With home /home/al, the
// folder /home/al/work gives "~" and /home/al/work/x gives "~/work".
std::string parent_line(std::string_view folder, std::string_view home) {
  const std::filesystem::path p(folder);
  if (!p.has_parent_path() || p.parent_path() == p) return "";
  const std::string parent = p.parent_path().string();
  if (home.empty() || !parent.starts_with(home)) return parent;
  const std::string_view rest = std::string_view(parent).substr(home.size());
  // "~" stands only for the home folder itself: /home/alice is not inside /home/al.
  if (!rest.empty() && rest.front() != '/' && !home.ends_with('/')) return parent;
  return fmt::format("~{}", rest);
}

// The built-in memory is tested before the status words. Any status other than "off" and
// "external" reads as Unavailable, "unknown" included.
std::string memory_value_text(const RailInfo* info) {
  if (!info) return "…";
  const MemorySummary& m = info->memory;
  if (m.builtin) return m.memories == 1 ? "1 memory" : fmt::format("{} memories", m.memories);
  if (m.status == "off") return "Off";
  if (m.status == "external") return "External";
  return "Unavailable";
}

std::string auto_compact_text(const std::optional<CompactionSetting>& setting,
                              std::optional<std::uint64_t> trigger) {
  if (!setting) return "Auto-compact";
  return std::visit(
      [&](const auto& s) -> std::string {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, compaction::Off>) return "Auto-compact off";
        if constexpr (std::is_same_v<T, compaction::EngineDefault>) return "Auto-compact on";
        if constexpr (std::is_same_v<T, compaction::Unreadable>) return "Auto-compact";
        // Reached for Tokens and Percent. The number is `trigger`, not the threshold held in the
        // setting, so a percentage is shown as a token count too.
        return fmt::format("Auto-compact at {}", compact_count(trigger.value_or(0)));
      },
      *setting);
}

namespace {

// What the message's estimate depends on, cheaply; 0 when it must be measured again (a call
// whose input may still grow).
std::uint64_t estimate_fingerprint(const TranscriptMessage& message) {
  // For texts and outputs only the size is mixed in, as only their size enters the measure. This
  // spares writing out a tool's input just to learn that nothing changed.
  ui::VersionHash v;
  v.mix(message.parts.size());
  for (const TranscriptPart& part : message.parts) {
    v.mix(part.index());
    if (const auto* text = std::get_if<TextPart>(&part)) {
      v.mix(text->text.size());
    } else if (const auto* tool = std::get_if<ToolPart>(&part)) {
      if (tool->status != "completed" && tool->status != "error") return 0;
      v.mix(tool->status);
      v.mix(tool->output.size());
      v.mix(tool->attachments.size());
      // Mixed in on its own because an input that is not an object adds nothing below, yet counts
      // in the measure.
      v.mix(tool->input.has_value());
      if (tool->input && tool->input->is_object()) {
        v.mix(tool->input->as_object().size());
        for (const auto& member : tool->input->as_object())
          v.mix(member.value.is_string() ? member.value.as_string().size() : member.key.size());
      }
    } else if (const auto* file = std::get_if<FilePart>(&part)) {
      v.mix(file->mime);
    }
  }
  return v.value();
}

}  // namespace

// Characters are bytes here, and a tool's input counts with the length of its JSON text. Each
// attachment of a tool counts as a picture, a file part only with an image type, and reasoning
// adds nothing.
MessageEstimate message_estimate(const TranscriptMessage& message) {
  MessageEstimate e;
  for (const TranscriptPart& part : message.parts) {
    if (const auto* text = std::get_if<TextPart>(&part)) {
      e.characters += text->text.size();
    } else if (const auto* tool = std::get_if<ToolPart>(&part)) {
      if (tool->input) e.characters += json::write(*tool->input).size();
      e.characters += tool->output.size();
      e.pictures += tool->attachments.size();
    } else if (const auto* file = std::get_if<FilePart>(&part)) {
      if (file->mime.size() >= 6 && file->mime.starts_with("image/")) ++e.pictures;
    } else if (is_compaction(part)) {
      e.compaction = true;
    }
  }
  return e;
}

MessageEstimate message_estimate(const TranscriptMessage& message, TranscriptEstimateCache& cache) {
  const std::uint64_t fingerprint = estimate_fingerprint(message);
  // A fingerprint of 0 neither reads nor fills the cache, so a message with an unfinished tool
  // call is measured again each time.
  if (fingerprint) {
    const auto it = cache.by_id.find(message.id);
    if (it != cache.by_id.end() && it->second.fingerprint == fingerprint)
      return {it->second.characters, it->second.pictures, it->second.compaction};
  }
  const MessageEstimate e = message_estimate(message);
  if (fingerprint) cache.by_id[message.id] = {fingerprint, e.characters, e.pictures, e.compaction};
  return e;
}

// Four characters count as one token, rounded down, and a picture as 1500: 2 pictures and 4,003
// characters give 3000 + 1000 = 4000.
std::uint64_t estimate_of(std::uint64_t characters, std::uint64_t pictures) {
  return pictures * 1500 + characters / 4;
}

std::uint64_t transcript_estimate(const std::vector<TranscriptMessage>& transcript,
                                  TranscriptEstimateCache* cache) {
  // Skips the whole walk while the stamp is the one the estimate was kept for. The caller must
  // therefore change the stamp whenever the transcript changes; a stamp that tests false turns
  // this shortcut off.
  if (cache && cache->stamp && cache->kept_for == cache->stamp) return cache->kept;
  std::size_t from = 0;
  // Searches backwards for the newest message with a compaction part. Counting starts at that
  // message itself, and without one at the first. The test before the decrement keeps the unsigned
  // index from wrapping, also for an empty transcript.
  for (std::size_t i = transcript.size(); i-- > 0;) {
    const auto& parts = transcript[i].parts;
    if (std::any_of(parts.begin(), parts.end(), is_compaction)) {
      from = i;
      break;
    }
  }
  if (cache) forget_other_sessions(cache->by_id, transcript.size());
  std::uint64_t characters = 0, pictures = 0;
  for (std::size_t i = from; i < transcript.size(); ++i) {
    const MessageEstimate e =
        cache ? message_estimate(transcript[i], *cache) : message_estimate(transcript[i]);
    characters += e.characters;
    pictures += e.pictures;
  }
  // Converted once from the sums, so little is lost to rounding: ten messages of 3 characters give
  // 30 / 4 = 7, where converting each would give 0.
  const std::uint64_t estimate = estimate_of(characters, pictures);
  if (cache) {
    cache->kept_for = cache->stamp;
    cache->kept = estimate;
  }
  return estimate;
}

ContextFigures context_figures(const UsageFigures& usage,
                               const std::vector<TranscriptMessage>& transcript,
                               const std::optional<CompactionSetting>& setting,
                               TranscriptEstimateCache* cache) {
  return context_figures(usage, transcript_estimate(transcript, cache), setting);
}

// Two sums hold: messages + system = used, and used + buffer + free = limit. With 50,000 used of
// 200,000, an estimate of 30,000 and a setting of 80 percent, system is 20,000, the trigger
// 160,000, the buffer 40,000, and both `until` and `free` are 110,000.
ContextFigures context_figures(const UsageFigures& usage, std::uint64_t estimate,
                               const std::optional<CompactionSetting>& setting) {
  ContextFigures f;
  f.used = usage.context_tokens;
  // Raised to at least `used`, so that the unsigned subtraction for `free` cannot wrap when the
  // reported limit is too small or 0.
  f.limit = std::max(usage.context_limit, f.used);
  f.estimate = estimate;
  // The estimate may exceed the reported usage; capping it keeps `system` from wrapping below
  // zero.
  f.messages = std::min(f.estimate, f.used);
  f.system = f.used - f.messages;
  // Off, EngineDefault and Unreadable set no trigger. A token threshold above the limit is lowered
  // to it.
  if (setting) {
    if (const auto* t = std::get_if<compaction::Tokens>(&*setting))
      f.trigger = std::min(f.limit, t->threshold);
    else if (const auto* p = std::get_if<compaction::Percent>(&*setting))
      f.trigger = whole_count(static_cast<double>(f.limit) * p->percent / 100);
  }
  if (f.trigger) {
    // Past the trigger the buffer shrinks to what is left: with 170,000 used of 200,000 and a
    // trigger of 160,000 it is 30,000, and `free` is 0.
    const std::uint64_t larger = std::max(*f.trigger, f.used);
    f.buffer = f.limit > larger ? f.limit - larger : 0;
    f.until = *f.trigger > f.used ? *f.trigger - f.used : 0;
  }
  f.free = f.limit - f.used - f.buffer;
  // With neither a limit nor any usage the division would be 0 / 0, so the percentage is left
  // untouched.
  if (f.limit > 0) {
    const float raw = static_cast<float>(f.used) / static_cast<float>(f.limit) * 100;
    f.percent = std::min(raw, 100.0f);
    f.alarming = f.percent >= 80 || raw > 100;
  }
  return f;
}

}  // namespace app
