#pragma once
// The strict JSON text reader, a pull reader: callers walk objects and arrays token by token and
// read records straight from the text in one pass; read_value builds a json::Value where one is
// needed. Its messages and positions are the record readers' own, so a record read from text
// reports "expected `,` or `}` at line 1 column 9" exactly where reading stopped.
//
// Nesting: every array or object entered takes one level of a budget of 128; the 128th level
// open at once fails with "recursion limit exceeded". Skipping a value takes no levels and uses
// no recursion, so a value nested to any depth can be skipped.
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/src/error.h"
#include "json/src/value.h"

namespace json {

// Parses one JSON text holding exactly one value with only white space around it.
std::expected<Value, Error> parse(std::string_view text);

// What was found, for "invalid type" and "invalid value" messages: "null", "boolean `true`",
// "integer `-5`", "floating point `2.0`", "string \"a\\\"b\"", "sequence", "map".
std::string describe(const Value& v);
std::string describe_string(std::string_view s);
// "invalid type: <found>, expected <expected>" and "invalid value: ...".
std::string invalid_type_message(std::string_view found, std::string_view expected);
std::string invalid_value_message(std::string_view found, std::string_view expected);

// Lets go of the scratch lists this thread's readers kept, for a thread about to end: what it
// keeps would otherwise go only with the thread's own storage, after the thread has ended.
void release_thread_scratch();

class Reader {
 public:
  static constexpr int kDepthLimit = 128;

  // Elements and entries of the containers being read, one list per open level, so that building
  // a container allocates its final room once. Borrowed from a per-thread pool on first use.
  struct Scratch {
    std::vector<std::vector<Value>> elements;
    std::vector<std::vector<Member>> entries;
  };

  explicit Reader(std::string_view text) : text_(text) {}
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Skips white space (space, tab, line feed, carriage return); the next byte, or -1 at the end.
  int peek() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
      ++pos_;
    }
    return -1;
  }
  std::size_t offset() const { return pos_; }
  std::string_view text() const { return text_; }

  // A place to come back to, with the levels open there: a caller that tries a value one way
  // and fails reads it again from the mark another way.
  struct Mark {
    std::size_t offset;
    int remaining_depth;
  };
  Mark mark() const { return {pos_, remaining_depth_}; }
  void rewind(Mark m) {
    pos_ = m.offset;
    remaining_depth_ = m.remaining_depth;
  }

  // An error placed after the last byte taken.
  Error error(std::string message) const;
  // An error placed at the next byte (at the end of the text: its last byte).
  Error peek_error(std::string message) const;
  // Gives a positionless error the place where the enclosing record stopped: white space and the
  // closing byte are taken first, as the record's close would.
  void place_in_object(Error& e);
  void place_in_array(Error& e);
  void place_here(Error& e) const;

  // One whole value as a json::Value (objects keep the first place of a repeated key and take
  // its later value).
  std::expected<Value, Error> read_value();
  // One whole value for an enclosing reader that tries it several ways (the buffered form): an
  // object keeps a repeated key as a second entry, so the records read from it still see the
  // repeat. Such a value is only for reading; values kept from it are made without repeats.
  std::expected<Value, Error> read_buffered_value();
  // Skips one well-formed value.
  std::expected<void, Error> skip_value();
  // The string at the reader (the next byte must be '"'), escapes resolved. The view lives until
  // the next read.
  std::expected<std::string_view, Error> read_string();
  // The number at the reader (the next byte must be '-' or a digit): unsigned for integers from
  // 0 to 18446744073709551615, signed for negative integers down to -9223372036854775808, double
  // otherwise ("-0" is the double -0.0).
  std::expected<Value, Error> read_number();
  // A literal whose first byte is next: "null", "true" or "false".
  std::expected<void, Error> read_literal(std::string_view word);
  // Whether the next value is null (then taken), for optional places: an "n" must begin null.
  std::expected<bool, Error> take_null();

  // The invalid-type error for the value at the reader against an expectation text. Scalars are
  // taken, so the error stands after them; arrays and objects are not. A byte that begins no value
  // gives "expected value", the end of the text "EOF while parsing a value".
  Error invalid_type(std::string_view expected);

  // Object walk. enter_object takes a level and the "{" (which must be next).
  std::expected<void, Error> enter_object();
  // The next key, or none at the closing brace (which leave_object takes). `first` belongs to
  // the caller's walk of one object: true before its first entry.
  std::expected<std::optional<std::string_view>, Error> next_key(bool& first);
  std::expected<void, Error> colon();
  std::expected<void, Error> leave_object();
  // Array walk. next_element tells whether an element follows (false at the closing bracket).
  std::expected<void, Error> enter_array();
  std::expected<bool, Error> next_element(bool& first);
  // After the last element a record expects: "]" ("trailing comma", "trailing characters" or
  // "EOF while parsing a list" otherwise).
  std::expected<void, Error> leave_array();
  // At the top level, after the value only white space may follow ("trailing characters").
  std::expected<void, Error> finish();

 private:
  std::expected<void, Error> take_level();
  std::expected<void, Error> parse_into(Value& out);
  std::expected<void, Error> skip_string();
  std::expected<void, Error> skip_number();
  std::expected<void, Error> parse_escape(std::string& out);
  std::expected<std::uint16_t, Error> hex4();

  std::string_view text_;
  std::size_t pos_ = 0;
  int remaining_depth_ = kDepthLimit;
  std::string scratch_;
  Scratch& scratch();
  std::unique_ptr<Scratch> containers_;
  bool keep_repeats_ = false;
};

}  // namespace json
