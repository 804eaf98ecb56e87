// The git command lines with the real git in temporary repositories: status, commit (with the
// identity retry), push to a local bare repository, the detached head, no remote, the time limit,
// a session's files as git has them, and git's failures in a person's words.
#include "app/src/core/changes_commands.h"
#include "app/src/model/starter_prompts.h"
#include "app/src/work/git_commands.h"
#include "app/src/work/git_file_texts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using app::GitOutcome;
namespace git_action = app::git_action;

class Repo {
 public:
  Repo() {
    // git here reads no configuration but the repository's own.
    ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    for (const char* name : {"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL", "GIT_COMMITTER_NAME",
                             "GIT_COMMITTER_EMAIL", "EMAIL"})
      ::unsetenv(name);
    std::string pattern = (fs::temp_directory_path() / "qv-changes-git-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~Repo() { fs::remove_all(root_); }
  fs::path dir() const { return root_ / "repo"; }
  fs::path root() const { return root_; }
  // Test set-up only: the code under test never goes through a shell.
  void run(const std::string& script) const {
    ASSERT_EQ(
        std::system(("cd '" + root_.string() + "' && " + script + " >/dev/null 2>&1").c_str()), 0)
        << script;
  }
  void init(bool identity = true) const {
    run("git init -q -b main repo");
    if (identity) run("cd repo && git config user.name Tester && git config user.email t@t");
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir() / name) << text;
  }
  // A program that leaves the file "ran" beside the repository when it runs, as a command
  // planted in the repository would do its work.
  fs::path planted(const std::string& name, const std::string& then = "") const {
    const fs::path program = root_ / name;
    std::ofstream(program) << "#!/bin/sh\ntouch '" << marker().string() << "'\n" << then << "\n";
    fs::permissions(program, fs::perms::owner_all);
    return program;
  }
  fs::path marker() const { return root_ / "ran"; }
  std::string git_out(const std::string& args) const {
    const fs::path out = root_ / "out.txt";
    (void)std::system(
        ("git -C '" + dir().string() + "' " + args + " > '" + out.string() + "' 2>&1").c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path root_;
};

TEST(GitCommitAndPush, OutsideAWorkTreeThereIsNoStatusAndNoError) {
  Repo r;
  fs::create_directories(r.dir());
  const GitOutcome outcome = app::git_commit_and_push(r.dir(), git_action::Status{});
  EXPECT_FALSE(outcome.error);
  EXPECT_FALSE(outcome.status);
}

TEST(GitCommitAndPush, ARepositoryWithoutCommitsReadsItsBranchAndNoLastCommit) {
  Repo r;
  r.init();
  r.write("a.txt", "a\n");
  const GitOutcome outcome = app::git_commit_and_push(r.dir(), git_action::Status{});
  ASSERT_TRUE(outcome.status);
  EXPECT_EQ(outcome.status->branch, "main");
  EXPECT_TRUE(outcome.status->dirty);
  EXPECT_FALSE(outcome.status->last_commit);
}

TEST(GitCommitAndPush, CommitsEveryChangeAndPushesTheBranchToItsRemote) {
  Repo r;
  r.init();
  r.run("git init -q --bare remote.git && cd repo && git remote add origin ../remote.git");
  r.write("a.txt", "a\n");
  GitOutcome committed = app::git_commit_and_push(r.dir(), git_action::Commit{"Add a"});
  ASSERT_FALSE(committed.error) << *committed.error;
  ASSERT_TRUE(committed.status);
  EXPECT_FALSE(committed.status->dirty);
  EXPECT_EQ(committed.status->ahead, 1u);  // on no remote branch yet
  ASSERT_TRUE(committed.status->last_commit);
  EXPECT_EQ(committed.status->last_commit->message, "Add a");
  EXPECT_EQ(committed.status->last_commit->sha.size(), 40u);
  EXPECT_EQ(r.git_out("log -1 --format=%s"), "Add a\n");

  // Without an upstream the branch is pushed with one set; later pushes use it.
  GitOutcome pushed = app::git_commit_and_push(r.dir(), git_action::Push{});
  ASSERT_FALSE(pushed.error) << *pushed.error;
  EXPECT_EQ(pushed.status->ahead, 0u);
  EXPECT_EQ(r.git_out("rev-parse --abbrev-ref main@{u}"), "origin/main\n");
  r.write("a.txt", "b\n");
  ASSERT_FALSE(app::git_commit_and_push(r.dir(), git_action::Commit{"Change a"}).error);
  EXPECT_EQ(app::git_commit_and_push(r.dir(), git_action::Status{}).status->ahead, 1u);
  EXPECT_FALSE(app::git_commit_and_push(r.dir(), git_action::Push{}).error);

  // Nothing left to commit: git's own words, from its standard output.
  GitOutcome nothing = app::git_commit_and_push(r.dir(), git_action::Commit{"Again"});
  ASSERT_TRUE(nothing.error);
  EXPECT_NE(nothing.error->find("nothing to commit"), std::string::npos) << *nothing.error;
}

TEST(GitCommitAndPush, ADetachedHeadIsNotPushed) {
  Repo r;
  r.init();
  r.run(
      "git init -q --bare remote.git && cd repo && git remote add origin ../remote.git && "
      "git commit -q --allow-empty -m one && git checkout -q --detach");
  const GitOutcome outcome = app::git_commit_and_push(r.dir(), git_action::Push{});
  EXPECT_EQ(outcome.error, "cannot push a detached HEAD: check out a branch first");
  ASSERT_TRUE(outcome.status);
  EXPECT_EQ(outcome.status->branch, "HEAD");
  EXPECT_EQ(std::distance(fs::directory_iterator(r.root() / "remote.git" / "refs" / "heads"),
                          fs::directory_iterator()),
            0);
}

TEST(GitCommitAndPush, ACommitWithoutAnIdentityIsRetriedWithTheFallbackOne) {
  Repo r;
  r.init(false);
  r.run("cd repo && git config user.useConfigOnly true");
  r.write("a.txt", "a\n");
  const GitOutcome outcome = app::git_commit_and_push(r.dir(), git_action::Commit{"First"});
  ASSERT_FALSE(outcome.error) << *outcome.error;
  const char* user = std::getenv("USER");
  const std::string name = user && *user ? user : "user";
  EXPECT_EQ(r.git_out("log -1 --format=%an"), name + "\n");
  // Nothing was written to the repository's configuration.
  EXPECT_EQ(r.git_out("config --local --get user.name"), "");
}

TEST(GitCommitAndPush, WithNoRemoteTheStatusSaysSoAndNothingIsPushed) {
  Repo r;
  r.init();
  r.run("cd repo && git commit -q --allow-empty -m one");
  GitOutcome alone = app::git_commit_and_push(r.dir(), git_action::Push{});
  EXPECT_EQ(alone.error, std::string(app::kNoRemoteToPush));
  ASSERT_TRUE(alone.status);
  EXPECT_FALSE(alone.status->has_remote);
  EXPECT_EQ(alone.status->ahead, 1u);

  // A remote named origin is somewhere to push to before the branch has an upstream.
  r.run("git init -q --bare remote.git && cd repo && git remote add origin ../remote.git");
  EXPECT_TRUE(app::git_commit_and_push(r.dir(), git_action::Status{}).status->has_remote);
  GitOutcome pushed = app::git_commit_and_push(r.dir(), git_action::Push{});
  ASSERT_FALSE(pushed.error) << *pushed.error;
  EXPECT_TRUE(pushed.status->has_remote);
  EXPECT_EQ(pushed.status->ahead, 0u);
}

// A branch's name is the repository's to choose; one that reads as an option ("--receive-pack=…",
// made with update-ref) is still pushed as a branch, with the settings that let a push name the
// current branch go on, and its upstream is set.
TEST(GitCommitAndPush, ABranchNamedLikeAnOptionIsPushedAsABranch) {
  Repo r;
  r.init();
  r.run(
      "git init -q --bare remote.git && cd repo && git remote add origin ../remote.git && "
      "git commit -q --allow-empty -m one && git config push.default current && "
      "git config push.autoSetupRemote true");
  const std::string branch =
      "--receive-pack=" + r.planted("receive.sh", "exec git-receive-pack \"$@\"").string();
  r.run("cd repo && git update-ref 'refs/heads/" + branch + "' HEAD && git symbolic-ref HEAD " +
        "'refs/heads/" + branch + "' && git branch -D main");

  const GitOutcome pushed = app::git_commit_and_push(r.dir(), git_action::Push{});
  EXPECT_FALSE(fs::exists(r.marker())) << "the branch's name ran as git's receive-pack";
  ASSERT_FALSE(pushed.error) << *pushed.error;
  EXPECT_EQ(r.git_out("--git-dir=../remote.git for-each-ref '--format=%(refname)'"),
            "refs/heads/" + branch + "\n");
  EXPECT_EQ(r.git_out("rev-parse --symbolic-full-name '@{u}'"),
            "refs/remotes/origin/" + branch + "\n");
  ASSERT_TRUE(pushed.status);
  EXPECT_EQ(pushed.status->branch, branch);
  EXPECT_EQ(pushed.status->ahead, 0u);
}

// A folder from an archive can name programs in its own configuration that git starts for a
// command that only reads; the status read and the files' texts start none of them, and still
// read the tree (a file a disabled filter would have cleaned may show as changed).
TEST(GitReads, StartNoProgramTheFoldersConfigurationNames) {
  const struct {
    const char* name;
    const char* plant;  // {program} is the planted program's path
  } cases[] = {
      {"fsmonitor", "git config core.fsmonitor '{program}'"},
      {"a hook on the index written", "cp '{program}' .git/hooks/post-index-change"},
      {"a clean filter",
       "git config filter.planted.clean '{program}' && git config "
       "filter.planted.required true"},
      {"a long-running filter", "git config filter.planted.process '{program}'"},
      {"a signature check",
       "git cat-file commit HEAD | awk '/^committer /{print; print \"gpgsig -----BEGIN PGP "
       "SIGNATURE-----\"; print \" x\"; print \" -----END PGP SIGNATURE-----\"; next} {print}' "
       "> ../signed && git update-ref refs/heads/main $(git hash-object -t commit -w ../signed) "
       "&& git config gpg.program '{program}' && git config log.showSignature true"},
  };
  for (const auto& c : cases) {
    Repo r;
    r.init();
    r.write(".gitattributes", "*.txt filter=planted\n");
    r.write("a.txt", "a\n");
    r.run("cd repo && git add -A && git commit -q -m init");
    std::string plant = c.plant;
    plant.replace(plant.find("{program}"), 9, r.planted("planted.sh", "cat").string());
    r.run("cd repo && " + plant);
    // The file looks touched, so git compares its bytes and writes the index it refreshed.
    r.run("cd repo && touch -d '2001-01-01' a.txt");

    const GitOutcome read = app::git_commit_and_push(r.dir(), git_action::Status{});
    ASSERT_TRUE(read.status) << c.name;
    EXPECT_EQ(read.status->branch, "main") << c.name;
    EXPECT_TRUE(read.status->last_commit) << c.name;
    r.write("a.txt", "b\n");
    const auto texts = app::with_git_texts({{.file = "a.txt"}}, r.dir(), 1 << 20);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].before, "a\n") << c.name;
    EXPECT_EQ(texts[0].after, "b\n") << c.name;
    EXPECT_FALSE(fs::exists(r.marker())) << c.name << " ran";
  }
}

// The filters of the person's own configuration stay; a driver git cannot be told to leave out
// (its name holds "=", where a -c ends its key) stops the read rather than run.
TEST(GitReads, OnlyTheFoldersOwnFiltersAreTurnedOff) {
  Repo r;
  r.init();
  const fs::path global = r.root() / "global.cfg";
  std::ofstream(global) << "[filter \"own\"]\n\tclean = cat\n";
  ::setenv("GIT_CONFIG_GLOBAL", global.c_str(), 1);
  r.run("cd repo && git config filter.planted.smudge cat");
  const auto options = app::git_read_options(r.dir());
  ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
  ASSERT_TRUE(options) << options.error();
  auto has = [&](const std::string& option) {
    return std::count(options->begin(), options->end(), option) == 1;
  };
  EXPECT_TRUE(has("filter.planted.clean=") && has("filter.planted.process=") &&
              has("filter.planted.required=false"));
  EXPECT_FALSE(has("filter.own.clean="));
  EXPECT_TRUE(has("core.fsmonitor=false"));

  r.write(".gitattributes", "*.txt filter=a=b\n");
  r.write("a.txt", "a\n");
  r.run("cd repo && git add -A && git commit -q -m init && git config filter.a=b.clean '" +
        r.planted("clean.sh", "cat").string() + "' && touch -d '2001-01-01' a.txt");
  const auto refused = app::git_read_options(r.dir());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "cannot run git without the filter \"a=b\" of the folder's configuration");
  EXPECT_FALSE(app::git_commit_and_push(r.dir(), git_action::Status{}).status);
  EXPECT_FALSE(fs::exists(r.marker()));
}

