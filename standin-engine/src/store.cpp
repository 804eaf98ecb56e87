/*
 * Keeps session, message, part and list records in nested maps and mirrors them to JSON files,
 * reading a message's files only once something needs them. A change is made to the maps under
 * `mutex_`, its text is copied out, and the file is written after that mutex is let go, with
 * `disk_mutex_` held around the whole step. Code that needs both takes `disk_mutex_` first; the
 * opposite order could deadlock. Parts still streaming only leave a key in `behind_`, which the
 * writer thread turns into files through `flush`. Access to messages goes through `loaded_session`
 * first, then `read_message` or `read_ahead`.
 */
#include "standin-engine/src/store.h"

#include "standin-engine/src/files.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <expected>

namespace standin {
namespace {

using namespace std::chrono_literals;

// How far behind the disk a streaming part may be.
constexpr auto kWriteBehind = 250ms;

// A missing key, a value that is not a string and a `value` that is not an object all give the
// empty string; `find` throws on none of them.
std::string text_of(const Json& value, const char* key) {
  auto it = value.find(key);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A part that will change no more: a finished tool step, a text or reasoning part with its end
// time, or a part that is never streamed.
bool settled(const Json& part) {
  // A tool part goes by its status alone, whatever times it carries. One with status "running", or
  // with no state object, is unsettled and waits for the next flush.
  if (text_of(part, "type") == "tool") {
    auto state = part.find("state");
    std::string status = state != part.end() && state->is_object() ? text_of(*state, "status") : "";
    return status == "completed" || status == "error";
  }
  // With `{"time":{"start":5}}` the part is still streaming; with `{"time":{"start":5,"end":9}}`
  // it is settled. A part without a time object has no end to wait for and counts as settled at
  // once.
  auto time = part.find("time");
  return time == part.end() || !time->is_object() || time->contains("end");
}

// What is wrong with a stored record's text: none when it is an object with a safe id.
std::optional<std::string> record_problem(const std::optional<std::string>& text,
                                          const Json& value) {
  // The missing text has to be tested first: `value` is then a plain null, not a discarded parse,
  // and would otherwise be told as holding no record.
  if (!text) { return "it cannot be read"; }
  if (value.is_discarded()) { return "it is not JSON, or it was cut short"; }
  if (!value.is_object()) { return "it holds no record"; }
  if (!is_safe_id(text_of(value, "id"))) { return "its record has no usable id"; }
  return std::nullopt;
}

// Milliseconds since the Unix epoch. The file clock may count from another epoch, hence the
// conversion to system time. When the time cannot be had, as for a file that is gone, the present
// moment is used.
std::int64_t modified_ms(const std::filesystem::path& file) {
  std::error_code ec;
  auto time = std::filesystem::last_write_time(file, ec);
  if (ec) { return now_ms(); }
  auto since = std::chrono::file_clock::to_sys(time).time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// The text that stands for a file that could not be read.
std::string unreadable_text(std::string_view what, const std::filesystem::path& file,
                            std::string_view problem) {
  fmt::print(stderr, "store: cannot read {}: {}\n", file.string(), problem);
  return fmt::format("This {} could not be read from the engine's store: {} ({}).", what,
                     file.filename().string(), problem);
}

// One record file: the record (its text kept as the record's text: it is that record written
// compactly), or what is wrong with it.
template <class Record>
std::expected<Record, std::string> read_record(const std::filesystem::path& file) {
  auto text = read_file(file);
  // With exceptions turned off, broken JSON comes back as a discarded value, which
  // `record_problem` recognises.
  Json value = text ? Json::parse(*text, nullptr, false) : Json();
  if (auto problem = record_problem(text, value)) { return std::unexpected(*problem); }
  // `text` holds a value here, because `record_problem` has already turned away a file without
  // one.
  return Record{std::move(value), std::move(*text)};
}

// The records of the "*.json" files of a folder in id order. A file that cannot be read gives
// `stand_in(file, its id, the problem)` when its name is a safe id, else it is told and left out.
template <class Record, class StandIn>
std::vector<Record> load_sorted(const std::filesystem::path& folder, StandIn stand_in) {
  std::vector<Record> records;
  for (const auto& file : list_json_files(folder)) {
    auto record = read_record<Record>(file);
    if (record) {
      records.push_back(std::move(*record));
    } else if (std::string id = file.stem().string(); is_safe_id(id)) {
      records.push_back(Record{stand_in(file, id, record.error()), {}});
    } else {
      fmt::print(stderr, "store: cannot read {}: {}\n", file.string(), record.error());
    }
  }
  // The order follows the id inside each record, compared byte by byte, not the file's name.
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return text_of(a.value, "id") < text_of(b.value, "id");
  });
  return records;
}

// A missing file, broken JSON and JSON that is not an array all give the empty array, so callers
// can treat the result as a list without checking.
Json read_list(const std::filesystem::path& path) {
  auto text = read_file(path);
  if (!text) { return Json::array(); }
  Json list = Json::parse(*text, nullptr, false);
  return list.is_array() ? list : Json::array();
}

// An indent of -1 puts everything on one line. Bytes that are not valid UTF-8 become the
// replacement character; the default handler would throw on them instead.
std::string dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Written once and then reused, so whoever changes `value` must also clear `text`, as the put
// methods do by assigning a whole new `Record`. Otherwise the old text would go on being served
// and written. The reference is into the record itself, so code that writes a file copies it
// before letting `mutex_` go.
const std::string& Store::Record::dumped() {
  if (text.empty()) { text = dump(value); }
  return text;
}

Store::Store(std::filesystem::path root) : root_(std::move(root)) {
  // Started in the body, when all members exist, since the thread uses the mutexes and maps
  // straight away.
  writer_ = std::thread([this] { write_behind(); });
}

// The flag is set under the mutex so that the writer cannot miss it between testing it and going
// to sleep. Only after the join does the last `flush` run, picking up parts put since the thread's
// final pass.
Store::~Store() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  flush();
}

// A failure is told on standard error and not returned; the record in memory stands either way.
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
    // Wakes after 250 ms or as soon as the store is stopping. The mutex is let go around `flush`,
    // which locks it itself after `disk_mutex_`; keeping it would make the thread lock the same
    // mutex twice.
    wake_.wait_for(lock, kWriteBehind, [&] { return stopping_; });
    lock.unlock();
    flush();
    lock.lock();
  }
}

