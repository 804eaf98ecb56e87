#include "platform/src/socket_diagnostics.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr std::array<unsigned char, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

// An address as the diagnostics write it (IPv4 in the first four bytes) in the one form.
SocketEnd end_of(std::uint8_t family, const std::uint32_t (&words)[4], std::uint16_t port_be) {
  SocketEnd end;
  end.port = ntohs(port_be);
  if (family == AF_INET) {
    std::copy(kMappedPrefix.begin(), kMappedPrefix.end(), end.address.begin());
    std::memcpy(end.address.data() + 12, &words[0], 4);
  } else {
    std::memcpy(end.address.data(), words, 16);
  }
  return end;
}

void write_address(const SocketEnd& end, bool v4, std::uint32_t (&words)[4]) {
  if (v4)
    std::memcpy(&words[0], end.address.data() + 12, 4);
  else
    std::memcpy(words, end.address.data(), 16);
}

bool out_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }

}  // namespace

bool SocketEnd::v4() const {
  return std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.begin());
}

DiagAnswer read_diag_answer(std::span<const unsigned char> received) {
  DiagAnswer answer;
  std::size_t at = 0;
  while (received.size() - at >= sizeof(nlmsghdr)) {
    nlmsghdr head;
    std::memcpy(&head, received.data() + at, sizeof(head));
    // A message shorter than its own head, or longer than what is left, is read no further.
    if (head.nlmsg_len < NLMSG_HDRLEN || head.nlmsg_len > received.size() - at) {
      answer.malformed = true;
      return answer;
    }
    const auto body = received.subspan(at + NLMSG_HDRLEN, head.nlmsg_len - NLMSG_HDRLEN);
    if (head.nlmsg_type == NLMSG_DONE) {
      answer.done = true;
      return answer;
    }
    if (head.nlmsg_type == NLMSG_ERROR) {
      int code = 0;
      if (body.size() < sizeof(code)) {
        answer.malformed = true;
        return answer;
      }
      std::memcpy(&code, body.data(), sizeof(code));
      answer.error = code < 0 ? -code : code;
      return answer;
    }
    if (head.nlmsg_type == SOCK_DIAG_BY_FAMILY) {
      inet_diag_msg socket;
      if (body.size() < sizeof(socket)) {
        answer.malformed = true;
        return answer;
      }
      std::memcpy(&socket, body.data(), sizeof(socket));
      answer.sockets.push_back(
          {socket.idiag_state,
           end_of(socket.idiag_family, socket.id.idiag_src, socket.id.idiag_sport),
           end_of(socket.idiag_family, socket.id.idiag_dst, socket.id.idiag_dport),
           socket.idiag_inode});
    }
    // The last message may go without the padding that would align a next one.
    at = std::min<std::size_t>(received.size(), at + NLMSG_ALIGN(head.nlmsg_len));
  }
  return answer;
}

std::expected<UniqueFd, DiagFailure> open_diagnostics() {
  UniqueFd fd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (fd.valid()) return fd;
  return std::unexpected(out_of_descriptors(errno) ? DiagFailure::NoDescriptors
                                                   : DiagFailure::Unanswered);
}

std::expected<std::optional<DiagSocket>, DiagFailure> diag_socket(const UniqueFd& diagnostics,
                                                                  const SocketEnd& own,
                                                                  const SocketEnd& peer) {
  const bool v4 = own.v4() && peer.v4();
  struct {
    nlmsghdr head;
    inet_diag_req_v2 ask;
  } request{};
  request.head.nlmsg_len = sizeof(request);
  request.head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  // No dump: the kernel looks the one socket up by its addresses.
  request.head.nlmsg_flags = NLM_F_REQUEST;
  request.ask.sdiag_family = v4 ? AF_INET : AF_INET6;
  request.ask.sdiag_protocol = IPPROTO_TCP;
  request.ask.idiag_states = ~0U;
  request.ask.id.idiag_sport = htons(own.port);
  request.ask.id.idiag_dport = htons(peer.port);
  write_address(own, v4, request.ask.id.idiag_src);
  write_address(peer, v4, request.ask.id.idiag_dst);
  request.ask.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.ask.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(diagnostics.get(), &request, sizeof(request), 0,
               reinterpret_cast<sockaddr*>(&kernel),
               sizeof(kernel)) != static_cast<ssize_t>(sizeof(request)))
    return std::unexpected(DiagFailure::Unanswered);
  // The kernel answers while it takes the question, so the answer is there once it is sent.
  alignas(nlmsghdr) unsigned char buffer[8192];
  const ssize_t n = ::recv(diagnostics.get(), buffer, sizeof(buffer), MSG_DONTWAIT | MSG_TRUNC);
  if (n <= 0) return std::unexpected(DiagFailure::Unanswered);
  const auto answer = read_diag_answer(
      std::span<const unsigned char>(buffer, std::min<std::size_t>(n, sizeof(buffer))));
  if (answer.error == ENOENT) return std::nullopt;
  if (answer.malformed || answer.error != 0) return std::unexpected(DiagFailure::Unanswered);
  for (const DiagSocket& socket : answer.sockets)
    if (socket.own == own && socket.peer == peer) return socket;
  return std::nullopt;
}

}  // namespace platform
