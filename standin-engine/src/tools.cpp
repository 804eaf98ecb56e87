/*
 * Lists a folder or reads a text file inside a project folder, without writing anything. Both
 * tools pass the wanted path through resolve_inside first and from then on touch only the resolved
 * path it gives. Failures they check for come back as text in the outcome's error; ok is set to
 * true only after the last check.
 */
#include "standin-engine/src/tools.h"

#include "standin-engine/src/files.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace standin {
namespace {

constexpr std::size_t kMaxEntries = 200;
constexpr std::uintmax_t kMaxReadBytes = 64 * 1024;

// Callers test error to tell the cases apart: it is empty on success, and the path is empty on
// failure.
struct Resolved {
  std::filesystem::path path;
  std::string error;
};

// Resolves every link; the result must be the root or lie below it.
Resolved resolve_inside(const std::filesystem::path& root, std::string_view relative) {
  std::error_code ec;
  // The root is resolved as well, since a root reached through a link would not match the resolved
  // path below.
  std::filesystem::path base = std::filesystem::canonical(root, ec);
  if (ec) {
    return {{},
            fmt::format("the project folder {} cannot be opened: {}", root.string(), ec.message())};
  }
  // Joining an absolute path replaces the base, so "/etc" stays "/etc" and is left to the
  // comparison below.
  std::filesystem::path wanted = relative.empty() ? base : base / std::filesystem::path(relative);
  // Resolves links and ".." alike, and fails for a path that does not exist.
  std::filesystem::path real = std::filesystem::canonical(wanted, ec);
  if (ec) {
    return {{}, fmt::format("{} cannot be opened: {}", std::string(relative), ec.message())};
  }
  // Compares whole path components, not characters: with the base /work/app, the path /work/app2/x
  // differs at "app2" and is turned down, though the strings share a prefix. Passing both ends
  // covers a real path shorter than the base.
  auto [base_end, real_end] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  if (base_end != base.end()) {
    return {{}, fmt::format("{} is outside the project folder", std::string(relative))};
  }
  return {real, {}};
}

std::string shown(std::string_view relative) {
  return relative.empty() ? std::string(".") : std::string(relative);
}

}  // namespace

ToolOutcome list_tool(const std::filesystem::path& root, std::string_view relative) {
  ToolOutcome outcome;
  outcome.title = fmt::format("List {}", shown(relative));
  Resolved resolved = resolve_inside(root, relative);
  if (!resolved.error.empty()) {
    outcome.error = resolved.error;
    return outcome;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(resolved.path, ec)) {
    outcome.error = fmt::format("{} is not a folder", shown(relative));
    return outcome;
  }
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(resolved.path, ec), end; !ec && it != end;
       it.increment(ec)) {
    // An error code of its own, so that one entry whose type cannot be told does not end the loop;
    // it is listed without a slash.
    std::error_code type_ec;
    names.push_back(it->path().filename().string() + (it->is_directory(type_ec) ? "/" : ""));
  }
  // Sorted before the cut, so the names kept are the first 200 by name, whatever order the folder
  // gave them in.
  std::sort(names.begin(), names.end());
  std::size_t total = names.size();
  if (names.size() > kMaxEntries) { names.resize(kMaxEntries); }
  for (const auto& name : names) { outcome.output += name + "\n"; }
  // With 250 entries the output has 200 names and then "… and 50 more", while count stays 250.
  if (total > kMaxEntries) {
    outcome.output += fmt::format("… and {} more\n", total - kMaxEntries);
  }
  outcome.ok = true;
  outcome.metadata["count"] = total;
  outcome.metadata["truncated"] = total > kMaxEntries;
  return outcome;
}

ToolOutcome read_tool(const std::filesystem::path& root, std::string_view relative) {
  ToolOutcome outcome;
  outcome.title = fmt::format("Read {}", shown(relative));
  Resolved resolved = resolve_inside(root, relative);
  if (!resolved.error.empty()) {
    outcome.error = resolved.error;
    return outcome;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(resolved.path, ec)) {
    outcome.error = fmt::format("{} is not a file", shown(relative));
    return outcome;
  }
  std::uintmax_t size = std::filesystem::file_size(resolved.path, ec);
  // Checked before reading, so a large file is not loaded just to be refused. Exactly 65536 bytes
  // still pass.
  if (ec || size > kMaxReadBytes) {
    outcome.error = fmt::format("{} is larger than {} bytes", shown(relative), kMaxReadBytes);
    return outcome;
  }
  auto text = read_file(resolved.path);
  if (!text) {
    outcome.error = fmt::format("{} cannot be read", shown(relative));
    return outcome;
  }
  // A zero byte anywhere is taken as the sign of a binary file.
  if (text->find('\0') != std::string::npos) {
    outcome.error = fmt::format("{} is not a text file", shown(relative));
    return outcome;
  }
  outcome.ok = true;
  outcome.output = std::move(*text);
  outcome.metadata["bytes"] = size;
  return outcome;
}

}  // namespace standin
