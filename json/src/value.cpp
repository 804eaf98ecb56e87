/*
 * Holds a JSON value as a tagged union and an object as a list of members in insertion order.
 * Larger objects add a hash index over that list; lookups go through index_of, and code that
 * changes the list has to keep the index in step. Assignment builds or moves the new content aside
 * before dropping the old, because one may live inside the other. Copying and comparing walk
 * nested containers with explicit work lists, and destruction recurses only to a fixed depth per
 * thread before it does the same, so deep nesting does not exhaust the stack.
 */
#include "json/src/value.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace json {

namespace {

// Objects with more entries than this get a hash index.
constexpr std::size_t kIndexThreshold = 8;

// FNV-1a over the bytes. The last step folds high bits into the low ones, which are all that the
// slot mask keeps.
std::uint64_t hash_key(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h ^ (h >> 29);
}

bool same_key(const std::string& a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), b.size()) == 0;
}

// Containers deeper than this are destroyed and copied by an explicit work list.
constexpr int kRecursionBudget = 64;
// Counts the container destructors now nested on this thread; each thread needs its own count
// because each has its own stack.
thread_local int t_destroy_depth = 0;

}  // namespace

// ---- Object ----

Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

void Object::rebuild_index() {
  index_.clear();
  if (entries_.size() <= kIndexThreshold) return;
  // The size is a power of two, so `& (cap - 1)` replaces a division, and at least twice the entry
  // count, so an empty slot always ends a probe. Nine entries need 18 slots and get 32.
  std::size_t cap = 16;
  while (cap < entries_.size() * 2) cap *= 2;
  index_.assign(cap, 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t slot = hash_key(entries_[i].key) & (cap - 1);
    while (index_[slot] != 0) slot = (slot + 1) & (cap - 1);
    // Slots hold position + 1, because 0 marks an empty slot.
    index_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

// The caller vouches that no key repeats; nothing is checked here. If one did, lookups would find
// its first entry.
Object Object::from_distinct(std::vector<Member> entries) {
  Object o;
  o.entries_ = std::move(entries);
  o.rebuild_index();
  return o;
}

// Small objects have no index and are scanned in order. Otherwise probing starts at the key's hash
// slot and stops at the first empty one.
std::optional<std::size_t> Object::index_of(std::string_view key) const {
  if (entries_.empty()) return std::nullopt;
  if (index_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (same_key(entries_[i].key, key)) return i;
    return std::nullopt;
  }
  std::size_t mask = index_.size() - 1;
  for (std::size_t slot = hash_key(key) & mask;; slot = (slot + 1) & mask) {
    std::uint32_t e = index_[slot];
    if (e == 0) return std::nullopt;
    if (same_key(entries_[e - 1].key, key)) return e - 1;
  }
}

// The pointer leads into entries_, so adding or erasing members can make it dangle.
const Value* Object::find(std::string_view key) const {
  auto i = index_of(key);
  return i ? &entries_[*i].value : nullptr;
}

Value* Object::find(std::string_view key) {
  auto i = index_of(key);
  return i ? &entries_[*i].value : nullptr;
}

// Does not look for the key; insert and set do so before calling. Returns the position of the new
// entry.
std::size_t Object::append(std::string key, Value value) {
  std::size_t i = entries_.size();
  entries_.push_back(Member{std::move(key), std::move(value)});
  if (entries_.size() > kIndexThreshold) {
    // The ninth entry builds the index with 32 slots. The seventeenth needs 34, so everything is
    // hashed again into 64; in between, an entry only fills one free slot.
    if (index_.empty() || entries_.size() * 2 > index_.size()) {
      rebuild_index();
    } else {
      std::size_t mask = index_.size() - 1;
      std::size_t slot = hash_key(entries_[i].key) & mask;
      while (index_[slot] != 0) slot = (slot + 1) & mask;
      index_[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }
  return i;
}

// A key already present keeps its place and its stored string; only the value changes, and the old
// one is handed back.
Object::Inserted Object::insert(std::string key, Value value) {
  if (auto i = index_of(key)) {
    Value old = std::exchange(entries_[*i].value, std::move(value));
    return Inserted{*i, std::move(old)};
  }
  return Inserted{append(std::move(key), std::move(value)), std::nullopt};
}

void Object::set(std::string key, Value value) {
  if (auto i = index_of(key)) {
    entries_[*i].value = std::move(value);
    return;
  }
  append(std::move(key), std::move(value));
}

bool Object::erase(std::string_view key) {
  auto i = index_of(key);
  if (!i) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*i));
  // Entries after the erased one have moved down by one, so their stored positions are all stale.
  // This makes erase linear in the size of the object.
  rebuild_index();
  return true;
}

// ---- Value ----

Value::Value(double d) noexcept {
  // JSON has no NaN or infinity: for these no Number is made and the members keep their defaults.
  if (std::isfinite(d)) {
    kind_ = Kind::Number;
    form_ = NumberForm::F64;
    d_ = d;
  }
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other && kind_ < Kind::String) {
    take(other);  // nothing here to drop, and nothing here can hold the other value
  } else if (this != &other) {
    // The other value may live inside this one: take it first, then drop what was here.
    Value tmp(std::move(other));
    destroy();
    take(tmp);
  }
  return *this;
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // The copy is made before destroy() because other may be a child of this value. If copying
    // throws, this value is still unchanged.
    Value tmp(other);
    destroy();
    take(tmp);
  }
  return *this;
}

