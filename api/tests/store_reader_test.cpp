// Reading a session's stored transcript: what is read, in which order, and every doubt that
// makes the whole read nothing.
#include "api/src/store/stored_messages.h"
#include "api/src/store/xdg_home.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/stat.h>

#include <functional>

namespace {

using qvtest::write_file;

// The ids of the messages read, each with the ids of its parts: "m1[p1,p2] m2[]".
std::string summary(const api::StoredMessages& read) {
  // The finds are dereferenced unchecked: a successful read gives each entry an "info" with a text
  // id and a "parts" array.
  std::string out;
  for (const auto& entry : read.messages) {
    if (!out.empty()) out += ' ';
    out += entry.find("info")->find("id")->as_string() + "[";
    const auto& parts = entry.find("parts")->as_array();
    for (std::size_t i = 0; i < parts.size(); ++i)
      out += (i ? "," : "") + parts[i].find("id")->as_string();
    out += "]";
  }
  return out;
}

// The file name and the id are separate arguments, because the limit picks files by name while the
// result is ordered by id.
void message(const std::filesystem::path& store, const std::string& session,
             const std::string& file, const std::string& id) {
  write_file(store / "message" / session / file, fmt::format(R"({{"id":"{}","role":"user"}})", id));
}

// The folder is named after the message's id, not after the message's file; that is how the reader
// finds a message's parts.
void part(const std::filesystem::path& store, const std::string& message_id,
          const std::string& file, const std::string& id) {
  write_file(store / "part" / message_id / file, fmt::format(R"({{"id":"{}","type":"text"}})", id));
}

TEST(StoredMessages, ReadsMessagesAndPartsSortedByIdWithTheEnginesShape) {
  qvtest::TempDir store;
  // File names and ids disagree on purpose: the files are sorted by id once read.
  message(store.path(), "ses_1", "b.json", "m1");
  // By file name m2 would come first (a.json before b.json); by id m1 does. The parts of m1 are
  // crossed in the same way.
  message(store.path(), "ses_1", "a.json", "m2");
  part(store.path(), "m1", "x.json", "p2");
  part(store.path(), "m1", "y.json", "p1");
  part(store.path(), "m1", "z.txt", "p9");  // not a json file
  auto read = api::read_stored_session_messages(store.path(), "ses_1", std::nullopt);
  ASSERT_TRUE(read);
  EXPECT_EQ(summary(*read), "m1[p1,p2] m2[]");
  EXPECT_FALSE(read->truncated);
  // m2 has no part folder, which gives an empty array and neither a missing key nor a failed read.
  EXPECT_EQ(json::write(read->messages[1]), R"({"info":{"id":"m2","role":"user"},"parts":[]})");
}

TEST(StoredMessages, TheLimitKeepsTheGreatestNames) {
  struct Case {
    int files;
    std::optional<std::size_t> limit;
    std::string ids;
    bool truncated;
  } cases[] = {
      {10, 3, "m7[] m8[] m9[]", true},
      {3, 3, "m0[] m1[] m2[]", false},
      {3, 5, "m0[] m1[] m2[]", false},
      {2, 0, "", true},
      {0, 0, "", false},
      {0, std::nullopt, "", false},
  };
  // With 10 files and limit 3, the kept range starts three from the end: f7, f8 and f9. Limit 3 of
  // 3 files drops nothing, so it is not truncated. Limit 0 of 2 files reads none but is a success
  // marked truncated, while limit 0 of 0 files left nothing out.
  for (const auto& c : cases) {
    qvtest::TempDir store;
    // Made explicitly for the cases without files: a missing message folder would fail the read,
    // an empty one gives no messages.
    std::filesystem::create_directories(store / "message" / "s");
    // At most ten files keeps the numbers to one digit, so name order is number order; f10.json
    // would sort before f2.json.
    for (int i = 0; i < c.files; ++i)
      message(store.path(), "s", fmt::format("f{}.json", i), fmt::format("m{}", i));
    auto read = api::read_stored_session_messages(store.path(), "s", c.limit);
    ASSERT_TRUE(read) << c.files;
    EXPECT_EQ(summary(*read), c.ids) << c.files << " files, limit " << c.limit.value_or(99);
    EXPECT_EQ(read->truncated, c.truncated) << c.files << " files, limit " << c.limit.value_or(99);
    // Counts the files in the folder, not those read: 10 in the first case, though only three are
    // opened.
    EXPECT_EQ(read->files, static_cast<std::size_t>(c.files));
  }
}

TEST(StoredMessages, OnlyFilesWithTheExactExtensionAreRead) {
  qvtest::TempDir store;
  message(store.path(), "s", "a.json", "m1");
  message(store.path(), "s", "b.JSON", "m2");
  // The only dot is the first character, so the name has no extension.
  message(store.path(), "s", ".json", "m3");
  // Only the text after the last dot counts, here "bak".
  message(store.path(), "s", "c.json.bak", "m4");
  auto read = api::read_stored_session_messages(store.path(), "s", std::nullopt);
  ASSERT_TRUE(read);
  EXPECT_EQ(summary(*read), "m1[]");
}

TEST(StoredMessages, AnyDoubtGivesNothing) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& store);
    const char* session;
  } cases[] = {
      {"a session id with a dot", [](const auto& s) { message(s, "a.b", "a.json", "m1"); }, "a.b"},
      {"a session id with a slash", [](const auto&) {}, "../s"},
      {"a session id with a backslash", [](const auto&) {}, "a\\b"},
      {"an empty session id", [](const auto&) {}, ""},
      {"no message folder", [](const auto&) {}, "s"},
      {"a message file holding an array",
       [](const auto& s) { write_file(s / "message" / "s" / "a.json", "[1]"); }, "s"},
      {"a message file that is not JSON",
       [](const auto& s) { write_file(s / "message" / "s" / "a.json", "{\"id\":"); }, "s"},
      {"a message without a text id",
       [](const auto& s) { write_file(s / "message" / "s" / "a.json", "{\"id\":7}"); }, "s"},
      {"a message file that is not UTF-8",
       [](const auto& s) { write_file(s / "message" / "s" / "a.json", "{\"id\":\"m\xFF\"}"); },
       "s"},
      {"a folder named like a message file",
       [](const auto& s) {
         // The valid message shows that one bad entry discards the whole read. A folder can be
         // opened for reading, so it is the regular-file check that refuses b.json.
         message(s, "s", "a.json", "m1");
         std::filesystem::create_directories(s / "message" / "s" / "b.json");
       },
       "s"},
      {"a message id with a dot", [](const auto& s) { message(s, "s", "a.json", "m.1"); }, "s"},
      {"a part file that cannot be read",
       [](const auto& s) {
         // The message itself is sound; its unreadable part alone makes the read nothing, rather
         // than a message with fewer parts.
         message(s, "s", "a.json", "m1");
         std::filesystem::create_directories(s / "part" / "m1" / "p.json");
       },
       "s"},
      {"a malformed part",
       [](const auto& s) {
         // A bare string is valid JSON, but a record has to be an object with a text id.
         message(s, "s", "a.json", "m1");
         write_file(s / "part" / "m1" / "p.json", "\"text\"");
       },
       "s"},
  };
  for (const auto& c : cases) {
    qvtest::TempDir store;
    // The store starts empty, so each case holds only what its own function writes.
    c.make(store.path());
    EXPECT_FALSE(api::read_stored_session_messages(store.path(), c.session, std::nullopt))
        << c.name;
  }
}