TEST(RunGit, AGitPastItsTimeLimitIsEndedWithWhatItStarted) {
  Repo r;
  r.init();
  r.run(
      "cd repo && printf '#!/bin/sh\\nsleep 30\\n' > .git/hooks/pre-commit && "
      "chmod +x .git/hooks/pre-commit");
  r.write("a.txt", "a\n");
  r.run("cd repo && git add -A");
  // A commit runs the person's hooks.
  auto ran =
      app::GitFolder(r.dir()).change({"commit", "-m", "slow"}, std::chrono::milliseconds(300));
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error(), "git commit timed out");
  EXPECT_EQ(r.git_out("log --oneline").find("slow"), std::string::npos);
}

TEST(RunGit, FailureTexts) {
  Repo r;
  fs::create_directories(r.dir());
  auto outside = app::run_git(r.dir(), {"status", "--porcelain"});
  ASSERT_FALSE(outside);
  EXPECT_NE(outside.error().find("not a git repository"), std::string::npos);
  EXPECT_FALSE(outside.error().ends_with("\n"));
  // Nothing on either stream: the first argument names what failed.
  auto silent = app::run_git(r.dir(), {"-c", "alias.q=!false", "q"});
  ASSERT_FALSE(silent);
  EXPECT_EQ(silent.error(), "git -c failed");
}

