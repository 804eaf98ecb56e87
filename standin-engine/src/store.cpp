#include "standin-engine/src/store.h"

#include "standin-engine/src/files.h"
#include "standin-engine/src/ids.h"

#include <fmt/format.h>

#include <algorithm>

namespace standin {
namespace {

using namespace std::chrono_literals;

// How far behind the disk a streaming part may be.
constexpr auto kWriteBehind = 250ms;

std::string text_of(const Json& value, const char* key) {
  auto it = value.find(key);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A part that will change no more: a finished tool step, a text or reasoning part with its end
// time, or a part that is never streamed.
bool settled(const Json& part) {
  if (text_of(part, "type") == "tool") {
    auto state = part.find("state");
    std::string status = state != part.end() && state->is_object() ? text_of(*state, "status") : "";
    return status == "completed" || status == "error";
  }
  auto time = part.find("time");
  return time == part.end() || !time->is_object() || time->contains("end");
}

// The records of the "*.json" files of a folder in id order; unreadable files are skipped. The
// file's text is kept as the record's text: it is that record written compactly.
template <class Record>
std::vector<Record> load_sorted(const std::filesystem::path& folder) {
  std::vector<Record> records;
  for (const auto& file : list_json_files(folder)) {
    auto text = read_file(file);
    if (!text) { continue; }
    Json value = Json::parse(*text, nullptr, false);
    if (value.is_object() && is_safe_id(text_of(value, "id"))) {
      records.push_back(Record{std::move(value), std::move(*text)});
    }
  }
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return text_of(a.value, "id") < text_of(b.value, "id");
  });
  return records;
}

Json read_list(const std::filesystem::path& path) {
  auto text = read_file(path);
  if (!text) { return Json::array(); }
  Json list = Json::parse(*text, nullptr, false);
  return list.is_array() ? list : Json::array();
}

std::string dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

const std::string& Store::Record::dumped() {
  if (text.empty()) { text = dump(value); }
  return text;
}

Store::Store(std::filesystem::path root) : root_(std::move(root)) {
  writer_ = std::thread([this] { write_behind(); });
}

Store::~Store() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  flush();
}

void Store::write(const std::filesystem::path& path, const std::string& text) const {
  if (auto error = write_file_atomic(path, text)) { fmt::print(stderr, "store: {}\n", *error); }
}

std::filesystem::path Store::part_path(const std::string& message_id,
                                       const std::string& part_id) const {
  return root_ / "part" / message_id / (part_id + ".json");
}

void Store::write_behind() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, kWriteBehind, [&] { return stopping_; });
    lock.unlock();
    flush();
    lock.lock();
  }
}

void Store::flush() {
  std::lock_guard disk(disk_mutex_);
  std::vector<std::pair<std::filesystem::path, std::string>> writes;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [session_id, message_id, part_id] : behind_) {
      auto session = sessions_.find(session_id);
      if (session == sessions_.end()) { continue; }
      auto message = session->second.messages.find(message_id);
      if (message == session->second.messages.end()) { continue; }
      auto part = message->second.parts.find(part_id);
      if (part != message->second.parts.end()) {
        writes.emplace_back(part_path(message_id, part_id), part->second.dumped());
      }
    }
    behind_.clear();
  }
  for (const auto& [path, text] : writes) { write(path, text); }
}

Store::SessionRecords* Store::loaded_session(const std::string& id) const {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) { return nullptr; }
  SessionRecords& records = it->second;
  if (!records.loaded) {
    for (auto& info : load_sorted<Record>(root_ / "message" / id)) {
      std::string message_id = text_of(info.value, "id");
      MessageRecords& message = records.messages[message_id];
      for (auto& part : load_sorted<Record>(root_ / "part" / message_id)) {
        std::string part_id = text_of(part.value, "id");
        message.parts.emplace(std::move(part_id), std::move(part));
      }
      message.info = std::move(info);
    }
    records.todos = read_list(root_ / "todo" / (id + ".json"));
    records.diff = read_list(root_ / "session_diff" / (id + ".json"));
    records.loaded = true;
  }
  return &records;
}

