// The session rail's figures and texts: the engine's auto-compaction setting and memory
// overview as the rail reads them, the instruction file, the compact counts, the folder's parent
// line, the context split, the connectors value, the usage popover's texts, and the style runs
// of one piece of a text.
#include "app/src/model/rail_context.h"
#include "app/src/model/kept_by_message.h"
#include "app/src/model/plugin_list.h"
#include "app/src/text/text_runs.h"
#include "app/src/views/rail/rail.h"
#include "app/src/views/rail/usage_popover.h"
#include "app/src/views/settings/settings_panel.h"
#include "json/src/reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace app;

// Small JSON texts, hand-built transcripts and tables of figures are turned into the values and
// lines the rail shows. JSON goes through parse, which records a failure and returns an empty
// value so that the test can go on, and then through the reader under test. The transcript tests
// compare transcript_estimate with figures worked out by hand, or compare a call that has a cache
// with one that has none. Only the instruction file test touches the disk.
json::Value parse(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(*v) : json::Value();
}

// Writing the setting as one text lets a table row name both the kind and its number. The last
// line uses std::get, so a kind not handled above it throws instead of passing as a percentage.
std::string describe(const CompactionSetting& s) {
  if (std::holds_alternative<compaction::Unreadable>(s)) return "unreadable";
  if (std::holds_alternative<compaction::Off>(s)) return "off";
  if (std::holds_alternative<compaction::EngineDefault>(s)) return "default";
  if (const auto* t = std::get_if<compaction::Tokens>(&s))
    return fmt::format("tokens {}", t->threshold);
  return fmt::format("percent {}", std::get<compaction::Percent>(s).percent);
}

TEST(RailContext, AutoCompactionIsReadFromTheConfiguration) {
  struct Case {
    std::string_view config, expected;
  };
  // Switched off wins over any threshold. A token threshold of 0 counts as not set, so the
  // percentage beside it is used. 1e30 is held at the largest 64-bit number instead of
  // overflowing. A percentage of 100 is still taken, while 0 and 150 fall back to the default, as
  // does an "auto" that is no object.
  const Case cases[] = {
      {R"({"compaction":{"auto":{"enabled":false,"compactionThreshold":5000}}})", "off"},
      {R"({"compaction":{"auto":{"compactionThreshold":150000}}})", "tokens 150000"},
      {R"({"compaction":{"auto":{"compactionThreshold":1e30}}})", "tokens 18446744073709551615"},
      {R"({"compaction":{"auto":{"compactionThreshold":0,"compactionThresholdPct":75}}})",
       "percent 75"},
      {R"({"compaction":{"auto":{"compactionThresholdPct":100}}})", "percent 100"},
      {R"({"compaction":{"auto":{"compactionThresholdPct":150}}})", "default"},
      {R"({"compaction":{"auto":{"compactionThresholdPct":0}}})", "default"},
      {R"({"compaction":{"auto":true}})", "default"},
      {R"({"model":"a/b"})", "default"},
  };
  for (const Case& c : cases) {
    const json::Value config = parse(c.config);
    EXPECT_EQ(describe(read_compaction_setting(&config)), c.expected) << c.config;
  }
  // No configuration at all is a different answer from one that says nothing about compaction,
  // which reads as "default".
  EXPECT_EQ(describe(read_compaction_setting(nullptr)), "unreadable");
}

TEST(RailContext, MemoryOverviewAndItsValueText) {
  struct Case {
    std::string_view overview, value;
  };
  // The text counts memories, not records: 1 memory beside 4 records is "1 memory", and 0 takes
  // the plural. A record count of 1.5 does not spoil the memory count beside it, and an overview
  // without a status reads as unavailable.
  const Case cases[] = {
      {R"({"status":"builtin","memories":1,"records":4,"rules":["a",2,"b"]})", "1 memory"},
      {R"({"status":"builtin","memories":0})", "0 memories"},
      {R"({"status":"builtin","memories":7,"records":1.5})", "7 memories"},
      {R"({"status":"off","message":"switched off"})", "Off"},
      {R"({"status":"external"})", "External"},
      {R"({"message":"no status"})", "Unavailable"},
  };
  for (const Case& c : cases) {
    const json::Value v = parse(c.overview);
    RailInfo info{.memory = read_memory_summary(&v)};
    EXPECT_EQ(memory_value_text(&info), c.value) << c.overview;
  }
  const json::Value builtin =
      parse(R"({"status":"builtin","memories":3,"records":9,"rules":["x",1,"y"]})");
  // Rules that are not strings are skipped one by one, so the 1 between "x" and "y" costs neither
  // of them.
  const MemorySummary m = read_memory_summary(&builtin);
  EXPECT_EQ(m.records, 9u);
  EXPECT_EQ(m.rules, (std::vector<std::string>{"x", "y"}));
  // A null overview stands for a request that failed; its error text becomes the message.
  const MemorySummary failed = read_memory_summary(nullptr, "GET /memory: refused");
  EXPECT_EQ(failed.status, "unavailable");
  EXPECT_EQ(failed.message, "GET /memory: refused");
  EXPECT_EQ(memory_value_text(nullptr), "…");
}

