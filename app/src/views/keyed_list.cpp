#include "app/src/views/keyed_list.h"

#include "app/src/model/display.h"

#include <algorithm>

namespace app {

namespace {

// Items added in front of the old ones: the old list is the new list's tail.
bool added_in_front(const std::vector<std::string>& old_keys,
                    const std::vector<std::string>& keys) {
  return !old_keys.empty() && keys.size() > old_keys.size() &&
         std::equal(old_keys.begin(), old_keys.end(), keys.end() - old_keys.size());
}

}  // namespace

KeyedListChange update_keyed_list(KeyedList& list, std::vector<std::string> keys,
                                  bool keep_place_on_prepend) {
  KeyedListChange change = KeyedListChange::Same;
  if (keep_place_on_prepend && added_in_front(list.keys, keys)) {
    list.state.splice(0, 0, keys.size() - list.keys.size());
    change = KeyedListChange::Spliced;
  } else {
    const ListChange diff = diff_string_lists(list.keys, keys);
    if (const auto* splice = std::get_if<ListSplice>(&diff)) {
      list.state.splice(splice->start, splice->old_end, splice->new_count);
      change = KeyedListChange::Spliced;
    } else if (std::holds_alternative<ListReset>(diff)) {
      list.state.reset(keys.size());
      change = KeyedListChange::Reset;
    }
  }
  list.keys = std::move(keys);
  return change;
}

}  // namespace app