// Works in two steps: the texts are copied out under `mutex_`, then written without it, so readers
// are not held up by the disk. `disk_mutex_` covers both steps; without it a part could be removed
// after its text was copied, and the write would bring its file back.
void Store::flush() {
  std::lock_guard disk(disk_mutex_);
  std::vector<std::pair<std::filesystem::path, std::string>> writes;
  {
    std::lock_guard lock(mutex_);
    // The keys name parts and hold no content, so what is written is each part as it stands now.
    // Ten updates of one part between two passes give one write, with the tenth text. A key whose
    // session, message or part is gone is passed over.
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

// Needs `mutex_` held, and the pointer is good only while it stays held, since another thread may
// erase the session afterwards. Null means the session is unknown. The first call for a session
// read back from disk lists its message files and reads its two lists; later calls only look it
// up.
Store::SessionRecords* Store::loaded_session(const std::string& id) const {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) { return nullptr; }
  SessionRecords& records = it->second;
  if (!records.loaded) {
    // Only the names: each message is read when first needed.
    for (const auto& file : list_json_files(root_ / "message" / id)) {
      std::string message_id = file.stem().string();
      if (!is_safe_id(message_id)) {
        fmt::print(stderr, "store: cannot read {}: its name is not a message id\n", file.string());
        continue;
      }
      MessageRecords& message = records.messages[message_id];
      // An entry that already has its record is left alone: marking it unread would let the file's
      // older copy replace it.
      if (!message.info) { message.unread = true; }
    }
    records.todos = read_list(root_ / "todo" / (id + ".json"));
    records.diff = read_list(root_ / "session_diff" / (id + ".json"));
    records.loaded = true;
  }
  return &records;
}

Store::MessageRecords Store::read_message_files(const std::string& session_id,
                                                const std::string& directory,
                                                const std::string& message_id) const {
  MessageRecords message;
  const auto file = root_ / "message" / session_id / (message_id + ".json");
  for (auto& part : load_sorted<Record>(
           root_ / "part" / message_id, [&](const std::filesystem::path&part_file,
                                            const std::string&part_id, const std::string&problem) {
             const std::int64_t time = modified_ms(part_file);
             Json part = text_part(part_id, session_id, message_id,
                                   unreadable_text("part", part_file, problem), time);
             part["time"]["end"] = time;
             return part;
           })) {
    // The id is copied out before `part` is moved into the map.
    std::string part_id = text_of(part.value, "id");
    message.parts.emplace(std::move(part_id), std::move(part));
  }
  auto info = read_record<Record>(file);
  if (info) {
    message.info = std::move(*info);
    return message;
  }
  // The message's own record is gone: its parts stay, led by a text that says so.
  const std::int64_t time = modified_ms(file);
  Json stand_in = assistant_message(message_id, session_id, "", time, directory, "build");
  stand_in["time"]["completed"] = time;
  const std::string text = unreadable_text("message", file, info.error());
  stand_in["error"] = {{"name", "UnknownError"}, {"data", {{"message", text}}}};
  message.info = Record{std::move(stand_in), {}};
  // "prt_0" sorts before every id the engine makes ("prt_" and time-ordered hex).
  Json notice = text_part("prt_0", session_id, message_id, text, time);
  notice["time"]["end"] = time;
  // An existing part with this id is kept, and the notice is then dropped.
  message.parts.try_emplace("prt_0", Record{std::move(notice), {}});
  return message;
}

// Parts already in memory win over those from disk, but `info` is replaced outright. A caller with
// a new record must therefore set it after this call, as `put_message` does. Clearing `unread`
// keeps the files from being read over later changes.
void Store::take_read(MessageRecords& message, MessageRecords&& read) {
  for (auto& [part_id, part] : read.parts) { message.parts.try_emplace(part_id, std::move(part)); }
  message.info = std::move(read.info);
  message.unread = false;
}

void Store::read_message(const SessionRecords& records, const std::string& message_id,
                         MessageRecords& message) const {
  if (!message.unread) { return; }
  take_read(message, read_message_files(text_of(records.session.value, "id"),
                                        text_of(records.session.value, "directory"), message_id));
}

void Store::read_ahead(std::unique_lock<std::mutex>& lock, const std::string& session_id,
                       std::optional<std::size_t> limit) const {
  SessionRecords* records = loaded_session(session_id);
  if (!records) { return; }
  // The same messages `last_messages` will take: every unread one gets a record when read.
  std::vector<std::string> unread;
  std::size_t taken = 0;
  // Counts from the newest back. With a limit of 3 and messages m1 to m5, of which only m5 is
  // read, it takes m5, m4 and m3 and lists m4 and m3 for reading. Entries that hold parts but no
  // record do not count, just as in `last_messages`.
  for (auto it = records->messages.rbegin(); it != records->messages.rend(); ++it) {
    if (limit && taken >= *limit) { break; }
    if (it->second.unread) { unread.push_back(it->first); }
    if (it->second.unread || it->second.info) { ++taken; }
  }
  if (unread.empty()) { return; }
  const std::string directory = text_of(records->session.value, "directory");
  // Read with the lock let go, so that a long session's first whole read holds up no other
  // request. Whatever a writer puts meanwhile has read the message itself under the lock and
  // stands; a message or session removed meanwhile is not brought back.
  lock.unlock();
  std::vector<MessageRecords> read;
  read.reserve(unread.size());
  for (const auto& message_id : unread) {
    read.push_back(read_message_files(session_id, directory, message_id));
  }
  lock.lock();
  // The pointer from before the unlock may be dangling by now, so the session is looked up again.
  // An entry that is gone or no longer unread is skipped and its freshly read copy thrown away.
  records = loaded_session(session_id);
  if (!records) { return; }
  for (std::size_t i = 0; i < unread.size(); ++i) {
    auto it = records->messages.find(unread[i]);
    if (it != records->messages.end() && it->second.unread) {
      take_read(it->second, std::move(read[i]));
    }
  }
}

std::size_t Store::load_sessions() {
  auto loaded = load_sorted<Record>(
      root_ / "session",
      [this](const std::filesystem::path& file, const std::string& id, const std::string& problem) {
        // Listed all the same, in the folder its newest answer worked in, so that its messages
        // can still be reached.
        std::string directory;
        auto files = list_json_files(root_ / "message" / id);
        // Goes back from the end of the list and stops at the first message that names a folder.
        // If none does, the directory stays empty.
        for (auto it = files.rbegin(); it != files.rend() && directory.empty(); ++it) {
          auto text = read_file(*it);
          Json message = text ? Json::parse(*text, nullptr, false) : Json();
          if (message.is_object() && message.contains("path") && message["path"].is_object()) {
            directory = text_of(message["path"], "cwd");
          }
        }
        const std::int64_t time = modified_ms(file);
        return session_record(id, directory, unreadable_text("session", file, problem), time,
                              std::nullopt);
      });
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

// Replaces only the session's own record; messages and lists already held for that id stay. A
// record without a usable id is dropped silently.
void Store::put_session(Json session, Keeping keeping) {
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
    it->second.session = Record{std::move(session), {}};
    if (keeping == Keeping::in_memory) { return; }
    text = it->second.session.dumped();
  }
  write(root_ / "session" / (id + ".json"), text);
}

// Part folders are named by message, not by session, so the message ids must be gathered before
// the message folder is deleted. They come from memory and from disk: a session not yet loaded has
// none in memory, and a loaded one may hold parts whose message has no file. An id found in both
// places is harmless, as removing a folder twice is no error.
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
    // Without this the queued keys of the removed session would linger until the next flush.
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

void Store::put_message(Json message, Keeping keeping) {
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
    MessageRecords& entry = records->messages[id];
    // Must come before the new `info` is set: reading the files later would put the old record
    // back over it.
    read_message(*records, id, entry);  // its parts stay with it
    entry.info = Record{std::move(message), {}};
    if (keeping == Keeping::in_memory) { return; }
    text = entry.info->dumped();
  }
  write(root_ / "message" / session_id / (id + ".json"), text);
}

