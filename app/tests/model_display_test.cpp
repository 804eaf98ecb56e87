// Display and path utilities: folder names, relative paths, list differences, tool labels, time
// and duration labels, choices.
#include "app/src/model/choices.h"
#include "app/src/model/list_change.h"
#include "app/src/model/paths.h"
#include "app/src/model/time_labels.h"
#include "app/src/model/tool_names.h"

#include "json/src/reader.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Both kinds of slash separate components, and those at the end are ignored. A path that is empty
// or made of slashes alone has no component left and reads "No folder", while a bare drive keeps
// its letter and colon.
TEST(FolderName, TakesTheLastComponentAsAFilesNameIsShown) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/me/project/", "project"},
      {"C:\\work\\app\\\\", "app"},
      {"", "No folder"},
      {"///", "No folder"},
      {"C:\\", "C:"},
      {"plain", "plain"},
      // A folder's name that would read turned around is written out.
      {"/home/me/evil\u202Ecod.exe", "evil<U+202E>cod.exe"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(app::folder_name(path), name) << path;
}

// The base may use backslashes and end in one, and still matches a path with forward slashes.
// Where nothing would remain, as when path and base are the same folder, the path is returned
// whole and not as an empty text. "/work/app-two" shares the letters of "/work/app" but no
// separator follows them, and a difference in case also prevents a match.
TEST(RelativePath, StripsTheBaseOnlyAtASeparator) {
  struct Case {
    std::string path, base, expected;
  };
  const Case cases[] = {
      {"C:/work/app/src/main.rs", "C:\\work\\app\\", "src/main.rs"},
      {"/work/app-two/file", "/work/app", "/work/app-two/file"},
      {"/work/app", "/work/app", "/work/app"},
      {"/work/app/", "/work/app", "/work/app/"},
      {"/Work/app/x", "/work/app", "/Work/app/x"},
      {"/any/path", "", "/any/path"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::relative_path(c.path, c.base), c.expected) << c.path << " in " << c.base;
}

// A folder counts as within itself, and an empty folder contains any path. Letters in common are
// not enough, so "/work/apple" is outside "/work/app", and a path written with backslashes does
// not match a folder written with slashes.
TEST(PathWithin, NeedsTheFolderAndASeparatorOrTheEnd) {
  EXPECT_TRUE(app::path_within("/work/app", "/work/app/"));
  EXPECT_TRUE(app::path_within("/work/app/src/x", "/work/app"));
  EXPECT_FALSE(app::path_within("/work/apple", "/work/app"));
  EXPECT_FALSE(app::path_within("\\work\\app\\x", "/work/app"));
  EXPECT_TRUE(app::path_within("anything", ""));
}

TEST(DiffStringLists, SaysWhatToReplace) {
  using V = std::vector<std::string>;
  // A splice gives the start and end of the old range to replace and the number of new elements
  // put there. {2, 2, 1} inserts one element at index 2 and removes none, and {1, 2, 0} below
  // removes the element at index 1. When the first elements differ, or the old list is empty and
  // the new one is not, the answer is a reset, even if the ends agree.
  EXPECT_EQ(app::diff_string_lists(V{"a", "b"}, V{"a", "b", "c"}),
            app::ListChange(app::ListSplice{2, 2, 1}));
  EXPECT_EQ(app::diff_string_lists(V{"a", "b"}, V{"x", "b"}), app::ListChange(app::ListReset{}));
  EXPECT_EQ(app::diff_string_lists(V{"a", "b", "c"}, V{"a", "c"}),
            app::ListChange(app::ListSplice{1, 2, 0}));
  EXPECT_EQ(app::diff_string_lists(V{"a"}, V{"a"}), app::ListChange(app::ListSame{}));
  EXPECT_EQ(app::diff_string_lists(V{}, V{}), app::ListChange(app::ListSame{}));
  EXPECT_EQ(app::diff_string_lists(V{}, V{"a"}), app::ListChange(app::ListReset{}));
  // A repeated element at the end is not counted twice.
  EXPECT_EQ(app::diff_string_lists(V{"a", "a"}, V{"a", "a", "a"}),
            app::ListChange(app::ListSplice{2, 2, 1}));
}

TEST(RelativeTimeLabel, CountsMinutesHoursAndLocalDays) {
  // Labels depend on the local day, so the zone is fixed for the test. The C library takes up a
  // changed TZ through tzset, hence the call after it.
  qvtest::ScopedEnv utc{{"TZ", "UTC"}};
  tzset();
  constexpr double kMinute = 60000, kHour = 60 * kMinute, kDay = 24 * kHour;
  // In UTC a whole number of days since 1970 is a midnight, so adding hours gives an exact time of
  // day.
  const double noon = 20000 * kDay + 12 * kHour;
  const double early = 20000 * kDay + 1 * kHour;
  EXPECT_EQ(app::relative_time_label(noon - 59 * kMinute, noon), "59m ago");
  EXPECT_EQ(app::relative_time_label(noon - 61 * kMinute, noon), "1h ago");
  // From 01:00, 23 hours back is 02:00 on the day before. The turn of the day outranks the count
  // of hours, so the label is not "23h ago".
  EXPECT_EQ(app::relative_time_label(early - 23 * kHour, early), "Yesterday");
  // A time ahead of now, as when two clocks disagree, reads "Just now" and gives no negative
  // count.
  EXPECT_EQ(app::relative_time_label(noon + kMinute, noon), "Just now");
  EXPECT_EQ(app::relative_time_label(noon - 30000, noon), "Just now");
  EXPECT_EQ(app::relative_time_label(noon - 3 * kDay, noon), "3d ago");
}

TEST(RelativeTimeLabel, AnEveningWestOfUtcIsTodayUntilLocalMidnight) {
  qvtest::ScopedEnv west{{"TZ", "America/Los_Angeles"}};
  tzset();
  // 20:00 and 23:00 local time on the same local day are two UTC days.
  const double evening = 1767240000000.0;  // 2026-01-01T04:00Z = 2025-12-31 20:00 PST
  EXPECT_EQ(app::relative_time_label(evening, evening + 3 * 3600000.0), "3h ago");
  // The zone the C library has read is shared by the whole process, so it is set back to UTC
  // before the test ends.
  qvtest::ScopedEnv utc{{"TZ", "UTC"}};
  tzset();
}

// The moment a label next reads otherwise: it reads the same until then, and the next label then,
// whether a minute, an hour, a day since the time or the local day turned.
TEST(RelativeTimeLabel, TellsWhenItNextChanges) {
  qvtest::ScopedEnv utc{{"TZ", "UTC"}};
  tzset();
  constexpr double kMinute = 60000, kHour = 60 * kMinute, kDay = 24 * kHour;
  const double noon = 20000 * kDay + 12 * kHour;
  // All three are moments in milliseconds since 1970. The change is a point in time too, not a
  // delay counted from now.
  struct Case {
    double time, now, change;
    const char* next;  // the label then
  };
  // Hours and days turn by elapsed time: 150 minutes reads "2h ago" until three full hours have
  // passed, 30 minutes on. Midnight can come sooner: 21:15 seen at 23:30 becomes "Yesterday" after
  // half an hour, though less than three hours have gone by. A time one minute ahead changes when
  // it is a full minute old, two minutes from now.
  for (const Case& c : {
           Case{noon - 30000, noon, noon + 30000, "1m ago"},
           Case{noon + kMinute, noon, noon + 2 * kMinute, "1m ago"},
           Case{noon - 59.5 * kMinute, noon, noon + 30000, "1h ago"},
           Case{noon - 150 * kMinute, noon, noon + 30 * kMinute, "3h ago"},
           Case{noon + 9.25 * kHour, noon + 11.5 * kHour, noon + 12 * kHour, "Yesterday"},
           Case{noon - 20 * kHour, noon + 11 * kHour, noon + 12 * kHour, "1d ago"},
           Case{noon - 66 * kHour, noon, noon + 6 * kHour, "3d ago"},
       }) {
    SCOPED_TRACE(app::relative_time_label(c.time, c.now));
    EXPECT_EQ(app::relative_time_label_changes(c.time, c.now), c.change);
    // One millisecond before the change the label is still the old one and at the change it is the
    // next, which pins the moment exactly. A value too early would leave a timer with nothing new
    // to show, one too late a stale label.
    EXPECT_EQ(app::relative_time_label(c.time, c.change - 1),
              app::relative_time_label(c.time, c.now));
    EXPECT_EQ(app::relative_time_label(c.time, c.change), c.next);
  }
}

// The input is in seconds. A part that is zero is left out, so 60 reads "1m" and not "1m 0s".
TEST(DurationLabel, SecondsMinutesAndBoth) {
  EXPECT_EQ(app::duration_label(59), "59s");
  EXPECT_EQ(app::duration_label(60), "1m");
  EXPECT_EQ(app::duration_label(61), "1m 1s");
}

TEST(ToolLabels, NamesAndSubjects) {
  EXPECT_EQ(app::tool_display_name("bash"), "Run");
  EXPECT_EQ(app::tool_display_name("multiedit"), "Edit");
  EXPECT_EQ(app::tool_display_name("websearch"), "Web search");
  // A tool without a label of its own is shown by its name with the first letter raised. The next
  // row does the same for a letter of more than one byte, and an empty name stays empty.
  EXPECT_EQ(app::tool_display_name("lsp_hover"), "Lsp_hover");
  EXPECT_EQ(app::tool_display_name("éclair"), "Éclair");
  EXPECT_EQ(app::tool_display_name(""), "");
  const auto input =
      json::parse(R"({"filePath":"/p/src/a.rs","command":"ls -la","pattern":7})").value();
  // The file's path is shortened against the last argument, so "/p/src/a.rs" becomes "src/a.rs".
  EXPECT_EQ(app::tool_call_subject("read", input, "fallback", "/p"), "src/a.rs");
  EXPECT_EQ(app::tool_call_subject("bash", input, "fallback", "/p"), "ls -la");
  // The pattern is a number here, so there is no text to show and the fallback is used, as it is
  // for an unknown tool and for an input that is not an object.
  EXPECT_EQ(app::tool_call_subject("grep", input, "fallback", "/p"), "fallback");
  EXPECT_EQ(app::tool_call_subject("other", input, "fallback", "/p"), "fallback");
  EXPECT_EQ(app::tool_call_subject("bash", json::Value("ls"), "fallback", "/p"), "fallback");
  // The key in lower case is accepted as well as "filePath".
  json::Object lower;
  lower.set("filepath", "/p/b.txt");
  EXPECT_EQ(app::tool_call_subject("edit", json::Value(std::move(lower)), "fallback", "/p"),
            "b.txt");
}

// With true, a choice already in the list is removed and a new one is added at the end. With
// false, the list becomes that single choice, whatever it held before.
TEST(ToggleChoice, AddsRemovesOrReplaces) {
  std::vector<std::string> list{"a", "b"};
  app::toggle_choice(list, "a", true);
  EXPECT_EQ(list, std::vector<std::string>{"b"});
  app::toggle_choice(list, "c", true);
  EXPECT_EQ(list, (std::vector<std::string>{"b", "c"}));
  app::toggle_choice(list, "z", false);
  EXPECT_EQ(list, std::vector<std::string>{"z"});
}

}  // namespace
