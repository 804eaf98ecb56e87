#pragma once
#include "standin-engine/src/json.h"

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace standin {

// The on-disk store under the data home's `storage` folder:
//   session/<sessionID>.json             one session record
//   message/<sessionID>/<messageID>.json one message record
//   part/<messageID>/<partID>.json       one message part
//   todo/<sessionID>.json                the session's todo list
//   session_diff/<sessionID>.json        the session's changed files
// Every file is written whole and renamed into place; every id is checked before it is used as
// a name. The records are also held in memory: the sessions from the start; a session's message
// names once it is first used, and each message with its parts once it is first needed, so a
// read of a long session's last messages opens only their files. Sessions, messages, lists and
// settled parts are on disk before their call returns; a part still streaming is written
// behind, at most every 250 ms, so a turn's many small updates do not each rewrite its file.
// A file that cannot be read (not JSON, cut short, not an object with a safe id) is told on
// standard error and stands as a record that says so: a message or part of that id with a text
// telling what could not be read, a session with a title that does; the file itself is left
// as it is.
// Where a record put into the store goes: on disk as said above, or only into memory, answered
// from there and never written (the records a benchmark's replayed events tell of, which would
// otherwise hold it back behind thousands of small files).
enum class Keeping : bool { on_disk, in_memory };

class Store {
 public:
  explicit Store(std::filesystem::path root);
  // Writes what is still behind.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Reads the sessions back after a restart; returns the number read.
  std::size_t load_sessions();

  std::vector<Json> sessions() const;
  std::optional<Json> session(const std::string& id) const;
  void put_session(Json session, Keeping keeping = Keeping::on_disk);
  // Removes the session with its messages, parts and lists.
  bool remove_session(const std::string& id);

  void put_message(Json message, Keeping keeping = Keeping::on_disk);
  void put_part(Json part, Keeping keeping = Keeping::on_disk);
  // Drops one part, or one message with all its parts.
  void remove_part(const std::string& session_id, const std::string& message_id,
                   const std::string& part_id);
  void remove_message(const std::string& session_id, const std::string& message_id);
  // The session's messages in id order as {info, parts}, only the last `limit` when given.
  std::vector<Json> messages(const std::string& session_id, std::optional<std::size_t> limit) const;
  // The same list as JSON text, built from the text kept beside each record.
  std::string messages_text(const std::string& session_id, std::optional<std::size_t> limit) const;
  // The session's last message, read without loading the whole session.
  std::optional<Json> last_message(const std::string& session_id) const;

  void put_todos(const std::string& session_id, Json todos, Keeping keeping = Keeping::on_disk);
  Json todos(const std::string& session_id) const;
  void put_diff(const std::string& session_id, const Json& diff);
  Json diff(const std::string& session_id) const;

  // Writes every part still behind now.
  void flush();

  const std::filesystem::path& root() const { return root_; }

 private:
  // A record and its compact JSON text (empty until needed, cleared when the record changes).
  struct Record {
    Json value;
    std::string text;
    const std::string& dumped();
  };
  struct MessageRecords {
    std::optional<Record> info;  // none while only parts of it are known
    std::map<std::string, Record> parts;
    bool unread = false;  // known by its file's name only: info and parts are still on disk
  };
  struct SessionRecords {
    Record session;
    bool loaded = false;  // whether its message names and lists are in memory
    std::map<std::string, MessageRecords> messages;
    Json todos = Json::array();
    Json diff = Json::array();
  };
  using PartKey = std::tuple<std::string, std::string, std::string>;  // session, message, part

  SessionRecords* loaded_session(const std::string& id) const;  // with the mutex held
  // Reads a message known by name only, with its parts; with the mutex held.
  void read_message(const SessionRecords& records, const std::string& message_id,
                    MessageRecords& message) const;
  // A message's files as they are on disk; touches nothing held in memory.
  MessageRecords read_message_files(const std::string& session_id, const std::string& directory,
                                    const std::string& message_id) const;
  static void take_read(MessageRecords& message, MessageRecords&& read);
  // Reads the files of the unread messages among the last `limit` with the mutex let go
  // meanwhile; called and returning with it held.
  void read_ahead(std::unique_lock<std::mutex>& lock, const std::string& session_id,
                  std::optional<std::size_t> limit) const;
  void put_session_list(Json SessionRecords::*list, std::string_view folder,
                        const std::string& session_id, Json value, Keeping keeping);
  Json session_list(Json SessionRecords::*list, const std::string& session_id) const;
  // The messages with their record, only the last `limit` when given.
  std::vector<MessageRecords*> last_messages(SessionRecords& records,
                                             std::optional<std::size_t> limit) const;
  void write(const std::filesystem::path& path, const std::string& text) const;
  std::filesystem::path part_path(const std::string& message_id, const std::string& part_id) const;
  void write_behind();

  std::filesystem::path root_;
  // Taken before `mutex_` by whatever touches the disk, so a removal and a write never cross.
  mutable std::mutex disk_mutex_;
  mutable std::mutex mutex_;  // guards the records, the parts behind and the writer's state
  mutable std::map<std::string, SessionRecords> sessions_;
  std::set<PartKey> behind_;  // parts changed in memory and not yet on disk
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace standin
