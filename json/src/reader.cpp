// The reader's walk of objects and arrays, positions of its errors, and values built whole.
#include "json/src/reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "base/src/try.h"
#include "json/src/number_text.h"

namespace json {

namespace {

// Takes an int because peek() answers -1 at the end of the text, which is no digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- scratch lists ----

namespace {

// Scratch lists kept by each thread for its readers, so reading many small texts in a row does
// not allocate them again each time.
struct ScratchPool {
  std::vector<std::unique_ptr<Reader::Scratch>> free;
};
thread_local ScratchPool t_pool;

}  // namespace

// Frees the pool of the calling thread only; scratch held by a live reader is not in the pool and
// returns to it later.
void release_thread_scratch() { std::vector<std::unique_ptr<Reader::Scratch>>().swap(t_pool.free); }

// Taken on first use, so a text without containers never needs one. The reader owns it until its
// destructor runs, so two readers alive on one thread never share lists.
Reader::Scratch& Reader::scratch() {
  if (!containers_) {
    if (t_pool.free.empty()) {
      containers_ = std::make_unique<Scratch>();
    } else {
      containers_ = std::move(t_pool.free.back());
      t_pool.free.pop_back();
    }
  }
  return *containers_;
}

// Clearing drops values left behind by a read that failed midway, while lists of up to 1024 slots
// keep their memory. The scratch goes to the pool of the thread that destroys the reader.
Reader::~Reader() {
  if (!containers_) return;
  // Lists grown by one huge container are let go rather than kept for the thread's lifetime.
  constexpr std::size_t kKeep = 1024;
  for (auto& v : containers_->elements) {
    v.clear();
    if (v.capacity() > kKeep) std::vector<Value>().swap(v);
  }
  for (auto& v : containers_->entries) {
    v.clear();
    if (v.capacity() > kKeep) std::vector<Member>().swap(v);
  }
  t_pool.free.push_back(std::move(containers_));
}

// ---- positions ----

namespace {

// Counts lines from the start of the text, a cost paid only when an error is made. For "ab\ncd"
// and i = 4, the line is 2, its start is 3 and the column is 1.
void place(Error& e, std::string_view text, std::size_t i) {
  std::size_t start_of_line = 0;
  std::size_t line = 1;
  for (std::size_t k = 0; k < i; ++k) {
    if (text[k] == '\n') {
      ++line;
      start_of_line = k + 1;
    }
  }
  e.line = line;
  e.column = i - start_of_line;
}

}  // namespace

Error Reader::error(std::string message) const {
  Error e{std::move(message)};
  place(e, text_, pos_);
  return e;
}

// Points at the byte peeked but not yet consumed: one past pos_ makes its column count from 1. At
// the end of the text the position is held to the text's size.
Error Reader::peek_error(std::string message) const {
  Error e{std::move(message)};
  place(e, text_, std::min(text_.size(), pos_ + 1));
  return e;
}

// An error that already has a position keeps it, so the innermost place wins as it passes outward.
void Reader::place_here(Error& e) const {
  if (!e.has_position()) place(e, text_, pos_);
}

void Reader::place_in_object(Error& e) {
  if (e.has_position()) return;
  if (peek() == '}') ++pos_;
  place(e, text_, pos_);
}

void Reader::place_in_array(Error& e) {
  if (e.has_position()) return;
  int c = peek();
  if (c == ']') {
    ++pos_;
  } else if (c == ',') {
    // Steps over the comma; the result of the second peek is dropped, since only where it leaves
    // pos_ matters here.
    ++pos_;
    peek();
  }
  place(e, text_, pos_);
}

// ---- containers ----

std::expected<void, Error> Reader::take_level() {
  // The count drops before the test, so a container met with 1 remaining is refused. leave_object
  // and leave_array give the level back; an error return in between does not.
  if (--remaining_depth_ == 0) return std::unexpected(peek_error("recursion limit exceeded"));
  return {};
}

// The caller must have peeked the `{`: it is stepped over without a check. enter_array relies on
// `[` in the same way.
std::expected<void, Error> Reader::enter_object() {
  TRY_VOID(take_level());
  ++pos_;
  return {};
}

std::expected<void, Error> Reader::enter_array() {
  TRY_VOID(take_level());
  ++pos_;
  return {};
}

// `first` must start true for each object. The closing brace is left unread for leave_object,
// which also restores the depth. For `{,` the comma is not taken as a separator and ends as "key
// must be a string"; for `{"a":1,}` the brace after the comma gives "trailing comma".
std::expected<std::optional<std::string_view>, Error> Reader::next_key(bool& first) {
  int c = peek();
  if (c == '}') return std::nullopt;
  if (c == ',' && !first) {
    ++pos_;
    c = peek();
  } else if (c >= 0) {
    if (!first) return std::unexpected(peek_error("expected `,` or `}`"));
    first = false;
  } else {
    return std::unexpected(peek_error("EOF while parsing an object"));
  }
  if (c == '"') return TRY(read_string());
  if (c == '}') return std::unexpected(peek_error("trailing comma"));
  if (c < 0) return std::unexpected(peek_error("EOF while parsing a value"));
  return std::unexpected(peek_error("key must be a string"));
}

std::expected<void, Error> Reader::colon() {
  int c = peek();
  if (c == ':') {
    ++pos_;
    return {};
  }
  if (c < 0) return std::unexpected(peek_error("EOF while parsing an object"));
  return std::unexpected(peek_error("expected `:`"));
}

// After next_key has returned nullopt the `}` is next; the errors are for a caller that stops
// before the last member.
std::expected<void, Error> Reader::leave_object() {
  int c = peek();
  if (c == '}') {
    ++pos_;
    ++remaining_depth_;
    return {};
  }
  if (c == ',') return std::unexpected(peek_error("trailing comma"));
  if (c < 0) return std::unexpected(peek_error("EOF while parsing an object"));
  return std::unexpected(peek_error("trailing characters"));
}

// Like next_key, leaves the closing bracket unread. In `[,` the comma counts as the start of the
// first element, so the value read that follows reports "expected value".
std::expected<bool, Error> Reader::next_element(bool& first) {
  int c = peek();
  if (c == ']') return false;
  if (c == ',' && !first) {
    ++pos_;
    c = peek();
    if (c == ']') return std::unexpected(peek_error("trailing comma"));
    if (c < 0) return std::unexpected(peek_error("EOF while parsing a value"));
    return true;
  }
  if (c < 0) return std::unexpected(peek_error("EOF while parsing a list"));
  if (!first) return std::unexpected(peek_error("expected `,` or `]`"));
  first = false;
  return true;
}

std::expected<void, Error> Reader::leave_array() {
  int c = peek();
  if (c == ']') {
    ++pos_;
    ++remaining_depth_;
    return {};
  }
  if (c == ',') {
    ++pos_;
    if (peek() == ']') return std::unexpected(peek_error("trailing comma"));
    return std::unexpected(peek_error("trailing characters"));
  }
  if (c < 0) return std::unexpected(peek_error("EOF while parsing a list"));
  return std::unexpected(peek_error("trailing characters"));
}

std::expected<void, Error> Reader::finish() {
  if (peek() >= 0) return std::unexpected(peek_error("trailing characters"));
  return {};
}

std::expected<Value, Error> Reader::read_buffered_value() {
  bool before = keep_repeats_;
  keep_repeats_ = true;
  auto v = read_value();
  keep_repeats_ = before;
  // The result is held rather than passed through TRY, so the flag is restored on failure too, and
  // to its earlier value, which keeps nested calls right.
  return v;
}

std::expected<Value, Error> Reader::read_value() {
  Value v;
  TRY_VOID(parse_into(v));
  return v;
}

// Recurses once per nesting level, bounded by take_level. `out` is assigned only once the value is
// complete, so on an error it keeps what it had.
std::expected<void, Error> Reader::parse_into(Value& out) {
  int c = peek();
  switch (c) {
    case -1: return std::unexpected(peek_error("EOF while parsing a value"));
    case 'n':
      TRY_VOID(read_literal("null"));
      out = Value();
      return {};
    case 't':
      TRY_VOID(read_literal("true"));
      out = Value(true);
      return {};
    case 'f':
      TRY_VOID(read_literal("false"));
      out = Value(false);
      return {};
    case '"': out = Value(TRY(read_string())); return {};
    case '[': {
      TRY_VOID(enter_array());
      std::size_t level = static_cast<std::size_t>(kDepthLimit - remaining_depth_);
      auto& lists = scratch().elements;
      // A deeper container may grow this outer list and move the inner ones. Their element buffers
      // survive such a move, so slots already handed out stay valid, but a reference to an inner
      // list would not; hence scratch() is indexed again after each nested read.
      if (lists.size() <= level) lists.resize(level + 1);
      lists[level].clear();
      bool first = true;
      // Each element is read in place; deeper levels use other lists, so the slot stays put.
      while (TRY(next_element(first)))
        TRY_VOID(parse_into(scratch().elements[level].emplace_back()));
      TRY_VOID(leave_array());
      std::vector<Value>& got = scratch().elements[level];
      out = Value(Array(std::make_move_iterator(got.begin()), std::make_move_iterator(got.end())));
      // clear() keeps the capacity for the next array at this level.
      got.clear();
      return {};
    }
    case '{': {
      TRY_VOID(enter_object());
      std::size_t level = static_cast<std::size_t>(kDepthLimit - remaining_depth_);
      auto& lists = scratch().entries;
      if (lists.size() <= level) lists.resize(level + 1);
      lists[level].clear();
      bool first = true;
      // Small objects find a repeated key by a scan; large ones through the object's index.
      constexpr std::size_t kScanLimit = 32;
      // Once set, it takes all later members and the scratch list stays empty.
      std::optional<Object> large;
      while (auto key = TRY(next_key(first))) {
        std::vector<Member>& got = scratch().entries[level];
        // Stays valid while the new value is read, since nested objects fill the lists of other
        // levels. In {"a":1,"b":2,"a":3} the second "a" overwrites the first in place, giving a =
        // 3, b = 2. With keep_repeats_ there is no scan and both are kept.
        Member* same = nullptr;
        if (!keep_repeats_ && !large) {
          for (Member& m : got) {
            if (m.key == *key) {
              same = &m;
              break;
            }
          }
        }
        if (!same && !large && (got.size() < kScanLimit || keep_repeats_)) {
          Member& m = got.emplace_back();
          m.key.assign(*key);
          TRY_VOID(colon());
          TRY_VOID(parse_into(m.value));
          continue;
        }
        // The key is copied before reading goes on, so it does not depend on the view next_key
        // returned.
        std::string k(*key);
        TRY_VOID(colon());
        Value v;
        TRY_VOID(parse_into(v));
        if (same) {
          same->value = std::move(v);
          continue;
        }
        // Reached at the 33rd different key: the 32 members so far move into an Object, and this
        // one is set on it. The scan has already ruled out repeats among them, as from_distinct
        // expects.
        if (!large) {
          large = Object::from_distinct(std::vector<Member>(std::make_move_iterator(got.begin()),
                                                            std::make_move_iterator(got.end())));
          got.clear();
        }
        large->set(std::move(k), std::move(v));
      }
      TRY_VOID(leave_object());
      if (large) {
        out = Value(std::move(*large));
        return {};
      }
      // With keep_repeats_ on, objects of any size end here, repeated keys included.
      std::vector<Member>& got = scratch().entries[level];
      out = Value(Object::from_distinct(std::vector<Member>(std::make_move_iterator(got.begin()),
                                                            std::make_move_iterator(got.end()))));
      got.clear();
      return {};
    }
    default:
      if (c == '-' || is_digit(c)) {
        out = TRY(read_number());
        return {};
      }
      return std::unexpected(peek_error("expected value"));
  }
}

}  // namespace json
