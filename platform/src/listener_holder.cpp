#include "platform/src/listener_holder.h"

#include "platform/src/process_tree.h"
#include "platform/src/unique_fd.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

using Inode = std::uint64_t;
using Bytes = std::array<unsigned char, 16>;

// The kernel's number of the listening state (written "0A" in the socket tables).
constexpr unsigned kListenState = 10;

// The address a connection went to: an IPv4 one in the first four bytes.
struct Reached {
  bool v4 = false;
  Bytes bytes{};
  std::uint16_t port = 0;
};

std::optional<Reached> parse_reached(std::string_view text, std::uint16_t port) {
  const std::string address(text);
  Reached reached;
  reached.port = port;
  in6_addr v6{};
  if (::inet_pton(AF_INET, address.c_str(), reached.bytes.data()) == 1) {
    reached.v4 = true;
  } else if (::inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
    std::memcpy(reached.bytes.data(), &v6, sizeof(v6));
    // An IPv4 address written in IPv6 form reaches IPv4 listeners.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      reached.v4 = true;
      std::memmove(reached.bytes.data(), reached.bytes.data() + 12, 4);
      std::fill(reached.bytes.begin() + 4, reached.bytes.end(), 0);
    }
  } else {
    return std::nullopt;
  }
  return reached;
}

// A file read whole, or the error that stopped it.
std::expected<std::string, int> read_all(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::unexpected(errno);
  std::string text;
  char buffer[16384];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof(buffer));
    if (n < 0) return std::unexpected(errno);
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

template <class Number>
bool parse_hex(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc{} && end == text.data() + text.size();
}

// The kernel writes each 32-bit word of an address as the number its bytes make in this
// machine's order: read back the same way, the words give the bytes again.
bool parse_address_words(std::string_view hex, unsigned char* bytes, std::size_t words) {
  if (hex.size() != words * 8) return false;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint32_t word = 0;
    if (!parse_hex(hex.substr(i * 8, 8), word)) return false;
    std::memcpy(bytes + i * 4, &word, 4);
  }
  return true;
}

// Whether a listener bound to `bound` (an IPv6 address when `v6`, else IPv4 in its first four
// bytes) at the connection's port may take the connection.
bool may_take(const Bytes& bound, bool v6, const Reached& reached) {
  const std::size_t size = v6 ? 16 : 4;
  const bool wildcard = std::all_of(bound.begin(), bound.begin() + size, [](auto b) { return !b; });
  if (!v6)
    return reached.v4 &&
           (wildcard || std::equal(bound.begin(), bound.begin() + 4, reached.bytes.begin()));
  // "::" takes IPv4 connections too unless it was bound for IPv6 alone, which neither the tables
  // nor the kernel's diagnostics say: it is counted.
  if (wildcard) return true;
  if (!reached.v4) return bound == reached.bytes;
  static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::equal(kMapped, kMapped + 12, bound.begin()) &&
         std::equal(bound.begin() + 12, bound.end(), reached.bytes.begin());
}

// Whether a listener bound to `local` ("HEX:PORT" of a table) may take the connection.
bool may_take(std::string_view local, bool v6_table, const Reached& reached) {
  const auto colon = local.find(':');
  if (colon == std::string_view::npos) return false;
  std::uint16_t port = 0;
  if (!parse_hex(local.substr(colon + 1), port) || port != reached.port) return false;
  Bytes bound{};
  if (!parse_address_words(local.substr(0, colon), bound.data(), v6_table ? 4 : 1)) return false;
  return may_take(bound, v6_table, reached);
}

