#pragma once
// How one list of keys became another: unchanged, started over, or one run spliced, so that a
// list view keeps the state of the rows that stayed.
#include <algorithm>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace app {

struct ListSame {
  friend bool operator==(const ListSame&, const ListSame&) = default;
};
struct ListReset {
  friend bool operator==(const ListReset&, const ListReset&) = default;
};
struct ListSplice {
  std::size_t start = 0;
  std::size_t old_end = 0;
  std::size_t new_count = 0;
  friend bool operator==(const ListSplice&, const ListSplice&) = default;
};
using ListChange = std::variant<ListSame, ListReset, ListSplice>;
// From a list of `old_size` keys to one of `new_size`, where `same(i, j)` tells whether old key
// `i` is new key `j`: the same keys change nothing, another first key (or an empty list on
// either side) starts over, anything else is the run between the keys both lists begin and end
// with, spliced.
template <class Same>
ListChange diff_lists(std::size_t old_size, std::size_t new_size, const Same& same) {
  std::size_t start = 0;
  const std::size_t shorter = std::min(old_size, new_size);
  while (start < shorter && same(start, start)) ++start;
  if (old_size == new_size && start == old_size) return ListSame{};
  if (start == 0) return ListReset{};
  std::size_t suffix = 0;
  while (suffix < shorter - start && same(old_size - 1 - suffix, new_size - 1 - suffix)) ++suffix;
  return ListSplice{start, old_size - suffix, new_size - start - suffix};
}
ListChange diff_string_lists(const std::vector<std::string>& old_list,
                             const std::vector<std::string>& new_list);

}  // namespace app
