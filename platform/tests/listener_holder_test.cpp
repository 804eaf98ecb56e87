// Who holds the listener a loopback connection reached: over small process tables of the test's
// own (the IPv4 and IPv6 socket tables, processes with their parents and descriptors), and over
// the system's own with a listener of this process.
#include "platform/src/listener_holder.h"
#include "platform/src/process.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::ListenerHolder;

// The lookups under test take an address, a port and a process id, and answer Tree, Other or
// Unknown. Two tests build a directory laid out like /proc and pass it as the root. There a
// listening row in net/tcp or net/tcp6 gives a socket's inode, a link under some process's fd
// names the same inode, and the parent ids in the stat files tell whether that process descends
// from the engine. The last test opens real sockets and puts the same questions to the kernel's
// diagnostics and to the real /proc.
constexpr std::string_view kV4Heading =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n";
constexpr std::string_view kV6Heading =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// A row as the kernel writes it on this machine (its addresses' words in the machine's order):
// `local` and `remote` as "HEX:PORT", the state ("0A" listens, "01" is connected).
std::string row(std::string_view local, std::string_view remote, std::string_view state,
                int inode) {
  // A row has fewer fields than its heading has words, as tx_queue:rx_queue and tr:tm->when are
  // each joined by a colon. The inode is therefore the tenth field of a row but the twelfth word
  // of the heading.
  return "   0: " + std::string(local) + " " + std::string(remote) + " " + std::string(state) +
         " 00000000:00000000 00:00000000 00000000  1000        0 " + std::to_string(inode) +
         " 1 0000000000000000 100 0 0 10 0\n";
}

// The port 8080 as the tables write it, and the addresses of the rows below.
constexpr std::string_view kPort = "1F90";
const std::string kLoopback4 = std::string("0100007F:") + std::string(kPort);
const std::string kOther4 = std::string("0200007F:") + std::string(kPort);
const std::string kAny4 = std::string("00000000:") + std::string(kPort);
// A listener has no peer, so its remote side is all zeros.
const std::string kNowhere4 = "00000000:0000";
// IPv6 addresses are four such words, each swapped on its own. The last word of ::1 is 00 00 00 01
// and prints as 01000000.
const std::string kLoopback6 = "00000000000000000000000001000000:" + std::string(kPort);
const std::string kAny6 = "00000000000000000000000000000000:" + std::string(kPort);
const std::string kMapped6 = "0000000000000000FFFF00000100007F:" + std::string(kPort);
const std::string kNowhere6 = "00000000000000000000000000000000:0000";

// sockets holds inode numbers, the same ones that are given to row; they are what ties a process
// to a listener.
struct FakeProcess {
  pid_t pid;
  pid_t parent;
  std::vector<int> sockets;
  std::string name = "prog";
};

// A process file system of the test's own.
class FakeProc {
 public:
  FakeProc() {
    // The process id keeps parallel runs apart, and the counter keeps apart the trees made within
    // one run.
    root_ = std::filesystem::temp_directory_path() /
            ("qv-listener-holder-" + std::to_string(::getpid()) + "-" + std::to_string(++made_));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "net");
  }
  ~FakeProc() { std::filesystem::remove_all(root_); }

  void table(std::string_view name, std::string_view heading,
             const std::vector<std::string>& rows) {
    std::ofstream out(root_ / "net" / name);
    out << heading;
    for (const auto& r : rows) out << r;
  }
  void process(const FakeProcess& p) {
    const auto folder = root_ / std::to_string(p.pid);
    std::filesystem::create_directories(folder / "fd");
    // The layout of a stat line: id, name in parentheses, state, then the parent's id.
    std::ofstream(folder / "stat") << p.pid << " (" << p.name << ") S " << p.parent
                                   << " 1 1 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 100\n";
    int fd = 0;
    // Descriptors 0 and 1 are no sockets, so a reader has to pass over links of other kinds. Link
    // targets need not exist; the text of the link is what counts.
    std::filesystem::create_symlink("/dev/null", folder / "fd" / std::to_string(fd++));
    std::filesystem::create_symlink("pipe:[7]", folder / "fd" / std::to_string(fd++));
    for (const int inode : p.sockets)
      std::filesystem::create_symlink("socket:[" + std::to_string(inode) + "]",
                                      folder / "fd" / std::to_string(fd++));
  }
  // The stat file stays, so the process is still listed with its parent but its sockets can no
  // longer be seen.
  void forget_descriptors(pid_t pid) {
    std::filesystem::remove_all(root_ / std::to_string(pid) / "fd");
  }
  void forget_table(std::string_view name) { std::filesystem::remove(root_ / "net" / name); }
  const std::filesystem::path& root() const { return root_; }

 private:
  static inline int made_ = 0;
  std::filesystem::path root_;
};