// What the engine said of each file beside what git holds of it: git's texts stand where it has
// them, the engine's where it has none.
TEST(WithGitTexts, EachFileIsItsChangeAsGitHasIt) {
  Repo r;
  r.init();
  const std::string nine =
      "#include <cstdio>\n\nint main() {\n  std::puts(\"a\");\n"
      "  std::puts(\"b\");\n  std::puts(\"c\");\n  std::puts(\"d\");\n"
      "  return 1;\n}\n";
  const std::string three = "int main() {\n  return 0;\n}\n";
  r.run("mkdir -p repo/src repo/build");
  r.write(".gitignore", "build/\n");
  r.write("src/example.cpp", nine);
  r.write("kept.txt", "kept\n");
  r.write("gone.txt", "gone\n");
  r.run("cd repo && git add -A && git commit -q -m init");
  r.write("src/example.cpp", three);
  r.write("new.txt", "new\n");
  r.write("build/out.txt", "built\n");
  fs::remove(r.dir() / "gone.txt");

  const std::string engines_before = "int main() {\n  return 1;\n}\n";
  std::vector<app::FileTexts> records = {
      {.file = "src/example.cpp",
       .before = engines_before,
       .after = three,
       .additions = 1,
       .deletions = 1},
      {.file = (r.dir() / "new.txt").string(), .before = "", .after = "new\n"},
      {.file = "gone.txt", .before = "gone\n", .after = ""},
      {.file = "kept.txt", .before = "kept\n", .after = "changed\n"},
      {.file = "build/out.txt", .before = "", .after = "what the engine said\n"},
      {.file = "/elsewhere/outside.txt", .before = "", .after = "outside\n"},
      {.file = (r.dir() / "src" / ".." / "src" / "example.cpp").string(),
       .before = three,
       .after = three + "more\n"},
  };
  const std::vector<app::FileTexts> out = app::with_git_texts(records, r.dir(), 1 << 20);
  const struct {
    std::string file, before, after;
    std::uint64_t additions;
  } expected[] = {
      {"src/example.cpp", nine, three, 0},
      {(r.dir() / "new.txt").string(), "", "new\n", 0},
      {"gone.txt", "gone\n", "", 0},
      // kept.txt is as HEAD has it: no change to show.
      {"build/out.txt", "", "what the engine said\n", 0},  // git ignores it
      {"/elsewhere/outside.txt", "", "outside\n", 0},      // not in the tree
      // The second record of src/example.cpp is the same file, given once.
  };
  ASSERT_EQ(out.size(), std::size(expected));
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].file, expected[i].file) << i;
    EXPECT_EQ(out[i].before, expected[i].before) << out[i].file;
    EXPECT_EQ(out[i].after, expected[i].after) << out[i].file;
    EXPECT_EQ(out[i].additions, expected[i].additions) << out[i].file;
  }
}

