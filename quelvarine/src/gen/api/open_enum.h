#pragma once
// Open enumerations: a known name of the type, or any other string held as it came. Reading never
// fails on a string; a known name always reads as the known value. The names of each type stand
// in its EnumTable in declaration order, found through `enum_table(E{})` beside the enum.
//
// An enumeration is declared as one block of rows, (Enumerator, "wire name") in the engine's
// order, so its enumerators and names cannot disagree in count or order:
//
//   QV_OPEN_ENUM(LogLevel, (Debug, "DEBUG"), (Info, "INFO"), (Warn, "WARN"), (Error, "ERROR"));
//
// makes `enum class LogLevelKnown`, `kLogLevelNames`, `enum_table(LogLevelKnown)`, the open type
// `LogLevel` = records::Open<LogLevelKnown> and the declaration of its codecs, which the .cpp
// defines with QV_DEFINE_CODECS(LogLevel). QV_ENUM(T, rows...) makes only the closed enum `T`,
// `kTNames` and `enum_table(T)`, for words matched by name that are never read as an open value.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::records {

struct EnumTable {
  std::string_view
      name;  // the type's name, for "data did not match any variant of untagged enum X"
  std::span<const std::string_view> names;
};

// The index of a name of the table (same length, same bytes), or -1.
int match_variant_name(const EnumTable& table, std::string_view name);

template <class E>
class Open {
 public:
  Open() = default;
  Open(E known) : known_(known) {}
  static Open other(std::string text) {
    Open o;
    o.is_known_ = false;
    o.other_ = std::move(text);
    return o;
  }
  // The known value for a string that names one, else an other value holding it.
  static Open from_wire(std::string_view text) {
    int i = match_variant_name(enum_table(E{}), text);
    return i >= 0 ? Open(static_cast<E>(i)) : other(std::string(text));
  }

  bool is_known() const { return is_known_; }
  E known() const { return known_; }
  const std::string& other_text() const { return other_; }
  // The name of a known value, or the string held.
  std::string_view wire_text() const {
    return is_known_ ? enum_table(E{}).names[static_cast<std::size_t>(known_)]
                     : std::string_view(other_);
  }

  bool operator==(E e) const { return is_known_ && known_ == e; }
  friend bool operator==(const Open& a, const Open& b) { return a.wire_text() == b.wire_text(); }

 private:
  E known_{};
  bool is_known_ = true;
  std::string other_;
};

}  // namespace quelvarine::records

// QV_ENUM_EACH(M, a, b, ...) is M(a) M(b) ...: the rows of an enumeration walked once for its
// enumerators and once for its names (rescanned enough times for 256 rows).
#define QV_ENUM_PARENS ()
#define QV_ENUM_EXPAND(...) \
  QV_ENUM_EXPAND3(QV_ENUM_EXPAND3(QV_ENUM_EXPAND3(QV_ENUM_EXPAND3(__VA_ARGS__))))
#define QV_ENUM_EXPAND3(...) \
  QV_ENUM_EXPAND2(QV_ENUM_EXPAND2(QV_ENUM_EXPAND2(QV_ENUM_EXPAND2(__VA_ARGS__))))
#define QV_ENUM_EXPAND2(...) \
  QV_ENUM_EXPAND1(QV_ENUM_EXPAND1(QV_ENUM_EXPAND1(QV_ENUM_EXPAND1(__VA_ARGS__))))
#define QV_ENUM_EXPAND1(...) __VA_ARGS__
#define QV_ENUM_EACH(M, ...) __VA_OPT__(QV_ENUM_EXPAND(QV_ENUM_EACH_STEP(M, __VA_ARGS__)))
#define QV_ENUM_EACH_STEP(M, row, ...) \
  M row __VA_OPT__(QV_ENUM_EACH_AGAIN QV_ENUM_PARENS(M, __VA_ARGS__))
#define QV_ENUM_EACH_AGAIN() QV_ENUM_EACH_STEP
#define QV_ENUM_ENUMERATOR(enumerator, name) enumerator,
#define QV_ENUM_NAME(enumerator, name) name,

#define QV_ENUM_ROWS(E, type_name, names, ...)                                           \
  enum class E : std::uint8_t { QV_ENUM_EACH(QV_ENUM_ENUMERATOR, __VA_ARGS__) };         \
  inline constexpr std::string_view names[] = {QV_ENUM_EACH(QV_ENUM_NAME, __VA_ARGS__)}; \
  constexpr ::quelvarine::records::EnumTable enum_table(E) { return {type_name, names}; }

// A closed enumeration matched by name: `enum class T`, `kTNames`, `enum_table(T)`.
#define QV_ENUM(T, ...) QV_ENUM_ROWS(T, #T, k##T##Names, __VA_ARGS__)

// An open enumeration `T` over the closed `TKnown`, with its codecs declared.
#define QV_OPEN_ENUM(T, ...)                           \
  QV_ENUM_ROWS(T##Known, #T, k##T##Names, __VA_ARGS__) \
  using T = ::quelvarine::records::Open<T##Known>;     \
  QV_DECLARE_CODECS(T)
