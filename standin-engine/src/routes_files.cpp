// Finding files of the project folder by name, for the composer's suggestions.
#include "standin-engine/src/app.h"
#include "standin-engine/src/routes.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>

namespace standin {
namespace {

constexpr std::size_t kMaxVisited = 20000;
constexpr std::int64_t kDefaultLimit = 50;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Walks the folder without following links (so nothing outside it is ever listed) and keeps
// the paths in the folder whose text holds the query, folders with a trailing "/"; a link is
// listed by its own path, never by its target's.
void find_file(Call& call) {
  if (!call.directory) {
    return reply_error(call, 400, "BadRequest", "the `directory` query parameter is required");
  }
  auto query = call.query("query");
  if (!query) {
    return reply_error(call, 400, "BadRequest", "the `query` query parameter is required");
  }
  std::int64_t limit = kDefaultLimit;
  if (auto text = call.query("limit")) {
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), limit);
    if (ec != std::errc{} || end != text->data() + text->size()) {
      return reply_error(call, 400, "BadRequest", "`limit` must be a whole number");
    }
  }
  std::string type = call.query("type").value_or("");
  bool with_dirs = call.query("dirs").value_or("true") != "false" || type == "directory";
  std::string needle = lower(*query);

  std::filesystem::path root(*call.directory);
  Json matches = Json::array();
  std::error_code ec;
  std::size_t visited = 0;
  for (std::filesystem::recursive_directory_iterator
           it(root, std::filesystem::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end && visited < kMaxVisited &&
       static_cast<std::int64_t>(matches.size()) < limit;
       it.increment(ec)) {
    ++visited;
    std::error_code type_ec;
    bool is_dir = it->is_directory(type_ec) && !it->is_symlink(type_ec);
    std::string name = it->path().filename().string();
    if (is_dir && (name == ".git" || name == "node_modules")) {
      it.disable_recursion_pending();
      continue;
    }
    if ((is_dir && (!with_dirs || type == "file")) || (!is_dir && type == "directory")) {
      continue;
    }
    // Lexically: resolving a link would name its target, which may lie outside the folder.
    std::string relative =
        it->path().lexically_relative(root).generic_string() + (is_dir ? "/" : "");
    if (lower(relative).find(needle) != std::string::npos) { matches.push_back(relative); }
  }
  reply_json(call, 200, matches);
}

constexpr std::array<Route, 1> kRoutes{{
    {"GET", "/find/file", find_file},
}};

}  // namespace

std::span<const Route> file_routes() { return kRoutes; }

}  // namespace standin
