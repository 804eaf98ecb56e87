// POST /experimental/worktree: a real git worktree on a new branch when the project is a git
// repository, a plain folder when it is not, and git's own message when git refuses.
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace standin::test {
namespace {

namespace fs = std::filesystem;

// The path is encoded so that none of its characters can be taken for query syntax.
std::string query_dir(const fs::path& dir) {
  return "directory=" + httplib::detail::encode_query_param(dir.string());
}

// Test set-up only: the engine under test never goes through a shell.
int shell(const std::string& script) { return std::system((script + " >/dev/null 2>&1").c_str()); }

// Collects standard output only and drops the exit status, so a command that fails shows up as
// missing text in the caller's comparison.
std::string shell_output(const std::string& script) {
  std::string out;
  if (FILE* pipe = popen(script.c_str(), "r")) {
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Single quotes keep spaces and dollar signs literal for the shell; the path must hold no single
// quote itself.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Gives each test its own home, project folder and running engine. The order of the fields
// matters: project_ is built from home_, and engine_, declared last, is destroyed before the home
// it runs in.
class Worktrees : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(project_);
    engine_.emplace(home_.path);
    ASSERT_TRUE(engine_->started());
  }
  // The identity is passed on the command line, so the commit does not depend on the machine's git
  // settings, and --allow-empty lets it succeed without files. Without a commit, HEAD names a
  // branch that does not exist yet.
  void make_repository(bool with_commit) {
    std::string script = "git -C " + quoted(project_) + " init -q";
    if (with_commit)
      script += " && git -C " + quoted(project_) +
                " -c user.email=t@t -c user.name=t commit -q --allow-empty -m first";
    ASSERT_EQ(shell(script), 0);
  }
  Answer make_worktree() {
    return call(*engine_, "POST", "/experimental/worktree?" + query_dir(project_), "{}");
  }
  // The porcelain form prints "worktree <path>" and "branch refs/heads/<name>" on lines of their
  // own, which the tests search for.
  std::string git_worktrees() {
    return shell_output("git -C " + quoted(project_) + " worktree list --porcelain");
  }

  TempDir home_;
  fs::path project_ = home_.path / "project";
  std::optional<Engine> engine_;
};

TEST_F(Worktrees, AGitProjectGetsARealWorktreeOnANewBranchEachTime) {
  make_repository(true);
  // A folder and a branch left from an earlier run are passed over.
  const fs::path worktrees = home_.path / ".local/share/quelvarine/worktree";
  // The folder takes number 1 and the branch below takes number 2, so 3 is the first number free
  // as both, and the answer must use it.
  fs::create_directories(worktrees / "standin-1");
  ASSERT_EQ(shell("git -C " + quoted(project_) + " branch quelvarine/standin-2"), 0);

  Answer first = make_worktree();
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body["name"], "standin-3");
  EXPECT_EQ(first.body["branch"], "quelvarine/standin-3");
  const fs::path folder = first.body["directory"].get<std::string>();
  EXPECT_EQ(folder, worktrees / "standin-3");
  // Git itself is asked, so an answer that merely names a folder and a branch does not pass.
  const std::string listed = git_worktrees();
  EXPECT_NE(listed.find("worktree " + folder.string() + "\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("branch refs/heads/quelvarine/standin-3\n"), std::string::npos) << listed;
  EXPECT_EQ(shell_output("git -C " + quoted(folder) + " rev-parse --abbrev-ref HEAD"),
            "quelvarine/standin-3\n");

  Answer second = make_worktree();
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(second.body["name"], "standin-4");
  EXPECT_NE(git_worktrees().find(second.body["directory"].get<std::string>()), std::string::npos);

  // A session made in the worktree works there, and is one of the project's sessions.
  Answer session = call(*engine_, "POST", "/session?" + query_dir(folder), "{}");
  ASSERT_EQ(session.status, 200);
  EXPECT_EQ(session.body["directory"], folder.string());
  // The worktree lies outside project_, so its session is listed with this one only if the engine
  // ties the worktree to its project. The third session, in an unrelated folder, must stay out.
  const std::string in_project = create_session(*engine_, project_);
  const std::string elsewhere = create_session(*engine_, home_.path / "other");
  std::vector<std::string> listed_ids;
  for (const Json& s : call(*engine_, "GET", "/session?" + query_dir(project_)).body)
    listed_ids.push_back(s["id"]);
  // Both lists are sorted because the order of the listing is not what is tested.
  std::sort(listed_ids.begin(), listed_ids.end());
  std::vector<std::string> expected{session.body["id"].get<std::string>(), in_project};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed_ids, expected) << "not " << elsewhere;
  // Asked by the worktree's folder, the listing narrows to the one session made there.
  EXPECT_EQ(call(*engine_, "GET", "/session?" + query_dir(folder)).body.size(), 1u);
}

TEST_F(Worktrees, AFolderThatIsNoRepositoryGetsAPlainFolder) {
  Answer made = make_worktree();
  ASSERT_EQ(made.status, 200);
  const fs::path folder = made.body["directory"].get<std::string>();
  EXPECT_TRUE(fs::is_directory(folder));
  // A git worktree has a .git entry at its top, so its absence shows that a plain folder was made.
  EXPECT_FALSE(fs::exists(folder / ".git"));
  // The answer still carries a branch name, formed from the folder's name, though no repository
  // holds such a branch.
  EXPECT_EQ(made.body["branch"], "quelvarine/" + made.body["name"].get<std::string>());
}

TEST_F(Worktrees, GitsRefusalIsAnErrorAnswerWithItsMessage) {
  make_repository(false);  // no commit yet: there is nothing to branch from
  Answer refused = make_worktree();
  EXPECT_EQ(refused.status, 400);
  const std::string message = refused.body["data"]["message"].get<std::string>();
  EXPECT_TRUE(message.starts_with("fatal: ")) << message;
  EXPECT_NE(message.find("HEAD"), std::string::npos) << message;
  // The refused request must leave no worktree registered with git either.
  EXPECT_EQ(git_worktrees().find("/worktree/standin-"), std::string::npos);
}

}  // namespace
}  // namespace standin::test