// Union members have to be destroyed by hand. Setting Null afterwards keeps the same member from
// being destroyed twice.
void Value::destroy() noexcept {
  switch (kind_) {
    case Kind::String: s_.~basic_string(); break;
    case Kind::Array:
    case Kind::Object: destroy_container(); break;
    default: break;
  }
  kind_ = Kind::Null;
}

namespace {

// Moves every container held directly by v into the work list, leaving v shallow.
void detach_children(Value& v, std::vector<Value>& work) {
  if (v.is_array()) {
    for (Value& child : v.as_array())
      if (child.is_array() || child.is_object()) work.push_back(std::move(child));
  } else if (v.is_object()) {
    for (Member& m : v.as_object().entries())
      if (m.value.is_array() || m.value.is_object()) work.push_back(std::move(m.value));
  }
}

}  // namespace

void Value::destroy_container() noexcept {
  // ~Array and ~Object destroy their children, which come back here one level deeper. At 64 levels
  // the work list takes over.
  if (t_destroy_depth < kRecursionBudget) {
    ++t_destroy_depth;
    if (kind_ == Kind::Array)
      a_.~Array();
    else
      o_.~Object();
    --t_destroy_depth;
    return;
  }
  std::vector<Value> work;
  detach_children(*this, work);
  while (!work.empty()) {
    Value v = std::move(work.back());
    work.pop_back();
    // Empties v of nested containers before it dies at the end of this turn, so its own destructor
    // finds nothing deep.
    detach_children(v, work);
  }
  if (kind_ == Kind::Array)
    a_.~Array();
  else
    o_.~Object();
}

namespace {

// Shallow copy: scalars and strings whole, containers empty with room for their children.
Value shallow_copy(const Value& v) {
  switch (v.kind()) {
    case Kind::Array: {
      Array a;
      a.reserve(v.as_array().size());
      return Value(std::move(a));
    }
    case Kind::Object: {
      Object o;
      o.reserve(v.as_object().size());
      return Value(std::move(o));
    }
    default: return v;  // no container: the copy constructor does not recurse
  }
}

}  // namespace

// Needs a value that owns nothing, since what it holds is overwritten and not destroyed. The
// strings and containers are created with placement new because the union has no live member of
// that type yet.
void Value::copy_from(const Value& other) {
  kind_ = other.kind_;
  form_ = other.form_;
  switch (kind_) {
    case Kind::Null: return;
    case Kind::Bool: b_ = other.b_; return;
    case Kind::Number: u_ = other.u_; return;
    case Kind::String: new (&s_) std::string(other.s_); return;
    case Kind::Array:
      new (&a_) Array();
      a_.reserve(other.a_.size());
      break;
    case Kind::Object:
      new (&o_) Object();
      o_.reserve(other.o_.size());
      break;
  }
  // Containers: fill level by level from a work list; each vector has its final room reserved,
  // so the destination pointers stay valid.
  std::vector<std::pair<Value*, const Value*>> work{{this, &other}};
  while (!work.empty()) {
    auto [dst, src] = work.back();
    work.pop_back();
    if (src->is_array()) {
      Array& out = dst->a_;
      for (const Value& child : src->a_) {
        out.push_back(shallow_copy(child));
        if (child.is_array() || child.is_object()) work.emplace_back(&out.back(), &child);
      }
    } else {
      Object& out = dst->o_;
      for (const Member& m : src->o_.entries_) {
        out.entries_.push_back(Member{m.key, shallow_copy(m.value)});
        if (m.value.is_array() || m.value.is_object())
          work.emplace_back(&out.entries_.back().value, &m.value);
      }
      // Entries were copied in the same order, so the stored positions hold for the copy and no
      // key is hashed again.
      out.index_ = src->o_.index_;
    }
  }
}