TEST(RailContext, TheFirstInstructionFileThatIsAFileWins) {
  const auto dir = std::filesystem::temp_directory_path() / "qv-rail-instructions";
  // The folder's name is the same on every run, so what a stopped run left behind has to go first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "AGENTS.md");  // a folder by that name
  EXPECT_EQ(find_instruction_file(dir.string()), std::nullopt);
  // The temporary stream closes at the end of the statement, so the file is there for the next
  // line. CONTEXT.md wins because the AGENTS.md beside it is still a folder.
  std::ofstream(dir / "CONTEXT.md") << "x";
  EXPECT_EQ(find_instruction_file(dir.string()), "CONTEXT.md");
  // The folder has to go before a file can take its name. From here on files are only added, each
  // one ahead of those before it: quelvarine.md comes before AGENTS.md, and AGENTS.md before
  // CONTEXT.md.
  std::filesystem::remove_all(dir / "AGENTS.md");
  std::ofstream(dir / "AGENTS.md") << "x";
  EXPECT_EQ(find_instruction_file(dir.string()), "AGENTS.md");
  std::ofstream(dir / "quelvarine.md") << "x";
  EXPECT_EQ(find_instruction_file(dir.string()), "quelvarine.md");
  EXPECT_EQ(find_instruction_file(""), std::nullopt);
  std::filesystem::remove_all(dir);
}

// One decimal is kept and a zero decimal is dropped. 999,949 is still 999.9K, but 999,950 would
// round to 1000K, so it moves up a unit and reads 1M.
TEST(RailContext, CountsAreWrittenCompactly) {
  struct Case {
    std::uint64_t n;
    std::string_view text;
  };
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{1000, "1K"}, Case{12345, "12.3K"},
        Case{999949, "999.9K"}, Case{999950, "1M"}, Case{2500000, "2.5M"}, Case{150000, "150K"}})
    EXPECT_EQ(compact_count(c.n), c.text) << c.n;
  // The second argument makes the K small and leaves the M as it is.
  EXPECT_EQ(compact_count(1234, true), "1.2k");
  EXPECT_EQ(compact_count(2500000, true), "2.5M");
}

