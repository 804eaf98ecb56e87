// The one generic reader and writer of records, lists and maps, in the text form and the value
// form, over the tables that the record declarations build.
#include <algorithm>
#include <cstring>

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::records {

namespace {

constexpr std::size_t kMaxFields = 128;
// Value-form lists reserve room for at most this many bytes of elements up front.
constexpr std::size_t kReserveBytes = 1 << 20;

// Which fields were met in one object.
struct Met {
  std::uint64_t bits[kMaxFields / 64] = {};
  bool test(std::size_t i) const { return bits[i / 64] >> (i % 64) & 1; }
  void set(std::size_t i) { bits[i / 64] |= std::uint64_t{1} << (i % 64); }
};

json::Error message(std::string text) { return json::Error{std::move(text)}; }

std::string quoted(std::string_view prefix, std::string_view key) {
  std::string s(prefix);
  s += '`';
  s += key;
  s += '`';
  return s;
}

std::string count_text(std::string_view prefix, std::size_t n, std::string_view suffix) {
  std::string s(prefix);
  s += std::to_string(n);
  s += suffix;
  return s;
}

Result missing_fields(const RecordTable& t, const Met& met) {
  for (std::size_t i = 0; i < t.fields.size(); ++i)
    if (t.fields[i].presence == Presence::Required && !met.test(i))
      return std::unexpected(message(quoted("missing field ", t.fields[i].key)));
  return {};
}

// An array that ended before field i: the first required field from i on is missing.
Result short_array(const RecordTable& t, std::size_t i) {
  for (std::size_t j = i; j < t.fields.size(); ++j)
    if (t.fields[j].presence == Presence::Required)
      return std::unexpected(
          message(count_text("invalid length ", j, ", expected " + t.length_text)));
  return {};
}

// Extra values that are records themselves are read only once every named field has been: an
// error in a named field is reported before one in an extra value, wherever each stands.
bool defers_extra(const RecordTable& t) {
  return t.extra && t.extra->value_codec != &codec_of<json::Value>();
}

// The deferred extra values, in the order their keys came; a key given again takes the later
// value and keeps its first place.
Result read_pending_extra(const RecordTable& t, std::vector<json::Member>& pending, void* dst,
                          ReadMode mode) {
  for (json::Member& m : pending)
    TRY_VOID(t.extra->value_codec->from_value(
        m.value, t.extra->slot(dst, mode.owned ? std::move(m.key) : m.key), mode));
  return {};
}

// `tag_key`, when given: the key under which an enclosing union found this variant's name; it may
// stand only once.
Result read_keyed_text(const RecordTable& t, json::Reader& r, void* dst,
                       std::string_view tag_key = {}) {
  Met met;
  bool first = true;
  bool tag_met = false;
  std::vector<json::Member> pending;
  for (;;) {
    std::optional<std::string_view> key = TRY(r.next_key(first));
    if (!key) break;
    int i = match_field(t, *key);
    if (i >= 0) {
      auto index = static_cast<std::size_t>(i);
      if (met.test(index)) return std::unexpected(message(quoted("duplicate field ", *key)));
      met.set(index);
      TRY_VOID(r.colon());
      const FieldInfo& f = t.fields[index];
      TRY_VOID(f.codec->from_text(r, f.get(dst)));
      continue;
    }
    // A tag given twice names the variant by its later value, which the union reads another way.
    if (!tag_key.empty() && *key == tag_key && std::exchange(tag_met, true))
      return std::unexpected(message(quoted("duplicate field ", *key)));
    if (t.extra && defers_extra(t)) {
      std::string k(*key);
      TRY_VOID(r.colon());
      pending.emplace_back(std::move(k), TRY(r.read_buffered_value()));
    } else if (t.extra) {
      std::string k(*key);
      TRY_VOID(r.colon());
      TRY_VOID(t.extra->value_codec->from_text(r, t.extra->slot(dst, std::move(k))));
    } else {
      TRY_VOID(r.colon());
      TRY_VOID(r.skip_value());
    }
  }
  TRY_VOID(read_pending_extra(t, pending, dst, ReadMode{.owned = true, .buffered = true}));
  return missing_fields(t, met);
}

Result read_positional_text(const RecordTable& t, json::Reader& r, void* dst) {
  bool first = true;
  for (std::size_t i = 0; i < t.fields.size(); ++i) {
    if (!TRY(r.next_element(first))) return short_array(t, i);
    const FieldInfo& f = t.fields[i];
    TRY_VOID(f.codec->from_text(r, f.get(dst)));
  }
  return {};
}

// Runs the body of an object or array read; a positionless error takes the place where the
// container stopped, then the container is closed.
template <class Body>
Result in_object(json::Reader& r, Body&& body) {
  TRY_VOID(r.enter_object());
  if (auto res = body(); !res) {
    json::Error e = std::move(res.error());
    r.place_in_object(e);
    return std::unexpected(std::move(e));
  }
  return r.leave_object();
}

template <class Body>
Result in_array(json::Reader& r, Body&& body) {
  TRY_VOID(r.enter_array());
  if (auto res = body(); !res) {
    json::Error e = std::move(res.error());
    r.place_in_array(e);
    return std::unexpected(std::move(e));
  }
  return r.leave_array();
}

// Whether a field writes its key: always, unless it is absent and left out when absent.
bool written(const FieldInfo& f, const void* value) {
  return !f.codec->present || f.presence == Presence::Nullable || f.codec->present(value);
}

// An extra entry under a key the record writes itself (a declared field, its fixed key or the
// tag) is left out, so that each key is written once; only a record built in code can hold one.
bool shadowed(const RecordTable& t, const void* src, std::string_view key,
              std::string_view tag_key = {}) {
  if (int i = match_field(t, key); i >= 0) {
    const FieldInfo& f = t.fields[static_cast<std::size_t>(i)];
    return written(f, f.cget(src));
  }
  return (!t.fixed_key.empty() && key == t.fixed_key) || (!tag_key.empty() && key == tag_key);
}

std::size_t written_extra_count(const RecordTable& t, const void* src) {
  std::size_t n = 0;
  for (std::size_t i = 0, size = t.extra->size(src); i < size; ++i)
    if (!shadowed(t, src, t.extra->key_at(src, i))) ++n;
  return n;
}

std::size_t present_count(const RecordTable& t, const void* src) {
  std::size_t n = t.extra ? written_extra_count(t, src) : 0;
  if (!t.fixed_key.empty()) ++n;
  for (const FieldInfo& f : t.fields)
    if (written(f, f.cget(src))) ++n;
  return n;
}

}  // namespace

json::Error type_error(const json::Value& found, std::string_view expected) {
  return message(json::invalid_type_message(json::describe(found), expected));
}

RecordTable build_table(std::string_view name, std::vector<FieldInfo> fields) {
  RecordTable t;
  t.name = std::string(name);
  t.expecting = "struct " + t.name;
  std::size_t n = fields.size();
  t.length_text = t.expecting + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
  t.sequence_text = std::to_string(n) + (n == 1 ? " element in sequence" : " elements in sequence");
  if (n > kMaxFields) std::abort();  // no engine record comes near; a table past it is a bug
  t.fields = std::move(fields);
  return t;
}

int match_field(const RecordTable& t, std::string_view key) {
  for (std::size_t i = 0; i < t.fields.size(); ++i) {
    std::string_view k = t.fields[i].key;
    if (k.size() == key.size() &&
        (k.empty() || (k[0] == key[0] && std::memcmp(k.data(), key.data(), k.size()) == 0)))
      return static_cast<int>(i);
  }
  return -1;
}

// ---- records ----

Result read_record_text(const RecordTable& t, json::Reader& r, void* dst) {
  int c = r.peek();
  if (c == '{') return in_object(r, [&] { return read_keyed_text(t, r, dst); });
  if (c == '[' && !t.extra) return in_array(r, [&] { return read_positional_text(t, r, dst); });
  return std::unexpected(r.invalid_type(t.expecting));
}

Result read_variant_text(const RecordTable& t, std::string_view tag_key, json::Reader& r,
                         void* dst) {
  return in_object(r, [&] { return read_keyed_text(t, r, dst, tag_key); });
}

Result read_record_value(const RecordTable& t, json::Value& v, void* dst, ReadMode mode) {
  if (v.is_object()) {
    Met met;
    const bool defer = defers_extra(t);
    for (json::Member& m : v.as_object()) {
      int i = match_field(t, m.key);
      if (i >= 0) {
        auto index = static_cast<std::size_t>(i);
        if (met.test(index)) return std::unexpected(message(quoted("duplicate field ", m.key)));
        met.set(index);
        const FieldInfo& f = t.fields[index];
        TRY_VOID(f.codec->from_value(m.value, f.get(dst), mode));
      } else if (t.extra && !defer) {
        void* slot = t.extra->slot(dst, mode.owned ? std::move(m.key) : m.key);
        TRY_VOID(t.extra->value_codec->from_value(m.value, slot, mode));
      }
    }
    if (defer)
      for (json::Member& m : v.as_object())
        if (match_field(t, m.key) < 0)
          TRY_VOID(t.extra->value_codec->from_value(
              m.value, t.extra->slot(dst, mode.owned ? std::move(m.key) : m.key), mode));
    return missing_fields(t, met);
  }
  if (v.is_array() && !t.extra) {
    json::Array& a = v.as_array();
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      if (i >= a.size()) return short_array(t, i);
      const FieldInfo& f = t.fields[i];
      TRY_VOID(f.codec->from_value(a[i], f.get(dst), mode));
    }
    if (a.size() > t.fields.size()) {
      return std::unexpected(message(count_text(
          "invalid length ", a.size(),
          mode.buffered ? ", expected " + t.sequence_text : ", expected fewer elements in array")));
    }
    return {};
  }
  return std::unexpected(type_error(v, t.expecting));
}