std::size_t Store::load_sessions() {
  auto loaded = load_sorted<Record>(root_ / "session");
  std::lock_guard lock(mutex_);
  for (auto& session : loaded) {
    std::string id = text_of(session.value, "id");  // read before the value is moved away
    sessions_[id].session = std::move(session);
  }
  return sessions_.size();
}

std::vector<Json> Store::sessions() const {
  std::lock_guard lock(mutex_);
  std::vector<Json> list;
  for (const auto& [id, records] : sessions_) { list.push_back(records.session.value); }
  return list;
}

std::optional<Json> Store::session(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) { return std::nullopt; }
  return it->second.session.value;
}

void Store::put_session(const Json& session) {
  std::string id = text_of(session, "id");
  if (!is_safe_id(id)) { return; }
  std::lock_guard disk(disk_mutex_);
  std::string text;
  {
    std::lock_guard lock(mutex_);
    auto [it, added] = sessions_.try_emplace(id);
    if (added) {
      it->second.loaded = true;  // a new session: nothing of it is on disk yet
    }
    it->second.session = Record{session, {}};
    text = it->second.session.dumped();
  }
  write(root_ / "session" / (id + ".json"), text);
}

bool Store::remove_session(const std::string& id) {
  if (!is_safe_id(id)) { return false; }
  std::lock_guard disk(disk_mutex_);
  std::vector<std::string> message_ids;
  {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) { return false; }
    if (it->second.loaded) {
      for (const auto& [message_id, message] : it->second.messages) {
        message_ids.push_back(message_id);
      }
    }
    sessions_.erase(it);
    std::erase_if(behind_, [&](const PartKey& key) { return std::get<0>(key) == id; });
  }
  for (const auto& file : list_json_files(root_ / "message" / id)) {
    message_ids.push_back(file.stem().string());
  }
  std::error_code ec;
  for (const auto& message_id : message_ids) {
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
  std::lock_guard disk(disk_mutex_);
  std::string text;
  {
    std::lock_guard lock(mutex_);
    SessionRecords* records = loaded_session(session_id);
    if (!records) {
      return;  // the session was deleted while its turn was ending
    }
    auto& info = records->messages[id].info;
    info = Record{message, {}};
    text = info->dumped();
  }
  write(root_ / "message" / session_id / (id + ".json"), text);
}

void Store::put_part(const Json& part) {
  std::string id = text_of(part, "id");
  std::string message_id = text_of(part, "messageID");
  std::string session_id = text_of(part, "sessionID");
  if (!is_safe_id(id) || !is_safe_id(message_id) || !is_safe_id(session_id)) { return; }
  bool now = settled(part);
  std::unique_lock<std::mutex> disk;
  if (now) { disk = std::unique_lock(disk_mutex_); }
  std::string text;
  {
    std::lock_guard lock(mutex_);
    SessionRecords* records = loaded_session(session_id);
    if (!records) { return; }
    Record& record = records->messages[message_id].parts[id];
    record = Record{part, {}};
    PartKey key{session_id, message_id, id};
    if (!now) {
      behind_.insert(std::move(key));
      return;
    }
    behind_.erase(key);
    text = record.dumped();
  }
  write(part_path(message_id, id), text);
}

void Store::remove_part(const std::string& session_id, const std::string& message_id,
                        const std::string& part_id) {
  if (!is_safe_id(session_id) || !is_safe_id(message_id) || !is_safe_id(part_id)) { return; }
  std::lock_guard disk(disk_mutex_);
  {
    std::lock_guard lock(mutex_);
    if (SessionRecords* records = loaded_session(session_id)) {
      if (auto message = records->messages.find(message_id); message != records->messages.end()) {
        message->second.parts.erase(part_id);
      }
    }
    behind_.erase(PartKey{session_id, message_id, part_id});
  }
  std::error_code ec;
  std::filesystem::remove(part_path(message_id, part_id), ec);
}

void Store::remove_message(const std::string& session_id, const std::string& message_id) {
  if (!is_safe_id(session_id) || !is_safe_id(message_id)) { return; }
  std::lock_guard disk(disk_mutex_);
  {
    std::lock_guard lock(mutex_);
    if (SessionRecords* records = loaded_session(session_id)) {
      records->messages.erase(message_id);
    }
    std::erase_if(behind_, [&](const PartKey& key) {
      return std::get<0>(key) == session_id && std::get<1>(key) == message_id;
    });
  }
  std::error_code ec;
  std::filesystem::remove(root_ / "message" / session_id / (message_id + ".json"), ec);
  std::filesystem::remove_all(root_ / "part" / message_id, ec);
}

