// The folder of an open_project command, the one rule for a new session title, and the session
// ids read out of the engine's events.
#include "app/src/model/event_lookups.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

namespace {

namespace fs = std::filesystem;

// Bad JSON marks the test as failed and shows the text, and the default value lets the test run on
// without reading an empty result.
json::Value parse(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::Value();
}

// Each test gets its own tree: a project folder as the base for typed names, with a home folder
// and an unrelated folder beside it.
class OpenProject : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(base() / "sub");
    // A real folder whose name starts with a tilde, so a wrong expansion to the home folder would
    // be noticed.
    fs::create_directories(base() / "~sub");
    fs::create_directories(home() / "work");
    fs::create_directories(elsewhere());
    qvtest::write_file(base() / "notes.txt", "not a folder\n");
    // The link leads out of the project, so the path through the link and the resolved path
    // differ.
    fs::create_directory_symlink(elsewhere(), base() / "link");
  }
  // The temporary folder may itself lie behind a link, as on macOS. The code under test returns
  // resolved paths, so the expected ones must start from a resolved root.
  fs::path root() const { return fs::canonical(dir_.path()); }
  fs::path base() const { return root() / "project"; }
  fs::path home() const { return root() / "home"; }
  fs::path elsewhere() const { return root() / "elsewhere"; }

  qvtest::TempDir dir_;
};

TEST_F(OpenProject, ResolvesTheTypedTextAgainstTheHomeOrTheBaseFolder) {
  // With USERPROFILE unset, HOME is the only source for the tilde.
  qvtest::ScopedEnv env{{"HOME", home().string()}, {"USERPROFILE", std::nullopt}};
  struct Case {
    std::string typed;
    fs::path folder;
  };
  // Blanks around the text are dropped, and ".." and a closing slash are resolved away. In
  // "~//work" both slashes must go before the join: joining the home folder with the absolute path
  // "/work" would give "/work" alone. For the same reason a typed absolute path is not placed
  // under the base folder.
  for (const Case& c : {
           Case{"sub", base() / "sub"}, Case{"  sub\t", base() / "sub"},
           Case{"sub/../sub/", base() / "sub"}, Case{"~", home()}, Case{"~/work", home() / "work"},
           Case{"~//work", home() / "work"},
           Case{"~sub", base() / "~sub"},  // "~" not followed by a separator is a plain name
           Case{elsewhere().string(), elsewhere()},
           Case{"link", elsewhere()},  // canonical: the link's target
       }) {
    auto opened = app::open_project(c.typed, base());
    ASSERT_TRUE(opened) << c.typed << ": " << opened.error();
    EXPECT_EQ(*opened, c.folder.string()) << c.typed;
  }
}

TEST_F(OpenProject, SaysWhyAFolderCannotBeOpenedWithTheTrimmedText) {
  qvtest::ScopedEnv env{{"HOME", home().string()}, {"USERPROFILE", std::nullopt}};
  struct Case {
    std::string typed;
    std::string error;
  };
  // Blank text is refused as a missing path. The other messages quote what was typed, trimmed but
  // with its tilde unexpanded, and for a missing folder they end in the system's own error text.
  for (const Case& c : {
           Case{"", "open_project needs a path"},
           Case{" \t ", "open_project needs a path"},
           Case{" notes.txt ", "notes.txt is not a folder"},
           Case{"missing", "Cannot open missing: No such file or directory"},
           Case{"~/missing", "Cannot open ~/missing: No such file or directory"},
       }) {
    auto opened = app::open_project(c.typed, base());
    ASSERT_FALSE(opened) << c.typed << " opened " << *opened;
    EXPECT_EQ(opened.error(), c.error) << c.typed;
  }
}

TEST_F(OpenProject, WithNoHomeATildeStaysARelativeName) {
  qvtest::ScopedEnv env{{"HOME", std::nullopt}, {"USERPROFILE", std::nullopt}};
  // Not joined to the base folder either: the name is the file system's to resolve.
  auto opened = app::open_project("~/sub", base());
  // The base folder does contain "sub", so this failure shows that the tilde was not simply
  // dropped.
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "Cannot open ~/sub: No such file or directory");
  // HOME is still unset by the outer guard, so it is USERPROFILE that gives the home folder here.
  // A failed open would turn into an empty string below and not match.
  qvtest::ScopedEnv profile{{"USERPROFILE", home().string()}};
  EXPECT_EQ(app::open_project("~/work", base()).value_or(""), (home() / "work").string());
}

