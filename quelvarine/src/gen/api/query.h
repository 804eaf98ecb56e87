#pragma once
// The query records of the engine requests that take their parameters in the URL: each field is
// one "name=value" pair, in declaration order, after the `directory` pair the request builder
// puts first. An absent optional field adds no pair; the client's query writer
// (client/query_string.h) encodes the names and values.
#include <cstdint>
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct SessionListQuery {
  std::optional<double> start;
  std::optional<std::string> search;
  std::optional<double> limit;
  std::optional<bool> include_archived;
  std::optional<bool> search_content;
};
QV_DECLARE_RECORD(SessionListQuery);

struct SessionMessagesQuery {
  std::optional<double> limit;
};
QV_DECLARE_RECORD(SessionMessagesQuery);

struct SessionDiffQuery {
  std::optional<std::string> message_id;
};
QV_DECLARE_RECORD(SessionDiffQuery);

struct TaskOutputQuery {
  std::optional<std::int64_t> offset;
  std::optional<std::int64_t> limit;
};
QV_DECLARE_RECORD(TaskOutputQuery);

struct FindFileQuery {
  std::string query;  // written even when empty
  std::optional<FindFileDirs> dirs;
  std::optional<FindFileType> type;
  std::optional<std::int64_t> limit;
};
QV_DECLARE_RECORD(FindFileQuery);

struct MemorySearchQuery {
  std::string query;
  std::optional<std::int64_t> limit;
};
QV_DECLARE_RECORD(MemorySearchQuery);

}  // namespace quelvarine
