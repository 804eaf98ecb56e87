/*
 * Renders a start failure as one text for a person. The visitor in to_string picks the sentence by
 * cause and leans on the helpers before it for captured output, path lists, durations and quoting.
 * The error itself is left unchanged, so the text can be made again.
 */
#include "quelvarine/src/server/server_start_error.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

namespace quelvarine {

namespace {

std::string output_part(const std::string& output) {
  const std::string trimmed = platform::trim_ascii_space(output);
  // Blank output adds nothing, so the sentence ends without a bare heading.
  if (trimmed.empty()) return {};
  return "\nserver output:\n" + trimmed;
}

std::string join_paths(const std::vector<std::filesystem::path>& paths) {
  std::string out;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) out += ", ";
    out += paths[i].string();
  }
  return out;
}

// A whole number with a fraction of `digits` places, trailing zeros dropped.
std::string with_fraction(std::uint64_t whole, std::uint64_t fraction, int digits) {
  std::string text = fmt::format("{}", whole);
  if (fraction == 0) return text;
  // Padding restores the leading zeros that the remainder lost: 1.05 s leaves the fraction
  // 50000000, which becomes 050000000 and, once trimmed, 05.
  std::string frac = fmt::format("{:0{}}", fraction, digits);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return text + "." + frac;
}

}  // namespace

std::string format_duration(std::chrono::nanoseconds d) {
  // A negative duration counts as zero, since the unsigned cast would turn it into a huge number.
  const auto ns = static_cast<std::uint64_t>(d.count() < 0 ? 0 : d.count());
  // The largest unit with a whole part of at least 1 wins: 1500000 ns reads 1.5ms, 999 ns stays
  // 999ns.
  if (ns >= 1'000'000'000) return with_fraction(ns / 1'000'000'000, ns % 1'000'000'000, 9) + "s";
  if (ns >= 1'000'000) return with_fraction(ns / 1'000'000, ns % 1'000'000, 6) + "ms";
  if (ns >= 1'000) return with_fraction(ns / 1'000, ns % 1'000, 3) + "\xC2\xB5s";
  return fmt::format("{}ns", ns);
}

std::string quote_text(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would pass
    // for control characters below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F)
          out += fmt::format("\\u{{{:x}}}", c);
        else
          out += ch;
    }
  }
  return out + "\"";
}

std::string ServerStartError::to_string() const {
  struct Display {
    std::string operator()(const NotFound& e) const {
      return fmt::format(
          "cannot find the quelvarine CLI (looked in: {}); install it with `curl -fsSL {} | bash`, "
          "or pass its path",
          join_paths(e.searched), kInstallerAddress);
    }
    std::string operator()(const Spawn& e) const {
      return fmt::format("cannot start {}: {}", e.bin.string(), e.source.to_string());
    }
    std::string operator()(const Exited& e) const {
      return fmt::format("`{} serve` exited ({}) before it was listening{}", e.bin.string(),
                         e.status, output_part(e.output));
    }
    std::string operator()(const Timeout& e) const {
      return fmt::format("`{} serve` did not say where it is listening within {}{}", e.bin.string(),
                         format_duration(e.timeout), output_part(e.output));
    }
    std::string operator()(const Address& e) const {
      return "cannot read the server's address from " + quote_text(e.line);
    }
    std::string operator()(const Engine& e) const {
      return "cannot install the quelvarine engine: " + e.reason;
    }
  };
  // std::visit needs an overload for each alternative, so a new cause without its sentence does
  // not compile.
  return std::visit(Display{}, cause);
}

const platform::IoError* ServerStartError::source() const {
  if (const auto* spawn = as<Spawn>()) return &spawn->source;
  return nullptr;
}

}  // namespace quelvarine
