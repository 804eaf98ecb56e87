// The schedule list and its file: adding from the person's texts, moving due schedules on, the
// JSON form of `schedules.json` read and written, a damaged file kept aside, and the saver.
#include "app/src/schedule/schedule_list.h"
#include "app/src/schedule/schedule_time.h"
#include "app/src/schedule/schedules_file.h"
#include "app/src/schedule/schedules_saver.h"
#include "app/tests/support/not_a_file.h"
#include "app/tests/support/write_race.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

// Checks the schedule list's functions at fixed moments, then the file that keeps the list, in
// temporary folders. The time comes in as a `now` argument and the times are UTC, so the results
// for the list depend on neither the clock nor the machine's time zone. For the file, the expected
// text mostly comes from `schedules_text`, whose exact form one test pins down, and what
// `read_schedules_file` reports is caught from standard error. The saver at the end puts the same
// file behind a sender that may be given lists faster than they are written.
std::int64_t utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return app::make_time(true, y, mo, d, h, mi, s);
}

// A file that cannot be opened reads as an empty string.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the next line reads it. Missing folders are not made.
void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

// Spells out the id form on its own: the time in hexadecimal, the counter in decimal. `fmt_id(255,
// 12)` gives "sched-ff-12"; without `std::dec` the counter would come out as "c".
std::string fmt_id(std::int64_t now, int counter) {
  std::ostringstream s;
  s << "sched-" << std::hex << now << std::dec << "-" << counter;
  return s.str();
}

TEST(InsertSchedule, TheFirstFaultIsTheAnswerAndTheListStaysAsItWas) {
  const std::int64_t now = utc(2026, 12, 4, 9, 0, 30);
  // The first row has two faults, a time that does not read and a blank prompt, and the prompt's
  // is the one told. The third shows that the message quotes the line trimmed; 31 February never
  // comes.
  struct Case {
    const char* at;
    const char* prompt;
    std::string error;
  } cases[] = {
      {"soon", "  ", "a schedule needs a prompt"},
      {"2026-12-04T08:59", "p", "2026-12-04T08:59 has already passed"},
      {" 0 0 31 2 * ", "p", "the cron line \"0 0 31 2 *\" never runs"},
      {"0 9 * * 1-5x", "p", "cron weekday \"1-5x\" is not valid (0-7, *, lists, ranges, */n)"},
  };
  for (const Case& c : cases) {
    std::vector<app::Schedule> list;
    auto got = app::insert_schedule(list, c.at, c.prompt, "/p", now, true);
    ASSERT_FALSE(got) << c.at;
    EXPECT_EQ(got.error(), c.error);
    EXPECT_TRUE(list.empty());
  }
}

TEST(InsertSchedule, TrimsTheTextsAcceptsTheLastMinuteAndSkipsIdsTaken) {
  const std::int64_t now = utc(2026, 12, 4, 9, 0, 30);
  std::vector<app::Schedule> list = {{"a-2", "x", "x", "", std::nullopt, std::nullopt},
                                     {"a-3", "x", "x", "", std::nullopt, std::nullopt}};
  // The ids hold the time in hexadecimal, so they are filled in here in place of the two above.
  // With two schedules in the list the counter starts at 2, finds 2 and 3 taken and settles on 4.
  list[0].id = fmt_id(now, 2);
  list[1].id = fmt_id(now, 3);
  auto once =
      app::insert_schedule(list, " 2026-12-04T09:00 ", " Check the build \n", "", now, true);
  ASSERT_TRUE(once) << once.error();
  EXPECT_EQ(*once, fmt_id(now, 4)) << "the counter starts at the list's size and skips taken ids";
  const app::Schedule& s = list.back();
  EXPECT_EQ(s.at, "2026-12-04T09:00");
  EXPECT_EQ(s.prompt, "Check the build");
  EXPECT_EQ(s.project, "");
  // The run time lies 30 seconds before `now` but in the same minute, which still counts as not
  // passed.
  EXPECT_EQ(s.next_run, utc(2026, 12, 4, 9, 0)) << "due at the next tick";
  EXPECT_FALSE(s.last_run);
}

