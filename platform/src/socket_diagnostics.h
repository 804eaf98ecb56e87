#pragma once
// The kernel's socket diagnostics (netlink, `NETLINK_SOCK_DIAG`) asked for one TCP socket by its
// pair of addresses, and the reader of what they answer. Every length in an answer is checked
// against the bytes received, so that a malformed answer is refused rather than read past.
#include "platform/src/unique_fd.h"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// One end of a TCP connection: an IPv6 address, an IPv4 one in its mapped form
// ("::ffff:a.b.c.d"), and a port.
struct SocketEnd {
  std::array<unsigned char, 16> address{};
  std::uint16_t port = 0;
  bool v4() const;
  bool operator==(const SocketEnd&) const = default;
};

// A socket as the diagnostics describe it.
struct DiagSocket {
  std::uint8_t state = 0;   // the kernel's TCP state (1 connected, 3 half-open, 10 listening …)
  SocketEnd own;            // its own address
  SocketEnd peer;           // the address it is connected to (all zero for a listener)
  std::uint64_t inode = 0;  // 0 while no process holds it (in a listener's queue, or closed)
};

// What one datagram of an answer holds, as far as its lengths can be trusted.
struct DiagAnswer {
  std::vector<DiagSocket> sockets;
  bool done = false;       // the end of a listing came
  int error = 0;           // the error the kernel answered (an errno value), 0 when none
  bool malformed = false;  // a length ran past what was received, or a message was too short
};

// Reads one received datagram.
DiagAnswer read_diag_answer(std::span<const unsigned char> received);

enum class DiagFailure : std::uint8_t {
  Unanswered,     // no socket of the kind, or no answer that can be read
  NoDescriptors,  // this process has no descriptor left for the question
};

// A socket of the diagnostics, or why there is none.
std::expected<UniqueFd, DiagFailure> open_diagnostics();

// The TCP socket whose own address is `own` and whose peer is `peer`: none when the kernel has no
// such socket (a listener at `own`, which the kernel names where it finds none, is not it).
std::expected<std::optional<DiagSocket>, DiagFailure> diag_socket(const UniqueFd& diagnostics,
                                                                  const SocketEnd& own,
                                                                  const SocketEnd& peer);

}  // namespace platform
