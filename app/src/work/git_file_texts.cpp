#include "app/src/work/git_file_texts.h"

#include "app/src/work/git_commands.h"
#include "platform/src/regular_file.h"
#include "platform/src/utf8.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace app {
namespace {

namespace fs = std::filesystem;

// The entries of a list git wrote with -z.
std::vector<std::string_view> nul_entries(std::string_view out) {
  std::vector<std::string_view> entries;
  while (!out.empty()) {
    const std::size_t end = out.find('\0');
    entries.push_back(out.substr(0, end));
    if (end == std::string_view::npos) break;
    out.remove_prefix(end + 1);
  }
  return entries;
}

std::vector<std::string> with_paths(std::vector<std::string> args,
                                    const std::vector<std::string>& paths) {
  args.push_back("--");
  args.insert(args.end(), paths.begin(), paths.end());
  return args;
}

// The path of `file` as git names it inside the tree whose top is `top`, none outside it. The
// folders on the way are taken through their links, as git takes the top; the file itself is
// not, since git keeps a link as a link.
std::optional<std::string> path_in_tree(const fs::path& top, const fs::path& folder,
                                        const std::string& file) {
  fs::path path(file);
  if (path.is_relative()) path = folder / path;
  path = path.lexically_normal();
  if (!path.has_filename()) return std::nullopt;
  std::error_code error;
  const fs::path parent = fs::weakly_canonical(path.parent_path(), error);
  if (error) return std::nullopt;
  const fs::path inside = (parent / path.filename()).lexically_relative(top);
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return inside.generic_string();
}

// What git's status says of the paths: the changed ones with the index's letter ('?' for a file
// git does not track, 'A' for one only added), and the paths and folders ("…/") it ignores.
struct TreeStatus {
  std::map<std::string, char, std::less<>> changed;
  std::vector<std::string> ignored;

  bool ignores(std::string_view path) const {
    for (const std::string& entry : ignored)
      if (entry == path || (entry.ends_with('/') && path.starts_with(entry))) return true;
    return false;
  }
};

std::optional<TreeStatus> tree_status(const fs::path& top, const std::vector<std::string>& paths) {
  auto out =
      run_git_bytes(top, with_paths({"--literal-pathspecs", "status", "--porcelain=v1", "-z",
                                     "--untracked-files=all", "--ignored=matching", "--no-renames"},
                                    paths));
  if (!out) return std::nullopt;
  TreeStatus status;
  for (std::string_view entry : nul_entries(*out)) {
    if (entry.size() < 4 || entry[2] != ' ') continue;
    std::string path(entry.substr(3));
    if (entry.starts_with("!!"))
      status.ignored.push_back(std::move(path));
    else
      status.changed.emplace(std::move(path), entry[0]);
  }
  return status;
}

// The texts at HEAD of the paths that are blobs there no larger than `limit`.
std::map<std::string, std::string> head_texts(const fs::path& top,
                                              const std::vector<std::string>& paths,
                                              std::uint64_t limit) {
  auto listed =
      run_git_bytes(top, with_paths({"--literal-pathspecs", "ls-tree", "-l", "-z", "HEAD"}, paths));
  if (!listed) return {};
  // "<mode> <type> <object> <size>\t<path>", the size padded with spaces.
  struct Blob {
    std::string path;
    std::string object;
    std::uint64_t size = 0;
  };
  std::vector<Blob> blobs;
  std::set<std::string> objects;
  for (std::string_view entry : nul_entries(*listed)) {
    const std::size_t tab = entry.find('\t');
    if (tab == std::string_view::npos) continue;
    std::vector<std::string_view> words;
    for (std::string_view meta = entry.substr(0, tab); !meta.empty();) {
      const std::size_t space = meta.find(' ');
      if (space != 0) words.push_back(meta.substr(0, space));
      if (space == std::string_view::npos) break;
      meta.remove_prefix(space + 1);
    }
    Blob blob{std::string(entry.substr(tab + 1)), {}, 0};
    if (words.size() != 4 || words[1] != "blob") continue;
    const auto [end, error] =
        std::from_chars(words[3].data(), words[3].data() + words[3].size(), blob.size);
    if (error != std::errc() || end != words[3].data() + words[3].size() || blob.size > limit)
      continue;
    blob.object = std::string(words[2]);
    objects.insert(blob.object);
    blobs.push_back(std::move(blob));
  }
  if (blobs.empty()) return {};
  // One process for every text: git writes the blobs one after the other, as they were named,
  // and their sizes tell where each ends.
  std::vector<std::string> args = {"--no-pager", "show", "--no-textconv"};
  std::map<std::string, std::uint64_t> size_of;
  for (const Blob& blob : blobs) size_of.emplace(blob.object, blob.size);
  std::uint64_t total = 0;
  for (const auto& [object, size] : size_of) {
    args.push_back(object);
    total += size;
  }
  auto shown = run_git_bytes(top, args);
  if (!shown || shown->size() != total) return {};
  std::map<std::string, std::string_view> bytes_of;
  std::string_view rest = *shown;
  for (const auto& [object, size] : size_of) {
    bytes_of.emplace(object, rest.substr(0, size));
    rest.remove_prefix(size);
  }
  std::map<std::string, std::string> texts;
  for (const Blob& blob : blobs)
    texts.emplace(blob.path, platform::utf8_lossy(bytes_of.at(blob.object)));
  return texts;
}

// The file's text now: empty when it is gone, none when it is no regular file or too large.
std::optional<std::string> tree_text(const fs::path& path, std::uint64_t limit) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return std::string();
  if (error || status.type() != fs::file_type::regular) return std::nullopt;
  auto text = platform::read_regular_file(path, limit);
  if (!text) return std::nullopt;
  return platform::utf8_lossy(*text);
}

}  // namespace