// Takes one of three ways: memory only, queued for the writer, or written before returning. Each
// call replaces the whole part, so the caller passes its full content and not a change to it.
void Store::put_part(Json part, Keeping keeping) {
  std::string id = text_of(part, "id");
  std::string message_id = text_of(part, "messageID");
  std::string session_id = text_of(part, "sessionID");
  if (!is_safe_id(id) || !is_safe_id(message_id) || !is_safe_id(session_id)) { return; }
  bool now = keeping == Keeping::on_disk && settled(part);
  std::unique_lock<std::mutex> disk;
  // Locked only when this call writes the file itself, so a streaming update does not wait for a
  // flush in progress. It has to be decided here, before `mutex_` is taken, to keep the lock
  // order.
  if (now) { disk = std::unique_lock(disk_mutex_); }
  std::string text;
  {
    std::lock_guard lock(mutex_);
    SessionRecords* records = loaded_session(session_id);
    if (!records) { return; }
    MessageRecords& message = records->messages[message_id];
    read_message(*records, message_id, message);
    Record& record = message.parts[id];
    record = Record{std::move(part), {}};
    PartKey key{session_id, message_id, id};
    if (keeping == Keeping::in_memory) {
      // Takes back an earlier queued update, which would otherwise write this memory-only content
      // to disk.
      behind_.erase(key);
      return;
    }
    if (!now) {
      behind_.insert(std::move(key));
      return;
    }
    // This call writes the final text itself, so a queued key would only repeat the write.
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
        // An unread message is read first; its other parts come into memory and the erased one
        // cannot return with a later read.
        read_message(*records, message_id, message->second);
        message->second.parts.erase(part_id);
      }
    }
    behind_.erase(PartKey{session_id, message_id, part_id});
  }
  std::error_code ec;
  std::filesystem::remove(part_path(message_id, part_id), ec);
}

