#pragma once
// Keeps a virtual list's items in step with a new list of item keys without losing its place:
// unchanged keys change nothing, a changed run in the middle (or items added in front) is
// spliced, and a list whose first key changed starts over. With `keep_place_on_prepend`, items
// added in front of the old ones are spliced in too, so the first visible item stays in place.
#include <cstddef>
#include <functional>
#include <string_view>

#include "app/src/core/root_view_state.h"

namespace app {

enum class KeyedListChange { Same, Spliced, Reset };

KeyedListChange update_keyed_list(KeyedList& list, const std::vector<std::string>& keys,
                                  bool keep_place_on_prepend = false);
// The same with the new keys read where they stand, `key_at(i)` the i-th of `count`: only the
// keys that differ are copied into the list's, so a long list that gains an item costs a pass of
// comparisons and no copy of the rest.
KeyedListChange update_keyed_list(KeyedList& list, std::size_t count,
                                  const std::function<std::string_view(std::size_t)>& key_at,
                                  bool keep_place_on_prepend = false);

}  // namespace app