void write_record_text(const RecordTable& t, const void* src, std::string& out,
                       std::string_view tag_key, std::string_view tag_value) {
  out += '{';
  json::ObjectState state = json::ObjectState::First;
  if (!tag_key.empty()) json::write_string_field(out, state, tag_key, tag_value);
  if (!t.fixed_key.empty() && t.fixed_key != tag_key)
    json::write_string_field(out, state, t.fixed_key, t.fixed_value);
  for (const FieldInfo& f : t.fields) {
    const void* p = f.cget(src);
    if (!written(f, p)) continue;
    json::append_key(out, state, f.key);
    f.codec->to_text(out, p);
  }
  if (t.extra) {
    for (std::size_t i = 0, n = t.extra->size(src); i < n; ++i) {
      const std::string_view key = t.extra->key_at(src, i);
      if (shadowed(t, src, key, tag_key)) continue;
      json::append_key(out, state, key);
      t.extra->value_codec->to_text(out, t.extra->value_at(src, i));
    }
  }
  out += '}';
}

std::size_t written_key_count(const RecordTable& t, const void* src) {
  return present_count(t, src);
}

void write_record_into(const RecordTable& t, const void* src, json::Object& out) {
  std::size_t keys = present_count(t, src);
  if (!t.fixed_key.empty() && out.contains(t.fixed_key)) --keys;  // a union's tag took its place
  out.reserve(out.size() + keys);
  if (!t.fixed_key.empty() && !out.contains(t.fixed_key))
    out.set(std::string(t.fixed_key), json::Value(t.fixed_value));
  // A table's own keys are distinct, so a field is looked for only among the keys that stood
  // before it (a union's tag, the fixed key): each event written for the UI thread is made of
  // small records, and a search of the whole object per key was a fifth of writing one.
  std::vector<json::Member>& entries = out.entries();
  const std::size_t before = entries.size();
  const auto put = [&](std::string_view key, json::Value value) {
    for (std::size_t i = 0; i < before; ++i)
      if (entries[i].key == key) {
        entries[i].value = std::move(value);
        return;
      }
    entries.emplace_back(std::string(key), std::move(value));
  };
  for (const FieldInfo& f : t.fields) {
    const void* p = f.cget(src);
    if (written(f, p)) put(f.key, f.codec->to_value(p));
  }
  if (t.extra) {
    for (std::size_t i = 0, n = t.extra->size(src); i < n; ++i) {
      const std::string_view key = t.extra->key_at(src, i);
      // A key already in the object (a declared field, or the tag put first) keeps its value.
      if (shadowed(t, src, key) || std::any_of(entries.begin(), entries.end(),
                                               [&](const json::Member& m) { return m.key == key; }))
        continue;
      entries.emplace_back(std::string(key),
                           t.extra->value_codec->to_value(t.extra->value_at(src, i)));
    }
  }
  out.rebuild_index();
}

