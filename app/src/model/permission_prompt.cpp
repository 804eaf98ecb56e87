/*
 * Builds the title and detail of a permission question from the request's permission name,
 * metadata and patterns. `permission_prompt` first tries the names that have their own wording,
 * then the built-in browser's tool prefix, then the tool table, and ends in a general question, so
 * each request gets a title. Metadata members that are missing or not strings are passed over in
 * favour of the next source. Nothing is kept between calls.
 */
#include "app/src/model/permission_prompt.h"

#include "app/src/model/paths.h"
#include "app/src/model/text.h"
#include "app/src/model/tool_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace app {

namespace {

using quelvarine::blocking::PermissionRequest;

constexpr std::string_view kBrowserToolPrefix = "mcp__builtin_browser__";
// Counts only lines with more than white space, see `first_code_lines`.
constexpr std::size_t kCodeLines = 12;

using WordTitles = std::array<std::pair<std::string_view, std::string_view>, 5>;

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kBrowserTitles{{
    {"uploads", "Allow Quelvarine to upload to {}?"},
    {"devtools", "Allow Quelvarine to run scripts on {}?"},
    {"downloads", "Allow Quelvarine to download from {}?"},
}};
constexpr WordTitles kProtectedTitles{{
    {"send", "Confirm sending or posting on {}?"},
    {"grant", "Confirm a sign-in or permission grant on {}?"},
    {"delete", "Confirm a permanent delete on {}?"},
    {"purchase", "Confirm a purchase on {}?"},
    {"download", "Confirm a download from {}?"},
}};

// Gives the same empty text for a missing member, one that is not a string and an empty string, so
// callers need only one test.
std::string_view metadata_text(const PermissionRequest& r, std::string_view key) {
  const json::Value* v = r.metadata.find(key);
  return v && v->is_string() ? std::string_view(v->as_string()) : std::string_view();
}

// The title for the metadata word under `key`, naming the request's site.
template <class Table>
std::string titled_by_word(const PermissionRequest& r, std::string_view key, const Table& table,
                           std::string_view otherwise) {
  // A word the table does not hold, or none at all, keeps the `otherwise` format. The word
  // "uploads" in the browser titles picks "Allow Quelvarine to upload to {}?".
  const std::string_view word = metadata_text(r, key);
  std::string_view format = otherwise;
  for (const auto& [w, f] : table)
    if (w == word) format = f;
  // The format is picked at run time, so fmt cannot check it during the build; a malformed table
  // entry would throw here.
  return fmt::format(fmt::runtime(format), site_of(metadata_text(r, "origin")));
}

// The authority of a URL: after the first "://" (the whole text without one), up to the first "/".
std::string_view authority_of(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  return url.substr(0, url.find('/'));
}

std::string_view without_user_info(std::string_view authority) {
  // The last "@" counts, so "a@b@host" gives "host" and not "b@host".
  const auto at = authority.rfind('@');
  return at == std::string_view::npos ? authority : authority.substr(at + 1);
}

std::string joined(const std::vector<std::string>& list, std::string_view with) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += with;
    out += list[i];
  }
  return out;
}

bool blank(std::string_view line) { return trim_unicode(line).empty(); }

// Blank lines are dropped and do not use up the limit, while the indentation of the kept lines
// stays. Longer code ends after the last kept line without a mark.
std::string first_code_lines(std::string_view code) {
  std::vector<std::string> lines;
  while (!code.empty() && lines.size() < kCodeLines) {
    const auto end = code.find('\n');
    std::string_view line = code.substr(0, end);
    // npos has to be caught first: npos + 1 wraps to 0, and the same text would come round again.
    code = end == std::string_view::npos ? std::string_view() : code.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!blank(line)) lines.emplace_back(line);
  }
  return joined(lines, "\n");
}

std::string webfetch_title(std::string_view url) {
  // Checked first because `authority_of` takes a text without "://" as a host, and the title would
  // then name something that may not be one.
  if (url.find("://") == std::string_view::npos) return "Allow Quelvarine to fetch a URL?";
  const std::string_view host = without_user_info(authority_of(url));
  return host.empty() ? "Allow Quelvarine to fetch a URL?"
                      : fmt::format("Allow Quelvarine to fetch {}?", host);
}

// What a tool's request is about: a path (relative to the project), a pattern or a query from its
// metadata, else its first pattern; empty when it names nothing.
std::string tool_permission_subject(const PermissionRequest& r, std::string_view base) {
  // The order of the keys decides when several are set, and a path comes before a pattern or
  // query. With base "/p", a path of "/p/src" gives "src".
  for (std::string_view key : {"filepath", "filePath", "path"})
    if (const std::string_view path = metadata_text(r, key); !path.empty())
      return relative_path(path, base);
  for (std::string_view key : {"pattern", "query", "description"})
    if (const std::string_view text = metadata_text(r, key); !blank(text)) return std::string(text);
  // A pattern of everything names nothing the tool works on.
  if (!r.patterns.empty() && !blank(r.patterns.front()) && r.patterns.front() != "*")
    return relative_path(r.patterns.front(), base);
  return {};
}

