#include "quelvarine/src/gen/api/query.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "quelvarine/src/client/request.h"

namespace quelvarine {

namespace {

// One field of a query record: its parameter name and how its value becomes text.
template <class R>
struct QueryField {
  std::string_view name;
  void (*append)(const R& record, std::string_view name, QueryPairs& out);
};

void add(QueryPairs& out, std::string_view name, std::string value) { out.emplace_back(std::string(name), std::move(value)); }

std::string text_of(double x) { return write_query_number(x); }
std::string text_of(std::int64_t x) { return write_query_integer(x); }
std::string text_of(bool x) { return std::string(write_query_bool(x)); }
std::string text_of(const std::string& x) { return x; }
template <class E>
std::string text_of(const records::Open<E>& x) { return std::string(x.wire_text()); }

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <auto M, class R, class T>
void append_member(const R& record, std::string_view name, QueryPairs& out) {
  const T& v = record.*M;
  if constexpr (IsOptional<T>::value) {
    if (v) add(out, name, text_of(*v));
  } else {
    add(out, name, text_of(v));
  }
}

template <class R, class T>
R record_of(T R::*);
template <class R, class T>
T type_of(T R::*);

template <auto M>
auto query_field(std::string_view name) {
  using R = decltype(record_of(M));
  using T = decltype(type_of(M));
  return QueryField<R>{name, &append_member<M, R, T>};
}

template <class R, std::size_t N>
void write_fields(const QueryField<R> (&table)[N], const R& record, QueryPairs& out) {
  for (const QueryField<R>& f : table) f.append(record, f.name, out);
}

const QueryField<SessionListQuery> kSessionList[] = {
    query_field<&SessionListQuery::start>("start"),
    query_field<&SessionListQuery::search>("search"),
    query_field<&SessionListQuery::limit>("limit"),
    query_field<&SessionListQuery::include_archived>("include_archived"),
    query_field<&SessionListQuery::search_content>("search_content"),
};
const QueryField<SessionMessagesQuery> kSessionMessages[] = {query_field<&SessionMessagesQuery::limit>("limit")};
const QueryField<SessionDiffQuery> kSessionDiff[] = {query_field<&SessionDiffQuery::message_id>("messageID")};
const QueryField<TaskOutputQuery> kTaskOutput[] = {
    query_field<&TaskOutputQuery::offset>("offset"),
    query_field<&TaskOutputQuery::limit>("limit"),
};
const QueryField<FindFileQuery> kFindFile[] = {
    query_field<&FindFileQuery::query>("query"),
    query_field<&FindFileQuery::dirs>("dirs"),
    query_field<&FindFileQuery::type>("type"),
    query_field<&FindFileQuery::limit>("limit"),
};
const QueryField<MemorySearchQuery> kMemorySearch[] = {
    query_field<&MemorySearchQuery::query>("query"),
    query_field<&MemorySearchQuery::limit>("limit"),
};

template <class R, std::size_t N>
RequestBuilder& set_fields(RequestBuilder& request, const QueryField<R> (&table)[N], const R& record) {
  QueryPairs pairs;
  write_fields(table, record, pairs);
  for (const auto& [name, value] : pairs) request.query(name, value);
  return request;
}

}  // namespace

void write_session_list_query(const SessionListQuery& q, QueryPairs& out) { write_fields(kSessionList, q, out); }
void write_session_messages_query(const SessionMessagesQuery& q, QueryPairs& out) { write_fields(kSessionMessages, q, out); }
void write_session_diff_query(const SessionDiffQuery& q, QueryPairs& out) { write_fields(kSessionDiff, q, out); }
void write_task_output_query(const TaskOutputQuery& q, QueryPairs& out) { write_fields(kTaskOutput, q, out); }
void write_find_file_query(const FindFileQuery& q, QueryPairs& out) { write_fields(kFindFile, q, out); }
void write_memory_search_query(const MemorySearchQuery& q, QueryPairs& out) { write_fields(kMemorySearch, q, out); }

RequestBuilder& set_session_list_query(RequestBuilder& r, const SessionListQuery& q) { return set_fields(r, kSessionList, q); }
RequestBuilder& set_session_messages_query(RequestBuilder& r, const SessionMessagesQuery& q) {
  return set_fields(r, kSessionMessages, q);
}
RequestBuilder& set_session_diff_query(RequestBuilder& r, const SessionDiffQuery& q) { return set_fields(r, kSessionDiff, q); }
RequestBuilder& set_task_output_query(RequestBuilder& r, const TaskOutputQuery& q) { return set_fields(r, kTaskOutput, q); }
RequestBuilder& set_find_file_query(RequestBuilder& r, const FindFileQuery& q) { return set_fields(r, kFindFile, q); }
RequestBuilder& set_memory_search_query(RequestBuilder& r, const MemorySearchQuery& q) {
  return set_fields(r, kMemorySearch, q);
}

std::string write_query_number(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  constexpr double kTwo53 = 9007199254740992.0;
  if (x == std::trunc(x) && std::fabs(x) < kTwo53) return std::to_string(static_cast<std::int64_t>(x));
  // The shortest digits that read back as x, as d.ddde±n; p is the point's place counted from
  // the first digit (x = 0.digits × 10^p).
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int p = std::atoi(std::string(sci.substr(e + 1)).c_str()) + 1;
  int n = static_cast<int>(digits.size());
  if (n <= p && p <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(p - n), '0');
    out += ".0";
  } else if (1 <= p && p <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(p));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(p));
  } else if (-4 <= p && p <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-p), '0');
    out += digits;
  } else {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(p - 1);
  }
  return out;
}

std::string write_query_integer(std::int64_t x) { return std::to_string(x); }
std::string_view write_query_bool(bool b) { return b ? "true" : "false"; }
std::string_view write_find_file_dirs(const FindFileDirs& d) { return d.wire_text(); }
std::string_view write_find_file_type(const FindFileType& t) { return t.wire_text(); }

}  // namespace quelvarine
