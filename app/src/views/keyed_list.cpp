/*
 * Finds how the new keys differ from the stored ones and makes the same edit in two places: in
 * `list.state`, the virtual list's state, and in `list.keys`, which the next call compares
 * against. The two have to agree in length and order, so a branch that changes one changes the
 * other. The prepend test runs first, because it must win over the general diff, whose answer
 * otherwise picks a splice, a reset or nothing.
 */
#include "app/src/views/keyed_list.h"

#include "app/src/model/list_change.h"

#include <iterator>

namespace app {

namespace {

// Items added in front of the old ones: the old list is the new list's tail.
bool added_in_front(const std::vector<std::string>& old_keys, std::size_t count,
                    const std::function<std::string_view(std::size_t)>& key_at) {
  // An empty old list is left to the diff. With old keys b, c and new keys a, b, c, `added` is 1,
  // and b and c are compared with the new items 1 and 2.
  if (old_keys.empty() || count <= old_keys.size()) return false;
  const std::size_t added = count - old_keys.size();
  for (std::size_t i = 0; i < old_keys.size(); ++i)
    if (old_keys[i] != key_at(added + i)) return false;
  return true;
}

// Copies new keys [from, from + n) into `keys` at `at`.
void insert_keys(std::vector<std::string>& keys, std::size_t at, std::size_t from, std::size_t n,
                 const std::function<std::string_view(std::size_t)>& key_at) {
  std::vector<std::string> added;
  added.reserve(n);
  for (std::size_t i = 0; i < n; ++i) added.emplace_back(key_at(from + i));
  keys.insert(keys.begin() + std::ptrdiff_t(at), std::make_move_iterator(added.begin()),
              std::make_move_iterator(added.end()));
}

}  // namespace

KeyedListChange update_keyed_list(KeyedList& list, const std::vector<std::string>& keys,
                                  bool keep_place_on_prepend) {
  return update_keyed_list(
      list, keys.size(), [&](std::size_t i) -> std::string_view { return keys[i]; },
      keep_place_on_prepend);
}

KeyedListChange update_keyed_list(KeyedList& list, std::size_t count,
                                  const std::function<std::string_view(std::size_t)>& key_at,
                                  bool keep_place_on_prepend) {
  std::vector<std::string>& keys = list.keys;
  if (keep_place_on_prepend && added_in_front(keys, count, key_at)) {
    const std::size_t added = count - keys.size();
    // Replaces the empty range at 0, so no old item is dropped.
    list.state.splice(0, 0, added);
    insert_keys(keys, 0, 0, added, key_at);
    return KeyedListChange::Spliced;
  }
  const ListChange diff = diff_lists(
      keys.size(), count, [&](std::size_t i, std::size_t j) { return keys[i] == key_at(j); });
  if (const auto* splice = std::get_if<ListSplice>(&diff)) {
    list.state.splice(splice->start, splice->old_end, splice->new_count);
    keys.erase(keys.begin() + std::ptrdiff_t(splice->start),
               keys.begin() + std::ptrdiff_t(splice->old_end));
    // The keys before the run are unchanged, so `start` is the same index in both lists and serves
    // as target and source.
    insert_keys(keys, splice->start, splice->start, splice->new_count, key_at);
    return KeyedListChange::Spliced;
  }
  if (std::holds_alternative<ListReset>(diff)) {
    list.state.reset(count);
    keys.clear();
    insert_keys(keys, 0, 0, count, key_at);
    return KeyedListChange::Reset;
  }
  return KeyedListChange::Same;
}

}  // namespace app
