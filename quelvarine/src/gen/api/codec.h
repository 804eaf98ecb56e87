#pragma once
// The record machinery, for the .cpp files that declare records, enums and unions (see record.h
// for the pattern). A codec is a table of four functions per type (read from text, read from a
// value, write to text, write to a value); the codecs of records, lists, maps, optionals, enums and
// unions are thin shells over the one generic reader and writer in record_io.cpp and union_io.cpp,
// so every record .cpp only instantiates small functions.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/src/immortal.h"
#include "json/src/reader.h"
#include "json/src/value.h"
#include "json/src/writer.h"
#include "quelvarine/src/gen/api/open_enum.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine::records {

using Result = std::expected<void, json::Error>;

// How a value is read: handed over (strings and values may be moved out of it) or borrowed, and
// whether an enclosing union or open enum took it in whole (the buffered form).
struct ReadMode {
  bool owned = false;
  bool buffered = false;
};

struct Codec {
  // The reader stands before the value (white space may come first) and after it on success.
  Result (*from_text)(json::Reader& r, void* dst);
  // Reads from v; moves out of it only when mode.owned.
  Result (*from_value)(json::Value& v, void* dst, ReadMode mode);
  void (*to_text)(std::string& out, const void* src);
  json::Value (*to_value)(const void* src);
  // For optional types: whether a value is held (an absent field is left out when written).
  bool (*present)(const void* src) = nullptr;
};

// Required fields must be given; optional ones are absent when missing or null; defaulted ones
// keep their default when missing but fail on null. Nullable ones read like optional ones but an
// absent value is written as null rather than left out.
enum class Presence : std::uint8_t { Required, Optional, Defaulted, Nullable };

struct FieldInfo {
  std::string_view key;
  void* (*get)(void* record);
  const void* (*cget)(const void* record);
  const Codec* codec;
  Presence presence;
};

// The keys an open record does not declare, with their values, in the order met.
struct ExtraInfo {
  void* (*slot)(void* record, std::string key);
  std::size_t (*size)(const void* record);
  std::string_view (*key_at)(const void* record, std::size_t i);
  const void* (*value_at)(const void* record, std::size_t i);
  const Codec* value_codec;
};

struct RecordTable {
  std::string name;
  std::vector<FieldInfo> fields;
  std::string expecting;      // "struct Session"
  std::string length_text;    // "struct Session with 14 elements"
  std::string sequence_text;  // "14 elements in sequence"
  std::optional<ExtraInfo> extra;
  // A discriminator the record writes first, like a tag ("type": "file").
  std::string_view fixed_key;
  std::string_view fixed_value;
};

// A table on its way to a record's declaration, with the number of the struct's members it covers
// (its fields, and the extra map once given), so that the declaration can check none is left out.
template <std::size_t N>
struct TableOf {
  RecordTable table;

  template <auto M>
  TableOf<N + 1> with_extra() &&;
  TableOf&& with_fixed(std::string_view key, std::string_view value) && {
    table.fixed_key = key;
    table.fixed_value = value;
    return std::move(*this);
  }
};

RecordTable build_table(std::string_view name, std::vector<FieldInfo> fields);

template <std::size_t N>
TableOf<N> make_table(std::string_view name, const FieldInfo (&fields)[N]) {
  return {build_table(name, std::vector<FieldInfo>(std::begin(fields), std::end(fields)))};
}

// A record with no fields (its table is `{}`).
struct NoFields {};
inline TableOf<0> make_table(std::string_view name, NoFields) { return {build_table(name, {})}; }

// Field identifiers: the field a key names (same length, same bytes), or -1.
int match_field(const RecordTable& table, std::string_view key);

// The generic reader and writer of records (record_io.cpp).
Result read_record_text(const RecordTable& t, json::Reader& r, void* dst);
// The record as the variant of a union, from its object (next at the reader) in which the union
// found `tag_key` naming it; a second `tag_key` fails.
Result read_variant_text(const RecordTable& t, std::string_view tag_key, json::Reader& r,
                         void* dst);
