#include "standin-engine/src/store.h"

#include "standin-engine/src/files.h"
#include "standin-engine/src/ids.h"

#include <fmt/format.h>

#include <algorithm>

namespace standin {
namespace {

std::string text_of(const Json& value, const char* key) {
  auto it = value.find(key);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Store::Store(std::filesystem::path root) : root_(std::move(root)) {}

void Store::write(const std::filesystem::path& path, const Json& value) const {
  if (auto error =
          write_file_atomic(path, value.dump(-1, ' ', false, Json::error_handler_t::replace))) {
    fmt::print(stderr, "store: {}\n", *error);
  }
}

std::vector<Json> Store::load_sorted(const std::filesystem::path& folder) const {
  std::vector<Json> records;
  for (const auto& file : list_json_files(folder)) {
    auto text = read_file(file);
    if (!text) { continue; }
    Json record = Json::parse(*text, nullptr, false);
    if (record.is_object() && is_safe_id(text_of(record, "id"))) {
      records.push_back(std::move(record));
    }
  }
  std::stable_sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
    return text_of(a, "id") < text_of(b, "id");
  });
  return records;
}

std::size_t Store::load_sessions() {
  std::vector<Json> loaded = load_sorted(root_ / "session");
  std::lock_guard lock(mutex_);
  for (auto& session : loaded) {
    std::string id = text_of(session, "id");  // read before the value is moved away
    sessions_[id] = std::move(session);
  }
  return sessions_.size();
}

std::vector<Json> Store::sessions() const {
  std::lock_guard lock(mutex_);
  std::vector<Json> list;
  for (const auto& [id, session] : sessions_) { list.push_back(session); }
  return list;
}

std::optional<Json> Store::session(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) { return std::nullopt; }
  return it->second;
}

void Store::put_session(const Json& session) {
  std::string id = text_of(session, "id");
  if (!is_safe_id(id)) { return; }
  std::lock_guard lock(mutex_);
  sessions_[id] = session;
  write(root_ / "session" / (id + ".json"), session);
}

bool Store::remove_session(const std::string& id) {
  if (!is_safe_id(id)) { return false; }
  std::lock_guard lock(mutex_);
  if (sessions_.erase(id) == 0) { return false; }
  std::error_code ec;
  for (const auto& file : list_json_files(root_ / "message" / id)) {
    std::string message_id = file.stem().string();
    if (is_safe_id(message_id)) { std::filesystem::remove_all(root_ / "part" / message_id, ec); }
  }
  std::filesystem::remove_all(root_ / "message" / id, ec);
  std::filesystem::remove(root_ / "todo" / (id + ".json"), ec);
  std::filesystem::remove(root_ / "session_diff" / (id + ".json"), ec);
  std::filesystem::remove(root_ / "session" / (id + ".json"), ec);
  return true;
}

void Store::put_message(const Json& message) {
  std::string id = text_of(message, "id");
  std::string session_id = text_of(message, "sessionID");
  if (!is_safe_id(id) || !is_safe_id(session_id)) { return; }
  std::lock_guard lock(mutex_);
  if (sessions_.count(session_id) == 0) {
    return;  // the session was deleted while its turn was ending
  }
  write(root_ / "message" / session_id / (id + ".json"), message);
}

void Store::put_part(const Json& part) {
  std::string id = text_of(part, "id");
  std::string message_id = text_of(part, "messageID");
  if (!is_safe_id(id) || !is_safe_id(message_id)) { return; }
  std::lock_guard lock(mutex_);
  if (sessions_.count(text_of(part, "sessionID")) == 0) { return; }
  write(root_ / "part" / message_id / (id + ".json"), part);
}

std::vector<Json> Store::messages(const std::string& session_id,
                                  std::optional<std::size_t> limit) const {
  std::vector<Json> result;
  if (!is_safe_id(session_id)) { return result; }
  std::lock_guard lock(mutex_);
  std::vector<Json> infos = load_sorted(root_ / "message" / session_id);
  std::size_t skip = limit && *limit < infos.size() ? infos.size() - *limit : 0;
  for (std::size_t i = skip; i < infos.size(); ++i) {
    Json entry = Json::object();
    entry["info"] = infos[i];
    entry["parts"] = Json::array();
    for (auto& part : load_sorted(root_ / "part" / text_of(infos[i], "id"))) {
      entry["parts"].push_back(std::move(part));
    }
    result.push_back(std::move(entry));
  }
  return result;
}

void Store::remove_part(const std::string& message_id, const std::string& part_id) {
  if (!is_safe_id(message_id) || !is_safe_id(part_id)) { return; }
  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::remove(root_ / "part" / message_id / (part_id + ".json"), ec);
}

void Store::remove_message(const std::string& session_id, const std::string& message_id) {
  if (!is_safe_id(session_id) || !is_safe_id(message_id)) { return; }
  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::remove(root_ / "message" / session_id / (message_id + ".json"), ec);
  std::filesystem::remove_all(root_ / "part" / message_id, ec);
}

void Store::put_session_list(std::string_view folder, const std::string& session_id,
                             const Json& list) {
  if (!is_safe_id(session_id)) { return; }
  std::lock_guard lock(mutex_);
  if (sessions_.count(session_id) == 0) { return; }
  write(root_ / folder / (session_id + ".json"), list);
}

Json Store::session_list(std::string_view folder, const std::string& session_id) const {
  if (!is_safe_id(session_id)) { return Json::array(); }
  std::lock_guard lock(mutex_);
  auto text = read_file(root_ / folder / (session_id + ".json"));
  if (!text) { return Json::array(); }
  Json list = Json::parse(*text, nullptr, false);
  return list.is_array() ? list : Json::array();
}

void Store::put_todos(const std::string& session_id, const Json& todos) {
  put_session_list("todo", session_id, todos);
}

Json Store::todos(const std::string& session_id) const { return session_list("todo", session_id); }

void Store::put_diff(const std::string& session_id, const Json& diff) {
  put_session_list("session_diff", session_id, diff);
}

Json Store::diff(const std::string& session_id) const {
  return session_list("session_diff", session_id);
}

}  // namespace standin