// The inodes of the listeners in one table ("sl local remote st … uid timeout inode …" a row)
// that may take the connection, or the error that kept the table from being read.
std::expected<std::vector<Inode>, int> listeners_in(const std::string& path, bool v6_table,
                                                    const Reached& reached) {
  const auto text = read_all(path);
  if (!text) return std::unexpected(text.error());
  constexpr std::string_view kListen = "0A";
  std::vector<Inode> found;
  std::string_view rest(*text);
  rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));  // the heading
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    std::array<std::string_view, 10> fields;
    std::size_t count = 0;
    while (count < fields.size()) {
      const auto start = line.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const auto stop = std::min(line.find(' '), line.size());
      fields[count++] = line.substr(0, stop);
      line.remove_prefix(stop);
    }
    if (count < fields.size() || fields[3] != kListen) continue;
    Inode inode = 0;
    if (!may_take(fields[1], v6_table, reached)) continue;
    if (std::from_chars(fields[9].data(), fields[9].data() + fields[9].size(), inode).ec ==
            std::errc{} &&
        inode != 0)
      found.push_back(inode);
  }
  return found;
}

// The inodes of the listeners of one family that may take the connection, as the kernel's socket
// diagnostics list them; none when it does not answer. Asked for listening sockets alone, the
// kernel walks its table of listeners and not every connection it holds, so the answer costs
// the same however many connections the system has (reading the socket tables costs more the
// more it has).
std::optional<std::vector<Inode>> kernel_listeners(const UniqueFd& fd, int family,
                                                   const Reached& reached) {
  struct {
    nlmsghdr head;
    inet_diag_req_v2 ask;
  } request{};
  request.head.nlmsg_len = sizeof(request);
  request.head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  request.head.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.ask.sdiag_family = static_cast<std::uint8_t>(family);
  request.ask.sdiag_protocol = IPPROTO_TCP;
  request.ask.idiag_states = 1U << kListenState;
  request.ask.id.idiag_sport = htons(reached.port);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(fd.get(), &request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof(kernel)) != static_cast<ssize_t>(sizeof(request)))
    return std::nullopt;
  std::vector<Inode> found;
  alignas(nlmsghdr) char buffer[16384];
  while (true) {
    const ssize_t n = ::recv(fd.get(), buffer, sizeof(buffer), 0);
    if (n <= 0) return std::nullopt;
    auto left = static_cast<unsigned int>(n);
    for (auto* head = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(head, left);
         head = NLMSG_NEXT(head, left)) {
      if (head->nlmsg_type == NLMSG_DONE) return found;
      if (head->nlmsg_type == NLMSG_ERROR) return std::nullopt;
      if (head->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
      const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(head));
      if (socket->idiag_state != kListenState || ntohs(socket->id.idiag_sport) != reached.port)
        continue;
      Bytes bound{};
      std::memcpy(bound.data(), socket->id.idiag_src, family == AF_INET6 ? 16 : 4);
      if (socket->idiag_inode != 0 && may_take(bound, family == AF_INET6, reached))
        found.push_back(socket->idiag_inode);
    }
  }
}

struct CloseFolder {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

// The sockets a process holds, from the links of its descriptors ("socket:[INODE]"); none when
// its descriptors cannot be read.
std::optional<std::vector<Inode>> sockets_of(const std::filesystem::path& proc, pid_t pid) {
  const std::string folder = (proc / std::to_string(pid) / "fd").string();
  std::unique_ptr<DIR, CloseFolder> fds(::opendir(folder.c_str()));
  if (!fds) return std::nullopt;
  constexpr std::string_view kSocket = "socket:[";
  std::vector<Inode> sockets;
  while (const dirent* entry = ::readdir(fds.get())) {
    if (entry->d_name[0] == '.') continue;
    char target[64];
    const ssize_t n = ::readlinkat(::dirfd(fds.get()), entry->d_name, target, sizeof(target));
    if (n <= 0) continue;
    std::string_view link(target, static_cast<std::size_t>(n));
    if (!link.starts_with(kSocket) || !link.ends_with(']')) continue;
    link = link.substr(kSocket.size(), link.size() - kSocket.size() - 1);
    Inode inode = 0;
    if (std::from_chars(link.data(), link.data() + link.size(), inode).ec == std::errc{})
      sockets.push_back(inode);
  }
  return sockets;
}

// Every process that descends from `root`, from the parents the process table names.
std::vector<pid_t> descendants_of(const std::filesystem::path& proc, pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (process, its parent)
  std::unique_ptr<DIR, CloseFolder> folder(::opendir(proc.c_str()));
  if (!folder) return {};
  while (const dirent* entry = ::readdir(folder.get())) {
    pid_t pid = 0;
    const std::string_view name(entry->d_name);
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc{} ||
        pid <= 0 || pid == root)
      continue;
    if (auto parent = parent_process(pid, proc)) parents.emplace_back(pid, *parent);
  }
  std::vector<pid_t> found;
  std::vector<pid_t> next{root};
  while (!next.empty()) {
    const pid_t parent = next.back();
    next.pop_back();
    for (auto& [pid, of] : parents) {
      if (of != parent || pid <= 0) continue;
      found.push_back(pid);
      next.push_back(pid);
      pid = 0;  // taken: a parent seen twice does not add its children twice
    }
  }
  return found;
}