Result read_record_value(const RecordTable& t, json::Value& v, void* dst, ReadMode mode);
void write_record_text(const RecordTable& t, const void* src, std::string& out,
                       std::string_view tag_key = {}, std::string_view tag_value = {});
// Appends the record's fields to an object (a tag, when given, goes first).
void write_record_into(const RecordTable& t, const void* src, json::Object& out);
// The number of keys the record writes, its fixed key among them.
std::size_t written_key_count(const RecordTable& t, const void* src);
json::Value write_record_value(const RecordTable& t, const void* src);

// Messages shared by the codecs.
json::Error type_error(const json::Value& found, std::string_view expected);

template <class T>
struct CodecFor;

template <class T>
const Codec& codec_of() {
  static const Codec codec = CodecFor<T>::make();
  return codec;
}

// ---- detection ----

template <class T>
concept IsRecord = requires {
  record_table(static_cast<const T*>(nullptr));
};
template <class T>
concept IsTagged = requires {
  tagged_table(static_cast<const T*>(nullptr));
};
template <class T>
concept IsUntagged = requires {
  untagged_table(static_cast<const T*>(nullptr));
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// ---- fields ----

template <class R, class T>
R member_record(T R::*);
template <class R, class T>
T member_type(T R::*);

template <auto M>
FieldInfo field(std::string_view key, std::optional<Presence> presence = std::nullopt) {
  using R = decltype(member_record(M));
  using T = decltype(member_type(M));
  return FieldInfo{
      key,
      [](void* r) -> void* { return &(static_cast<R*>(r)->*M); },
      [](const void* r) -> const void* { return &(static_cast<const R*>(r)->*M); },
      &codec_of<T>(),
      presence.value_or(IsOptional<T>::value ? Presence::Optional : Presence::Required),
  };
}

template <std::size_t N>
template <auto M>
TableOf<N + 1> TableOf<N>::with_extra() && {
  using R = decltype(member_record(M));
  using MapType = decltype(member_type(M));
  using V = typename decltype(MapType::entries)::value_type::second_type;
  table.extra = ExtraInfo{
      [](void* r, std::string key) -> void* {
        return &(static_cast<R*>(r)->*M).slot(std::move(key));
      },
      [](const void* r) -> std::size_t { return (static_cast<const R*>(r)->*M).size(); },
      [](const void* r, std::size_t i) -> std::string_view {
        return (static_cast<const R*>(r)->*M).entries[i].first;
      },
      [](const void* r, std::size_t i) -> const void* {
        return &(static_cast<const R*>(r)->*M).entries[i].second;
      },
      &codec_of<V>(),
  };
  return {std::move(table)};
}

// ---- every member in the table ----

// Stands for any member's initialiser: T{AnyMember{}, ...} compiles with as many of them as the
// aggregate T has members, and no more.
struct AnyMember {
  template <class T>
  operator T() const;
};

template <class T, std::size_t... I>
constexpr bool initialisable_with(std::index_sequence<I...>) {
  return requires { T{(void(I), AnyMember{})...}; };
}

template <class T, std::size_t N = 0>
constexpr std::size_t member_count() {
  if constexpr (initialisable_with<T>(std::make_index_sequence<N + 1>{}))
    return member_count<T, N + 1>();
  else
    return N;
}

// A member left out of the table would silently never be read or written.
template <class T, std::size_t N>
RecordTable checked_table(TableOf<N>&& t) {
  static_assert(N == member_count<T>(),
                "the table of a record must list every member of its struct (and the extra map of "
                "an open record)");
  return std::move(t.table);
}

// ---- records ----

template <IsRecord T>
struct CodecFor<T> {
  static const RecordTable& table() { return record_table(static_cast<const T*>(nullptr)); }
  static Codec make() {
    return Codec{
        [](json::Reader& r, void* dst) { return read_record_text(table(), r, dst); },
        [](json::Value& v, void* dst, ReadMode mode) {
          return read_record_value(table(), v, dst, mode);
        },
        [](std::string& out, const void* src) { write_record_text(table(), src, out); },
        [](const void* src) { return write_record_value(table(), src); },
    };
  }
};

// ---- optional: null (or a missing key) is absent ----

template <class T>
struct CodecFor<std::optional<T>> {
  static Codec make() {
    return Codec{
        [](json::Reader& r, void* dst) -> Result {
          auto& o = *static_cast<std::optional<T>*>(dst);
          if (TRY(r.take_null())) {
            o.reset();
            return {};
          }
          return codec_of<T>().from_text(r, &o.emplace());
        },
        [](json::Value& v, void* dst, ReadMode mode) -> Result {
          auto& o = *static_cast<std::optional<T>*>(dst);
          if (v.is_null()) {
            o.reset();
            return {};
          }
          return codec_of<T>().from_value(v, &o.emplace(), mode);
        },
        [](std::string& out, const void* src) {
          const auto& o = *static_cast<const std::optional<T>*>(src);
          if (o)
            codec_of<T>().to_text(out, &*o);
          else
            out += "null";
        },
        [](const void* src) {
          const auto& o = *static_cast<const std::optional<T>*>(src);
          return o ? codec_of<T>().to_value(&*o) : json::Value();
        },
        [](const void* src) { return static_cast<const std::optional<T>*>(src)->has_value(); },
    };
  }
};

// ---- lists and maps: one generic walk each (record_io.cpp) over element slots ----

struct ListOps {
  void* (*append)(void* list);
  std::size_t (*size)(const void* list);
  const void* (*at)(const void* list, std::size_t i);
  void (*reserve)(void* list, std::size_t n);
  std::size_t element_size;
  const Codec* element;
};
Result read_list_text(const ListOps& ops, json::Reader& r, void* dst);
Result read_list_value(const ListOps& ops, json::Value& v, void* dst, ReadMode mode);
void write_list_text(const ListOps& ops, const void* src, std::string& out);
json::Value write_list_value(const ListOps& ops, const void* src);

struct MapOps {
  // Ordered maps: a new entry at the end (the reader finds repeats itself), and entry i's value,
  // reset for a key given again.
  void* (*append)(void* map, std::string key);
  void* (*replace)(void* map, std::size_t i);
  std::string_view (*key_at)(const void* map, std::size_t i);
  // Maps that find repeats themselves (sorted ones): the slot for a key; null for ordered maps.
  void* (*slot)(void* map, std::string key);
  std::size_t (*size)(const void* map);
  void (*each)(const void* map, void* ctx,
               void (*fn)(void* ctx, std::string_view key, const void* value));
  const Codec* value;
};
Result read_map_text(const MapOps& ops, json::Reader& r, void* dst);
Result read_map_value(const MapOps& ops, json::Value& v, void* dst, ReadMode mode);
void write_map_text(const MapOps& ops, const void* src, std::string& out);
json::Value write_map_value(const MapOps& ops, const void* src);

template <class T>
struct CodecFor<std::vector<T>> {
  static const ListOps& ops() {
    static const ListOps o{
        [](void* l) -> void* { return &static_cast<std::vector<T>*>(l)->emplace_back(); },
        [](const void* l) { return static_cast<const std::vector<T>*>(l)->size(); },
        [](const void* l, std::size_t i) -> const void* {
          return &(*static_cast<const std::vector<T>*>(l))[i];
        },
        [](void* l, std::size_t n) { static_cast<std::vector<T>*>(l)->reserve(n); },
        sizeof(T),
        &codec_of<T>(),
    };
    return o;
  }
  static Codec make() {
    return Codec{
        [](json::Reader& r, void* dst) { return read_list_text(ops(), r, dst); },
        [](json::Value& v, void* dst, ReadMode mode) {
          return read_list_value(ops(), v, dst, mode);
        },
        [](std::string& out, const void* src) { write_list_text(ops(), src, out); },
        [](const void* src) { return write_list_value(ops(), src); },
    };
  }
};

template <const MapOps& (*Ops)()>
Codec map_codec() {
  return Codec{
      [](json::Reader& r, void* dst) { return read_map_text(Ops(), r, dst); },
      [](json::Value& v, void* dst, ReadMode mode) { return read_map_value(Ops(), v, dst, mode); },
      [](std::string& out, const void* src) { write_map_text(Ops(), src, out); },
      [](const void* src) { return write_map_value(Ops(), src); },
  };
}

template <class V>
struct CodecFor<Map<V>> {
  static const MapOps& ops() {
    static const MapOps o{
        [](void* m, std::string key) -> void* {
          return &static_cast<Map<V>*>(m)->entries.emplace_back(std::move(key), V{}).second;
        },
        [](void* m, std::size_t i) -> void* {
          V& v = static_cast<Map<V>*>(m)->entries[i].second;
          v = V{};
          return &v;
        },
        [](const void* m, std::size_t i) -> std::string_view {
          return static_cast<const Map<V>*>(m)->entries[i].first;
        },
        nullptr,
        [](const void* m) { return static_cast<const Map<V>*>(m)->size(); },
        [](const void* m, void* ctx, void (*fn)(void*, std::string_view, const void*)) {
          for (const auto& [key, value] : static_cast<const Map<V>*>(m)->entries)
            fn(ctx, key, &value);
        },
        &codec_of<V>(),
    };
    return o;
  }
  static Codec make() { return map_codec<&ops>(); }
};

// Sorted maps: a key given again takes the later value.
template <class V>
struct CodecFor<std::map<std::string, V>> {
  using M = std::map<std::string, V>;
  static const MapOps& ops() {
    static const MapOps o{
        nullptr,
        nullptr,
        nullptr,
        [](void* m, std::string key) -> void* {
          return &((*static_cast<M*>(m))[std::move(key)] = V{});
        },
        [](const void* m) { return static_cast<const M*>(m)->size(); },
        [](const void* m, void* ctx, void (*fn)(void*, std::string_view, const void*)) {
          for (const auto& [key, value] : *static_cast<const M*>(m)) fn(ctx, key, &value);
        },
        &codec_of<V>(),
    };
    return o;
  }
  static Codec make() { return map_codec<&ops>(); }
};

// ---- open enums (enum_io.cpp) ----

Result read_open_enum_text(const EnumTable& t, json::Reader& r, int& index, std::string& other);
Result read_open_enum_value(const EnumTable& t, json::Value& v, ReadMode mode, int& index,
                            std::string& other);

template <class E>
struct CodecFor<Open<E>> {
  static void assign(int index, std::string& other, void* dst) {
    auto& o = *static_cast<Open<E>*>(dst);
    o = index >= 0 ? Open<E>(static_cast<E>(index)) : Open<E>::other(std::move(other));
  }
  static Codec make() {
    return Codec{
        [](json::Reader& r, void* dst) -> Result {
          int index = -1;
          std::string other;
          TRY_VOID(read_open_enum_text(enum_table(E{}), r, index, other));
          assign(index, other, dst);
          return {};
        },
        [](json::Value& v, void* dst, ReadMode mode) -> Result {
          int index = -1;
          std::string other;
          TRY_VOID(read_open_enum_value(enum_table(E{}), v, mode, index, other));
          assign(index, other, dst);
          return {};
        },
        [](std::string& out, const void* src) {
          json::append_string(out, static_cast<const Open<E>*>(src)->wire_text());
        },
        [](const void* src) { return json::Value(static_cast<const Open<E>*>(src)->wire_text()); },
    };
  }
};

// ---- unions (union_io.cpp) ----

struct VariantOps {
  void* (*emplace)(void* u, std::size_t index);
  std::size_t (*index)(const void* u);
  const void* (*get)(const void* u, std::size_t index);
};

template <class U, class Variant = typename U::variant>
struct VariantOpsFor;
template <class U, class... Ts>
struct VariantOpsFor<U, std::variant<Ts...>> {
  template <std::size_t I>
  static void* emplace_at(void* u) {
    auto& v = static_cast<std::variant<Ts...>&>(*static_cast<U*>(u));
    return &v.template emplace<I>();
  }
  template <std::size_t I>
  static const void* get_at(const void* u) {
    return &std::get<I>(static_cast<const std::variant<Ts...>&>(*static_cast<const U*>(u)));
  }
  static VariantOps make() { return make_ops(std::index_sequence_for<Ts...>{}); }
  template <std::size_t... I>
  static VariantOps make_ops(std::index_sequence<I...>) {
    return VariantOps{
        [](void* u, std::size_t i) -> void* {
          static constexpr void* (*table[])(void*) = {&emplace_at<I>...};
          return table[i](u);
        },
        [](const void* u) -> std::size_t {
          return static_cast<const std::variant<Ts...>&>(*static_cast<const U*>(u)).index();
        },
        [](const void* u, std::size_t i) -> const void* {
          static constexpr const void* (*table[])(const void*) = {&get_at<I>...};
          return table[i](u);
        },
    };
  }
  template <class T>
  static constexpr std::size_t index_of() {
    std::size_t i = 0, found = sizeof...(Ts);
    ((std::is_same_v<T, Ts> ? (found = i, ++i) : ++i), ...);
    return found;
  }
};

struct TaggedVariant {
  std::string_view tag;
  std::size_t index;
  const Codec* codec;  // the variant's record; null for a variant with no record
  const RecordTable* (*table)();
};

struct TaggedTable {
  std::string_view name;
  std::string_view tag_key;
  std::vector<TaggedVariant> variants;
  // The position of Other; a union without it (a member of an untagged union that must name one
  // of its variants) fails where the others would hold the value in Other.
  std::size_t other_index;
  bool has_other = true;
  VariantOps ops;
  // The variant read from arrays and from objects without a string tag, written without a tag
  // (the command hook); -1 for none.
  int default_variant = -1;

  // Makes the variant with this tag the default.
  TaggedTable&& with_default(std::string_view tag) && {
    for (std::size_t i = 0; i < variants.size(); ++i)
      if (variants[i].tag == tag) default_variant = static_cast<int>(i);
    return std::move(*this);
  }
};

template <class T>
struct VariantTag {
  std::string_view tag;
};
template <class T>
VariantTag<T> variant(std::string_view tag) {
  return {tag};
}

template <class U, class... Ts>
TaggedTable make_tagged_table(std::string_view name, std::string_view tag_key,
                              VariantTag<Ts>... tags) {
  using Ops = VariantOpsFor<U>;
  TaggedTable t{name, tag_key, {}, Ops::template index_of<Other>(), true, Ops::make()};
  t.has_other = t.other_index < std::variant_size_v<typename U::variant>;
  auto add = [&]<class T>(VariantTag<T> vt) {
    if constexpr (IsRecord<T>) {
      t.variants.push_back({vt.tag, Ops::template index_of<T>(), &codec_of<T>(),
                            [] { return &record_table(static_cast<const T*>(nullptr)); }});
    } else {
      t.variants.push_back({vt.tag, Ops::template index_of<T>(), nullptr, nullptr});
    }
  };
  (add(tags), ...);
  return t;
}

Result read_tagged_text(const TaggedTable& t, json::Reader& r, void* dst);
// Reads the union from v; Other takes v over when owned, else a copy of it.
Result read_tagged_value(const TaggedTable& t, json::Value& v, bool owned, void* dst);
void write_tagged_text(const TaggedTable& t, const void* src, std::string& out);
json::Value write_tagged_value(const TaggedTable& t, const void* src);

template <IsTagged T>
struct CodecFor<T> {
  static const TaggedTable& table() { return tagged_table(static_cast<const T*>(nullptr)); }
  static Codec make() {
    return Codec{
        [](json::Reader& r, void* dst) { return read_tagged_text(table(), r, dst); },
        [](json::Value& v, void* dst, ReadMode mode) {
          return read_tagged_value(table(), v, mode.owned, dst);
        },
        [](std::string& out, const void* src) { write_tagged_text(table(), src, out); },
        [](const void* src) { return write_tagged_value(table(), src); },
    };
  }
};

struct UntaggedTable {
  std::string_view name;
  std::vector<const Codec*> members;  // in the order tried, which is the variant's order
  VariantOps ops;
};

template <class U, class Variant = typename U::variant>
struct UntaggedMembers;
template <class U, class... Ts>
struct UntaggedMembers<U, std::variant<Ts...>> {
  static UntaggedTable make(std::string_view name) {
    return UntaggedTable{name, {&codec_of<Ts>()...}, VariantOpsFor<U>::make()};
  }
};

template <class U>
UntaggedTable make_untagged_table(std::string_view name) {
  return UntaggedMembers<U>::make(name);
}

Result read_untagged_text(const UntaggedTable& t, json::Reader& r, void* dst);
Result read_untagged_value(const UntaggedTable& t, json::Value& v, void* dst);
void write_untagged_text(const UntaggedTable& t, const void* src, std::string& out);
json::Value write_untagged_value(const UntaggedTable& t, const void* src);

template <IsUntagged T>
struct CodecFor<T> {
  static const UntaggedTable& table() { return untagged_table(static_cast<const T*>(nullptr)); }
  static Codec make() {
    return Codec{
        [](json::Reader& r, void* dst) { return read_untagged_text(table(), r, dst); },
        [](json::Value& v, void* dst, ReadMode) { return read_untagged_value(table(), v, dst); },
        [](std::string& out, const void* src) { write_untagged_text(table(), src, out); },
        [](const void* src) { return write_untagged_value(table(), src); },
    };
  }
};

}  // namespace quelvarine::records

