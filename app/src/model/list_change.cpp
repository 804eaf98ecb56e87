/*
 * Compares two lists of strings through diff_lists, supplying equality of the strings at two
 * indices as the key test.
 */
#include "app/src/model/list_change.h"

namespace app {

ListChange diff_string_lists(const std::vector<std::string>& old_list,
                             const std::vector<std::string>& new_list) {
  return diff_lists(old_list.size(), new_list.size(),
                    [&](std::size_t i, std::size_t j) { return old_list[i] == new_list[j]; });
}

}  // namespace app
