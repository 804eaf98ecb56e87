#pragma once
// Ending a process with every process it started, for a process another program (the engine)
// told us about: only one that descends from that program is touched. Ending every process of a
// session, for a terminal's shell and what it started.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The parent of a process, from the process file system mounted at `proc`; none when the process
// is gone or cannot be read.
std::optional<pid_t> parent_process(pid_t pid, const std::filesystem::path& proc = "/proc");
// Every process that descends from `root`: where the process file system lists each thread's
// children, from those lists, nearest first (as many reads as the tree has processes); else from
// the parent of every process on the system. None when this process has no descriptor left to
// read them with.
std::optional<std::vector<pid_t>> descendants_of(pid_t root,
                                                 const std::filesystem::path& proc = "/proc");
// Whether `ancestor` is `pid`'s parent, grandparent, and so on.
bool descends_from(pid_t pid, pid_t ancestor, const std::filesystem::path& proc = "/proc");
// When a process started, in clock ticks since boot: it tells a process from a later one that took
// its id. None when the process is gone or cannot be read.
std::optional<unsigned long long> process_start_time(pid_t pid);

// SIGTERM to `pid` and its descendants now, and SIGKILL to those still running 2 s later, from
// a thread of its own so that the caller never waits. A process that does not descend from
// `owner` is left alone: the answer is "could not stop process {pid}" and the reason goes to
// standard error. None when the signals were sent.
std::optional<std::string> kill_process_tree(pid_t pid, pid_t owner);
// SIGKILL to `pid` and its descendants now, for a process of the page process (`owner`) that has
// nothing to keep; the same refusal for one that does not descend from it.
std::optional<std::string> kill_process_tree_now(pid_t pid, pid_t owner);

// The processes of the session whose leader's id is `session` that have not ended: a zombie, which
// only waits to be reaped, is none of them. A process that left the session (setsid) is not in it.
std::vector<pid_t> session_processes(pid_t session, const std::filesystem::path& proc = "/proc");

// SIGKILL to every process of the session, whatever its process group, in rounds while any is
// left (one may fork meanwhile), until none is or `until` has passed; true when none is left.
// Each is signalled only while its session is still `session`, through a handle on the process
// itself, so that an id another process took meanwhile is left alone. The caller keeps the
// session's id its own: while the session's leader is not reaped, no other session can take it.
bool kill_session(pid_t session, std::chrono::steady_clock::time_point until);
// `sig` to the foreground process group of the session leader's terminal, each process checked as
// above, the leader itself left out; nothing when the leader has no terminal (it has ended, say).
// The caller keeps the session's id its own, as above.
void signal_foreground(pid_t session, int sig);

}  // namespace platform
