// A virtual list kept in step with its item keys: the transcript keeps its first visible item
// when earlier messages arrive in front; any other change of the first key starts over.
#include "app/src/views/keyed_list.h"

#include <gtest/gtest.h>

namespace {

using Keys = std::vector<std::string>;

app::KeyedList list_at(const Keys& keys, std::size_t top) {
  app::KeyedList list{ui::ListState(0, ui::ListAlignment::Top, ui::px(600)), {}};
  app::update_keyed_list(list, keys);
  list.state.scroll_to({top, ui::px(0)});
  return list;
}

TEST(KeyedList, EarlierItemsInFrontKeepTheVisibleItemAndOtherFirstKeysStartOver) {
  struct Case {
    const char* what;
    Keys next;
    bool keep_place;
    app::KeyedListChange change;
    std::size_t top;  // the item at the top of the view afterwards
  } cases[] = {
      {"unchanged", {"m3", "m4", "tail"}, true, app::KeyedListChange::Same, 1},
      {"earlier messages loaded",
       {"m1", "m2", "m3", "m4", "tail"},
       true,
       app::KeyedListChange::Spliced,
       3},
      {"a message streamed in", {"m3", "m4", "m5", "tail"}, true, app::KeyedListChange::Spliced, 1},
      {"another first key", {"x1", "m4", "tail"}, true, app::KeyedListChange::Reset, 0},
      {"in front, where the place is not kept",
       {"m1", "m3", "m4", "tail"},
       false,
       app::KeyedListChange::Reset,
       0},
  };
  for (const auto& c : cases) {
    app::KeyedList list = list_at({"m3", "m4", "tail"}, 1);
    EXPECT_EQ(app::update_keyed_list(list, c.next, c.keep_place), c.change) << c.what;
    EXPECT_EQ(list.state.item_count(), c.next.size()) << c.what;
    EXPECT_EQ(list.state.logical_scroll_top().item_ix, c.top) << c.what;
    EXPECT_EQ(list.keys, c.next) << c.what;
  }
}

// The keys are read where they stand and only the run that differs is copied in: what is left
// must be the new keys, in order, wherever the run lies.
TEST(KeyedList, KeysReadWhereTheyStandEndAsTheNewKeys) {
  const Keys start = {"m1", "m2", "m3", "m4", "tail"};
  struct Case {
    const char* what;
    Keys next;
    app::KeyedListChange change;
  } cases[] = {
      {"one replaced in the middle",
       {"m1", "m2", "x", "m4", "tail"},
       app::KeyedListChange::Spliced},
      {"two removed", {"m1", "m4", "tail"}, app::KeyedListChange::Spliced},
      {"some added after the first",
       {"m1", "a", "b", "m2", "m3", "m4", "tail"},
       app::KeyedListChange::Spliced},
      {"all but the first gone", {"m1"}, app::KeyedListChange::Spliced},
      {"a repeated key added",
       {"m1", "m2", "m3", "m4", "m4", "tail"},
       app::KeyedListChange::Spliced},
      {"emptied", {}, app::KeyedListChange::Reset},
  };
  for (const auto& c : cases) {
    app::KeyedList list = list_at(start, 0);
    const auto change = app::update_keyed_list(
        list, c.next.size(), [&](std::size_t i) -> std::string_view { return c.next[i]; }, true);
    EXPECT_EQ(change, c.change) << c.what;
    EXPECT_EQ(list.keys, c.next) << c.what;
    EXPECT_EQ(list.state.item_count(), c.next.size()) << c.what;
  }
}

}  // namespace
