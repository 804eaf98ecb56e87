#pragma once
// Which program took a loopback connection this process made: the kernel's socket diagnostics
// (or, where they do not answer, the socket tables of the process file system, `net/tcp` and
// `net/tcp6`) name the socket at the connection's far end, the one whose own address is where
// the connection went and whose peer is the connection's own local address, and its inode; the
// descriptors of a process and those it started (`{pid}/fd`, and `{pid}/task/{tid}/fd` of its
// threads) name the sockets they hold. Only the socket that took this very connection counts,
// whoever listens at the address now: what is sent goes to whoever holds it.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

enum class ConnectionHolder : std::uint8_t {
  Tree,           // the process, or a process it started, took the connection
  Other,          // a process that is none of them took it
  Closed,         // its far end closed it, or has no socket of it, before anything was sent
  Unknown,        // not taken within the wait, or the tables or the process's descriptors unread
  NoDescriptors,  // this process has no descriptor left to look with
};

// A connection as this process made it: both ends numeric ("127.0.0.1", "::1").
struct ConnectionEnds {
  std::string_view local_address;
  std::uint16_t local_port = 0;
  std::string_view remote_address;  // where the connection went
  std::uint16_t remote_port = 0;
};

// How long a connection that waits in a listener's queue is given to be taken from it: until it
// is, no process holds it, and none can be told to be the one that will read it.
inline constexpr std::chrono::milliseconds kTakenWithin{2000};

// The process `pid` started that held the last connection looked at, 0 when none did: the looks
// at one program's connections share it, from any thread.
using LastHolder = std::atomic<pid_t>;

// Who took `connection`: `pid` or a process it started, or another. The far end's socket is
// asked of the kernel's socket diagnostics (of the socket tables where those do not answer); a
// connection still in a listener's queue is asked again until it is taken, at most `taken_within`.
// The socket is looked for in the descriptors of `pid` first, then in those of its threads, then
// in those of `last_holder` (when given, and while it descends from `pid`), and only then in
// those of the others it started, whom finding may take a read of every process's status.
ConnectionHolder connection_holder(const ConnectionEnds& connection, pid_t pid,
                                   std::chrono::milliseconds taken_within = kTakenWithin,
                                   LastHolder* last_holder = nullptr);
// The same over the process file system mounted at `proc` alone, its socket tables read.
ConnectionHolder connection_holder_in(const std::filesystem::path& proc,
                                      const ConnectionEnds& connection, pid_t pid,
                                      std::chrono::milliseconds taken_within = kTakenWithin,
                                      LastHolder* last_holder = nullptr);

}  // namespace platform
