// The search card's place over the window and the sessions it lists; the folder field's first
// text.
#include "app/src/views/sidebar/search_card.h"

#include "app/src/model/app_model.h"
#include "app/src/views/folder/open_folder.h"

#include <gtest/gtest.h>

namespace {

// Checks three small calculations of the search card and folder field with plain values, with no
// window open: where the card sits, which sessions it lists, and which folder the field starts
// from.
TEST(SearchCardPlace, CentredWithinItsBounds) {
  struct Case {
    float width, height, left, top, card;
  };
  // The card is the window's width less 80, held between 320 and 640: 600 gives 520. Left is half
  // the rest, never below 0, so a 300 wide window starts at 0, not -10. Top does not go under 40.
  const Case cases[] = {
      {360, 800, 20, 144, 320},
      {1200, 800, 280, 144, 640},
      {600, 200, 40, 40, 520},
      {300, 800, 0, 144, 320},
  };
  for (const Case& c : cases) {
    const app::SearchCardPlace place = app::search_card_place(c.width, c.height);
    EXPECT_FLOAT_EQ(place.width, c.card) << c.width;
    EXPECT_FLOAT_EQ(place.left, c.left) << c.width;
    EXPECT_FLOAT_EQ(place.top, c.top) << c.height;
  }
}

TEST(SearchCardSessions, TheFirstEightListedSessionsThatStillExist) {
  app::AppModel model;
  for (int i = 0; i < 20; ++i) {
    const std::string id = "s" + std::to_string(i);
    model.sessions.push_back({.id = id, .title = "Fix " + id});
    model.sidebar.visible_ids.push_back(id);
  }
  // This id has no session. It must be passed over without using up one of the eight places, so
  // the last hit is s7, not s6.
  model.sidebar.visible_ids.insert(model.sidebar.visible_ids.begin() + 1, "gone");
  const auto hits = app::search_card_sessions(model);
  ASSERT_EQ(hits.size(), 8u);
  EXPECT_EQ(hits[0].id, "s0");
  EXPECT_EQ(hits[1].id, "s1");
  EXPECT_EQ(hits[7].id, "s7");
}

TEST(FolderFieldStart, TheParentOfTheActiveProject) {
  // Trailing slashes are dropped before the last part is cut off. The root and a relative name
  // have no parent to offer, so the field starts empty.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ann/app", "/home/ann/"},
      {"/home/ann/app//", "/home/ann/"},
      {"/app", "/"},
      {"/", ""},
      {"", ""},
      {"app", ""},
  };
  for (const auto& [project, start] : cases)
    EXPECT_EQ(app::folder_field_start(project), start) << project;
}

}  // namespace
