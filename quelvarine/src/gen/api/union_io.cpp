// Tagged and untagged unions. A tagged union never fails on the shape of the data: what reads as
// no known variant is kept whole in Other and written back unchanged. An untagged union tries its
// members in order on the buffered value and reports only its own message when none fits.
//
// From text, a tagged union reads in one pass where it can: the tag is looked up among the
// object's keys without building anything, and the named variant is read straight from the
// text. Whatever that does not settle (no tag, a tag that is no string or names no variant, a
// variant that does not read, a tag given twice) is read from the object built whole, as the
// value form does, so the outcome and its messages are the value form's.
#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::records {

namespace {

const TaggedVariant* variant_at(const TaggedTable& t, std::size_t index) {
  for (const TaggedVariant& v : t.variants)
    if (v.index == index) return &v;
  return nullptr;
}

bool is_default(const TaggedTable& t, const TaggedVariant& v) {
  return t.default_variant >= 0 && &t.variants[static_cast<std::size_t>(t.default_variant)] == &v;
}

// The variant with a record that the object next at the reader names by a string under the tag
// key, or null. Values before the tag are skipped; the reader is left anywhere.
const TaggedVariant* named_variant(const TaggedTable& t, json::Reader& r) {
  if (!r.enter_object()) return nullptr;
  bool first = true;
  for (;;) {
    auto key = r.next_key(first);
    if (!key || !*key) return nullptr;
    bool is_tag = **key == t.tag_key;
    if (!r.colon()) return nullptr;
    if (!is_tag) {
      if (!r.skip_value()) return nullptr;
      continue;
    }
    if (r.peek() != '"') return nullptr;
    auto tag = r.read_string();
    if (!tag) return nullptr;
    const TaggedVariant* chosen = nullptr;
    for (const TaggedVariant& var : t.variants)
      if (var.tag == *tag) chosen = &var;
    return chosen && chosen->table ? chosen : nullptr;
  }
}

}  // namespace

Result read_tagged_value(const TaggedTable& t, json::Value& v, bool owned, void* dst) {
  const TaggedVariant* chosen = nullptr;
  const TaggedVariant* fallback =
      t.default_variant >= 0 ? &t.variants[static_cast<std::size_t>(t.default_variant)] : nullptr;
  if (v.is_object()) {
    const json::Value* tag = v.find(t.tag_key);
    if (tag && tag->is_string()) {
      for (const TaggedVariant& var : t.variants)
        if (var.tag == tag->as_string()) chosen = &var;
    } else {
      chosen = fallback;
    }
  } else if (v.is_array()) {
    chosen = fallback;
  }
  if (chosen) {
    void* p = t.ops.emplace(dst, chosen->index);
    if (!chosen->table) return {};
    // Read borrowed, so that a variant that does not read leaves the value whole for Other.
    auto read = read_record_value(*chosen->table(), v, p, ReadMode{});
    if (read || !t.has_other) return read;
  }
  if (!t.has_other) {
    std::string names;
    for (const TaggedVariant& var : t.variants)
      names += (names.empty() ? "" : ", ") + std::string(var.tag);
    return std::unexpected(
        json::Error{"expected `" + std::string(t.tag_key) + "` to be one of " + names});
  }
  json::Value& held = static_cast<Other*>(t.ops.emplace(dst, t.other_index))->value;
  if (owned)
    held = std::move(v);
  else
    held = v;
  return {};
}

Result read_tagged_text(const TaggedTable& t, json::Reader& r, void* dst) {
  if (r.peek() == '{') {
    const json::Reader::Mark start = r.mark();
    const TaggedVariant* chosen = named_variant(t, r);
    r.rewind(start);
    if (chosen &&
        read_variant_text(*chosen->table(), t.tag_key, r, t.ops.emplace(dst, chosen->index)))
      return {};
    r.rewind(start);
  }
  json::Value v = TRY(r.read_value());
  return read_tagged_value(t, v, true, dst);
}

void write_tagged_text(const TaggedTable& t, const void* src, std::string& out) {
  std::size_t index = t.ops.index(src);
  const TaggedVariant* var = variant_at(t, index);
  if (!var) {
    json::append_value(out, static_cast<const Other*>(t.ops.get(src, t.other_index))->value);
    return;
  }
  if (!var->table) {
    out += '{';
    json::ObjectState state = json::ObjectState::First;
    json::write_string_field(out, state, t.tag_key, var->tag);
    out += '}';
    return;
  }
  bool tagless = is_default(t, *var);
  write_record_text(*var->table(), t.ops.get(src, index), out, tagless ? "" : t.tag_key, var->tag);
}

json::Value write_tagged_value(const TaggedTable& t, const void* src) {
  std::size_t index = t.ops.index(src);
  const TaggedVariant* var = variant_at(t, index);
  if (!var) return static_cast<const Other*>(t.ops.get(src, t.other_index))->value;
  const bool tagged = !is_default(t, *var);
  const void* body = t.ops.get(src, index);
  // Room for exactly the keys written: the tag, then the variant's own (a fixed key named like
  // the tag is the tag).
  std::size_t keys = tagged ? 1 : 0;
  if (var->table) {
    const RecordTable& table = *var->table();
    keys += written_key_count(table, body);
    if (tagged && table.fixed_key == t.tag_key) --keys;
  }
  json::Object o;
  o.reserve(keys);
  if (tagged) o.set(std::string(t.tag_key), json::Value(var->tag));
  if (var->table) write_record_into(*var->table(), body, o);
  return json::Value(std::move(o));
}

Result read_untagged_value(const UntaggedTable& t, json::Value& v, void* dst) {
  for (std::size_t i = 0; i < t.members.size(); ++i) {
    void* p = t.ops.emplace(dst, i);
    if (t.members[i]->from_value(v, p, ReadMode{.buffered = true})) return {};
  }
  return std::unexpected(
      json::Error{"data did not match any variant of untagged enum " + std::string(t.name)});
}

Result read_untagged_text(const UntaggedTable& t, json::Reader& r, void* dst) {
  json::Value v = TRY(r.read_buffered_value());
  return read_untagged_value(t, v, dst);
}

void write_untagged_text(const UntaggedTable& t, const void* src, std::string& out) {
  std::size_t index = t.ops.index(src);
  t.members[index]->to_text(out, t.ops.get(src, index));
}

json::Value write_untagged_value(const UntaggedTable& t, const void* src) {
  std::size_t index = t.ops.index(src);
  return t.members[index]->to_value(t.ops.get(src, index));
}

}  // namespace quelvarine::records
