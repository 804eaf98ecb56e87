#include "platform/src/utf8.h"

namespace platform {

namespace {

// What a lead byte starts: the length of its sequence (0 for a byte that leads none) and the
// range its second byte must fall in; every later byte is a plain continuation byte.
struct LeadForm {
  std::size_t length = 0;
  unsigned char lo = 0x80, hi = 0xBF;
};

LeadForm lead_form(unsigned char b0) {
  if (b0 >= 0xC2 && b0 <= 0xDF) return {2};
  if (b0 >= 0xE0 && b0 <= 0xEF)
    return {3, static_cast<unsigned char>(b0 == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(b0 == 0xED ? 0x9F : 0xBF)};
  if (b0 >= 0xF0 && b0 <= 0xF4)
    return {4, static_cast<unsigned char>(b0 == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(b0 == 0xF4 ? 0x8F : 0xBF)};
  return {};
}

// How many bytes from `pos` (the lead byte counted) keep to the form its lead byte starts, and
// how many that form has.
struct Prefix {
  std::size_t kept = 1, length = 0;
};

Prefix form_prefix(std::string_view s, std::size_t pos) {
  const LeadForm form = lead_form(static_cast<unsigned char>(s[pos]));
  Prefix p{1, form.length};
  for (; p.kept < form.length && pos + p.kept < s.size(); ++p.kept) {
    const auto b = static_cast<unsigned char>(s[pos + p.kept]);
    const unsigned char lo = p.kept == 1 ? form.lo : 0x80, hi = p.kept == 1 ? form.hi : 0xBF;
    if (b < lo || b > hi) break;
  }
  return p;
}

// Length of the valid sequence starting at `pos`, or 0 when it is not valid.
std::size_t valid_sequence(std::string_view s, std::size_t pos) {
  if (static_cast<unsigned char>(s[pos]) < 0x80) return 1;
  const Prefix p = form_prefix(s, pos);
  return p.kept == p.length ? p.length : 0;
}

// How many bytes one invalid sequence covers: the longest prefix of a valid form, at least one.
std::size_t invalid_span(std::string_view s, std::size_t pos) { return form_prefix(s, pos).kept; }

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Plain ASCII runs are copied as they are.
    std::size_t run = pos;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    out.append(bytes.substr(pos, run - pos));
    pos = run;
    if (pos >= bytes.size()) break;
    if (const std::size_t len = valid_sequence(bytes, pos)) {
      out.append(bytes.substr(pos, len));
      pos += len;
    } else {
      out.append("\xEF\xBF\xBD");
      pos += invalid_span(bytes, pos);
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t len = valid_sequence(bytes, pos);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  std::size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (pos + len > text.size()) len = text.size() - pos;
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t i = 1; i < len; ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  pos += len;
  return c;
}

bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trim_unicode(std::string_view text) {
  std::size_t start = text.size(), end = 0, pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    if (!is_unicode_space(next_code_point(text, pos))) {
      if (start == text.size()) start = at;
      end = pos;
    }
  }
  return start == text.size() ? std::string_view() : text.substr(start, end - start);
}

std::string trim_ascii_space(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\n\r\f\v");
  return std::string(s.substr(first, last - first + 1));
}

namespace {

// The length of the UTF-8 sequence starting with this byte (1 for a stray continuation byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Walks `utf8` a character at a time while `more(bytes, units, characters)` holds, and returns
// where it stopped: bytes are clamped to the text, units count UTF-16.
struct Walked {
  std::size_t bytes = 0, units = 0;
};
template <class More>
Walked walk_utf16(std::string_view utf8, More more) {
  Walked w;
  for (std::size_t chars = 0; w.bytes < utf8.size() && more(w, chars); ++chars) {
    const std::size_t n = sequence_length(static_cast<unsigned char>(utf8[w.bytes]));
    w.units += n == 4 ? 2 : 1;
    w.bytes += n;
  }
  if (w.bytes > utf8.size()) w.bytes = utf8.size();
  return w;
}

}  // namespace

std::size_t utf16_length(std::string_view utf8) {
  return walk_utf16(utf8, [](const Walked&, std::size_t) { return true; }).units;
}

std::size_t utf8_offset_for_utf16(std::string_view utf8, std::size_t utf16_units) {
  return walk_utf16(utf8, [&](const Walked& w, std::size_t) { return w.units < utf16_units; })
      .bytes;
}

std::size_t utf16_units_for_code_points(std::string_view utf8, std::size_t code_points) {
  return walk_utf16(utf8, [&](const Walked&, std::size_t chars) { return chars < code_points; })
      .units;
}

std::size_t previous_code_point_start(std::string_view utf8, std::size_t offset) {
  if (offset > utf8.size()) offset = utf8.size();
  if (offset == 0) return 0;
  std::size_t i = offset - 1;
  // Back over at most three continuation bytes to the byte that leads them.
  for (int steps = 0; i > 0 && steps < 3 && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
       ++steps)
    --i;
  return i;
}

}  // namespace platform