TEST(TakeDueSchedules, DueOnesMoveOnOthersStay) {
  // A Friday, five seconds after the hour, so a run set for 09:00 is due and one set for 10:00 is
  // not.
  const std::int64_t fri = utc(2026, 12, 4, 9, 0, 5);
  std::vector<app::Schedule> list = {
      {"cron", "0 9 * * 1-5", "a", "", std::nullopt, utc(2026, 12, 3, 9, 0)},
      {"once", "2026-12-04T09:00Z", "b", "", std::nullopt, utc(2026, 12, 4, 9, 0)},
      {"later", "0 10 * * *", "c", "", std::nullopt, utc(2026, 12, 4, 10, 0)},
      {"edited", "not a line", "d", "", std::nullopt, utc(2026, 12, 1, 0, 0)},
      {"never", "0 9 * * *", "e", "", std::nullopt, std::nullopt},
  };
  const auto due = app::take_due_schedules(list, fri, true);
  ASSERT_EQ(due.size(), 3u);
  EXPECT_EQ(due[0].id, "cron");
  EXPECT_EQ(due[1].id, "once");
  EXPECT_EQ(due[2].id, "edited");
  // The last run is the moment of the tick, not the time the run was set for.
  EXPECT_EQ(list[0].last_run, fri);
  // The run missed on Thursday and Friday's own make one run between them, and the next is sought
  // from the tick onwards, past the weekend.
  EXPECT_EQ(list[0].next_run, utc(2026, 12, 7, 9, 0)) << "a missed run runs once, then Monday";
  EXPECT_FALSE(list[1].next_run);
  EXPECT_EQ(list[2].next_run, utc(2026, 12, 4, 10, 0));
  EXPECT_FALSE(list[3].next_run) << "a line that no longer reads runs once more, then never";
  // Without a next run a schedule is never due, even though its cron line reads well.
  EXPECT_FALSE(list[4].last_run);
  // What is handed back is the schedule after it has moved on, with its new run times.
  EXPECT_EQ(due[0], list[0]);
}

TEST(SchedulesFile, TheJsonFormInBothDirections) {
  // A last run of 0 is a real time, the start of 1970, and must be written as such rather than
  // taken for no run.
  const std::vector<app::Schedule> list = {
      {"sched-1-0", "0 9 * * 1-5", "Report", "/work/p", 0, utc(2026, 12, 4, 9, 0)},
  };
  const std::string text = app::schedules_text(list);
  EXPECT_EQ(text,
            "[\n  {\n    \"id\": \"sched-1-0\",\n    \"at\": \"0 9 * * 1-5\",\n    \"prompt\": "
            "\"Report\",\n    \"project\": \"/work/p\",\n    \"lastRun\": "
            "\"1970-01-01T00:00:00Z\",\n    \"nextRun\": \"2026-12-04T09:00:00Z\"\n  }\n]");
  EXPECT_EQ(app::parse_schedules_text(text), list);
  EXPECT_EQ(app::schedules_text({}), "[]");
}

TEST(SchedulesFile, ArraysDefaultsAndWhatMakesTheWholeFileUnreadable) {
  // In the array form the values go by position: id, at, prompt. The text "a" is neither a time
  // nor a cron line, yet it does not make the file unreadable.
  auto short_form = app::parse_schedules_text(R"([["i","a","p"]])");
  ASSERT_TRUE(short_form);
  EXPECT_EQ((*short_form)[0], (app::Schedule{"i", "a", "p", "", std::nullopt, std::nullopt}));
  // A key that is not known, here "x", is passed over.
  auto odd_time = app::parse_schedules_text(
      R"([{"id":"i","at":"a","prompt":"p","nextRun":"soon","lastRun":"2026-12-04T09:00:00Z","x":1}])");
  ASSERT_TRUE(odd_time);
  EXPECT_FALSE((*odd_time)[0].next_run) << "a run time that is no time reads as none";
  EXPECT_EQ((*odd_time)[0].last_run, utc(2026, 12, 4, 9, 0));
  // In turn: no prompt, a run time that is a number, a key given twice, an array too short, an
  // object in place of the list, and text after the end. One such entry costs the whole list, not
  // just itself.
  for (const char* bad : {
           R"([{"id":"i","at":"a"}])",
           R"([{"id":"i","at":"a","prompt":"p","nextRun":5}])",
           R"([{"id":"i","at":"a","prompt":"p","id":"j"}])",
           R"([["i","a"]])",
           R"({"id":"i"})",
           R"([{"id":"i","at":"a","prompt":"p"}] x)",
       })
    EXPECT_FALSE(app::parse_schedules_text(bad)) << bad;
}

TEST(SchedulesFile, SavedWholeThroughItsTemporaryAndADamagedFileIsKeptAside) {
  qvtest::TempDir dir;
  // The data folder does not exist yet, so saving has to make it.
  const auto path = dir / "data/schedules.json";
  const std::vector<app::Schedule> list = {{"s", "a", "p", "", std::nullopt, 60}};
  ASSERT_TRUE(app::save_schedules_file(list, path));
  EXPECT_EQ(read(path), app::schedules_text(list));
  EXPECT_FALSE(std::filesystem::exists(dir / "data/schedules.json.tmp"));
  EXPECT_EQ(app::read_schedules_file(path).list, list);

  // A missing file is an ordinary empty start, with nothing to keep aside.
  EXPECT_TRUE(app::read_schedules_file(dir / "missing.json").list.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.json.bad"));

  // A copy left from an earlier time is replaced by the newer damaged file.
  write(dir / "data/schedules.json.bad", "older");
  write(path, R"([{"id":"s","at":"a"}])");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(app::read_schedules_file(path).list.empty());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read(dir / "data/schedules.json.bad"), R"([{"id":"s","at":"a"}])");
  EXPECT_NE(said.find("kept a copy as"), std::string::npos) << said;

  std::filesystem::create_directories(dir / "blocked/schedules.json");
  EXPECT_FALSE(app::save_schedules_file(list, dir / "blocked/schedules.json"))
      << "a folder in the file's place fails the rename";
}