// The engine is process 100, which started 101, which started 102; 200 is another program.
constexpr pid_t kEngine = 100;

struct Case {
  const char* what;
  std::vector<std::string> v4_rows;
  std::vector<std::string> v6_rows;
  std::string address = "127.0.0.1";
  ListenerHolder holder;
};

TEST(ListenerHolder, TellsTheEnginesTreeFromAnotherProgramByTheListenersItsRowsName) {
  // The inode in a row decides the owner: 11 is the engine's, 12 its grandchild's and 21 the other
  // program's. Where listeners of both sides match, the foreign one wins and the answer is Other.
  // A row counts only if it listens on the asked port and its address would take the connection,
  // so in the "::1 reached" case the engine's IPv4 row is ignored and inode 21 decides.
  const Case cases[] = {
      {"the engine's own listener",
       {row(kLoopback4, kNowhere4, "0A", 11)},
       {},
       "127.0.0.1",
       ListenerHolder::Tree},
      {"another program's on the wildcard",
       {row(kAny4, kNowhere4, "0A", 21)},
       {},
       "127.0.0.1",
       ListenerHolder::Other},
      {"a grandchild's on IPv6's wildcard, which takes IPv4 too",
       {},
       {row(kAny6, kNowhere6, "0A", 12)},
       "127.0.0.1",
       ListenerHolder::Tree},
      {"another program's on IPv6's wildcard",
       {},
       {row(kAny6, kNowhere6, "0A", 21)},
       "127.0.0.1",
       ListenerHolder::Other},
      {"another program's on the mapped form of the address",
       {},
       {row(kMapped6, kNowhere6, "0A", 21)},
       "127.0.0.1",
       ListenerHolder::Other},
      {"the engine's on ::1",
       {},
       {row(kLoopback6, kNowhere6, "0A", 11)},
       "::1",
       ListenerHolder::Tree},
      {"::1 reached, another program's on IPv6's wildcard",
       {row(kLoopback4, kNowhere4, "0A", 11)},
       {row(kAny6, kNowhere6, "0A", 21)},
       "::1",
       ListenerHolder::Other},
      {"an IPv4 address in IPv6 form",
       {row(kLoopback4, kNowhere4, "0A", 21)},
       {},
       "::ffff:127.0.0.1",
       ListenerHolder::Other},
      {"the engine's and another program's share the port",
       {row(kLoopback4, kNowhere4, "0A", 11), row(kLoopback4, kNowhere4, "0A", 21)},
       {},
       "127.0.0.1",
       ListenerHolder::Other},
      {"another program's on another address does not count",
       {row(kOther4, kNowhere4, "0A", 21), row(kLoopback4, kNowhere4, "0A", 11)},
       {},
       "127.0.0.1",
       ListenerHolder::Tree},
      {"a connected socket of the port is no listener",
       {row(kLoopback4, kLoopback4, "01", 11)},
       {},
       "127.0.0.1",
       ListenerHolder::Unknown},
      {"a listener on another port",
       {row("0100007F:1F91", kNowhere4, "0A", 11)},
       {},
       "127.0.0.1",
       ListenerHolder::Unknown},
      {"an address that is none",
       {row(kLoopback4, kNowhere4, "0A", 11)},
       {},
       "localhost",
       ListenerHolder::Unknown},
  };
  for (const Case& c : cases) {
    FakeProc proc;
    proc.table("tcp", kV4Heading, c.v4_rows);
    proc.table("tcp6", kV6Heading, c.v6_rows);
    proc.process({kEngine, 1, {10, 11}, "quelvarine"});
    // Its grandchild's name holds what a careless reader of the status line trips on.
    proc.process({101, kEngine, {}});
    // The line reads "102 (a) b (c) S 101 ...". Cut at the first ")", it would give "(c)" as the
    // parent; only after the last ")" do the state and 101 follow.
    proc.process({102, 101, {12}, "a) b (c"});
    proc.process({200, 1, {21}});
    // For the grandchild's listener the path is inode 12, process 102, its parent 101, then 100,
    // which is the engine: Tree.
    EXPECT_EQ(platform::listener_holder_in(proc.root(), c.address, 8080, kEngine), c.holder)
        << c.what;
  }
}

