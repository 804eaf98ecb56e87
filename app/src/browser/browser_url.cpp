/*
 * Turns typed text into an address to load, a search address or an error text.
 * normalize_browser_url trims the text and settles an explicit scheme first, then sends text with
 * white space to web_search, and only then cuts out a host to judge. The host checks work on views
 * into the caller's text, so that text must outlive them, while the results handed on as addresses
 * are strings of their own. No step looks anything up on the network.
 */
#include "app/src/browser/browser_url.h"

#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace app {

namespace {

constexpr std::string_view kSearchHost = "duckduckgo.com";

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view up_to_any(std::string_view text, std::string_view stops) {
  // With no stop found, find_first_of gives npos, which the minimum turns into the whole length.
  return text.substr(0, std::min(text.find_first_of(stops), text.size()));
}

bool ipv4(std::string_view h) {
  int parts = 0;
  while (true) {
    const std::size_t dot = h.find('.');
    std::string_view part = h.substr(0, dot);
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty() || !std::ranges::all_of(part, ascii_digit)) return false;
    // Leading zeros are dropped before the length check, so "007" counts as 7 and "000" leaves no
    // digits, which passes as zero.
    const std::string_view digits = part.substr(std::min(part.find_first_not_of('0'), part.size()));
    // At most three digits reach stoi, so it cannot overflow; 256 is refused by value.
    if (digits.size() > 3 || (!digits.empty() && std::stoi(std::string(digits)) > 255))
      return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    h.remove_prefix(dot + 1);
  }
  return parts == 4;
}

// Unicode white space, read from valid UTF-8 text.
std::string_view trim_unicode(std::string_view t) {
  std::size_t front = 0;
  while (front < t.size()) {
    std::size_t next = front;
    if (!platform::is_unicode_space(platform::next_code_point(t, next))) break;
    front = next;
  }
  t.remove_prefix(front);
  while (!t.empty()) {
    std::size_t start = platform::previous_code_point_start(t, t.size());
    // The start is kept apart because next_code_point moves the position it is given; the cut
    // takes the whole code point, which may be several bytes.
    std::size_t at = start;
    if (!platform::is_unicode_space(platform::next_code_point(t, at))) break;
    t.remove_suffix(t.size() - start);
  }
  return t;
}

bool has_white(std::string_view t) {
  for (std::size_t at = 0; at < t.size();)
    if (platform::is_unicode_space(platform::next_code_point(t, at))) return true;
  return false;
}

std::string web_search(std::string_view t) {
  std::string out = fmt::format("https://{}/search?q=", kSearchHost);
  for (const char ch : t) {
    // Unsigned, so that bytes above 127 are written as two hex digits: "é" in UTF-8 becomes
    // %C3%A9. A typed plus becomes %2B and so stays distinct from the plus that stands for a
    // blank.
    const auto b = static_cast<unsigned char>(ch);
    if (ch == ' ')
      out += '+';
    else if (ascii_letter(ch) || ascii_digit(ch) || ch == '-' || ch == '.' || ch == '_' ||
             ch == '~')
      out += ch;
    else
      out += fmt::format("%{:02X}", b);
  }
  return out;
}

bool looks_like_site(std::string_view host) {
  const std::size_t last_dot = host.rfind('.');
  if (last_dot == std::string_view::npos) return false;
  const std::string_view top = host.substr(last_dot + 1);
  // A last part of two or more letters keeps numbers out: "3.14" ends in "14" and is searched for.
  // It also turns down a host with a trailing dot.
  if (top.size() < 2 || !std::ranges::all_of(top, ascii_letter)) return false;
  for (std::string_view rest = host;;) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    if (part.empty() || !std::ranges::all_of(part, [](char c) {
          return ascii_letter(c) || ascii_digit(c) || c == '-';
        }))
      return false;
    if (dot == std::string_view::npos) return true;
    rest.remove_prefix(dot + 1);
  }
}

}  // namespace

std::optional<std::string_view> url_scheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  // A colon that was found means the text is not empty, so front() may be read.
  if (colon == std::string_view::npos || colon == 0 || !ascii_letter(text.front()))
    return std::nullopt;
  const std::string_view scheme = text.substr(0, colon);
  if (!std::ranges::all_of(scheme, [](char c) {
        return ascii_letter(c) || ascii_digit(c) || c == '+' || c == '-' || c == '.';
      }))
    return std::nullopt;
  return scheme;
}

bool is_local_host(std::string_view text) {
  const std::string_view h = up_to_any(text, "/?#:");
  if (iequals(h, "localhost")) return true;
  if (h.size() >= 10 && h.ends_with(".localhost")) return true;
  return ipv4(h);
}

std::string url_host(std::string_view address) {
  const std::size_t sep = address.find("://");
  const std::string_view rest = sep == std::string_view::npos ? address : address.substr(sep + 3);
  return std::string(up_to_any(rest, "/?#"));
}

std::expected<std::string, std::string> normalize_browser_url(std::string_view input) {
  const std::string_view t = trim_unicode(input);
  if (t.empty()) return std::unexpected(std::string("open_browser needs a url"));
  if (const auto scheme = url_scheme(t)) {
    // Returned as typed apart from the trimming, so blanks inside such an address do not make it a
    // search.
    if (iequals(*scheme, "http") || iequals(*scheme, "https")) return std::string(t);
    const std::size_t after = scheme->size() + 1;
    // A host with a port also reads as a scheme: "localhost:3000" gives "localhost", but the digit
    // after the colon marks a port and the text goes on to the host checks. "mailto:x" is refused,
    // while "note: buy milk" has a blank and ends as a search.
    const bool port = after < t.size() && ascii_digit(t[after]);
    if (!port && t.find(' ') == std::string_view::npos)
      return std::unexpected(
          fmt::format("only http and https pages can be shown, not {}:", *scheme));
  }
  if (has_white(t)) return web_search(t);
  // Cut before looking for "@" and ":", so that those in a path or query are not taken for a user
  // part or a port.
  const std::string_view authority = up_to_any(t, "/?#");
  const std::size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    // Only an all-digit port is taken off. In "example.com:8a" the colon stays in the host, which
    // then fails both checks, and the text is searched for.
    if (!port.empty() && std::ranges::all_of(port, ascii_digit)) host = host.substr(0, colon);
  }
  if (!is_local_host(host) && !looks_like_site(host)) return web_search(t);
  return fmt::format("{}{}", is_local_host(t) ? "http://" : "https://", t);
}

}  // namespace app
