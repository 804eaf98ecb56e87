/*
 * Runs git as a child process and reduces each run to an exit verdict plus its captured output,
 * from which the public functions form their answers. Arguments and environment are built first,
 * then the child is spawned with both outputs on pipes, the pipes are read to their end, and only
 * then is the child waited for. Recognising a linked worktree is the exception: it reads the
 * marker file directly and starts no process.
 */
#include "standin-engine/src/git_worktree.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

extern char** environ;

namespace standin {
namespace {

// `success` means a normal exit with status 0; a child ended by a signal leaves it false. Both
// texts are kept raw, including git's final newline.
struct GitRun {
  bool success = false;
  std::string out;
  std::string err;
};

// Reads both pipes to their end; polling both keeps one full pipe from stalling git on the other.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  // The function owns both descriptors from here on and closes them; a slot set to -1 marks a pipe
  // that is finished.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  char buffer[4096];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a hang-up is reported in `revents` too, and
      // the read that returns 0 is what ends that pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;  // poll skips a negative descriptor
      }
    }
  }
  // Descriptors are still open here only when poll itself failed and broke the loop.
  for (const pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
}

// git with the given arguments, asking for nothing on a terminal; the error says why it could
// not start.
std::expected<GitRun, std::string> run_git(std::vector<std::string> args) {
  args.insert(args.begin(), "git");
  // These pointers borrow the strings' own buffers, so `args` must not change between here and the
  // spawn. The same holds for `env_text` and `envp`.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // An inherited value of this variable is skipped in the loop below, so the child sees exactly
  // one setting.
  std::vector<std::string> env_text{"GIT_TERMINAL_PROMPT=0"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "GIT_TERMINAL_PROMPT=", 20) != 0) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  const auto cannot_start = [](int code) {
    return std::unexpected(std::string("git could not be started: ") + std::strerror(code));
  };
  // Close-on-exec keeps the original pipe ends out of git; the copies that dup2 puts on 1 and 2
  // stay open there.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return cannot_start(errno);
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    // Saved first, because the close calls may overwrite errno.
    const int code = errno;
    close(out_pipe[0]);
    close(out_pipe[1]);
    return cannot_start(code);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  pid_t pid = -1;
  // posix_spawnp returns its error code instead of setting errno, hence `spawned` is what gets
  // reported.
  const int spawned = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends before draining: while one stays open, the read end never
  // reports end of file and drain would not return.
  close(out_pipe[1]);
  close(err_pipe[1]);
  GitRun run;
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return cannot_start(spawned);
  }
  // Draining comes before waitpid, since git could block on a full pipe and never exit.
  drain(out_pipe[0], err_pipe[0], run.out, run.err);
  int status = 0;
  pid_t waited = -1;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
  // A child that could not be waited for has no exit status to trust.
  run.success = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Strips white space at both ends, so "true\n" becomes "true"; text of nothing but white space
// becomes empty.
std::string trimmed(std::string text) {
  const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!text.empty() && space(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && space(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

// The exit status alone is not enough: in a bare repository git succeeds but prints "false", so
// the output is compared as well.
bool is_git_work_tree(const std::filesystem::path& folder) {
  auto run = run_git({"-C", folder.string(), "rev-parse", "--is-inside-work-tree"});
  return run && run->success && trimmed(run->out) == "true";
}

// The full "refs/heads/" name keeps a tag of the same name from matching. A git that cannot start
// also gives false.
bool has_git_branch(const std::filesystem::path& folder, const std::string& branch) {
  auto run =
      run_git({"-C", folder.string(), "show-ref", "--verify", "--quiet", "refs/heads/" + branch});
  return run && run->success;
}

// A main checkout has ".git" as a folder, so requiring a regular file rules it out.
bool is_git_worktree_of(const std::filesystem::path& folder, const std::filesystem::path& project) {
  std::error_code ec;
  const std::filesystem::path marker = folder / ".git";
  if (folder.empty() || !std::filesystem::is_regular_file(marker, ec)) return false;
  std::ifstream in(marker);
  std::string line;
  if (!std::getline(in, line) || !line.starts_with("gitdir: ")) return false;
  // ".../project/.git/worktrees/<name>"
  const auto gitdir = std::filesystem::weakly_canonical(trimmed(line.substr(8)), ec);
  if (ec) return false;
  // Both sides are canonicalised so that symbolic links or ".." in either path do not spoil the
  // comparison. With project /p, a marker "gitdir: /p/.git/worktrees/w1" passes: its parent is
  // named "worktrees" and the folder above that is /p/.git.
  const auto repository = std::filesystem::weakly_canonical(project / ".git", ec);
  return !ec && gitdir.parent_path().filename() == "worktrees" &&
         gitdir.parent_path().parent_path() == repository;
}

std::expected<void, std::string> add_git_worktree(const std::filesystem::path& project,
                                                  const std::string& branch,
                                                  const std::filesystem::path& worktree,
                                                  bool locked) {
  std::vector<std::string> args{"-C", project.string(), "worktree", "add", "--quiet"};
  if (locked) args.push_back("--lock");
  // `-b` makes git create the branch, so an existing one is an error. "--" ends the options, and
  // the worktree path after it is never read as one.
  for (std::string arg : {std::string("-b"), branch, std::string("--"), worktree.string()})
    args.push_back(std::move(arg));
  auto run = run_git(std::move(args));
  if (!run) return std::unexpected(run.error());
  if (!run->success) {
    std::string message = trimmed(run->err);
    return std::unexpected(message.empty() ? std::string("git worktree add failed") : message);
  }
  return {};
}

}  // namespace standin