TEST(WithGitTexts, WhereGitCannotTellTheRecordsStand) {
  Repo r;
  fs::create_directories(r.dir());
  const std::vector<app::FileTexts> records = {{.file = "a.txt", .before = "a\n", .after = "b\n"}};
  auto same = [&](const std::vector<app::FileTexts>& out) {
    return out.size() == 1 && out[0].before == "a\n" && out[0].after == "b\n";
  };
  EXPECT_TRUE(same(app::with_git_texts(records, r.dir(), 1 << 20))) << "no work tree";

  // Without commits every file is new; past the limit a file keeps what it was said to be.
  r.init();
  r.write("a.txt", "now\n");
  const auto fresh = app::with_git_texts(records, r.dir(), 1 << 20);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].before, "");
  EXPECT_EQ(fresh[0].after, "now\n");
  EXPECT_TRUE(same(app::with_git_texts(records, r.dir(), 2))) << "larger than the limit";
}

// The files' texts together stay within the budget, taken in the records' order from their sizes
// before a byte is read: a file past it is listed without its texts, a later one that fits is
// read, and a record's own texts past it are let go.
TEST(WithGitTexts, TheFilesTogetherStayWithinTheBudget) {
  Repo r;
  r.init();
  const std::string big(6000, 'x');
  for (const char* name : {"a.txt", "big.txt", "c.txt"}) r.write(name, "old\n");
  r.run("cd repo && git add -A && git commit -q -m init");
  r.write("a.txt", "new a\n");
  r.write("big.txt", big);
  r.write("c.txt", "new c\n");
  const std::uint64_t budget =
      app::texts_charge("old\n", "new a\n") + app::texts_charge("old\n", "new c\n") + 1000;
  const auto out = app::with_git_texts({{.file = "a.txt"},
                                        {.file = "big.txt", .additions = 7},
                                        {.file = "c.txt"},
                                        {.file = "/elsewhere/d.txt", .before = "", .after = big}},
                                       r.dir(), 1 << 20, budget);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].after, "new a\n");
  EXPECT_FALSE(out[0].past_budget);
  EXPECT_TRUE(out[1].past_budget);
  EXPECT_TRUE(out[1].before.empty() && out[1].after.empty());
  EXPECT_EQ(out[1].additions, 7u) << "the engine's counts stand for a file not read";
  EXPECT_EQ(out[2].after, "new c\n");
  EXPECT_TRUE(out[3].past_budget);
  EXPECT_TRUE(out[3].after.empty());
}

