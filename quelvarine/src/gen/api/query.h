#pragma once
// The query strings of the engine requests that take their parameters in the URL. Each query
// record's fields become "name=value" pairs in declaration order, after the `directory` pair the
// request builder puts first; an absent optional field adds no pair at all, and a request left
// with no pair carries no "?". Names and values are form-encoded by the request builder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"

namespace quelvarine {

class RequestBuilder;

struct SessionListQuery {
  std::optional<double> start;
  std::optional<std::string> search;
  std::optional<double> limit;
  std::optional<bool> include_archived;
  std::optional<bool> search_content;
};

struct SessionMessagesQuery {
  std::optional<double> limit;
};

struct SessionDiffQuery {
  std::optional<std::string> message_id;
};

struct TaskOutputQuery {
  std::optional<std::int64_t> offset;
  std::optional<std::int64_t> limit;
};

struct FindFileQuery {
  std::string query;  // written even when empty
  std::optional<FindFileDirs> dirs;
  std::optional<FindFileType> type;
  std::optional<std::int64_t> limit;
};

struct MemorySearchQuery {
  std::string query;
  std::optional<std::int64_t> limit;
};

// The pairs of a query, unencoded, in order.
using QueryPairs = std::vector<std::pair<std::string, std::string>>;

void write_session_list_query(const SessionListQuery& q, QueryPairs& out);
void write_session_messages_query(const SessionMessagesQuery& q, QueryPairs& out);
void write_session_diff_query(const SessionDiffQuery& q, QueryPairs& out);
void write_task_output_query(const TaskOutputQuery& q, QueryPairs& out);
void write_find_file_query(const FindFileQuery& q, QueryPairs& out);
void write_memory_search_query(const MemorySearchQuery& q, QueryPairs& out);

// Append the record's pairs to the request's query, after those already there.
RequestBuilder& set_session_list_query(RequestBuilder& request, const SessionListQuery& q);
RequestBuilder& set_session_messages_query(RequestBuilder& request, const SessionMessagesQuery& q);
RequestBuilder& set_session_diff_query(RequestBuilder& request, const SessionDiffQuery& q);
RequestBuilder& set_task_output_query(RequestBuilder& request, const TaskOutputQuery& q);
RequestBuilder& set_find_file_query(RequestBuilder& request, const FindFileQuery& q);
RequestBuilder& set_memory_search_query(RequestBuilder& request, const MemorySearchQuery& q);

// Value texts. A number that is whole and below 2^53 in size is written as an integer ("20",
// "-3", "0" for -0.0); any other as its shortest digits ("2.5", "9007199254740992.0", "1e16",
// "1.5e-7", "NaN", "inf", "-inf").
std::string write_query_number(double x);
std::string write_query_integer(std::int64_t x);
std::string_view write_query_bool(bool b);
std::string_view write_find_file_dirs(const FindFileDirs& d);
std::string_view write_find_file_type(const FindFileType& t);

}  // namespace quelvarine