json::Value write_record_value(const RecordTable& t, const void* src) {
  json::Object o;
  write_record_into(t, src, o);
  return json::Value(std::move(o));
}

// ---- lists ----

Result read_list_text(const ListOps& ops, json::Reader& r, void* dst) {
  if (r.peek() != '[') return std::unexpected(r.invalid_type("a sequence"));
  return in_array(r, [&]() -> Result {
    bool first = true;
    while (TRY(r.next_element(first))) TRY_VOID(ops.element->from_text(r, ops.append(dst)));
    return {};
  });
}

Result read_list_value(const ListOps& ops, json::Value& v, void* dst, ReadMode mode) {
  if (!v.is_array()) return std::unexpected(type_error(v, "a sequence"));
  json::Array& a = v.as_array();
  ops.reserve(dst, std::min(a.size(), kReserveBytes / std::max<std::size_t>(ops.element_size, 1)));
  for (json::Value& e : a) TRY_VOID(ops.element->from_value(e, ops.append(dst), mode));
  return {};
}

void write_list_text(const ListOps& ops, const void* src, std::string& out) {
  out += '[';
  for (std::size_t i = 0, n = ops.size(src); i < n; ++i) {
    if (i) out += ',';
    ops.element->to_text(out, ops.at(src, i));
  }
  out += ']';
}