TEST(RailContext, ParentLineWritesHomeAsTildeOnlyForTheHomeFolderItself) {
  struct Case {
    std::string_view folder, home, line;
  };
  // The folder's last name is dropped first, then a leading home becomes "~". "/home/alice" begins
  // with the letters of "/home/al" but does not lie in it, so the match has to end at a slash. An
  // empty home shortens nothing, and "/" has no parent to show.
  const Case cases[] = {
      {"/home/al/project", "/home/al", "~"},
      {"/home/al/work/project", "/home/al", "~/work"},
      {"/home/alice/x/y", "/home/al", "/home/alice/x"},
      {"/home/al/work/project", "", "/home/al/work"},
      {"/project", "/home/al", "/"},
      {"/", "/home/al", ""},
      {"", "/home/al", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parent_line(c.folder, c.home), c.line) << c.folder;
  EXPECT_EQ(path_display_name("/home/al/project"), "project");
  EXPECT_EQ(path_display_name("/"), "/");
  EXPECT_EQ(path_display_name(""), "");
}

// Every message gets the id "m", so a test that uses the cache, which keeps its entries by id, has
// to set ids of its own.
TranscriptMessage message(std::vector<TranscriptPart> parts) {
  return TranscriptMessage{.id = "m", .role = "assistant", .parts = std::move(parts)};
}

TEST(RailContext, TheSplitOfTheContextWindow) {
  struct Case {
    std::uint64_t used, limit;
    std::optional<CompactionSetting> setting;
    std::uint64_t shown_limit;
    std::optional<std::uint64_t> trigger;
    std::uint64_t buffer, until, free;
    float percent;
    bool alarming;
    std::string_view line;
  };
  // In every row the tokens used, the buffer and the free part add up to the shown limit. With a
  // trigger of 150,000 and 50,000 used that is 50,000 + 50,000 + 100,000. Once use has passed the
  // trigger, at 160,000, the buffer shrinks to the 40,000 left and nothing is free. Without a
  // trigger there is no buffer. An unknown limit of 0 takes the used count as the limit, and 0 of
  // 0 gives 0 per cent.
  const Case cases[] = {
      {0, 0, compaction::Off{}, 0, std::nullopt, 0, 0, 0, 0, false, "Auto-compact off"},
      {5000, 0, compaction::EngineDefault{}, 5000, std::nullopt, 0, 0, 0, 100, true,
       "Auto-compact on"},
      {160000, 200000, compaction::Tokens{150000}, 200000, 150000, 40000, 0, 0, 80, true,
       "Auto-compact at 150K"},
      {50000, 200000, compaction::Percent{75}, 200000, 150000, 50000, 100000, 100000, 25, false,
       "Auto-compact at 150K"},
      {50000, 200000, std::nullopt, 200000, std::nullopt, 0, 0, 150000, 25, false, "Auto-compact"},
      {50000, 200000, compaction::Unreadable{}, 200000, std::nullopt, 0, 0, 150000, 25, false,
       "Auto-compact"},
  };
  for (const Case& c : cases) {
    const ContextFigures f = context_figures({c.used, c.limit, 0}, {}, c.setting);
    EXPECT_EQ(f.limit, c.shown_limit) << c.used;
    EXPECT_EQ(f.trigger, c.trigger) << c.used;
    EXPECT_EQ(f.buffer, c.buffer) << c.used;
    EXPECT_EQ(f.until, c.until) << c.used;
    EXPECT_EQ(f.free, c.free) << c.used;
    EXPECT_FLOAT_EQ(f.percent, c.percent) << c.used;
    EXPECT_EQ(f.alarming, c.alarming) << c.used;
    EXPECT_EQ(auto_compact_text(c.setting, f.trigger), c.line) << c.used;
  }
}

TEST(RailContext, TheEstimateCountsOnlyWhatCameSinceTheLastCompaction) {
  auto picture = std::make_shared<const Picture>();
  // The tool's attachment counts as a picture, while its input and output count as characters.
  ToolPart tool{.tool = "read", .output = std::string(1000, 'o'), .attachments = {picture}};
  tool.input = parse(R"({"a":1})");  // 7 bytes written compactly
  // The first message lies before the compaction, so its 8,000 characters are left out. The
  // reasoning text is not counted either, nor are the files of type "image" and "text/plain"; the
  // pictures are the attachment, the PNG and the JPEG.
  std::vector<TranscriptMessage> transcript = {
      message({TextPart{std::string(8000, 'x')}}),
      message({OtherPart{"compaction"}, TextPart{std::string(2993, 't')}}),
      message({tool, ReasoningPart{std::string(500, 'r')}, FilePart{.mime = "image/png"},
               FilePart{.mime = "image"}, FilePart{.mime = "text/plain"}}),
      message({FilePart{.mime = "image/jpeg"}}),
  };
  // Three pictures and 2,993 + 7 + 1,000 = 4,000 characters since the compaction.
  EXPECT_EQ(transcript_estimate(transcript), 3 * 1500 + 1000u);
  // A picture counts 1,500 tokens and four characters count one, so the messages take 4,500 +
  // 1,000 = 5,500. The other 4,500 of the 10,000 in use are put down to the system.
  const ContextFigures f = context_figures({10000, 200000, 0}, transcript, std::nullopt);
  EXPECT_EQ(compact_count(f.messages), "5.5K");
  EXPECT_EQ(compact_count(f.system), "4.5K");
  // Without the compaction message the first text counts again: 9,007 characters give 2,251
  // tokens, rounded down, and 6,751 with the pictures.
  transcript.erase(transcript.begin() + 1);
  EXPECT_EQ(transcript_estimate(transcript), 3 * 1500 + (8000 + 1007) / 4u);
  // The estimate of 6,751 is far above the 100 tokens in use. It is cut to 100, so the system's
  // share comes to 0 and does not wrap below it.
  const ContextFigures small = context_figures({100, 200000, 0}, transcript, std::nullopt);
  EXPECT_EQ(small.messages, 100u) << "never more than the tokens in use";
  EXPECT_EQ(small.system, 0u);
}

// One cache lives through all the steps, and each step builds on the one before, so a share that
// was kept too long shows up as a difference from the fresh count.
TEST(RailContext, TheKeptEstimateFollowsEveryChangeOfTheTranscript) {
  ToolPart running{.tool = "bash", .status = "running"};
  running.input = parse(R"({"command":"ls"})");
  auto with_id = [](std::string id, TranscriptMessage m) {
    m.id = std::move(id);
    return m;
  };
  std::vector<TranscriptMessage> transcript = {
      with_id("msg_1", message({TextPart{std::string(400, 'x')}})),
      with_id("msg_2", message({running}))};
  TranscriptEstimateCache cache;
  auto same = [&](const char* what) {
    EXPECT_EQ(transcript_estimate(transcript, &cache), transcript_estimate(transcript)) << what;
  };
  same("first frame");
  same("nothing changed");
  // The text grows in place under the same id, so the id alone cannot tell whether a kept share
  // still holds.
  std::get<TextPart>(transcript[0].parts[0]).text += std::string(40, 'y');
  same("a text grew");
  // This reference points into the transcript and is used only up to the push_back below, which
  // may move the messages.
  auto& call = std::get<ToolPart>(transcript[1].parts[0]);
  call.input = parse(R"({"command":"ls -la /a/longer/path"})");
  same("a running call's input grew");
  call.status = "completed";
  call.output = std::string(1200, 'o');
  same("the call finished");
  // The status stays "completed" here, so a finished call may not be taken as settled for good.
  call.input = parse(R"({"command":"ls -la /a/longer/path","timeout":5})");
  same("a finished call's input changed shape");
  transcript.push_back(with_id("msg_3", message({FilePart{.mime = "image/png"}})));
  same("a picture came");
  // The new message goes in right after msg_1 and takes it out of the sum. Removing it again has
  // to bring msg_1 back, so the starting point is found anew on each call.
  transcript.insert(transcript.begin() + 1, with_id("msg_4", message({OtherPart{"compaction"}})));
  same("a compaction");
  transcript.erase(transcript.begin() + 1);
  same("the compaction went");
}

// Going back to a session just left finds its messages' shares kept; a cache grown far past
// the transcript it serves starts again.
TEST(RailContext, TheEstimatesOfASessionShownBeforeAreKept) {
  // The session's name is part of each id, so two sessions never share an entry. Text lengths run
  // from 10 to 16 characters, so the messages do not all have the same share.
  auto session = [](std::string_view name, std::size_t count) {
    std::vector<TranscriptMessage> transcript;
    for (std::size_t i = 0; i < count; ++i) {
      transcript.push_back(message({TextPart{std::string(10 + i % 7, 'x')}}));
      transcript.back().id = fmt::format("msg_{}_{:05}", name, i);
    }
    return transcript;
  };
  const auto long_one = session("long", 300), short_one = session("short", 3);
  TranscriptEstimateCache cache;
  EXPECT_EQ(transcript_estimate(long_one, &cache), transcript_estimate(long_one));
  EXPECT_EQ(transcript_estimate(short_one, &cache), transcript_estimate(short_one));
  EXPECT_EQ(cache.by_id.size(), 303u) << "the long session's messages stay beside the short one's";
  EXPECT_EQ(transcript_estimate(long_one, &cache), transcript_estimate(long_one));
  EXPECT_EQ(cache.by_id.size(), 303u) << "going back measures nothing again";

  // This session alone is 100 messages past the bound. When the short session is counted next, the
  // cache holds too many entries that are not its own, starts again and ends with just its 3.
  const auto huge = session("huge", kKeptOfOtherSessions + 100);
  EXPECT_EQ(transcript_estimate(huge, &cache), transcript_estimate(huge));
  EXPECT_EQ(transcript_estimate(short_one, &cache), transcript_estimate(short_one));
  EXPECT_EQ(cache.by_id.size(), 3u) << "more than the bound of other sessions' messages is let go";
}

TEST(RailContext, ConnectorsValue) {
  using S = McpServerEntry;
  struct Case {
    std::vector<S> servers;
    bool loaded;
    std::string_view text;
    bool attention;
  };
  // Until the list is loaded the text is an ellipsis, even if servers are already there. The
  // status is compared as written, so "Connected" counts as one to reconnect. Disabled servers
  // count on neither side, and one server to reconnect hides the number of connected ones.
  const Case cases[] = {
      {{}, false, "…", false},
      {{{"a", "connected"}}, false, "…", false},
      {{{"a", "connected"}, {"b", "connected"}, {"c", "disabled"}, {"d", "failed"}},
       true,
       "1 to reconnect",
       true},
      {{{"a", "connected"}, {"b", "Connected"}}, true, "1 to reconnect", true},
      {{{"a", "connected"}, {"c", "disabled"}}, true, "1 connected", false},
      {{{"c", "disabled"}, {"d", "disabled"}}, true, "None", false},
      {{}, true, "None", false},
  };
  for (const Case& c : cases) {
    const ConnectorsValue v = connectors_value(c.servers, c.loaded);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.attention, c.attention) << c.text;
  }
}

