#include "platform/src/connection_holder.h"

#include "platform/src/process_tree.h"
#include "platform/src/socket_diagnostics.h"
#include "platform/src/unique_fd.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Inode = std::uint64_t;
using Clock = std::chrono::steady_clock;

// The kernel's TCP states that matter here (the socket tables write them in hexadecimal).
constexpr unsigned kConnected = 1;
constexpr unsigned kHalfOpen = 3;  // SYN_RECV: the handshake not yet done

bool out_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }

std::optional<SocketEnd> socket_end(std::string_view text, std::uint16_t port) {
  const std::string address(text);
  SocketEnd end;
  end.port = port;
  in_addr v4{};
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    end.address[10] = end.address[11] = 0xff;
    std::memcpy(end.address.data() + 12, &v4, 4);
    return end;
  }
  if (::inet_pton(AF_INET6, address.c_str(), end.address.data()) == 1) return end;
  return std::nullopt;
}

// A socket of the connection, as the kernel's records name it.
struct Seen {
  unsigned state = 0;
  Inode inode = 0;
};

enum class Failure : std::uint8_t { Unanswered, NoDescriptors };
// The socket whose own address is the first and whose peer is the second; none when there is
// no such socket.
using Found = std::expected<std::optional<Seen>, Failure>;
using Ask = std::function<Found(const SocketEnd& own, const SocketEnd& peer)>;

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

// An address of a table ("HEX:PORT"). The kernel writes each 32-bit word of an address as the
// number its bytes make in this machine's order: read back the same way, the words give the
// bytes again.
std::optional<SocketEnd> table_end(std::string_view text, bool v6_table) {
  const auto colon = text.find(':');
  const std::size_t words = v6_table ? 4 : 1;
  if (colon != words * 8) return std::nullopt;
  SocketEnd end;
  if (!parse_hex(text.substr(colon + 1), end.port)) return std::nullopt;
  unsigned char* bytes = end.address.data();
  if (!v6_table) {
    end.address[10] = end.address[11] = 0xff;
    bytes += 12;
  }
  for (std::size_t i = 0; i < words; ++i) {
    std::uint32_t word = 0;
    if (!parse_hex(text.substr(i * 8, 8), word)) return std::nullopt;
    std::memcpy(bytes + i * 4, &word, 4);
  }
  return end;
}

// The row of one table ("sl local remote st … uid timeout inode …" a row) for the socket whose
// own address is `own` and whose peer is `peer`.
std::optional<Seen> row_in(std::string_view table, bool v6_table, const SocketEnd& own,
                           const SocketEnd& peer) {
  table.remove_prefix(std::min(table.size(), table.find('\n') + 1));  // the heading
  while (!table.empty()) {
    const auto end = table.find('\n');
    std::string_view line = table.substr(0, end);
    table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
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
    if (count < fields.size() || table_end(fields[1], v6_table) != own ||
        table_end(fields[2], v6_table) != peer)
      continue;
    Seen seen;
    if (!parse_hex(fields[3], seen.state) ||
        std::from_chars(fields[9].data(), fields[9].data() + fields[9].size(), seen.inode).ec !=
            std::errc{})
      continue;
    return seen;
  }
  return std::nullopt;
}

// Asks the socket tables under `proc`: IPv4 sockets are in the table of IPv4, and in that of IPv6
// in their mapped form (taken by a listener of IPv6); a system without IPv6 has no table of it.
Found ask_tables(const std::filesystem::path& proc, const SocketEnd& own, const SocketEnd& peer) {
  const auto failure = [](int error) {
    return std::unexpected(out_of_descriptors(error) ? Failure::NoDescriptors
                                                     : Failure::Unanswered);
  };
  const bool v4 = own.v4() && peer.v4();
  if (v4) {
    const auto table = read_all((proc / "net" / "tcp").string());
    if (!table) return failure(table.error());
    if (auto seen = row_in(*table, false, own, peer)) return seen;
  }
  const auto table = read_all((proc / "net" / "tcp6").string());
  if (!table) {
    if (v4 && table.error() == ENOENT) return std::nullopt;
    return failure(table.error());
  }
  return row_in(*table, true, own, peer);
}