// The store is written by a process the application does not control: whatever is not a
// regular file inside it, or is too large, makes the read nothing, at once and without reading
// it.
TEST(StoredMessages, OnlyRegularFilesInsideTheStoreAreRead) {
  // A complete session outside the store. Had the links below been followed, its files would read
  // well, so a refusal can only come from the link itself.
  qvtest::TempDir outside;
  message(outside.path(), "s", "a.json", "elsewhere");
  write_file(outside / "part" / "elsewhere" / "p.json", R"({"id":"p1"})");
  const auto outside_message = outside / "message" / "s" / "a.json";
  // std::function, since some cases capture the outside folder and a capturing lambda does not
  // convert to a plain function pointer.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& store)> make;
  } cases[] = {
      {"a pipe as a message file",
       [](const auto& s) {
         std::filesystem::create_directories(s / "message" / "s");
         // Nothing writes to this pipe, so a plain open for reading would wait forever. O_NONBLOCK
         // lets the open return at once, and the file type is then refused.
         ASSERT_EQ(::mkfifo((s / "message" / "s" / "a.json").c_str(), 0600), 0);
       }},
      {"a pipe as a part file",
       [](const auto& s) {
         message(s, "s", "a.json", "m1");
         std::filesystem::create_directories(s / "part" / "m1");
         ASSERT_EQ(::mkfifo((s / "part" / "m1" / "p.json").c_str(), 0600), 0);
       }},
      {"a link to an endless device",
       [](const auto& s) {
         std::filesystem::create_directories(s / "message" / "s");
         // The open fails at the link, so the device, which has no end, is never reached.
         std::filesystem::create_symlink("/dev/zero", s / "message" / "s" / "a.json");
       }},
      {"a message file linked from elsewhere",
       [&](const auto& s) {
         std::filesystem::create_directories(s / "message" / "s");
         std::filesystem::create_symlink(outside_message, s / "message" / "s" / "a.json");
       }},
      {"a message folder linked from elsewhere",
       [&](const auto& s) {
         std::filesystem::create_directories(s / "message");
         // The session folder is opened with O_NOFOLLOW too; checking only the files would miss
         // this, as a.json behind the link is a regular file.
         std::filesystem::create_directory_symlink(outside / "message" / "s", s / "message" / "s");
       }},
      {"a part file linked from elsewhere",
       [&](const auto& s) {
         message(s, "s", "a.json", "m1");
         std::filesystem::create_directories(s / "part" / "m1");
         std::filesystem::create_symlink(outside / "part" / "elsewhere" / "p.json",
                                         s / "part" / "m1" / "p.json");
       }},
      {"a part folder linked from elsewhere",
       [&](const auto& s) {
         // The message's id matches the linked folder's name, so the reader does try to open it. A
         // link there must fail the read and not pass for a message without parts.
         message(s, "s", "a.json", "elsewhere");
         std::filesystem::create_directories(s / "part");
         std::filesystem::create_directory_symlink(outside / "part" / "elsewhere",
                                                   s / "part" / "elsewhere");
       }},
      {"the folder of all parts linked from elsewhere",
       [&](const auto& s) {
         message(s, "s", "a.json", "elsewhere");
         // Here the link is one level higher. A missing part folder would mean no parts, so the
         // reader has to tell a link from nothing at all.
         std::filesystem::create_directory_symlink(outside / "part", s / "part");
       }},
      {"a file past the size limit",
       [](const auto& s) {
         message(s, "s", "a.json", "m1");
         // Grows the file to one byte over the limit. The size is checked before any text is read,
         // so the file's content plays no role.
         std::filesystem::resize_file(s / "message" / "s" / "a.json", api::kStoreFileLimit + 1);
       }},
  };
  for (const auto& c : cases) {
    qvtest::TempDir store;
    c.make(store.path());
    EXPECT_FALSE(api::read_stored_session_messages(store.path(), "s", std::nullopt)) << c.name;
  }
}