TEST(UsagePopover, WindowAndCostTexts) {
  // 1,234 of 200,000 is 0.6 per cent and shows as 1%, so this share is rounded to the nearest. A
  // limit of 0 gives 0% instead of a division by zero, and 150 per cent is held at 100.
  EXPECT_EQ(usage_window_text({1234, 200000, 0}), "1.2k / 200k  1%");
  EXPECT_EQ(usage_window_text({1234, 0, 0}), "1.2k / 0  0%");
  EXPECT_EQ(usage_window_text({300000, 200000, 0}), "300k / 200k  100%");
  EXPECT_EQ(usage_cost_text(0.5), "$0.5000");
  EXPECT_EQ(usage_cost_text(0), "$0.0000");
}

TEST(SettingsPanel, PluginSubtitleAndFontSizeChoice) {
  // The separator and the "v" appear only with the text they belong to, so a missing version or
  // description leaves nothing behind.
  EXPECT_EQ(plugin_subtitle({"p", "1.2", "Does things", true}), "v1.2 · Does things");
  EXPECT_EQ(plugin_subtitle({"p", "1.2", "", true}), "v1.2");
  EXPECT_EQ(plugin_subtitle({"p", "", "Does things", true}), "Does things");
  EXPECT_EQ(plugin_subtitle({"p", "", "", true}), "");
  struct Case {
    std::uint8_t size, choice;
  };
  // Only 15 gives the middle choice; the sizes below it share the first and those above it the
  // last. The size is printed as an int because a std::uint8_t would be written as a character.
  for (const Case& c : {Case{12, 0}, Case{14, 0}, Case{15, 1}, Case{16, 2}, Case{20, 2}})
    EXPECT_EQ(font_size_choice(c.size), c.choice) << int(c.size);
}

TEST(TextRuns, RunsOfARange) {
  auto run = [](std::size_t length, bool underline) {
    ui::TextRun r;
    r.length = length;
    r.underline = underline;
    return r;
  };
  // These runs cover 0 to 5, 5 to 8, nothing at 8, and 8 to 12. The range from 4 to 9 therefore
  // takes the last unit of the first run, all 3 of the underlined one and the first unit of the
  // last.
  const std::vector<ui::TextRun> runs = {run(5, false), run(3, true), run(0, false), run(4, false)};
  const auto piece = runs_in_range(runs, 4, 9);
  ASSERT_EQ(piece.size(), 3u) << "the empty run is left out";
  EXPECT_EQ(piece[0].length, 1u);
  EXPECT_EQ(piece[1].length, 3u);
  EXPECT_TRUE(piece[1].underline);
  EXPECT_EQ(piece[2].length, 1u);
  EXPECT_EQ(runs_in_range(runs, 5, 8).size(), 1u) << "runs touching at an end are left out";
  EXPECT_TRUE(runs_in_range(runs, 20, 30).empty());
  EXPECT_TRUE(runs_in_range({}, 0, 3).empty());
  EXPECT_EQ(runs[0].length, 5u) << "the input stays as it was";
}

}  // namespace
