// The run's private folder and the files written into it: closed to others, made afresh when
// taken away, refused when something else stands at its name, and never written through a link.
#include "platform/src/private_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison with the expected text.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder's path stays the same throughout, and the test stages each state at that one name:
// our folder, a link, a folder too open, nothing.
TEST(PrivateFolder, IsOursAloneAndMadeAfreshWhenRemovedButRefusedWhenALinkTakesItsName) {
  auto folder = platform::private_run_folder();
  ASSERT_TRUE(folder.has_value()) << folder.error();
  struct stat st {};
  // lstat does not follow links, so a link to a suitable folder would fail the directory check
  // below.
  ASSERT_EQ(::lstat(folder->c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(platform::private_run_folder(), folder) << "one folder for the whole run";

  // Someone else's folder planted at the name after ours was taken away.
  const fs::path elsewhere = folder->string() + "-elsewhere";
  fs::create_directory(elsewhere);
  fs::remove_all(*folder);
  fs::create_directory_symlink(elsewhere, *folder);
  auto planted = platform::private_run_folder();
  ASSERT_FALSE(planted.has_value());
  EXPECT_NE(planted.error().find("not a private folder"), std::string::npos) << planted.error();
  // Removes only the link; the folder it points to stays until the end of the test.
  fs::remove(*folder);

  fs::create_directory(*folder);
  // Replaces the mode with 0704, a single bit beyond the 0700 that is accepted, so one read
  // permission for others is enough for a refusal.
  fs::permissions(*folder, fs::perms::owner_all | fs::perms::others_read);
  EXPECT_FALSE(platform::private_run_folder().has_value()) << "a folder others can read";
  fs::remove(*folder);
  fs::remove(elsewhere);

  auto again = platform::private_run_folder();
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_TRUE(fs::is_directory(*again));
  ASSERT_EQ(::lstat(again->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fs::remove_all(*again);
}

TEST(PrivateFolder, NewFilesReplaceAnOldNameAndAreNeverWrittenThroughALink) {
  std::string name = (fs::temp_directory_path() / "qv-private-file-XXXXXX").string();
  ASSERT_NE(::mkdtemp(name.data()), nullptr);
  const fs::path dir = name;
  // Known content in the target shows whether a write went through the link: it would then read
  // "new".
  std::ofstream(dir / "target") << "keep";
  fs::create_symlink(dir / "target", dir / "planted");
  ASSERT_TRUE(platform::write_new_file(dir / "planted", "new").has_value());
  EXPECT_EQ(read_all(dir / "target"), "keep") << "the link is replaced, its target left alone";
  EXPECT_FALSE(fs::is_symlink(dir / "planted"));
  EXPECT_EQ(read_all(dir / "planted"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "planted").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The parent folder does not exist, and the writer reports that instead of making it.
  EXPECT_FALSE(platform::write_new_file(dir / "missing" / "file", "x").has_value());
  fs::remove_all(dir);
}

}  // namespace