PermissionPrompt browser_tool_prompt(const PermissionRequest& r) {
  // The caller has already matched the prefix, so substr stays in range. A tool name ending in
  // "take_screenshot" after the prefix becomes "take screenshot".
  std::string words(std::string_view(r.permission).substr(kBrowserToolPrefix.size()));
  std::replace(words.begin(), words.end(), '_', ' ');
  std::vector<std::string> patterns;
  // A "*" pattern tells the person nothing, so it is left out; if no other pattern remains, the
  // detail names the tool's words instead.
  std::copy_if(r.patterns.begin(), r.patterns.end(), std::back_inserter(patterns),
               [](const std::string& p) { return p != "*"; });
  std::string detail = joined(patterns, " ");
  if (detail.empty()) detail = fmt::format("The built-in browser: {}", words);
  return {fmt::format("Allow Quelvarine to {} in the built-in browser?", words), std::move(detail)};
}

}  // namespace

// Tests only the type, unlike `metadata_text` with its callers: an empty string under the first
// key is returned and the later keys are not tried.
std::string permission_subject(const PermissionRequest& r,
                               std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys)
    if (const json::Value* v = r.metadata.find(key); v && v->is_string()) return v->as_string();
  if (!r.patterns.empty()) return r.patterns.front();
  return r.permission;
}

// The lines come in a fixed order, and the result is empty when all three members are blank or
// missing.
std::string browser_permission_details(const PermissionRequest& r) {
  std::vector<std::string> lines;
  if (const std::string_view reason = trim_unicode(metadata_text(r, "reason")); !reason.empty())
    lines.push_back(upper_first(reason));
  if (const std::string_view target = metadata_text(r, "target"); !blank(target))
    lines.push_back(fmt::format("On: {}", target));
  if (const std::string_view why = metadata_text(r, "why"); !blank(why))
    lines.push_back(fmt::format("Why: {}", why));
  return joined(lines, "\n");
}

std::string site_of(std::string_view url) {
  // Trimmed once before the user info is removed and once after, since white space may also stand
  // right behind the "@".
  const std::string_view site = trim_unicode(without_user_info(trim_unicode(authority_of(url))));
  return site.empty() ? "this site" : std::string(site);
}

// A kind matched by name returns at once, so a row for it in the tool table has no effect on its
// prompt.
PermissionPrompt permission_prompt(const PermissionRequest& r, std::string_view base) {
  const std::string& kind = r.permission;
  if (kind == "bash")
    return {"Allow Quelvarine to run this command?", permission_subject(r, {"command"})};
  if (kind == "edit" || kind == "write") {
    const std::string path = relative_path(permission_subject(r, {"filepath", "filePath"}), base);
    return {fmt::format("Allow Quelvarine to edit {}?", path), path};
  }
  if (kind == "webfetch") {
    std::string url = permission_subject(r, {"url"});
    // Braced initialisers run from left to right, so `webfetch_title` reads the URL before it is
    // moved away. Swapping the two, or building the pair by a plain function call, would lose that
    // order.
    return {webfetch_title(url), std::move(url)};
  }
  if (kind == "browser")
    return {titled_by_word(r, "what", kBrowserTitles, "Allow Quelvarine to use {}?"),
            browser_permission_details(r)};
  if (kind == "browser_protected" || kind == "browser_flagged")
    return {titled_by_word(r, "protected", kProtectedTitles, "Confirm this browser action on {}?"),
            browser_permission_details(r)};
  if (kind == "browser_run")
    return {"Allow Quelvarine to use the browser?",
            first_code_lines(permission_subject(r, {"code"}))};
  if (kind == "browser_fallback") {
    // A string reason is the detail even if it is empty; otherwise the program is shown, then the
    // first pattern, then the permission name.
    const json::Value* reason = r.metadata.find("reason");
    return {
        "Allow a separate headless browser for this session?",
        reason && reason->is_string() ? reason->as_string() : permission_subject(r, {"program"})};
  }
  if (kind.starts_with(kBrowserToolPrefix)) return browser_tool_prompt(r);
  // Both endings below use this: the patterns, one to a line, or the permission name when there
  // are none.
  std::string detail = r.patterns.empty() ? kind : joined(r.patterns, "\n");
  // A tool the window knows asks in the words its steps use: "list ." where a step says "Listed .".
  if (const ToolRow* row = tool_row(kind)) {
    const std::string subject = tool_permission_subject(r, base);
    // A known tool whose request names no subject falls through to the general title, which uses
    // the tool's display name.
    if (!subject.empty())
      return {fmt::format("Allow Quelvarine to {} {}?", row->words.ask, subject),
              std::move(detail)};
  }
  return {fmt::format("Allow Quelvarine to use {}?", tool_display_name(kind)), std::move(detail)};
}

}  // namespace app
