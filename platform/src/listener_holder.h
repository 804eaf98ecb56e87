#pragma once
// Which program holds the listening socket a connection reached, told from the process file
// system: its socket tables (`net/tcp`, `net/tcp6`) name the listener at the address the
// connection went to and its inode, and each process's descriptors (`{pid}/fd`) name the sockets
// it holds. On loopback this tells whether the program that will read what is sent is the one
// meant to get it.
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
// descendant of it. `proc`: where the process file system is mounted.
ListenerHolder listener_holder(std::string_view address, std::uint16_t port, pid_t pid,
                               const std::filesystem::path& proc = "/proc");

}  // namespace platform
