#pragma once
// Open enumerations: a known name of the type, or any other string held as it came. Reading never
// fails on a string; a known name always reads as the known value. The names of each type stand
// in its EnumTable in declaration order, found through `enum_table(E{})` beside the enum.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quelvarine::records {

struct EnumTable {
  std::string_view name;  // the type's name, for "data did not match any variant of untagged enum X"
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
    return is_known_ ? enum_table(E{}).names[static_cast<std::size_t>(known_)] : std::string_view(other_);
  }

  bool operator==(E e) const { return is_known_ && known_ == e; }
  friend bool operator==(const Open& a, const Open& b) { return a.wire_text() == b.wire_text(); }

 private:
  E known_{};
  bool is_known_ = true;
  std::string other_;
};

}  // namespace quelvarine::records