// Crosses off each of `listeners` that `sockets` holds; true once none is left.
bool cross_off(std::vector<Inode>& listeners, const std::vector<Inode>& sockets) {
  std::erase_if(listeners, [&](Inode inode) {
    return std::find(sockets.begin(), sockets.end(), inode) != sockets.end();
  });
  return listeners.empty();
}

// Who of `pid` and its descendants holds every one of `listeners`.
ListenerHolder holder_of(std::vector<Inode> listeners, pid_t pid,
                         const std::filesystem::path& proc) {
  // Gone since the connection was made: nobody serves there for long.
  if (listeners.empty()) return ListenerHolder::Unknown;
  // The process itself first: it is where an engine's listener is, and it is one folder to read.
  const auto own = sockets_of(proc, pid);
  if (!own) return ListenerHolder::Unknown;
  if (cross_off(listeners, *own)) return ListenerHolder::Tree;
  for (const pid_t child : descendants_of(proc, pid))
    if (const auto sockets = sockets_of(proc, child))
      if (cross_off(listeners, *sockets)) return ListenerHolder::Tree;
  return ListenerHolder::Other;
}

// The listeners that may take the connection from the socket tables under `proc`; none when
// they cannot be read. IPv4 listeners take IPv4 connections alone; IPv6 ones may take both, and
// a system without IPv6 has no table of them.
std::optional<std::vector<Inode>> table_listeners(const std::filesystem::path& proc,
                                                  const Reached& reached) {
  std::vector<Inode> listeners;
  if (reached.v4) {
    auto v4 = listeners_in((proc / "net" / "tcp").string(), false, reached);
    if (!v4) return std::nullopt;
    listeners = std::move(*v4);
  }
  auto v6 = listeners_in((proc / "net" / "tcp6").string(), true, reached);
  if (!v6 && (!reached.v4 || v6.error() != ENOENT)) return std::nullopt;
  if (v6) listeners.insert(listeners.end(), v6->begin(), v6->end());
  return listeners;
}

}  // namespace

ListenerHolder listener_holder(std::string_view address, std::uint16_t port, pid_t pid) {
  const auto reached = parse_reached(address, port);
  if (!reached || pid <= 0) return ListenerHolder::Unknown;
  const std::filesystem::path proc = "/proc";
  const UniqueFd diagnostics(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (!diagnostics.valid()) return listener_holder_in(proc, address, port, pid);
  // The IPv6 listeners are asked for even where the kernel has no IPv6: it answers none then.
  auto listeners = reached->v4 ? kernel_listeners(diagnostics, AF_INET, *reached)
                               : std::optional<std::vector<Inode>>(std::in_place);
  const auto v6 = kernel_listeners(diagnostics, AF_INET6, *reached);
  if (!listeners || !v6) return listener_holder_in(proc, address, port, pid);
  listeners->insert(listeners->end(), v6->begin(), v6->end());
  return holder_of(std::move(*listeners), pid, proc);
}

ListenerHolder listener_holder_in(const std::filesystem::path& proc, std::string_view address,
                                  std::uint16_t port, pid_t pid) {
  const auto reached = parse_reached(address, port);
  if (!reached || pid <= 0) return ListenerHolder::Unknown;
  auto listeners = table_listeners(proc, *reached);
  if (!listeners) return ListenerHolder::Unknown;
  return holder_of(std::move(*listeners), pid, proc);
}

}  // namespace platform