std::vector<FileTexts> with_git_texts(std::vector<FileTexts> records, const fs::path& folder,
                                      std::uint64_t limit) {
  if (records.empty()) return records;
  auto top_line = run_git_bytes(folder, {"rev-parse", "--show-toplevel"});
  if (!top_line) return records;
  while (top_line->ends_with('\n')) top_line->pop_back();
  std::error_code error;
  const fs::path top = fs::weakly_canonical(fs::path(*top_line), error);
  if (error || top_line->empty()) return records;

  std::vector<std::optional<std::string>> path_of;
  std::vector<std::string> paths;
  std::set<std::string, std::less<>> seen;
  for (const FileTexts& r : records) {
    path_of.push_back(path_in_tree(top, folder, r.file));
    if (path_of.back() && seen.insert(*path_of.back()).second) paths.push_back(*path_of.back());
  }
  if (paths.empty()) return records;
  const std::optional<TreeStatus> status = tree_status(top, paths);
  if (!status) return records;

  // The files git can tell of: unchanged ones hold no texts.
  struct Known {
    bool changed = false;
    std::string before;
    std::string after;
  };
  std::map<std::string, Known, std::less<>> known;
  std::vector<std::string> at_head;
  for (const std::string& path : paths) {
    if (status->ignores(path)) continue;
    const auto changed = status->changed.find(path);
    known[path].changed = changed != status->changed.end();
    if (known[path].changed && changed->second != '?' && changed->second != 'A')
      at_head.push_back(path);
  }
  if (!at_head.empty()) {
    std::map<std::string, std::string> texts = head_texts(top, at_head, limit);
    for (const std::string& path : at_head) {
      auto text = texts.find(path);
      if (text == texts.end())
        known.erase(path);
      else
        known[path].before = std::move(text->second);
    }
  }
  for (auto it = known.begin(); it != known.end();) {
    if (!it->second.changed) {
      ++it;
      continue;
    }
    std::optional<std::string> now = tree_text(top / it->first, limit);
    if (!now) {
      it = known.erase(it);
      continue;
    }
    it->second.after = std::move(*now);
    ++it;
  }

  std::vector<FileTexts> out;
  std::set<std::string, std::less<>> given;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto k = path_of[i] ? known.find(*path_of[i]) : known.end();
    if (k == known.end()) {
      out.push_back(std::move(records[i]));
      continue;
    }
    const Known& texts = k->second;
    if (!texts.changed || texts.before == texts.after || !given.insert(k->first).second) continue;
    out.push_back(FileTexts{
        .file = std::move(records[i].file), .before = texts.before, .after = texts.after});
  }
  return out;
}

}  // namespace app
