#pragma once
// Permission requests and questions that wait for the person. The agent's turn blocks on one
// until it is answered, or until the turn is stopped.
#include "standin-engine/src/json.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

enum class RequestKind { Permission, Question };

class Pending {
 public:
  void add(RequestKind kind, const Json& record, const std::string& directory);
  // The waiting records of a kind, oldest first; only those of `directory` when given.
  std::vector<Json> list(RequestKind kind, const std::optional<std::string>& directory) const;
  // The session of a waiting request, or none when no such request waits.
  std::optional<std::string> session_of(RequestKind kind, const std::string& id) const;
  // Hands the answer to the waiting turn; false when no such request waits.
  bool answer(RequestKind kind, const std::string& id, const Json& answer);
  // Blocks until the request is answered (the answer) or cancelled (none).
  std::optional<Json> wait(RequestKind kind, const std::string& id);
  // Cancels every request of a session (a stopped turn); returns the records cancelled.
  std::vector<Json> cancel_session(const std::string& session_id);
  void cancel_all();

  // "always" answers: the session is not asked again for that permission.
  void allow_always(const std::string& session_id, const std::string& permission);
  bool allowed_always(const std::string& session_id, const std::string& permission) const;

 private:
  struct Entry {
    RequestKind kind;
    Json record;
    std::string directory;
    std::optional<Json> answer;
    bool cancelled = false;
  };
  Entry* find(RequestKind kind, const std::string& id);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;
  std::set<std::pair<std::string, std::string>> always_;
};

}  // namespace standin
