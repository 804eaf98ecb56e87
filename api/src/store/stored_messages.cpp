#include "api/src/store/stored_messages.h"

#include "json/src/reader.h"
#include "platform/src/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace api {

namespace {

std::optional<std::string> read_whole(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

const std::string& id_of(const json::Value& v) { return v.find("id")->as_string(); }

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
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::filesystem::path> out;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    // extension() leaves a leading dot alone, so ".json" has none.
    if (it->path().extension() == ".json") out.push_back(it->path());
  }
  if (ec) return std::nullopt;
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.filename().native() < b.filename().native();
  });
  return out;
}

std::optional<std::vector<json::Value>> load_sorted_json_files(
    const std::vector<std::filesystem::path>& paths) {
  std::vector<json::Value> out;
  out.reserve(paths.size());
  for (const auto& path : paths) {
    auto text = read_whole(path);
    if (!text || !platform::is_valid_utf8(*text)) return std::nullopt;
    auto value = json::parse(*text);
    if (!value || !value->is_object()) return std::nullopt;
    const json::Value* id = value->find("id");
    if (id == nullptr || !id->is_string()) return std::nullopt;
    out.push_back(std::move(*value));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const json::Value& a, const json::Value& b) { return id_of(a) < id_of(b); });
  return out;
}

std::optional<StoredMessages> read_stored_session_messages(const std::filesystem::path& store,
                                                           std::string_view session_id,
                                                           std::optional<std::size_t> limit) {
  // The id becomes a path only after this check.
  if (!is_store_id(session_id)) return std::nullopt;
  auto files = list_json_files(store / "message" / session_id);
  if (!files) return std::nullopt;
  StoredMessages result;
  // Only a limit that left files out truncates: exactly `limit` files are all read.
  if (limit && files->size() >= *limit) {
    result.truncated = files->size() > *limit;
    files->erase(files->begin(), files->end() - static_cast<std::ptrdiff_t>(*limit));
  }
  auto messages = load_sorted_json_files(*files);
  if (!messages) return std::nullopt;
  result.messages.reserve(messages->size());
  for (auto& message : *messages) {
    const std::string& id = id_of(message);
    if (!is_store_id(id)) return std::nullopt;
    json::Array parts;
    const auto part_dir = store / "part" / id;
    std::error_code ec;
    if (std::filesystem::is_directory(part_dir, ec)) {
      auto part_files = list_json_files(part_dir);
      if (!part_files) return std::nullopt;
      auto loaded = load_sorted_json_files(*part_files);
      if (!loaded) return std::nullopt;
      parts = std::move(*loaded);
    }
    json::Value entry = json::Value::object();
    entry.set("info", std::move(message));
    entry.set("parts", json::Value(std::move(parts)));
    result.messages.push_back(std::move(entry));
  }
  return result;
}

}  // namespace api