Found ask_kernel(const UniqueFd& diagnostics, const SocketEnd& own, const SocketEnd& peer) {
  const auto socket = diag_socket(diagnostics, own, peer);
  if (!socket)
    return std::unexpected(socket.error() == DiagFailure::NoDescriptors ? Failure::NoDescriptors
                                                                        : Failure::Unanswered);
  if (!*socket) return std::nullopt;
  return Seen{(*socket)->state, (*socket)->inode};
}

enum class Holding : std::uint8_t { Holds, Lacks, Unreadable, NoDescriptors };

struct CloseFolder {
  void operator()(DIR* folder) const { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

Holding unreadable_from_errno() {
  return out_of_descriptors(errno) ? Holding::NoDescriptors : Holding::Unreadable;
}

// Whether the descriptor table listed at `folder` (a process's or a thread's `fd`) holds the
// socket, from the links of its descriptors ("socket:[INODE]").
Holding table_holds(const std::string& folder, Inode inode) {
  Folder fds(::opendir(folder.c_str()));
  if (!fds) return unreadable_from_errno();
  constexpr std::string_view kSocket = "socket:[";
  while (const dirent* entry = ::readdir(fds.get())) {
    if (entry->d_name[0] == '.') continue;
    char target[64];
    const ssize_t n = ::readlinkat(::dirfd(fds.get()), entry->d_name, target, sizeof(target));
    if (n <= 0) continue;
    std::string_view link(target, static_cast<std::size_t>(n));
    if (!link.starts_with(kSocket) || !link.ends_with(']')) continue;
    link = link.substr(kSocket.size(), link.size() - kSocket.size() - 1);
    Inode held = 0;
    if (std::from_chars(link.data(), link.data() + link.size(), held).ec == std::errc{} &&
        held == inode)
      return Holding::Holds;
  }
  return Holding::Lacks;
}

// Whether process `pid` holds the socket: its own table first, then those of its threads. Once
// the process's first thread has ended its table lists nothing, while the threads left hold
// every descriptor; and a thread may have a table of its own.
Holding process_holds(const std::filesystem::path& proc, pid_t pid, Inode inode) {
  const std::filesystem::path base = proc / std::to_string(pid);
  const Holding own = table_holds((base / "fd").string(), inode);
  if (own == Holding::Holds || own == Holding::NoDescriptors) return own;
  const std::string tasks = (base / "task").string();
  Folder threads(::opendir(tasks.c_str()));
  if (!threads) return out_of_descriptors(errno) ? Holding::NoDescriptors : own;
  bool read = own == Holding::Lacks;
  const std::string leader = std::to_string(pid);
  while (const dirent* entry = ::readdir(threads.get())) {
    if (entry->d_name[0] == '.' || entry->d_name == leader) continue;
    switch (table_holds(tasks + "/" + entry->d_name + "/fd", inode)) {
      case Holding::Holds: return Holding::Holds;
      case Holding::NoDescriptors: return Holding::NoDescriptors;
      case Holding::Lacks: read = true; break;
      case Holding::Unreadable: break;  // a thread gone since the listing
    }
  }
  return read ? Holding::Lacks : Holding::Unreadable;
}

// Who of `pid` and its descendants holds the socket; `Other` when none of them does.
ConnectionHolder holder_of(Inode inode, pid_t pid, const std::filesystem::path& proc,
                           LastHolder* last_holder) {
  // The process itself first: it is where an engine's connections are, and it is one folder to
  // read; the one of its descendants that held the last connection next, so that a program that
  // serves from a process it started costs as little; all its descendants only after them.
  switch (process_holds(proc, pid, inode)) {
    case Holding::Holds: return ConnectionHolder::Tree;
    case Holding::NoDescriptors: return ConnectionHolder::NoDescriptors;
    case Holding::Unreadable: return ConnectionHolder::Unknown;
    case Holding::Lacks: break;
  }
  const pid_t last = last_holder != nullptr ? last_holder->load() : 0;
  if (last > 0 && last != pid && descends_from(last, pid, proc)) {
    const Holding held = process_holds(proc, last, inode);
    if (held == Holding::Holds) return ConnectionHolder::Tree;
    if (held == Holding::NoDescriptors) return ConnectionHolder::NoDescriptors;
  }
  const auto descendants = descendants_of(pid, proc);
  if (!descendants) return ConnectionHolder::NoDescriptors;
  for (const pid_t child : *descendants) {
    if (child == last) continue;
    switch (process_holds(proc, child, inode)) {
      case Holding::Holds:
        if (last_holder != nullptr) last_holder->store(child);
        return ConnectionHolder::Tree;
      case Holding::NoDescriptors: return ConnectionHolder::NoDescriptors;
      case Holding::Lacks:
      case Holding::Unreadable: break;
    }
  }
  return ConnectionHolder::Other;
}

// What a question that failed tells: none when its source does not serve.
std::optional<ConnectionHolder> from_failure(Failure failure) {
  if (failure == Failure::NoDescriptors) return ConnectionHolder::NoDescriptors;
  return std::nullopt;
}

// Looks at the connection from `near` (this process's end) to `far` through `ask`; none when
// `ask` does not answer, or knows neither end of the connection, which only a source that does
// not serve says.
std::optional<ConnectionHolder> look(const Ask& ask, const SocketEnd& near, const SocketEnd& far,
                                     pid_t pid, const std::filesystem::path& proc,
                                     std::chrono::milliseconds taken_within,
                                     LastHolder* last_holder) {
  const auto deadline = Clock::now() + taken_within;
  auto pause = std::chrono::microseconds(100);
  while (true) {
    const Found far_end = ask(far, near);
    if (!far_end) return from_failure(far_end.error());
    if (*far_end && (*far_end)->inode != 0) {
      const Inode inode = (*far_end)->inode;
      const ConnectionHolder holder = holder_of(inode, pid, proc, last_holder);
      if (holder != ConnectionHolder::Other) return holder;
      // Closed by its holder while its holders were read: it may have been the engine's.
      const Found again = ask(far, near);
      if (!again) return from_failure(again.error());
      return *again && (*again)->inode == inode ? ConnectionHolder::Other
                                                : ConnectionHolder::Closed;
    }
    const bool queued =
        *far_end && ((*far_end)->state == kConnected || (*far_end)->state == kHalfOpen);
    // Held by nobody and no longer connected: whoever took it has closed it.
    if (*far_end && !queued) return ConnectionHolder::Closed;
    if (!*far_end) {
      // No socket at the far end: the handshake is not done there yet, or the connection was
      // refused or reset, which this end tells.
      const Found near_end = ask(near, far);
      if (!near_end) return from_failure(near_end.error());
      if (!*near_end) return std::nullopt;
      if ((*near_end)->state != kConnected) return ConnectionHolder::Closed;
    }
    if (Clock::now() >= deadline)
      return queued ? ConnectionHolder::Unknown : ConnectionHolder::Closed;
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
  }
}

}  // namespace

ConnectionHolder connection_holder(const ConnectionEnds& connection, pid_t pid,
                                   std::chrono::milliseconds taken_within,
                                   LastHolder* last_holder) {
  const auto near = socket_end(connection.local_address, connection.local_port);
  const auto far = socket_end(connection.remote_address, connection.remote_port);
  if (!near || !far || pid <= 0) return ConnectionHolder::Unknown;
  const std::filesystem::path proc = "/proc";
  auto diagnostics = open_diagnostics();
  if (!diagnostics && diagnostics.error() == DiagFailure::NoDescriptors)
    return ConnectionHolder::NoDescriptors;
  if (diagnostics) {
    const Ask ask = [&](const SocketEnd& own, const SocketEnd& peer) {
      return ask_kernel(*diagnostics, own, peer);
    };
    // Where the kernel keeps no diagnostics of TCP, it knows neither end: the tables are read.
    if (auto holder = look(ask, *near, *far, pid, proc, taken_within, last_holder)) return *holder;
  }
  return connection_holder_in(proc, connection, pid, taken_within, last_holder);
}

ConnectionHolder connection_holder_in(const std::filesystem::path& proc,
                                      const ConnectionEnds& connection, pid_t pid,
                                      std::chrono::milliseconds taken_within,
                                      LastHolder* last_holder) {
  const auto near = socket_end(connection.local_address, connection.local_port);
  const auto far = socket_end(connection.remote_address, connection.remote_port);
  if (!near || !far || pid <= 0) return ConnectionHolder::Unknown;
  const Ask ask = [&](const SocketEnd& own, const SocketEnd& peer) {
    return ask_tables(proc, own, peer);
  };
  return look(ask, *near, *far, pid, proc, taken_within, last_holder)
      .value_or(ConnectionHolder::Unknown);
}

}  // namespace platform
