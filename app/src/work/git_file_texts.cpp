#include "app/src/work/git_file_texts.h"

#include "app/src/work/git_commands.h"
#include "platform/src/regular_file.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace app {
namespace {

namespace fs = std::filesystem;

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

std::optional<TreeStatus> tree_status(GitFolder& git, const std::vector<std::string>& paths) {
  auto out = git.read_bytes(
      with_paths({"--literal-pathspecs", "status", "--porcelain=v1", "-z", "--untracked-files=all",
                  "--ignored=matching", "--no-renames", "--ignore-submodules=dirty"},
                 paths));
  if (!out) return std::nullopt;
  TreeStatus status;
  for (std::string_view entry : git_nul_entries(*out)) {
    if (entry.size() < 4 || entry[2] != ' ') continue;
    std::string path(entry.substr(3));
    if (entry.starts_with("!!"))
      status.ignored.push_back(std::move(path));
    else
      status.changed.emplace(std::move(path), entry[0]);
  }
  return status;
}

struct Blob {
  std::string object;
  std::uint64_t size = 0;
};

// The blobs at HEAD of the paths, those no larger than `limit`.
std::map<std::string, Blob, std::less<>> head_blobs(GitFolder& git,
                                                    const std::vector<std::string>& paths,
                                                    std::uint64_t limit) {
  auto listed =
      git.read_bytes(with_paths({"--literal-pathspecs", "ls-tree", "-l", "-z", "HEAD"}, paths));
  if (!listed) return {};
  // "<mode> <type> <object> <size>\t<path>", the size padded with spaces.
  std::map<std::string, Blob, std::less<>> blobs;
  for (std::string_view entry : git_nul_entries(*listed)) {
    const std::size_t tab = entry.find('\t');
    if (tab == std::string_view::npos) continue;
    std::vector<std::string_view> words;
    for (std::string_view meta = entry.substr(0, tab); !meta.empty();) {
      const std::size_t space = meta.find(' ');
      if (space != 0) words.push_back(meta.substr(0, space));
      if (space == std::string_view::npos) break;
      meta.remove_prefix(space + 1);
    }
    if (words.size() != 4 || words[1] != "blob") continue;
    Blob blob{std::string(words[2]), 0};
    const auto [end, error] =
        std::from_chars(words[3].data(), words[3].data() + words[3].size(), blob.size);
    if (error != std::errc() || end != words[3].data() + words[3].size() || blob.size > limit)
      continue;
    blobs.emplace(std::string(entry.substr(tab + 1)), std::move(blob));
  }
  return blobs;
}

// The bytes of each blob, by its object. One process for all of them: git writes the blobs one
// after the other, as they were named, and their sizes tell where each ends.
std::optional<std::map<std::string, std::string>> blob_bytes(
    GitFolder& git, const std::map<std::string, std::uint64_t>& size_of) {
  std::map<std::string, std::string> bytes_of;
  if (size_of.empty()) return bytes_of;
  std::vector<std::string> args = {"show", "--no-textconv"};
  std::uint64_t total = 0;
  for (const auto& [object, size] : size_of) {
    args.push_back(object);
    total += size;
  }
  auto shown = git.read_bytes(args, kGitStatusLimit, total);
  if (!shown || shown->size() != total) return std::nullopt;
  std::string_view rest = *shown;
  for (const auto& [object, size] : size_of) {
    bytes_of.emplace(object, rest.substr(0, size));
    rest.remove_prefix(size);
  }
  return bytes_of;
}

// The size of the file now: 0 when it is gone, none when it is no regular file or too large.
std::optional<std::uint64_t> tree_size(const fs::path& path, std::uint64_t limit) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return 0;
  if (error || status.type() != fs::file_type::regular) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > limit) return std::nullopt;
  return size;
}

// The file's bytes now: empty when it is gone, none when it is no regular file or too large.
std::optional<std::string> tree_bytes(const fs::path& path, std::uint64_t limit) {
  std::error_code error;
  if (fs::symlink_status(path, error).type() == fs::file_type::not_found) return std::string();
  auto bytes = platform::read_regular_file(path, limit);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

// What git tells of one file of the records.
struct Known {
  bool changed = false;
  std::optional<Blob> at_head;
  std::uint64_t reserved = 0;
  bool past_budget = false;
  std::string before;
  std::string after;
};

// The records as they are, their texts within the budget.
std::vector<FileTexts> as_they_are(std::vector<FileTexts> records, TextBudget& budget) {
  for (FileTexts& r : records) spend_on(r, budget);
  return records;
}

}  // namespace