// The entry goes without being read. `disk_mutex_` is held until the files are deleted, so no
// flush can write a part in between.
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

// The pointers lead into the session's map and hold only while `mutex_` does. For m1, m2, m3 and a
// limit of 2 it collects m3, m2 and turns them round to m2, m3. A limit of 0 gives an empty list.
std::vector<Store::MessageRecords*> Store::last_messages(SessionRecords& records,
                                                         std::optional<std::size_t> limit) const {
  // From the newest back, reading only as many messages as are asked for.
  std::vector<MessageRecords*> list;
  for (auto it = records.messages.rbegin(); it != records.messages.rend(); ++it) {
    if (limit && list.size() >= *limit) { break; }
    read_message(records, it->first, it->second);
    if (it->second.info) { list.push_back(&it->second); }
  }
  std::reverse(list.begin(), list.end());
  return list;
}

std::vector<Json> Store::messages(const std::string& session_id,
                                  std::optional<std::size_t> limit) const {
  std::vector<Json> result;
  std::unique_lock lock(mutex_);
  if (is_safe_id(session_id)) { read_ahead(lock, session_id, limit); }
  // Looked up afresh, because `read_ahead` may have let the mutex go and the session may have been
  // removed meanwhile.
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

// Joins the texts by hand, so records already dumped are not serialised again. One message with
// two parts gives `[{"info":I,"parts":[P1,P2]}]`, where I, P1 and P2 are the kept texts. An
// unknown session gives `[]`.
std::string Store::messages_text(const std::string& session_id,
                                 std::optional<std::size_t> limit) const {
  std::string text = "[";
  std::unique_lock lock(mutex_);
  if (is_safe_id(session_id)) { read_ahead(lock, session_id, limit); }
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
  SessionRecords* records = loaded_session(session_id);
  if (!records) { return std::nullopt; }
  auto last = last_messages(*records, 1);
  return last.empty() ? std::nullopt : std::optional(last.back()->info->value);
}

void Store::put_session_list(Json SessionRecords::*list, std::string_view folder,
                             const std::string& session_id, Json value, Keeping keeping) {
  if (!is_safe_id(session_id)) { return; }
  std::lock_guard disk(disk_mutex_);
  {
    std::lock_guard lock(mutex_);
    SessionRecords* records = loaded_session(session_id);
    if (!records) { return; }
    if (keeping == Keeping::in_memory) {
      records->*list = std::move(value);
      return;
    }
    // Copied, not moved, because `value` is still needed for the file once `mutex_` is let go.
    records->*list = value;
  }
  write(root_ / folder / (session_id + ".json"), dump(value));
}

// Returns a copy made under the lock; an unknown session or unusable id gives an empty array.
Json Store::session_list(Json SessionRecords::*list, const std::string& session_id) const {
  std::lock_guard lock(mutex_);
  const SessionRecords* records = is_safe_id(session_id) ? loaded_session(session_id) : nullptr;
  return records ? records->*list : Json::array();
}

void Store::put_todos(const std::string& session_id, Json todos, Keeping keeping) {
  put_session_list(&SessionRecords::todos, "todo", session_id, std::move(todos), keeping);
}

Json Store::todos(const std::string& session_id) const {
  return session_list(&SessionRecords::todos, session_id);
}

void Store::put_diff(const std::string& session_id, const Json& diff) {
  put_session_list(&SessionRecords::diff, "session_diff", session_id, diff, Keeping::on_disk);
}

Json Store::diff(const std::string& session_id) const {
  return session_list(&SessionRecords::diff, session_id);
}

}  // namespace standin
