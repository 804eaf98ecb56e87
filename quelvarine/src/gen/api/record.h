#pragma once
// Reading and writing engine records. Every record, enum and union has one codec (a small table
// of functions made from its declaration); these entry points take the codec of T and run the one
// generic reader or writer over it. This header is light: record headers include it, and callers
// read and write through it without seeing the generic machinery.
//
// Declaring a record: a header with the aggregate and one declaration, and a small .cpp with its
// table of JSON keys in declaration order. Optional fields are std::optional; a field may be a
// string, bool, double, std::int64_t, std::uint64_t, json::Value, another record, an enum or a
// union, a std::vector or a records::Map of those. The expectation texts ("struct SessionTime",
// "struct SessionTime with 4 elements") follow from the name and the field count. The table lists
// every member of the struct (an open record's extra map counts as one): a table that leaves one
// out does not compile.
//
//   // session_time.h
//   struct SessionTime {
//     double created = 0;
//     double updated = 0;
//     std::optional<double> compacting;
//     std::optional<double> archived;
//   };
//   QV_DECLARE_RECORD(SessionTime);
//
//   // session_time.cpp
//   #include "quelvarine/src/gen/api/codec.h"
//   QV_RECORD(SessionTime, field<&SessionTime::created>("created"),
//             field<&SessionTime::updated>("updated"),
//             field<&SessionTime::compacting>("compacting"),
//             field<&SessionTime::archived>("archived"));
//
// A field that keeps its default when missing (but fails on null) is field<&T::m>("key",
// records::Presence::Defaulted). An open record keeps the keys it does not declare in a
// records::Map member: QV_OPEN_RECORD(T, extra, fields...). A fixed first key ("type": "file"):
// QV_RECORD_TABLE(T, make_table("T", {fields...}).with_fixed("type", "file")). Open enums are
// one block of rows, QV_OPEN_ENUM(LogLevel, (Debug, "DEBUG"), (Info, "INFO")) in the header (the
// engine's own are rows of QV_ENGINE_OPEN_ENUMS in enums.h) and QV_DEFINE_CODECS(LogLevel) in the
// .cpp; see open_enum.h. Unions are std::variant subclasses (union.h): tagged ones with
// QV_DECLARE_TAGGED_UNION / QV_TAGGED_UNION(T, "type", variant<A>("a"), ...), untagged ones with
// QV_DECLARE_UNTAGGED_UNION / QV_UNTAGGED_UNION(T), members tried in the variant's order.
//
// Then: records::read_text<SessionTime>(body), records::read_value<SessionTime>(value),
// records::take_value<SessionTime>(std::move(value)), records::write_text(time),
// records::write_value(time); std::vector<SessionTime> and std::optional<SessionTime> work too.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/src/try.h"
#include "json/src/error.h"
#include "json/src/value.h"

namespace json {
class Reader;
}  // namespace json

namespace quelvarine::records {

struct Codec;
struct RecordTable;

// The codec of T, defined by codec.h for every kind of type. The basic kinds are defined once.
template <class T>
const Codec& codec_of();
template <>
const Codec& codec_of<std::string>();
template <>
const Codec& codec_of<bool>();
template <>
const Codec& codec_of<double>();
template <>
const Codec& codec_of<std::int64_t>();
template <>
const Codec& codec_of<std::uint64_t>();
template <>
const Codec& codec_of<json::Value>();

// The codec the entry points use: a declared type (a record, enum or union, and lists and
// optionals of it) is found through the hooks its declaration macro puts beside it, so callers
// need not see codec.h; any other type needs codec.h.
template <class T>
const Codec& api_codec() {
  if constexpr (requires { record_codec(static_cast<const T*>(nullptr)); })
    return record_codec(static_cast<const T*>(nullptr));
  else
    return codec_of<T>();
}

// Maps from string keys to T (provider identifiers, model identifiers, agent names …): entries
// in the order of the text; a key given again keeps its first place and takes the later value.
template <class T>
struct Map {
  std::vector<std::pair<std::string, T>> entries;

