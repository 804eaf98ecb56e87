#pragma once
// Ending a process with every process it started, for a process another program (the engine)
// told us about: only one that descends from that program is touched.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The parent of a process, from the process file system mounted at `proc`; none when the process
// is gone or cannot be read.
std::optional<pid_t> parent_process(pid_t pid, const std::filesystem::path& proc = "/proc");
// Whether `ancestor` is `pid`'s parent, grandparent, and so on.
bool descends_from(pid_t pid, pid_t ancestor);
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

}  // namespace platform