json::Value write_list_value(const ListOps& ops, const void* src) {
  json::Array a;
  std::size_t n = ops.size(src);
  a.reserve(n);
  for (std::size_t i = 0; i < n; ++i) a.push_back(ops.element->to_value(ops.at(src, i)));
  return json::Value(std::move(a));
}

// ---- maps ----

namespace {

std::uint64_t hash_key(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h ^ (h >> 29);
}

// Finds a key given again while one map is read: by a scan while the map is small, then through
// a hash table of entry positions local to the read.
class RepeatFinder {
 public:
  void* slot(const MapOps& ops, void* map, std::string key) {
    if (ops.slot) return ops.slot(map, std::move(key));
    std::size_t n = ops.size(map);
    if (n < kScan) {
      for (std::size_t i = 0; i < n; ++i)
        if (ops.key_at(map, i) == key) return ops.replace(map, i);
      return ops.append(map, std::move(key));
    }
    if (table_.empty() || n * 2 > table_.size()) rebuild(ops, map, n);
    std::size_t mask = table_.size() - 1;
    std::size_t at = hash_key(key) & mask;
    for (; table_[at] != 0; at = (at + 1) & mask)
      if (ops.key_at(map, table_[at] - 1) == key) return ops.replace(map, table_[at] - 1);
    table_[at] = static_cast<std::uint32_t>(n + 1);
    return ops.append(map, std::move(key));
  }