  T* find(std::string_view key) {
    for (auto& e : entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const T* find(std::string_view key) const { return const_cast<Map*>(this)->find(key); }
  // The slot for a key: the existing one, reset, or a new one at the end.
  T& slot(std::string key) {
    if (T* existing = find(key)) {
      *existing = T{};
      return *existing;
    }
    return entries.emplace_back(std::move(key), T{}).second;
  }
  void set(std::string key, T value) { slot(std::move(key)) = std::move(value); }
  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  friend bool operator==(const Map&, const Map&) = default;
};

// The type-erased entry points behind the templates below.
std::expected<void, json::Error> read_text_into(const Codec& codec, std::string_view text,
                                                void* out);
std::expected<void, json::Error> read_reader_into(const Codec& codec, json::Reader& reader,
                                                  void* out);
std::expected<void, json::Error> read_value_into(const Codec& codec, const json::Value& v,
                                                 void* out);
std::expected<void, json::Error> take_value_into(const Codec& codec, json::Value& v, void* out);
std::expected<void, json::Error> read_buffered_into(const Codec& codec, const json::Value& v,
                                                    void* out);
void append_text(const Codec& codec, const void* in, std::string& out);
json::Value to_value(const Codec& codec, const void* in);

// A whole JSON text (one value with only white space around it) read as T; errors carry their
// line and column.
template <class T>
std::expected<T, json::Error> read_text(std::string_view text) {
  T out{};
  TRY_VOID(read_text_into(api_codec<T>(), text, &out));
  return out;
}

// T read from the reader's position inside a larger text; the reader stands after the value.
template <class T>
std::expected<T, json::Error> read_from(json::Reader& reader) {
  T out{};
  TRY_VOID(read_reader_into(api_codec<T>(), reader, &out));
  return out;
}

// T read from a borrowed value: strings are copied out, the value is left as it was.
template <class T>
std::expected<T, json::Error> read_value(const json::Value& v) {
  T out{};
  TRY_VOID(read_value_into(api_codec<T>(), v, &out));
  return out;
}

// T read from a value handed over: strings and nested values are moved out of it.
template <class T>
std::expected<T, json::Error> take_value(json::Value&& v) {
  T out{};
  TRY_VOID(take_value_into(api_codec<T>(), v, &out));
  return out;
}

// T read from a value an enclosing union or open enum has taken in whole (the buffered form).
template <class T>
std::expected<T, json::Error> read_buffered(const json::Value& v) {
  T out{};
  TRY_VOID(read_buffered_into(api_codec<T>(), v, &out));
  return out;
}

// Compact JSON text: fields in declaration order, absent optional fields left out.
template <class T>
std::string write_text(const T& v) {
  std::string out;
  append_text(api_codec<T>(), &v, out);
  return out;
}

template <class T>
void append_text(const T& v, std::string& out) {
  append_text(api_codec<T>(), &v, out);
}

template <class T>
json::Value write_value(const T& v) {
  return to_value(api_codec<T>(), &v);
}

}  // namespace quelvarine::records

// Hooks beside a declared type (found by argument-dependent lookup, so the type may live in any
// namespace): its codecs and those of std::optional<T> and std::vector<T>, defined in its .cpp.
#define QV_DECLARE_CODECS(T)                                                 \
  const ::quelvarine::records::Codec& record_codec(const T*);                \
  const ::quelvarine::records::Codec& record_codec(const std::optional<T>*); \
  const ::quelvarine::records::Codec& record_codec(const std::vector<T>*)

// In a record's header, after its struct: declares its table and codecs, which its .cpp defines
// with QV_RECORD.
#define QV_DECLARE_RECORD(T)                                        \
  const ::quelvarine::records::RecordTable& record_table(const T*); \
  QV_DECLARE_CODECS(T)