std::vector<FileTexts> with_git_texts(std::vector<FileTexts> records, const fs::path& folder,
                                      std::uint64_t limit, std::uint64_t budget_bytes) {
  TextBudget budget(budget_bytes);
  if (records.empty()) return records;
  GitFolder here(folder);
  auto top_line = here.read_bytes({"rev-parse", "--show-toplevel"});
  if (!top_line) return as_they_are(std::move(records), budget);
  while (top_line->ends_with('\n')) top_line->pop_back();
  std::error_code error;
  const fs::path top = fs::weakly_canonical(fs::path(*top_line), error);
  if (error || top_line->empty()) return as_they_are(std::move(records), budget);

  std::vector<std::optional<std::string>> path_of;
  std::vector<std::string> paths;
  std::set<std::string, std::less<>> seen;
  for (const FileTexts& r : records) {
    path_of.push_back(path_in_tree(top, folder, r.file));
    if (path_of.back() && seen.insert(*path_of.back()).second) paths.push_back(*path_of.back());
  }
  if (paths.empty()) return as_they_are(std::move(records), budget);
  GitFolder git = here.in_same_tree(top);
  const std::optional<TreeStatus> status = tree_status(git, paths);
  if (!status) return as_they_are(std::move(records), budget);

  // The files git can tell of: unchanged ones hold no texts.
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
    std::map<std::string, Blob, std::less<>> blobs = head_blobs(git, at_head, limit);
    for (const std::string& path : at_head) {
      auto blob = blobs.find(path);
      if (blob == blobs.end())
        known.erase(path);
      else
        known[path].at_head = std::move(blob->second);
    }
  }
  // Room is taken in the records' order by the sizes the files have, before a byte is read.
  std::vector<std::string> held;  // the files given room, in order
  std::map<std::string, std::uint64_t> to_read;
  for (const std::string& path : paths) {
    const auto k = known.find(path);
    if (k == known.end() || !k->second.changed) continue;
    const std::optional<std::uint64_t> now = tree_size(top / path, limit);
    if (!now) {
      known.erase(k);
      continue;
    }
    Known& file = k->second;
    file.reserved = *now + (file.at_head ? file.at_head->size : 0);
    file.past_budget = !budget.take(file.reserved);
    if (file.past_budget) continue;
    held.push_back(path);
    if (file.at_head) to_read.emplace(file.at_head->object, file.at_head->size);
  }
  std::optional<std::map<std::string, std::string>> head = blob_bytes(git, to_read);
  // A blob's bytes are held once: the last file to show them takes them, and a file let go
  // before it is read lets go of its part.
  std::map<std::string, int, std::less<>> takers;
  for (const std::string& path : held)
    if (const Known& file = known.at(path); file.at_head) ++takers[file.at_head->object];
  auto let_go_of_blob = [&](const Known& file) {
    if (!file.at_head || --takers[file.at_head->object] > 0 || !head) return;
    head->erase(file.at_head->object);
  };
  auto take_blob = [&](const Known& file) {
    const auto bytes = head->find(file.at_head->object);
    if (--takers[file.at_head->object] > 0) return bytes->second;
    std::string taken = std::move(bytes->second);
    head->erase(bytes);
    return taken;
  };
  // The room the files after the one being read hold.
  std::uint64_t later = 0;
  for (const std::string& path : held) later += known.at(path).reserved;
  for (std::size_t i = 0; i < held.size(); ++i) {
    const auto k = known.find(held[i]);
    Known& file = k->second;
    later -= file.reserved;
    std::optional<std::string> now = tree_bytes(top / held[i], limit);
    budget.give_back(file.reserved);
    if (!now || (file.at_head && !head)) {
      let_go_of_blob(file);
      known.erase(k);
      continue;
    }
    if (file.at_head) file.before = take_blob(file);
    file.after = std::move(*now);
    // What was read, its lines counted too, takes the room its size held. When that is more than
    // is left, the earlier file comes first: the last files give up their room for it.
    const std::uint64_t charge = texts_charge(file.before, file.after);
    if (budget.take(charge)) continue;
    budget.give_back(later);
    if (!budget.take(charge)) {
      file.past_budget = true;
      std::string().swap(file.before);
      std::string().swap(file.after);
    }
    while (!budget.take(later)) {
      Known& last = known.at(held.back());
      later -= last.reserved;
      last.past_budget = true;
      let_go_of_blob(last);
      held.pop_back();
    }
  }
  head.reset();

  std::vector<FileTexts> out;
  std::set<std::string, std::less<>> given;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto k = path_of[i] ? known.find(*path_of[i]) : known.end();
    if (k == known.end()) {
      spend_on(records[i], budget);
      out.push_back(std::move(records[i]));
      continue;
    }
    Known& file = k->second;
    if (!file.changed || !given.insert(k->first).second) continue;
    if (file.past_budget) {
      out.push_back(FileTexts{.file = std::move(records[i].file),
                              .additions = records[i].additions,
                              .deletions = records[i].deletions,
                              .past_budget = true});
      continue;
    }
    if (file.before == file.after) continue;
    out.push_back(FileTexts{.file = std::move(records[i].file),
                            .before = std::move(file.before),
                            .after = std::move(file.after)});
  }
  return out;
}

}  // namespace app