TEST(ListenerHolder, WhatCannotBeReadIsNotTakenForTheEngine) {
  struct Missing {
    const char* what;
    bool v4_table;
    bool v6_table;
    bool engine_descriptors;
    const char* address;
    ListenerHolder holder;
  } cases[] = {
      {"no IPv4 table", false, true, true, "127.0.0.1", ListenerHolder::Unknown},
      {"no IPv6 table: a system without IPv6", true, false, true, "127.0.0.1",
       ListenerHolder::Tree},
      {"no IPv6 table, ::1 reached", true, false, true, "::1", ListenerHolder::Unknown},
      {"the engine's descriptors unread", true, true, false, "127.0.0.1", ListenerHolder::Unknown},
  };
  for (const auto& c : cases) {
    FakeProc proc;
    proc.table("tcp", kV4Heading, {row(kLoopback4, kNowhere4, "0A", 11)});
    // The engine's inode is in both tables, so with nothing taken away either address would give
    // Tree.
    proc.table("tcp6", kV6Heading, {row(kLoopback6, kNowhere6, "0A", 11)});
    proc.process({kEngine, 1, {11}});
    if (!c.v4_table) proc.forget_table("tcp");
    if (!c.v6_table) proc.forget_table("tcp6");
    // Inode 11 is still in the table but no readable process has it. The holder might be the
    // engine, so the answer is Unknown and not Other.
    if (!c.engine_descriptors) proc.forget_descriptors(kEngine);
    EXPECT_EQ(platform::listener_holder_in(proc.root(), c.address, 8080, kEngine), c.holder)
        << c.what;
  }
}

// A listener of this process on the loopback address, for the system's own tables.
struct OwnListener {
  int fd = -1;
  std::uint16_t port = 0;
  explicit OwnListener(int family) {
    fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Zeroed, so the port asked for is 0 and the kernel picks a free one, which getsockname reads
    // back below.
    sockaddr_storage address{};
    socklen_t size = 0;
    if (family == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
      v4->sin_family = AF_INET;
      v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      size = sizeof(*v4);
    } else {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_loopback;
      size = sizeof(*v6);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 4) != 0) {
      ::close(fd);
      fd = -1;
      return;
    }
    // getsockname takes the buffer's capacity here, not the length that was passed to bind.
    size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                   : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  }
  ~OwnListener() {
    if (fd >= 0) ::close(fd);
  }
};

TEST(ListenerHolder, ReadsTheSystemsOwnDiagnosticsAndTables) {
  // Started before any listener is opened, so it cannot have inherited one.
  auto child = platform::spawn_process({.program = "/bin/sleep", .args = {"30"}});
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  using Lookup = ListenerHolder (*)(std::string_view, std::uint16_t, pid_t);
  const std::pair<const char*, Lookup> lookups[] = {
      {"the kernel's diagnostics", platform::listener_holder},
      {"the socket tables",
       [](std::string_view address, std::uint16_t port, pid_t pid) {
         return platform::listener_holder_in("/proc", address, port, pid);
       }},
  };
  for (const auto& [what, holder] : lookups) {
    SCOPED_TRACE(what);
    OwnListener v4(AF_INET);
    ASSERT_GE(v4.fd, 0);
    EXPECT_EQ(holder("127.0.0.1", v4.port, ::getpid()), ListenerHolder::Tree);
    // The child is asked about as the root of the tree. The holder is its parent, which lies above
    // that tree, so the answer is Other.
    EXPECT_EQ(holder("127.0.0.1", v4.port, child->pid()), ListenerHolder::Other)
        << "a child does not hold its parent's listener";
    // The test process is a child of its parent, so it falls in the parent's tree. Process 1, and
    // 0 for a parent outside the pid namespace, are not asked about.
    if (::getppid() > 1) {
      EXPECT_EQ(holder("127.0.0.1", v4.port, ::getppid()), ListenerHolder::Tree)
          << "the parent of a holder started it";
    }
    OwnListener v6(AF_INET6);
    // A system without IPv6 cannot open this listener, and its checks are then left out.
    if (v6.fd >= 0) {
      EXPECT_EQ(holder("::1", v6.port, ::getpid()), ListenerHolder::Tree);
      EXPECT_EQ(holder("::1", v6.port, child->pid()), ListenerHolder::Other);
    }
    // The port is kept for the last lookup. The exchange on the next line leaves -1 in fd, so the
    // destructor does not close the same number again.
    const std::uint16_t closed = v4.port;
    ::close(std::exchange(v4.fd, -1));
    EXPECT_EQ(holder("127.0.0.1", closed, ::getpid()), ListenerHolder::Unknown);
  }
  // Ends the sleep now instead of leaving it to run out its 30 seconds.
  child->kill();
}

}  // namespace