Value::Value(const Value& other) { copy_from(other); }

// Integers beyond 2^53 may be rounded to the nearest double.
double Value::to_f64() const {
  switch (form_) {
    case NumberForm::U64: return static_cast<double>(u_);
    case NumberForm::I64: return static_cast<double>(i_);
    case NumberForm::F64: return d_;
  }
  return 0;
}

const Value* Value::find(std::string_view key) const {
  return is_object() ? o_.find(key) : nullptr;
}
Value* Value::find(std::string_view key) { return is_object() ? o_.find(key) : nullptr; }

// The value must already be an object, as o_ is used without a look at kind_; push_back likewise
// needs an array.
void Value::set(std::string key, Value value) { o_.set(std::move(key), std::move(value)); }
void Value::push_back(Value value) { a_.push_back(std::move(value)); }

std::size_t Value::size() const {
  if (kind_ == Kind::Array) return a_.size();
  if (kind_ == Kind::Object) return o_.size();
  return 0;
}

// Follows JSON Pointer: "" is this value itself, and "/a~1b/0" takes the member "a/b" and then its
// element 0. "/" asks for the member with the empty key. A step that leads nowhere gives null.
const Value* Value::pointer(std::string_view ptr) const {
  const Value* cur = this;
  if (ptr.empty()) return cur;
  if (ptr.front() != '/') return nullptr;
  std::string token;
  std::size_t pos = 1;
  for (;;) {
    std::size_t next = ptr.find('/', pos);
    std::string_view raw =
        ptr.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
    token.clear();
    // Unescapes in a single pass, so "~01" becomes "~1" and is not turned into "/".
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '~') {
        if (i + 1 >= raw.size()) return nullptr;
        if (raw[i + 1] == '0')
          token += '~';
        else if (raw[i + 1] == '1')
          token += '/';
        else
          return nullptr;
        ++i;
      } else {
        token += raw[i];
      }
    }
    if (cur->is_object()) {
      cur = cur->o_.find(token);
    } else if (cur->is_array()) {
      // An index has one spelling: "0" is accepted, "00" and "01" are not. "-" fails at the digit
      // test below.
      if (token.empty() || (token.size() > 1 && token[0] == '0')) return nullptr;
      std::size_t index = 0;
      for (char c : token) {
        if (c < '0' || c > '9') return nullptr;
        // With three elements, "999" stops at its second digit, since 9 is already above 4.
        if (index > (cur->a_.size() + 1)) return nullptr;  // far past the end; avoids overflow
        index = index * 10 + static_cast<std::size_t>(c - '0');
      }
      cur = index < cur->a_.size() ? &cur->a_[index] : nullptr;
    } else {
      return nullptr;
    }
    if (!cur) return nullptr;
    if (next == std::string_view::npos) return cur;
    pos = next + 1;
  }
}

bool operator==(const Value& a, const Value& b) {
  if (a.kind_ != b.kind_) return false;
  if (a.kind_ < Kind::String) {
    if (a.kind_ == Kind::Bool) return a.b_ == b.b_;
    if (a.kind_ == Kind::Number)
      return a.form_ == b.form_ && (a.form_ == NumberForm::F64 ? a.d_ == b.d_ : a.u_ == b.u_);
    return true;
  }
  if (a.kind_ == Kind::String) return a.s_ == b.s_;
  std::vector<std::pair<const Value*, const Value*>> work{{&a, &b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x->kind_ != y->kind_) return false;
    switch (x->kind_) {
      case Kind::Null: break;
      case Kind::Bool:
        if (x->b_ != y->b_) return false;
        break;
      case Kind::Number:
        if (x->form_ != y->form_) return false;
        if (x->form_ == NumberForm::F64 ? x->d_ != y->d_ : x->u_ != y->u_) return false;
        break;
      case Kind::String:
        if (x->s_ != y->s_) return false;
        break;
      case Kind::Array:
        if (x->a_.size() != y->a_.size()) return false;
        for (std::size_t i = 0; i < x->a_.size(); ++i) work.emplace_back(&x->a_[i], &y->a_[i]);
        break;
      case Kind::Object:
        // With equal sizes and distinct keys, finding each member of x in y is enough; the order
        // of members does not count.
        if (x->o_.size() != y->o_.size()) return false;
        for (const Member& m : x->o_) {
          const Value* other = y->o_.find(m.key);
          if (!other) return false;
          work.emplace_back(&m.value, other);
        }
        break;
    }
  }
  return true;
}

}  // namespace json