// Lines take more room than the sizes held for them before a byte was read: still the files shown
// are the first ones, in the order of the files, those after them giving up their room; a file
// whose lines would pass the whole budget is let go and leaves the others theirs.
TEST(WithGitTexts, TheFirstFilesAreShownWhenTheirLinesTakeMoreThanTheirSizes) {
  // Lines as long as the row each makes: a file takes about twice its size.
  std::string rows;
  for (int i = 0; i < 100; ++i) rows += std::string(71, 'a' + i % 26) + "\n";
  const std::string many_lines(20000, '\n');
  const std::uint64_t charge = app::texts_charge("old\n", rows);
  const std::uint64_t budget = 4 * charge + charge / 5;
  ASSERT_GT(budget, 8 * (rows.size() + 4)) << "the sizes alone hold room for eight files";
  ASSERT_GT(app::texts_charge("old\n", many_lines), budget);
  const struct {
    const char* name;
    std::vector<std::string> texts;
    std::vector<bool> past_budget;
  } cases[] = {
      {"twelve files alike: the first four fit",
       std::vector<std::string>(12, rows),
       {false, false, false, false, true, true, true, true, true, true, true, true}},
      {"the first file's lines pass the budget",
       {many_lines, rows, rows, rows, rows, rows},
       {true, false, false, false, false, true}},
  };
  for (const auto& c : cases) {
    Repo r;
    r.init();
    std::vector<app::FileTexts> records;
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      const std::string name = fmt::format("g{:03}.txt", i + 1);
      r.write(name, "old\n");
      records.push_back({.file = name});
    }
    r.run("cd repo && git add -A && git commit -q -m init");
    for (std::size_t i = 0; i < c.texts.size(); ++i) r.write(records[i].file, c.texts[i]);
    const auto out = app::with_git_texts(records, r.dir(), 1 << 20, budget);
    ASSERT_EQ(out.size(), c.texts.size()) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].file, records[i].file) << c.name;
      EXPECT_EQ(out[i].past_budget, c.past_budget[i]) << c.name << ": " << out[i].file;
      EXPECT_TRUE(out[i].after == (c.past_budget[i] ? "" : c.texts[i]))
          << c.name << ": " << out[i].file;
      // Every file was "old\n" at HEAD, one blob that each file shown is given whole.
      EXPECT_EQ(out[i].before, c.past_budget[i] ? "" : "old\n") << c.name << ": " << out[i].file;
    }
  }
}