std::vector<Store::MessageRecords*> Store::last_messages(SessionRecords& records,
                                                         std::optional<std::size_t> limit) {
  std::vector<MessageRecords*> list;
  for (auto& [id, message] : records.messages) {
    if (message.info) { list.push_back(&message); }
  }
  if (limit && *limit < list.size()) {
    list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(*limit));
  }
  return list;
}

std::vector<Json> Store::messages(const std::string& session_id,
                                  std::optional<std::size_t> limit) const {
  std::vector<Json> result;
  std::lock_guard lock(mutex_);
  SessionRecords* records = is_safe_id(session_id) ? loaded_session(session_id) : nullptr;
  if (!records) { return result; }
  for (const MessageRecords* message : last_messages(*records, limit)) {
    Json entry = Json::object();
    entry["info"] = message->info->value;
    entry["parts"] = Json::array();
    for (const auto& [id, part] : message->parts) { entry["parts"].push_back(part.value); }
    result.push_back(std::move(entry));
  }
  return result;
}

std::string Store::messages_text(const std::string& session_id,
                                 std::optional<std::size_t> limit) const {
  std::string text = "[";
  std::lock_guard lock(mutex_);
  SessionRecords* records = is_safe_id(session_id) ? loaded_session(session_id) : nullptr;
  if (!records) { return "[]"; }
  bool first_message = true;
  for (MessageRecords* message : last_messages(*records, limit)) {
    MessageRecords& entry = *message;
    text += first_message ? "{\"info\":" : ",{\"info\":";
    first_message = false;
    text += entry.info->dumped();
    text += ",\"parts\":[";
    bool first_part = true;
    for (auto& [id, part] : entry.parts) {
      if (!first_part) { text += ','; }
      first_part = false;
      text += part.dumped();
    }
    text += "]}";
  }
  text += ']';
  return text;
}

std::optional<Json> Store::last_message(const std::string& session_id) const {
  if (!is_safe_id(session_id)) { return std::nullopt; }
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(session_id);
  if (it == sessions_.end()) { return std::nullopt; }
  if (it->second.loaded) {
    auto last = last_messages(it->second, 1);
    return last.empty() ? std::nullopt : std::optional(last.back()->info->value);
  }
  // Ids sort in creation order, so the last file by name holds the last message.
  std::optional<Json> last;
  std::string last_id;
  for (const auto& file : list_json_files(root_ / "message" / session_id)) {
    std::string id = file.stem().string();
    if (!is_safe_id(id) || id < last_id) { continue; }
    auto text = read_file(file);
    Json value = text ? Json::parse(*text, nullptr, false) : Json();
    if (value.is_object() && text_of(value, "id") == id) {
      last_id = id;
      last = std::move(value);
    }
  }
  return last;
}

void Store::put_session_list(Json SessionRecords::*list, std::string_view folder,
                             const std::string& session_id, const Json& value) {
  if (!is_safe_id(session_id)) { return; }
  std::lock_guard disk(disk_mutex_);
  {
    std::lock_guard lock(mutex_);
    SessionRecords* records = loaded_session(session_id);
    if (!records) { return; }
    records->*list = value;
  }
  write(root_ / folder / (session_id + ".json"), dump(value));
}

Json Store::session_list(Json SessionRecords::*list, const std::string& session_id) const {
  std::lock_guard lock(mutex_);
  const SessionRecords* records = is_safe_id(session_id) ? loaded_session(session_id) : nullptr;
  return records ? records->*list : Json::array();
}

void Store::put_todos(const std::string& session_id, const Json& todos) {
  put_session_list(&SessionRecords::todos, "todo", session_id, todos);
}

Json Store::todos(const std::string& session_id) const {
  return session_list(&SessionRecords::todos, session_id);
}

void Store::put_diff(const std::string& session_id, const Json& diff) {
  put_session_list(&SessionRecords::diff, "session_diff", session_id, diff);
}

Json Store::diff(const std::string& session_id) const {
  return session_list(&SessionRecords::diff, session_id);
}

}  // namespace standin
