#pragma once
#include "standin-engine/src/json.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// The on-disk store under the data home's `storage` folder:
//   session/<sessionID>.json            one session record
//   message/<sessionID>/<messageID>.json one message record
//   part/<messageID>/<partID>.json       one message part
//   todo/<sessionID>.json                the session's todo list
//   session_diff/<sessionID>.json        the session's changed files
// Every file is written whole and renamed into place; every id is checked before it is used as
// a name. Sessions are also held in memory for listing.
class Store {
 public:
  explicit Store(std::filesystem::path root);

  // Reads the sessions back after a restart; returns the number read.
  std::size_t load_sessions();

  std::vector<Json> sessions() const;
  std::optional<Json> session(const std::string& id) const;
  void put_session(const Json& session);
  // Removes the session with its messages, parts and todos.
  bool remove_session(const std::string& id);

  void put_message(const Json& message);
  void put_part(const Json& part);
  // The session's messages in id order as {info, parts}, only the last `limit` when given.
  std::vector<Json> messages(const std::string& session_id, std::optional<std::size_t> limit) const;

  // Drops one part, or one message with all its parts.
  void remove_part(const std::string& message_id, const std::string& part_id);
  void remove_message(const std::string& session_id, const std::string& message_id);

  void put_todos(const std::string& session_id, const Json& todos);
  Json todos(const std::string& session_id) const;
  void put_diff(const std::string& session_id, const Json& diff);
  Json diff(const std::string& session_id) const;

  const std::filesystem::path& root() const { return root_; }

 private:
  void write(const std::filesystem::path& path, const Json& value) const;
  std::vector<Json> load_sorted(const std::filesystem::path& folder) const;
  // A list kept in one file per session (todos, diffs).
  void put_session_list(std::string_view folder, const std::string& session_id, const Json& list);
  Json session_list(std::string_view folder, const std::string& session_id) const;

  std::filesystem::path root_;
  mutable std::mutex mutex_;
  std::map<std::string, Json> sessions_;
};

}  // namespace standin