// A file that is no text keeps its bytes as git and the disk hold them, so that it is told
// apart, and shown by its sizes, as git does.
TEST(WithGitTexts, AFileThatIsNoTextKeepsItsBytes) {
  Repo r;
  r.init();
  const std::string before("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
  const std::string after = before + std::string(300, '\xff');
  r.write("logo.png", before);
  r.run("cd repo && git add -A && git commit -q -m init");
  r.write("logo.png", after);
  auto out = app::with_git_texts({{.file = "logo.png"}}, r.dir(), 1 << 20);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].before, before);
  EXPECT_EQ(out[0].after, after);
  const auto files = app::file_changes_from_session_diff(std::move(out), r.dir().string());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].binary, (app::BinarySizes{18, 318}));
  EXPECT_TRUE(files[0].lines->empty());
}

TEST(GitFailureSentence, KnownCausesInAPersonsWordsTheRestWithGitsLine) {
  const app::GitAction push = git_action::Push{}, commit = git_action::Commit{"m"},
                       status = git_action::Status{};
  const struct {
    const app::GitAction& action;
    std::string error;
    std::string sentence;
  } cases[] = {
      {push, "fatal: No configured push destination.\nEither specify the URL",
       std::string(app::kNoRemoteToPush)},
      {push, std::string(app::kNoRemoteToPush), std::string(app::kNoRemoteToPush)},
      {push,
       "fatal: '../gone.git' does not appear to be a git repository\nfatal: Could not read from "
       "remote repository.",
       "The remote's address leads to no repository. Check it with git remote -v."},
      {push, "To ../remote.git\n ! [rejected]        main -> main (fetch first)\nerror: failed",
       "The remote has commits this branch lacks. Pull them, then push again."},
      {push, "fatal: could not read Username for 'https://x.test': terminal prompts disabled",
       "The remote wants a sign-in git cannot ask for here. Set up a credential helper or an SSH "
       "key, then push again."},
      {push, "fatal: unable to access 'https://x.test/r.git/': Could not resolve host: x.test",
       "The remote cannot be reached. Check its address and the network, then push again."},
      {push, "cannot push a detached HEAD: check out a branch first",
       std::string(app::kDetachedHeadPush)},
      {push, "error: src refspec main does not match any\nerror: failed to push some refs",
       "Could not push: src refspec main does not match any"},
      {commit, "On branch main\nnothing to commit, working tree clean",
       "Nothing to commit: the working tree is clean."},
      {commit, "fatal: cannot lock ref 'HEAD'", "Could not commit: cannot lock ref 'HEAD'"},
      {status, "git status timed out", "Could not read the git status: git status timed out"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::git_failure_sentence(c.action, c.error), c.sentence) << c.error;
}

TEST(ParseGitCount, UnsignedDecimalsOnly) {
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"3", 3},
      {"+5", 5},
      {"-1", 0},
      {"abc", 0},
      {"", 0},
      {"+", 0},
      {"-", 0},
      {"18446744073709551616", 0},
      {"18446744073709551615", 18446744073709551615u}};
  for (const auto& [text, value] : cases) EXPECT_EQ(app::parse_git_count(text), value) << text;
}

TEST(FallbackGitIdentity, NameAndHostByTheirSources) {
  struct Case {
    std::optional<std::string> user, username, hostname, computername;
    std::string name, host;
  };
  const Case cases[] = {
      {"ann", "bob", "box\n", "pc", "ann", "box"},
      {std::nullopt, "bob", std::nullopt, " pc ", "bob", "pc"},
      {"  ", "bob", "   ", "pc", "user", "localhost"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "user", "localhost"},
  };
  for (const Case& c : cases) {
    const app::GitIdentity who =
        app::fallback_git_identity(c.user, c.username, c.hostname, c.computername);
    EXPECT_EQ(who.name, c.name);
    EXPECT_EQ(who.host, c.host);
  }
}

TEST(GitErrorLine, TheFirstLineWithoutItsPrefix) {
  const std::pair<const char*, const char*> cases[] = {
      {"\n  error: failed to push some refs\nhint: more", "failed to push some refs"},
      {"fatal: not a git repository", "not a git repository"},
      {"nothing to commit", "nothing to commit"},
      {"\n \n", "\n \n"},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(app::git_error_line(text), line);
}

}  // namespace
