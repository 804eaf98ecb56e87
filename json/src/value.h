#pragma once
// The generic JSON value: null, boolean, number, string, array or insertion-ordered object.
// A number holds exactly one form (unsigned 64-bit for integers from 0 up, signed 64-bit for
// negative integers only, or a finite double), fixed when it is made and kept through copies.
// An object holds each key once; putting a key again replaces its value in its first place.
//
// Values may be nested to any depth by code that builds them; copying, comparing, writing and
// destroying never recurse without bound, so a deep value cannot overflow the stack.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
enum class NumberForm : std::uint8_t { U64, I64, F64 };

class Value;
struct Member;
using Array = std::vector<Value>;

// Insertion-ordered map from string keys to values. Small objects are searched in place; past a
// few entries a hash index finds keys without a scan.
class Object {
 public:
  Object() = default;
  Object(const Object&);
  Object(Object&&) noexcept;
  Object& operator=(const Object&);
  Object& operator=(Object&&) noexcept;
  ~Object();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(std::size_t n) { entries_.reserve(n); }

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  std::optional<std::size_t> index_of(std::string_view key) const;
  bool contains(std::string_view key) const { return index_of(key).has_value(); }

  // Puts a key. An existing key keeps its place and takes the new value; the old value is handed
  // back. A new key is appended; its index is the entry count before the insert.
  struct Inserted;
  Inserted insert(std::string key, Value value);
  // The same, dropping a replaced value.
  void set(std::string key, Value value);
  bool erase(std::string_view key);

  const Member& operator[](std::size_t i) const { return entries_[i]; }
  Member& operator[](std::size_t i) { return entries_[i]; }
  std::vector<Member>::const_iterator begin() const;
  std::vector<Member>::const_iterator end() const;
  std::vector<Member>::iterator begin();
  std::vector<Member>::iterator end();

  // An object of these entries, whose keys must be distinct (the reader removes repeats).
  static Object from_distinct(std::vector<Member> entries);
  // Entries in insertion order, for code that takes an object apart.
  std::vector<Member>& entries() { return entries_; }
  const std::vector<Member>& entries() const { return entries_; }
  void rebuild_index();

 private:
  friend class Value;
  std::size_t append(std::string key, Value value);
  std::vector<Member> entries_;
  std::vector<std::uint32_t>
      index_;  // open-addressed slots holding entry index + 1; empty when small
};

class Value {
 public:
  Value() noexcept {}
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : kind_(Kind::Bool) { b_ = b; }
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) Value(T n)
  noexcept : kind_(Kind::Number) {
    if constexpr (std::is_signed_v<T>) {
      if (n < 0) {
        form_ = NumberForm::I64;
        i_ = static_cast<std::int64_t>(n);
        return;
      }
    }
    form_ = NumberForm::U64;
    u_ = static_cast<std::uint64_t>(n);
  }
  // A double that is not finite has no JSON form and becomes null.
  Value(double d) noexcept;
  Value(std::string s) : kind_(Kind::String) { new (&s_) std::string(std::move(s)); }
  Value(std::string_view s) : kind_(Kind::String) { new (&s_) std::string(s); }
  Value(const char* s) : Value(std::string_view(s)) {}
  Value(Array a) : kind_(Kind::Array) { new (&a_) Array(std::move(a)); }
  Value(Object o) : kind_(Kind::Object) { new (&o_) Object(std::move(o)); }

  static Value array() { return Value(Array{}); }
  static Value object() { return Value(Object{}); }
  // A double held as a double even when it is whole (for code that builds numbers by form).
  static Value f64(double d) noexcept { return Value(d); }

  Value(const Value& other);
  Value(Value&& other) noexcept { take(other); }
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() {
    if (kind_ >= Kind::String) destroy();
  }

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_number() const { return kind_ == Kind::Number; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }
  NumberForm number_form() const { return form_; }
  bool is_u64() const { return kind_ == Kind::Number && form_ == NumberForm::U64; }
  bool is_i64() const { return kind_ == Kind::Number && form_ == NumberForm::I64; }
  bool is_f64() const { return kind_ == Kind::Number && form_ == NumberForm::F64; }

  // Accessors of one kind; the value must be of that kind (and, for numbers, of that form).
  bool as_bool() const { return b_; }
  std::uint64_t as_u64() const { return u_; }
  std::int64_t as_i64() const { return i_; }
  double as_f64() const { return d_; }
  // Any number as a double (integers converted to the nearest double).
  double to_f64() const;
  const std::string& as_string() const { return s_; }
  std::string& as_string() { return s_; }
  const Array& as_array() const { return a_; }
  Array& as_array() { return a_; }
  const Object& as_object() const { return o_; }
  Object& as_object() { return o_; }

  // Object lookup; null when this is no object or the key is absent.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // JSON pointer lookup ("" is the whole value, "/a/0", "~0" for "~", "~1" for "/").
  const Value* pointer(std::string_view ptr) const;
  // Object insert (this must be an object) and array append (this must be an array).
  void set(std::string key, Value value);
  void push_back(Value value);
  // Elements of an array or entries of an object; 0 for every other kind.
  std::size_t size() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  void take(Value& other) noexcept;
  void destroy() noexcept;
  void destroy_container() noexcept;
  void copy_from(const Value& other);

  Kind kind_ = Kind::Null;
  NumberForm form_ = NumberForm::U64;
  union {
    bool b_;
    std::uint64_t u_;
    std::int64_t i_;
    double d_;
    std::string s_;
    Array a_;
    Object o_;
  };
};

struct Member {
  // Provided, so that a new entry is not zeroed before it is filled.
  Member() noexcept {}
  Member(std::string k, Value v) noexcept : key(std::move(k)), value(std::move(v)) {}
  std::string key;
  Value value;
};

inline void Value::take(Value& other) noexcept {
  kind_ = other.kind_;
  form_ = other.form_;
  switch (kind_) {
    case Kind::Null: return;
    case Kind::Bool:
    case Kind::Number: u_ = other.u_; return;
    case Kind::String:
      new (&s_) std::string(std::move(other.s_));
      other.s_.~basic_string();
      break;
    case Kind::Array:
      new (&a_) Array(std::move(other.a_));
      other.a_.~Array();
      break;
    case Kind::Object:
      new (&o_) Object(std::move(other.o_));
      other.destroy();
      break;
  }
  other.kind_ = Kind::Null;
}

struct Object::Inserted {
  std::size_t index;
  std::optional<Value> replaced;
};

inline std::vector<Member>::const_iterator Object::begin() const { return entries_.begin(); }
inline std::vector<Member>::const_iterator Object::end() const { return entries_.end(); }
inline std::vector<Member>::iterator Object::begin() { return entries_.begin(); }
inline std::vector<Member>::iterator Object::end() { return entries_.end(); }

// A deep copy (numbers keep their form, objects their order).
inline Value copy_json_value(const Value& v) { return Value(v); }
// An equal value taken from one handed over: strings, elements and entries are moved.
inline Value rebuild_json_value(Value&& v) { return Value(std::move(v)); }
// Puts a key into an object: an existing key keeps its place and takes the new value.
inline Object::Inserted insert_json_object_entry(Object& o, std::string key, Value value) {
  return o.insert(std::move(key), std::move(value));
}

}  // namespace json