// Two copies of the application saving at once: each writes a temporary file of its own, one at a
// time, so the file always holds one whole list and no temporary file stays.
TEST(SchedulesFile, TwoWritersAtOnceNeverTearTheFile) {
  qvtest::TempDir dir;
  const auto path = dir / "schedules.json";
  // The second list stays empty, so one writer's text is long and the other's is "[]"; a mixture
  // or a cut text equals neither.
  std::array<std::vector<app::Schedule>, 2> lists;
  for (int i = 0; i < 200; ++i)
    lists[0].push_back({"sched-" + std::to_string(i), "0 9 * * *", "Report", "/p", 0, 60});
  // Gives the file one whole list before the race begins.
  ASSERT_TRUE(app::save_schedules_file(lists[1], path));
  const apptest::WriteRace race = apptest::race_two_writers(
      path, {app::schedules_text(lists[0]), app::schedules_text(lists[1])},
      [&](int k) { return app::save_schedules_file(lists[k], path).has_value(); });
  EXPECT_EQ(race.failed_saves, 0);
  // The message is built only when the check fails, so `front()` is not called on an empty list.
  EXPECT_TRUE(race.torn.empty()) << race.torn.front().substr(0, 200);
  EXPECT_EQ(race.left_behind, std::vector<std::string>{});
}

// What is no file the application wrote (a FIFO, a link to a device, a folder, a file past the
// limit) is refused without waiting or reading on, and moved aside whole, so that start-up goes on
// and the next save replaces nothing of the person's.
TEST(SchedulesFile, WhatIsNoFileIsRefusedAtOnceAndMovedAside) {
  std::vector<apptest::NotAFile> cases = apptest::not_a_file_cases();
  // The brackets make it two bytes longer than the limit. It is still valid JSON for an empty
  // list, so its size alone is the reason to refuse it.
  cases.push_back({"a file past the limit", [](const auto& p) {
                     write(p, "[" + std::string(app::kSchedulesFileMaxBytes, ' ') + "]");
                   }});
  for (const apptest::NotAFile& c : cases) {
    qvtest::TempDir dir;
    const auto path = dir / "schedules.json";
    c.make(path);
    testing::internal::CaptureStderr();
    const app::SchedulesRead read = app::read_schedules_file(path);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(read.list.empty()) << c.what;
    EXPECT_TRUE(read.savable) << c.what;
    // `symlink_status` looks at the link itself. A plain `exists` would follow it and answer for
    // its target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path))) << c.what;
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::symlink_status(dir / "schedules.json.bad")))
        << c.what;
    EXPECT_NE(said.find("kept it as"), std::string::npos) << said;
  }
  // Where nothing can be kept aside, nothing may be saved over the file.
  qvtest::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "schedules.json").c_str(), 0600), 0);
  // A folder with something in it cannot be replaced by a rename, so the FIFO has nowhere to go.
  std::filesystem::create_directories(dir / "schedules.json.bad" / "inside");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(app::read_schedules_file(dir / "schedules.json").savable);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot keep a copy"), std::string::npos);
}

// A cron line that never runs is refused when read, as it is when typed: the file does not read
// (its copy is kept), so start-up never searches for a run that cannot come.
TEST(SchedulesFile, ACronLineThatNeverRunsMakesTheFileUnreadable) {
  qvtest::TempDir dir;
  const auto path = dir / "schedules.json";
  std::vector<app::Schedule> list;
  for (int i = 0; i < 300; ++i)
    list.push_back({"s" + std::to_string(i), "0 9 * * *", "p", "", std::nullopt, 60});
  // One bad line in the middle of 300 schedules is enough for the whole file not to read.
  list[150].at = "0 0 31 2 *";
  write(path, app::schedules_text(list));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(app::read_schedules_file(path).list.empty());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the cron line \"0 0 31 2 *\" never runs"), std::string::npos) << said;
  EXPECT_EQ(read(dir / "schedules.json.bad"), app::schedules_text(list));
  list[150].at = "0 0 29 2 *";
  write(path, app::schedules_text(list));
  EXPECT_EQ(app::read_schedules_file(path).list, list) << "a leap day comes";
}

TEST(SchedulesSaver, ABurstEndsInTheNewestList) {
  qvtest::TempDir dir;
  const auto path = dir / "schedules.json";
  {
    // The inner block ends the saver's life before the file is read back.
    app::SchedulesSender saver = app::spawn_schedules_saver(path);
    // Each list holds a single schedule and replaces the one before, so the file must end with s19
    // alone. Whether the lists in between were ever written is left open.
    for (int i = 0; i < 20; ++i)
      saver.send({{"s" + std::to_string(i), "a", "p", "", std::nullopt, std::nullopt}});
    ASSERT_TRUE(saver.wait_written(std::chrono::seconds(5)));
  }
  const auto read_back = app::read_schedules_file(path).list;
  ASSERT_EQ(read_back.size(), 1u);
  EXPECT_EQ(read_back[0].id, "s19");
}

}  // namespace