 private:
  static constexpr std::size_t kScan = 16;
  void rebuild(const MapOps& ops, void* map, std::size_t n) {
    std::size_t cap = 64;
    while (cap < n * 4) cap *= 2;
    table_.assign(cap, 0);
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t at = hash_key(ops.key_at(map, i)) & (cap - 1);
      while (table_[at] != 0) at = (at + 1) & (cap - 1);
      table_[at] = static_cast<std::uint32_t>(i + 1);
    }
  }
  std::vector<std::uint32_t> table_;
};

}  // namespace

Result read_map_text(const MapOps& ops, json::Reader& r, void* dst) {
  if (r.peek() != '{') return std::unexpected(r.invalid_type("a map"));
  return in_object(r, [&]() -> Result {
    bool first = true;
    RepeatFinder repeats;
    for (;;) {
      std::optional<std::string_view> key = TRY(r.next_key(first));
      if (!key) return {};
      std::string k(*key);
      TRY_VOID(r.colon());
      TRY_VOID(ops.value->from_text(r, repeats.slot(ops, dst, std::move(k))));
    }
  });
}

Result read_map_value(const MapOps& ops, json::Value& v, void* dst, ReadMode mode) {
  if (!v.is_object()) return std::unexpected(type_error(v, "a map"));
  RepeatFinder repeats;
  for (json::Member& m : v.as_object())
    TRY_VOID(ops.value->from_value(
        m.value, repeats.slot(ops, dst, mode.owned ? std::move(m.key) : m.key), mode));
  return {};
}

void write_map_text(const MapOps& ops, const void* src, std::string& out) {
  struct Ctx {
    const MapOps& ops;
    std::string& out;
    json::ObjectState state = json::ObjectState::First;
  } ctx{ops, out};
  out += '{';
  ops.each(src, &ctx, [](void* c, std::string_view key, const void* value) {
    auto& x = *static_cast<Ctx*>(c);
    json::append_key(x.out, x.state, key);
    x.ops.value->to_text(x.out, value);
  });
  out += '}';
}

json::Value write_map_value(const MapOps& ops, const void* src) {
  struct Ctx {
    const MapOps& ops;
    json::Object o;
  } ctx{ops, {}};
  ctx.o.reserve(ops.size(src));
  ops.each(src, &ctx, [](void* c, std::string_view key, const void* value) {
    auto& x = *static_cast<Ctx*>(c);
    x.o.set(std::string(key), x.ops.value->to_value(value));
  });
  return json::Value(std::move(ctx.o));
}

// ---- entry points ----

std::expected<void, json::Error> read_text_into(const Codec& codec, std::string_view text,
                                                void* out) {
  json::Reader r(text);
  if (auto res = codec.from_text(r, out); !res) {
    json::Error e = std::move(res.error());
    r.place_here(e);
    return std::unexpected(std::move(e));
  }
  return r.finish();
}

std::expected<void, json::Error> read_reader_into(const Codec& codec, json::Reader& reader,
                                                  void* out) {
  return codec.from_text(reader, out);
}

std::expected<void, json::Error> read_value_into(const Codec& codec, const json::Value& v,
                                                 void* out) {
  // Borrowed: the codecs only read from a value when mode.owned is false.
  return codec.from_value(const_cast<json::Value&>(v), out, ReadMode{});
}

std::expected<void, json::Error> take_value_into(const Codec& codec, json::Value& v, void* out) {
  return codec.from_value(v, out, ReadMode{.owned = true});
}

std::expected<void, json::Error> read_buffered_into(const Codec& codec, const json::Value& v,
                                                    void* out) {
  return codec.from_value(const_cast<json::Value&>(v), out, ReadMode{.buffered = true});
}

void append_text(const Codec& codec, const void* in, std::string& out) { codec.to_text(out, in); }

json::Value to_value(const Codec& codec, const void* in) { return codec.to_value(in); }

}  // namespace quelvarine::records