TEST_F(OpenProject, ACanonicalFolderIsAbsoluteAndFollowsLinks) {
  EXPECT_EQ(app::canonical_folder(base() / "link"), elsewhere());
  EXPECT_EQ(app::canonical_folder(base() / "sub" / ".." / "sub"), base() / "sub");
  // A folder that does not exist gives an empty result.
  EXPECT_FALSE(app::canonical_folder(base() / "missing"));
}

TEST(CheckedRename, IsTheOneRuleForANewTitle) {
  using Result = std::expected<app::CheckedRename, std::string>;
  struct Case {
    std::optional<std::string> id;
    std::string title;
    Result expected;
  };
  // The id is checked before the title: the second case lacks both and gets the message about the
  // id. A title of nothing but spaces, tabs or line breaks counts as empty, and a good one loses
  // only its outer blanks.
  for (const Case& c : {
           Case{std::nullopt, "Fix it", std::unexpected("rename_session needs an id")},
           Case{std::nullopt, "  ", std::unexpected("rename_session needs an id")},
           Case{"s1", "", std::unexpected("title is empty")},
           Case{"s1", " \t\n ", std::unexpected("title is empty")},
           Case{"s1", "  Fix the upload  ", app::CheckedRename{"s1", "Fix the upload"}},
       }) {
    EXPECT_EQ(app::rename_session(c.id, c.title), c.expected) << c.title;
  }
}

TEST(EventLookups, ReadTheSessionOfAnEvent) {
  struct Case {
    std::string event;
    std::optional<std::string> session;
  };
  // properties.sessionID wins over the ids in info, and info.sessionID over info.id, which may be
  // a message's own id. A value that is not a string is passed over, so 7 leads on to "f". An
  // empty string does count as found and comes back as "", unlike an absent id.
  for (const Case& c : {
           Case{R"({"type":"x","properties":{"sessionID":"a","info":{"id":"b"}}})", "a"},
           Case{R"({"type":"x","properties":{"info":{"sessionID":"c","id":"m"}}})", "c"},
           Case{R"({"type":"x","properties":{"part":{"sessionID":"d"}}})", "d"},
           Case{R"({"type":"x","properties":{"info":{"id":"e"}}})", "e"},
           Case{R"({"type":"x","properties":{"sessionID":7,"info":{"id":"f"}}})", "f"},
           Case{R"({"type":"x","properties":{"sessionID":""}})", ""},
           Case{R"({"type":"x","properties":{}})", std::nullopt},
           Case{R"({"type":"x"})", std::nullopt},
       }) {
    EXPECT_EQ(app::event_session_id(parse(c.event)), c.session) << c.event;
  }
  EXPECT_EQ(app::deleted_session_id(parse(R"({"type":"session.deleted","properties":{"info":
            {"id":"s1"}}})")),
            "s1");
  // The same properties under another event type give nothing, so an update cannot be taken for a
  // deletion.
  EXPECT_EQ(app::deleted_session_id(parse(R"({"type":"session.updated","properties":{"info":
            {"id":"s1"}}})")),
            std::nullopt);
}

TEST(EventLookups, TellWhichSessionWentIdle) {
  struct Case {
    std::string event;
    std::optional<std::string> session;
  };
  // Two kinds of event count: session.idle itself, and session.status when its type is idle. Here
  // an empty id gives nothing, whereas event_session_id would return it as it is.
  for (const Case& c : {
           Case{R"({"type":"session.idle","properties":{"sessionID":"a"}})", "a"},
           Case{R"({"type":"session.status","properties":{"sessionID":"b",
                   "status":{"type":"idle"}}})",
                "b"},
           Case{R"({"type":"session.status","properties":{"sessionID":"c",
                   "status":{"type":"busy"}}})",
                std::nullopt},
           Case{R"({"type":"session.idle","properties":{}})", std::nullopt},
           Case{R"({"type":"session.idle","properties":{"sessionID":""}})", std::nullopt},
       }) {
    EXPECT_EQ(app::idle_session_id(parse(c.event)), c.session) << c.event;
  }
}

}  // namespace