TEST(StoredMessages, AStoreFolderReachedThroughALinkIsRead) {
  qvtest::TempDir home;
  message(home / "real", "s", "a.json", "m1");
  part(home / "real", "m1", "p.json", "p1");
  // Only the store folder itself may be a link, since the person may have placed it elsewhere; it
  // is opened without O_NOFOLLOW.
  std::filesystem::create_directory_symlink(home / "real", home / "store");
  auto read = api::read_stored_session_messages(home / "store", "s", std::nullopt);
  ASSERT_TRUE(read);
  EXPECT_EQ(summary(*read), "m1[p1]");
}

TEST(EngineStorageDir, FollowsTheDataHomeRule) {
  qvtest::TempDir dir;
  const auto h = dir.path().string();
  struct Case {
    std::optional<std::filesystem::path> home;
    std::optional<std::string> xdg, user_home, profile;
    std::optional<std::filesystem::path> store;
  } cases[] = {
      {dir / "given", h + "/xdg", h, std::nullopt, dir / "given/.local/share/quelvarine/storage"},
      {std::nullopt, h + "/xdg", h, std::nullopt, dir / "xdg/quelvarine/storage"},
      {std::nullopt, "", h, std::nullopt, dir / ".local/share/quelvarine/storage"},
      {std::nullopt, std::nullopt, std::nullopt, h + "/profile",
       dir / "profile/.local/share/quelvarine/storage"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  // The rows follow the order of precedence: a given home beats both variables, XDG_DATA_HOME
  // beats HOME, an empty XDG_DATA_HOME counts as unset, USERPROFILE serves when HOME is missing,
  // and with none of them there is no store folder.
  for (const auto& c : cases) {
    // All three variables are named for every row, because a value left over from the machine
    // could decide the rows that expect a fallback or nothing.
    qvtest::ScopedEnv env{
        {"XDG_DATA_HOME", c.xdg}, {"HOME", c.user_home}, {"USERPROFILE", c.profile}};
    EXPECT_EQ(api::engine_storage_dir(c.home), c.store);
  }
}

}  // namespace
