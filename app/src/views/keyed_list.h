#pragma once
// Keeps a virtual list's items in step with a new list of item keys without losing its place:
// unchanged keys change nothing, a changed run in the middle (or items added in front) is
// spliced, and a list whose first key changed starts over. With `keep_place_on_prepend`, items
// added in front of the old ones are spliced in too, so the first visible item stays in place.
#include "app/src/core/root_view_state.h"

namespace app {

enum class KeyedListChange { Same, Spliced, Reset };

KeyedListChange update_keyed_list(KeyedList& list, std::vector<std::string> keys,
                                  bool keep_place_on_prepend = false);

}  // namespace app