// ---- declaring in a .cpp (inside the record's namespace) ----

// Defines the hooks QV_DECLARE_CODECS declares.
#define QV_DEFINE_CODECS(T)                                                                    \
  [[maybe_unused]] const ::quelvarine::records::Codec& record_codec(const T*) {                \
    return ::quelvarine::records::codec_of<T>();                                               \
  }                                                                                            \
  [[maybe_unused]] const ::quelvarine::records::Codec& record_codec(const std::optional<T>*) { \
    return ::quelvarine::records::codec_of<std::optional<T>>();                                \
  }                                                                                            \
  [[maybe_unused]] const ::quelvarine::records::Codec& record_codec(const std::vector<T>*) {   \
    return ::quelvarine::records::codec_of<std::vector<T>>();                                  \
  }

// A record with the table built by the expression (for records with extra keys or a fixed
// discriminator: make_table(...).with_extra<&T::extra>(), .with_fixed("type", "file")).
#define QV_RECORD_TABLE(T, ...)                                                    \
  const ::quelvarine::records::RecordTable& record_table(const T*) {               \
    using namespace ::quelvarine::records;                                         \
    static const base::Immortal<RecordTable> table{checked_table<T>(__VA_ARGS__)}; \
    return table.get();                                                            \
  }                                                                                \
  QV_DEFINE_CODECS(T)

