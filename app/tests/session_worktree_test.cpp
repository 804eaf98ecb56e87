// Removing a session's worktree with real git in a temporary repository.
#include "app/src/work/session_worktree.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary git repository and runs the worktree removal on it with real git.
// The repository sits in a subfolder of a unique root, and worktrees are added beside it, so
// deleting the root in the destructor clears up all of it. Tests prepare a worktree and branch
// with shell scripts, call the removal, then look at the folder, the branch and the returned
// error.
class Repo {
 public:
  Repo() {
    std::string pattern = (fs::temp_directory_path() / "qv-git-XXXXXX").string();
    // The template's last six characters are overwritten in place, which is why it is a mutable
    // string and not a literal.
    root_ = ::mkdtemp(pattern.data());
    // The empty commit gives new branches something to start from, and the identity is passed on
    // the command line so that no git configuration is needed.
    run("git init -q repo && cd repo && git -c user.email=t@t -c user.name=t commit -q "
        "--allow-empty -m init");
  }
  ~Repo() { fs::remove_all(root_); }
  fs::path repo() const { return root_ / "repo"; }
  fs::path root() const { return root_; }
  // Test set-up only: the code under test never goes through a shell.
  void run(const std::string& script) const {
    // ASSERT_EQ returns from this helper alone: a failing script marks the test as failed, but the
    // caller carries on.
    ASSERT_EQ(
        std::system(("cd '" + root_.string() + "' && " + script + " >/dev/null 2>&1").c_str()), 0)
        << script;
  }
  bool has_branch(const std::string& name) const {
    // The full ref name keeps a tag or commit of the same name from matching. Any non-zero exit
    // status reads as no branch.
    return std::system(("git -C '" + repo().string() + "' rev-parse --verify -q refs/heads/" +
                        name + " >/dev/null")
                           .c_str()) == 0;
  }

 private:
  fs::path root_;
};

TEST(RemoveSessionWorktree, RemovesTheWorktreeWithItsChangesAndTheMergedBranch) {
  Repo r;
  // The new branch points at the repository's own commit and gets none of its own, so it counts as
  // merged.
  r.run("cd repo && git worktree add -q -b session-1 ../wt");
  { std::ofstream(r.root() / "wt" / "dirty.txt") << "uncommitted"; }
  auto removed =
      app::remove_session_worktree({r.repo().string(), (r.root() / "wt").string(), "session-1"});
  ASSERT_TRUE(removed.has_value()) << removed.error();
  EXPECT_FALSE(fs::exists(r.root() / "wt"));
  EXPECT_FALSE(r.has_branch("session-1"));
}

TEST(RemoveSessionWorktree, ABranchWithUnmergedWorkSurvives) {
  Repo r;
  // One commit that exists on session-2 alone makes it unmerged; it can be empty, since merging is
  // judged by commits and not by files.
  r.run(
      "cd repo && git worktree add -q -b session-2 ../wt && cd ../wt && git -c user.email=t@t -c "
      "user.name=t commit -q --allow-empty -m work");
  // Keeping the branch is not an error: the call still succeeds and the worktree is gone.
  EXPECT_TRUE(
      app::remove_session_worktree({r.repo().string(), (r.root() / "wt").string(), "session-2"})
          .has_value());
  EXPECT_FALSE(fs::exists(r.root() / "wt"));
  EXPECT_TRUE(r.has_branch("session-2"));
}

TEST(RemoveSessionWorktree, FailuresCarryGitsMessageOrTheStartError) {
  Repo r;
  auto missing =
      app::remove_session_worktree({r.repo().string(), (r.root() / "nope").string(), ""});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "fatal: '" + (r.root() / "nope").string() + "' is not a working tree");

  // A path from the engine that looks like an option is still a path.
  auto option_like = app::remove_session_worktree({r.repo().string(), "--help", "-D"});
  ASSERT_FALSE(option_like.has_value());
  EXPECT_NE(option_like.error().find("'--help' is not a working tree"), std::string::npos)
      << option_like.error();

  const char* path = std::getenv("PATH");
  // Copied before the variable changes, because setenv can invalidate the pointer getenv returned.
  const std::string saved = path ? path : "";
  ::setenv("PATH", (r.root() / "empty").c_str(), 1);
  // The search path now names a folder that was never created, so git cannot be started. It is
  // restored right after the call and before the assertions, since one that failed would return
  // early and leave later tests without git.
  auto no_git = app::remove_session_worktree({r.repo().string(), (r.root() / "wt").string(), ""});
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_FALSE(no_git.has_value());
  EXPECT_EQ(no_git.error(), "No such file or directory (os error 2)");
}

}  // namespace
