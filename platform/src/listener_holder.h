#pragma once
// Which program holds the listening socket a connection reached: the kernel's socket diagnostics
// (or the socket tables of the process file system, `net/tcp` and `net/tcp6`) name the listener
// at the address the connection went to and its inode, and each process's descriptors
// (`{pid}/fd`) name the sockets it holds. On loopback this tells whether the program that will read
// what is sent is the one meant to get it.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

enum class ListenerHolder : std::uint8_t {
  Tree,     // the process or a process it started holds every listener at the address
  Other,    // a listener there is held by none of them
  Unknown,  // no listener there any more, or the tables or the process's descriptors unread
};

// Who holds the listener a connection to `address` (numeric, "127.0.0.1" or "::1") and `port`
// reached: a listener bound to that address or to the wildcard of its family counts (and, for an
// IPv4 address, one of IPv6 bound to its mapped form or to "::", which takes IPv4 connections
// too); where several could have taken the connection, each must be held by `pid` or a
// descendant of it. The listeners come from the kernel's socket diagnostics, or from the socket
// tables where those do not answer.
ListenerHolder listener_holder(std::string_view address, std::uint16_t port, pid_t pid);
// The same over the process file system mounted at `proc` alone, its socket tables read.
ListenerHolder listener_holder_in(const std::filesystem::path& proc, std::string_view address,
                                  std::uint16_t port, pid_t pid);

}  // namespace platform
