#include "api/src/store/stored_messages.h"

#include "json/src/reader.h"
#include "platform/src/utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

namespace api {

namespace {

// An open descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A folder below `at`, never reached through a link.
Fd open_folder_at(int at, const char* name) {
  return Fd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The whole text of a regular file: a link is not followed (its name is `name` itself), a pipe
// or device is opened without waiting and refused, and a file past the limit is not read.
std::optional<std::string> read_regular_file_at(int at, const char* name) {
  const Fd fd(::openat(at, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::size_t>(st.st_size) > kStoreFileLimit)
    return std::nullopt;
  // One byte more than the size sees the end at once; a file that grows past the limit while it
  // is read is refused as well.
  std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t done = 0;
  while (true) {
    if (done == text.size()) {
      if (text.size() > kStoreFileLimit) return std::nullopt;
      text.resize(std::min(kStoreFileLimit + 1, text.size() * 2));
    }
    const ssize_t n = ::read(fd.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  text.resize(done);
  return text;
}

// The name's extension (the text after its last dot; none when that dot is its first
// character) is "json", letter case included.
bool has_json_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && name.substr(dot + 1) == "json";
}

// The names of the folder's json entries, unsorted; none when it cannot be listed.
std::optional<std::vector<std::string>> json_names(int folder) {
  // The listing gets its own descriptor: closing the listing closes it.
  const int listing_fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (listing_fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(listing_fd);
  if (dir == nullptr) {
    ::close(listing_fd);
    return std::nullopt;
  }
  ::rewinddir(dir);
  std::vector<std::string> names;
  bool failed = false;
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      failed = errno != 0;
      break;
    }
    const std::string_view name(entry->d_name);
    if (has_json_extension(name)) names.emplace_back(name);
  }
  ::closedir(dir);
  if (failed) return std::nullopt;
  return names;
}

const std::string& id_of(const json::Value& v) { return v.find("id")->as_string(); }

// A stored record: an object with a text "id", read from valid UTF-8 JSON text.
std::optional<json::Value> read_record_at(int at, const char* name) {
  auto text = read_regular_file_at(at, name);
  if (!text || !platform::is_valid_utf8(*text)) return std::nullopt;
  auto value = json::parse(*text);
  if (!value || !value->is_object()) return std::nullopt;
  const json::Value* id = value->find("id");
  if (id == nullptr || !id->is_string()) return std::nullopt;
  return std::move(*value);
}

void sort_by_id(std::vector<json::Value>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const json::Value& a, const json::Value& b) { return id_of(a) < id_of(b); });
}

// The records of the named files in `folder`, sorted by id; none when one cannot be read.
std::optional<std::vector<json::Value>> read_records_at(int folder,
                                                        const std::vector<std::string>& names) {
  std::vector<json::Value> out;
  out.reserve(names.size());
  for (const auto& name : names) {
    auto record = read_record_at(folder, name.c_str());
    if (!record) return std::nullopt;
    out.push_back(std::move(*record));
  }
  sort_by_id(out);
  return out;
}

// A message's parts. No part folder (or something else under its name) means no parts; a link
// there, or a folder that cannot be listed or read, means none.
std::optional<json::Array> read_parts(int part_root, const std::string& message_id) {
  if (part_root < 0) return json::Array();
  const Fd folder = open_folder_at(part_root, message_id.c_str());
  if (!folder) {
    if (errno == ENOENT || errno == ENOTDIR) {
      // ENOTDIR is also what a link gives with O_DIRECTORY on some kernels: look again.
      struct stat st {};
      if (::fstatat(part_root, message_id.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(st.st_mode))
        return std::nullopt;
      return json::Array();
    }
    return std::nullopt;
  }
  auto names = json_names(folder.get());
  if (!names) return std::nullopt;
  return read_records_at(folder.get(), *names);
}

}  // namespace

bool is_store_id(std::string_view id) {
  if (id.empty()) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

std::optional<std::vector<std::filesystem::path>> list_json_files(
    const std::filesystem::path& folder) {
  const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  auto names = json_names(fd.get());
  if (!names) return std::nullopt;
  std::sort(names->begin(), names->end());
  std::vector<std::filesystem::path> out;
  out.reserve(names->size());
  for (const auto& name : *names) out.push_back(folder / name);
  return out;
}

std::optional<std::vector<json::Value>> load_sorted_json_files(
    const std::vector<std::filesystem::path>& paths) {
  std::vector<json::Value> out;
  out.reserve(paths.size());
  for (const auto& path : paths) {
    auto record = read_record_at(AT_FDCWD, path.c_str());
    if (!record) return std::nullopt;
    out.push_back(std::move(*record));
  }
  sort_by_id(out);
  return out;
}

std::optional<StoredMessages> read_stored_session_messages(const std::filesystem::path& store,
                                                           std::string_view session_id,
                                                           std::optional<std::size_t> limit) {
  // The id becomes a path only after this check.
  if (!is_store_id(session_id)) return std::nullopt;
  // The store folder itself is the person's (it may well be a link); below it nothing is
  // reached through a link.
  const Fd root(::open(store.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root) return std::nullopt;
  const Fd message_root = open_folder_at(root.get(), "message");
  if (!message_root) return std::nullopt;
  const Fd messages_folder = open_folder_at(message_root.get(), std::string(session_id).c_str());
  if (!messages_folder) return std::nullopt;
  auto names = json_names(messages_folder.get());
  if (!names) return std::nullopt;
  StoredMessages result;
  result.files = names->size();
  // Only a limit that left files out truncates: exactly `limit` files are all read. Only the
  // kept names are sorted: the greatest `limit` of them are found first.
  if (limit && names->size() >= *limit) {
    result.truncated = names->size() > *limit;
    const auto keep_from = names->end() - static_cast<std::ptrdiff_t>(*limit);
    std::nth_element(names->begin(), keep_from, names->end());
    names->erase(names->begin(), keep_from);
  }
  // Read in name order, so that records with one id keep the order of their files.
  std::sort(names->begin(), names->end());
  auto messages = read_records_at(messages_folder.get(), *names);
  if (!messages) return std::nullopt;
  // A missing part folder means no message has parts; a link there is refused.
  Fd part_root = open_folder_at(root.get(), "part");
  if (!part_root && errno != ENOENT) {
    struct stat st {};
    if (::fstatat(root.get(), "part", &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode) ||
        S_ISDIR(st.st_mode))
      return std::nullopt;
  }
  result.messages.reserve(messages->size());
  for (auto& message : *messages) {
    const std::string& id = id_of(message);
    if (!is_store_id(id)) return std::nullopt;
    auto parts = read_parts(part_root.get(), id);
    if (!parts) return std::nullopt;
    json::Value entry = json::Value::object();
    entry.set("info", std::move(message));
    entry.set("parts", json::Value(std::move(*parts)));
    result.messages.push_back(std::move(entry));
  }
  return result;
}

}  // namespace api