#define QV_RECORD(T, ...) QV_RECORD_TABLE(T, make_table(#T, {__VA_ARGS__}))

// An open record: every key it does not declare goes to its records::Map member `extra`.
#define QV_OPEN_RECORD(T, extra, ...) \
  QV_RECORD_TABLE(T, make_table(#T, {__VA_ARGS__}).with_extra<&T::extra>())

// A tagged union with the table built by the expression (for a default variant:
// make_tagged_table<T>(...).with_default("command")).
#define QV_TAGGED_UNION_TABLE(T, ...)                                \
  const ::quelvarine::records::TaggedTable& tagged_table(const T*) { \
    using namespace ::quelvarine::records;                           \
    static const base::Immortal<TaggedTable> table{__VA_ARGS__};     \
    return table.get();                                              \
  }                                                                  \
  QV_DEFINE_CODECS(T)

#define QV_TAGGED_UNION(T, tag_key, ...) \
  QV_TAGGED_UNION_TABLE(T, make_tagged_table<T>(#T, tag_key, __VA_ARGS__))

#define QV_UNTAGGED_UNION(T)                                                 \
  const ::quelvarine::records::UntaggedTable& untagged_table(const T*) {     \
    static const base::Immortal<::quelvarine::records::UntaggedTable> table{ \
        ::quelvarine::records::make_untagged_table<T>(#T)};                  \
    return table.get();                                                      \
  }                                                                          \
  QV_DEFINE_CODECS(T)
