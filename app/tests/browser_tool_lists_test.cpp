// The small lists the browser tools work from: a drag's points, a single point, the waiters of a
// tab's load and the sessions with a turn running.
#include "app/src/views/browser/tools/tab_page_events.h"
#include "app/src/views/browser/tools/tool_runner.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

// Reduces points to their x, enough to tell which were kept and in what order; y is not checked
// here.
std::vector<double> xs(const std::vector<app::DragPoint>& points) {
  std::vector<double> out;
  for (const auto& p : points) out.push_back(p.x);
  return out;
}

TEST(BrowserToolLists, PointsReadWhatReadsAsAPointAndSkipTheRest) {
  // The pair and the complete object give 1 and 3. The string and the object without `y` are
  // skipped without failing the list.
  const json::Value list = *json::parse(R"([[1,2],"here",{"x":3,"y":4},{"x":5}])");
  EXPECT_EQ(xs(app::drag_points_from_list(list.as_array())), (std::vector<double>{1, 3}));

  const json::Value to = *json::parse(R"({"x":7,"y":8})");
  EXPECT_EQ(xs(app::drag_points_from_ends(nullptr, &to)), (std::vector<double>{7}))
      << "a drag with only an end has one point, which the runner then refuses";
  const json::Value from = *json::parse("[9,10]");
  // The start comes first, and the two ends may be written differently, here an array and an
  // object.
  EXPECT_EQ(xs(app::drag_points_from_ends(&from, &to)), (std::vector<double>{9, 7}));

  EXPECT_TRUE(app::click_point_list(std::nullopt).empty());
  EXPECT_EQ(xs(app::click_point_list(app::DragPoint{2, 3})), (std::vector<double>{2}));
}

TEST(BrowserToolLists, ATabsWaitersSplitOffInTheirOrder) {
  auto channel = ui::channel<json::Value>();
  std::vector<app::PendingLoadReply> waiters;
  // Tab 1 waits twice with tab 2 between, so the split must pick by tab and not cut the list at
  // one place. Waits 10 and 12 go to the tab, 11 and 13 stay, both in arrival order.
  for (const auto& [tab, wait] : {std::pair{1u, 10u}, {2u, 11u}, {1u, 12u}, {3u, 13u}})
    waiters.push_back(app::PendingLoadReply{tab, channel.first, wait});
  auto [of_tab, others] = app::split_page_load_waiters(std::move(waiters), 1);
  auto waits = [](const std::vector<app::PendingLoadReply>& list) {
    std::vector<std::uint64_t> out;
    for (const auto& w : list) out.push_back(w.wait);
    return out;
  };
  EXPECT_EQ(waits(of_tab), (std::vector<std::uint64_t>{10, 12}));
  EXPECT_EQ(waits(others), (std::vector<std::uint64_t>{11, 13}));
}

TEST(BrowserToolLists, RunningSessionsAreMarkedOrBusyInListOrder) {
  app::AppModel model;
  for (const char* id : {"a", "b", "c"}) model.sessions.push_back(app::SessionEntry{.id = id});
  model.sessions[2].running = true;
  // Being listed is enough to count as busy, even with the value 0. "a" qualifies this way and "c"
  // by its flag, while "b" has neither; the result follows the session list, not the order in
  // which they were marked.
  model.busy_sessions.emplace("a", 0);
  const auto running = app::running_session_ids(model);
  EXPECT_EQ(std::vector<std::string>(running.begin(), running.end()),
            (std::vector<std::string>{"a", "c"}));
}

}  // namespace
