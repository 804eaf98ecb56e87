// The background tasks' texts: subagent titles without their agent marker, elapsed times.
#include "app/src/model/task_labels.h"

#include <gtest/gtest.h>

namespace {

// Two tables check the cleaned titles and the elapsed times against texts written out in full, so
// a change in trimming, rounding or padding fails on the row that shows it.
TEST(TaskLabels, SubagentTitlesLoseOnlyTheirAgentMarker) {
  struct Case {
    std::string_view title, shown;
  };
  for (const Case& c : {Case{"Find the parser (@explore subagent)", "Find the parser"},
                        Case{"Find the parser  (@explore subagent)  ", "Find the parser"},
                        Case{"   (@explore subagent)", "   (@explore subagent)"},
                        Case{"ends in a subagent)", "ends in a subagent)"},
                        Case{"a (@x) b (@general subagent)", "a (@x) b"},
                        Case{"plain title \n", "plain title"}, Case{"", ""}})
    EXPECT_EQ(app::clean_subagent_title(c.title), c.shown) << c.title;
}

TEST(TaskLabels, ElapsedTimeReadsInSecondsMinutesOrHoursAndNeverBelowZero) {
  struct Case {
    double seconds;
    std::string_view label;
  };
  // Every case starts at 1000 ms, so 59.9 s makes now 60900 and reads 59s: a part of a second is
  // cut, not rounded. From an hour on the seconds are dropped, so 7380 reads 2h 03m.
  for (const Case& c :
       {Case{0, "0s"}, Case{42, "42s"}, Case{59.9, "59s"}, Case{60, "1m 00s"}, Case{307, "5m 07s"},
        Case{3599, "59m 59s"}, Case{3600, "1h 00m"}, Case{7380, "2h 03m"}, Case{-5, "0s"}})
    EXPECT_EQ(app::elapsed_label(app::TaskEntry{.start = 1000}, 1000 + c.seconds * 1000), c.label)
        << c.seconds;
  EXPECT_EQ(app::elapsed_label(app::TaskEntry{.start = 1000, .end = 43000}, 1e12), "42s")
      << "a finished task counts to its end";
}

}  // namespace
