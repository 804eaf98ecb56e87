// Who took a loopback connection: over small process tables of the test's own (the IPv4 and IPv6
// socket tables, processes with their parents, threads and descriptors), and over the system's
// own with connections of this process; and the reader of the kernel's answers, fed malformed
// ones.
#include "platform/src/connection_holder.h"
#include "platform/src/process.h"
#include "platform/src/socket_diagnostics.h"
#include "platform/tests/support/descriptors_held.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Declared in the enum's own namespace because GoogleTest finds it by argument-dependent lookup. A
// failed comparison then shows a name such as "Closed" where it would otherwise show a number or
// raw bytes.
void PrintTo(ConnectionHolder holder, std::ostream* out) {
  // The enumerator's value is the index here, so the names must stand in the order of the
  // enumerators, and a new enumerator needs its name in the same place.
  constexpr const char* kNames[] = {"Tree", "Other", "Closed", "Unknown", "NoDescriptors"};
  *out << kNames[static_cast<int>(holder)];
}

}  // namespace platform

namespace {

using namespace std::chrono_literals;
using platform::ConnectionHolder;

// The heading ends in its own line break, so rows can be appended straight after it.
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
  // Only the addresses, the state and the inode differ between rows; queues, timers and user are
  // fixed filler. The inode must stay the tenth field, after the timeout, since it is what ties a
  // row to a process's descriptor link.
  return "   0: " + std::string(local) + " " + std::string(remote) + " " + std::string(state) +
         " 00000000:00000000 00:00000000 00000000  1000        0 " + std::to_string(inode) +
         " 1 0000000000000000 100 0 0 10 0\n";
}

// The connection the cases look at goes from port 40000 (9C40) to port 8080 (1F90); the
// addresses of the rows below.
const std::string kEngine4 = "0100007F:1F90";
const std::string kClient4 = "0100007F:9C40";
// The same address one port higher, 40001, so that only the port tells it from the client under
// test.
const std::string kOtherClient4 = "0100007F:9C41";
const std::string kAny4 = "00000000:1F90";
// The remote end of a listening socket: no address and port 0.
const std::string kNowhere4 = "00000000:0000";
// In ::1 only the last of the sixteen bytes is 1, so the fourth word, little-endian, prints as
// 01000000.
const std::string kEngine6 = "00000000000000000000000001000000:1F90";
const std::string kClient6 = "00000000000000000000000001000000:9C40";
const std::string kAny6 = "00000000000000000000000000000000:1F90";
const std::string kMappedEngine6 = "0000000000000000FFFF00000100007F:1F90";
const std::string kMappedClient6 = "0000000000000000FFFF00000100007F:9C40";
const std::string kNowhere6 = "00000000000000000000000000000000:0000";

// One process as plain data, from which FakeProc::processes writes the folder. The order of the
// fields matters, as the cases fill them by position.
struct FakeProcess {
  pid_t pid;
  pid_t parent;
  // Inode numbers, matched with the last argument of row().
  std::vector<int> sockets;
  std::string name = "prog";
  // The threads beside the first, each with the sockets its table lists: a process whose first
  // thread has ended lists none in its own table.
  std::vector<std::pair<pid_t, std::vector<int>>> threads = {};
  // Empties the descriptor folders of the process and of its first thread, whatever `sockets`
  // says; the sockets listed under `threads` stay.
  bool first_thread_ended = false;
};

// A process file system of the test's own.
class FakeProc {
 public:
  // The process id keeps test programs running side by side apart, and the counter keeps the
  // objects within one program apart.
  FakeProc() {
    root_ = std::filesystem::temp_directory_path() /
            ("qv-connection-holder-" + std::to_string(::getpid()) + "-" + std::to_string(++made_));
    // A run that ended without its destructor may have left a folder under the same process id;
    // its old entries would mix with the new ones.
    std::filesystem::remove_all(root_);
    // table() opens its file inside "net" and does not create the folder, so it has to exist from
    // the start.
    std::filesystem::create_directories(root_ / "net");
  }
  ~FakeProc() { std::filesystem::remove_all(root_); }

  // With no rows the table still exists with its heading, which is a different case from a table
  // removed by forget_table().
  void table(std::string_view name, std::string_view heading,
             const std::vector<std::string>& rows) {
    std::ofstream out(root_ / "net" / name);
    out << heading;
    for (const auto& r : rows) out << r;
  }
  // With `children_listed`, each thread lists the children it started, as a kernel that keeps
  // those lists does.
  void processes(const std::vector<FakeProcess>& all, bool children_listed) {
    for (const FakeProcess& p : all) {
      const auto folder = root_ / std::to_string(p.pid);
      std::filesystem::create_directories(folder);
      // The name goes in unescaped, as the kernel does it. Process 102, named "a) b (c", gives
      // "102 (a) b (c) S 101 ...", so the state and parent can be found only after the last
      // closing parenthesis.
      std::ofstream(folder / "stat") << p.pid << " (" << p.name << ") S " << p.parent
                                     << " 1 1 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 100\n";
      // The folder is made even when no socket goes in it: a process that holds none must look
      // different from one whose descriptors cannot be read.
      descriptors(folder / "fd", p.first_thread_ended ? std::vector<int>{} : p.sockets);
      // Without further threads or children lists the process gets no "task" folder at all, so a
      // lookup over such a tree has to do with the process's own "fd" and "stat".
      if (p.threads.empty() && !children_listed) continue;
      // The first thread's id is the process id, so its folder repeats the number: 100/task/100.
      const auto leader = folder / "task" / std::to_string(p.pid);
      descriptors(leader / "fd", p.first_thread_ended ? std::vector<int>{} : p.sockets);
      for (const auto& [tid, sockets] : p.threads)
        descriptors(folder / "task" / std::to_string(tid) / "fd", sockets);
      if (!children_listed) continue;
      std::string children;
      // The list is derived from the parents given in `all`, so it agrees with the "stat" files.
      // For process 100 in the first test it reads "101 "; grandchild 102 appears only in the list
      // of 101.
      for (const FakeProcess& child : all)
        if (child.parent == p.pid) children += std::to_string(child.pid) + " ";
      // Written even when empty, so that a process without children still shows that the lists are
      // kept.
      std::ofstream(leader / "children") << children;
      // Opening the stream is enough to create an empty file: all children are credited to the
      // first thread, and the others list none.
      for (const auto& [tid, sockets] : p.threads)
        std::ofstream(folder / "task" / std::to_string(tid) / "children");
    }
  }
  // Removes the process's own folder only. Copies under "task" stay, so this hides the sockets
  // only of a process written without threads and without children lists.
  void forget_descriptors(pid_t pid) {
    std::filesystem::remove_all(root_ / std::to_string(pid) / "fd");
  }
  void forget_table(std::string_view name) { std::filesystem::remove(root_ / "net" / name); }
  const std::filesystem::path& root() const { return root_; }

 private:
  // Descriptors 0 and 1 are not sockets, so a lookup has to pass over them. Sockets {10, 11} give
  // 2 -> socket:[10] and 3 -> socket:[11]. The links point at nothing that exists; only their text
  // counts.
  static void descriptors(const std::filesystem::path& folder, const std::vector<int>& sockets) {
    std::filesystem::create_directories(folder);
    int fd = 0;
    std::filesystem::create_symlink("/dev/null", folder / std::to_string(fd++));
    std::filesystem::create_symlink("pipe:[7]", folder / std::to_string(fd++));
    for (const int inode : sockets)
      std::filesystem::create_symlink("socket:[" + std::to_string(inode) + "]",
                                      folder / std::to_string(fd++));
  }

  // Shared by all objects and not atomic, so FakeProc objects are to be made on one thread at a
  // time.
  static inline int made_ = 0;
  std::filesystem::path root_;
};

// The engine is process 100, which started 101, which started 102; 200 is another program.
constexpr pid_t kEngine = 100;

// The near end comes first and the far end second, while the row that decides the cases is the far
// end's, with the engine's address as local. A test row therefore names the two the other way
// round.
const platform::ConnectionEnds kToEngine4{"127.0.0.1", 40000, "127.0.0.1", 8080};
const platform::ConnectionEnds kToEngine6{"::1", 40000, "::1", 8080};

// The defaults describe the commonest case, IPv4 and held by the engine's tree, so a case spells
// out only what differs. Fields are set by position: to change a later one, the earlier ones must
// be given too.
struct Case {
  const char* what;
  std::vector<std::string> v4_rows;
  std::vector<std::string> v6_rows;
  platform::ConnectionEnds connection = kToEngine4;
  ConnectionHolder holder = ConnectionHolder::Tree;
  bool first_thread_ended = false;
};

// The inode in a row decides the expected answer. The engine holds 10 and 11, its thread 103 also
// holds 13, its grandchild 102 holds 12, and the unrelated process 200 holds 21. A row with inode
// 0 belongs to no descriptor.
TEST(ConnectionHolder, TellsWhoTookTheConnectionByTheSocketAtItsFarEnd) {
  const Case cases[] = {
      {"taken by the engine", {row(kEngine4, kClient4, "01", 11)}, {}},
      {"taken by a grandchild's listener of IPv6, in its mapped form",
       {},
       {row(kMappedEngine6, kMappedClient6, "01", 12)}},
      {"taken by another program",
       {row(kEngine4, kClient4, "01", 21)},
       {},
       kToEngine4,
       ConnectionHolder::Other},
      {"another program's listener on the wildcard beside it does not count",
       {row(kAny4, kNowhere4, "0A", 21), row(kEngine4, kClient4, "01", 11)},
       {}},
      {"nor another program's listener of IPv6 alone on the wildcard",
       {row(kEngine4, kNowhere4, "0A", 10), row(kEngine4, kClient4, "01", 11)},
       {row(kAny6, kNowhere6, "0A", 21)}},
      {"nor another program's connection from another port",
       {row(kEngine4, kOtherClient4, "01", 21), row(kEngine4, kClient4, "01", 11)},
       {}},
      {"taken by the engine on ::1", {}, {row(kEngine6, kClient6, "01", 11)}, kToEngine6},
      {"taken by another program on ::1",
       {row(kEngine4, kClient4, "01", 11)},
       {row(kEngine6, kClient6, "01", 21)},
       kToEngine6,
       ConnectionHolder::Other},
      {"held by the engine's threads alone, its first thread ended",
       {row(kEngine4, kClient4, "01", 13)},
       {},
       kToEngine4,
       ConnectionHolder::Tree,
       true},
      {"another program's, the engine's first thread ended",
       {row(kEngine4, kClient4, "01", 21)},
       {},
       kToEngine4,
       ConnectionHolder::Other,
       true},
      {"taken and closed again",
       {row(kEngine4, kClient4, "04", 0)},
       {},
       kToEngine4,
       ConnectionHolder::Closed},
      {"no socket at the far end, and this end reset",
       {row(kEngine4, kNowhere4, "0A", 10), row(kClient4, kEngine4, "07", 31)},
       {},
       kToEngine4,
       ConnectionHolder::Closed},
      {"waiting in the listener's queue, taken by nobody",
       {row(kEngine4, kClient4, "01", 0)},
       {},
       kToEngine4,
       ConnectionHolder::Unknown},
      {"neither end in the tables",
       {row(kEngine4, kNowhere4, "0A", 10)},
       {},
       kToEngine4,
       ConnectionHolder::Unknown},
      {"an address that is none",
       {row(kEngine4, kClient4, "01", 11)},
       {},
       {"127.0.0.1", 40000, "localhost", 8080},
       ConnectionHolder::Unknown},
  };
  // The descendants can be found through the children lists or through each process's parent; both
  // ways must give the same answers for all cases.
  for (const bool children_listed : {false, true}) {
    SCOPED_TRACE(children_listed ? "each thread's children listed" : "every process's parent read");
    for (const Case& c : cases) {
      // A new tree for each case, so that no row or process of the case before remains.
      FakeProc proc;
      proc.table("tcp", kV4Heading, c.v4_rows);
      // Written even when a case has no IPv6 rows, since a missing table has a meaning of its own,
      // tested further down.
      proc.table("tcp6", kV6Heading, c.v6_rows);
      // Its grandchild's name holds what a careless reader of the status line trips on.
      proc.processes(
          {{kEngine, 1, {10, 11}, "quelvarine", {{103, {10, 11, 13}}}, c.first_thread_ended},
           {101, kEngine, {}},
           {102, 101, {12}, "a) b (c"},
           {200, 1, {21}}},
          children_listed);
      EXPECT_EQ(platform::connection_holder_in(proc.root(), c.connection, kEngine, 50ms), c.holder)
          << c.what;
    }
  }
}

// The lookup both reads and writes `last`: it stores the process that held the connection and can
// try it first the next time. The test checks the stored value, a repeated look, and a stored
// process outside the tree.
TEST(ConnectionHolder, TheDescendantThatHeldTheLastConnectionIsLookedInOnlyWhileItDescends) {
  FakeProc proc;
  proc.table("tcp", kV4Heading,
             {row(kEngine4, kClient4, "01", 12), row(kEngine4, kOtherClient4, "01", 21)});
  proc.table("tcp6", kV6Heading, {});
  proc.processes({{kEngine, 1, {10}}, {101, kEngine, {}}, {102, 101, {12}}, {200, 1, {21}}}, false);
  // Zero is no process of the tree, so the first look starts without a hint.
  platform::LastHolder last = 0;
  EXPECT_EQ(platform::connection_holder_in(proc.root(), kToEngine4, kEngine, 50ms, &last),
            ConnectionHolder::Tree);
  EXPECT_EQ(last.load(), 102) << "the grandchild that held it";
  // This look starts from 102 as the hint and must agree with the one that had none.
  EXPECT_EQ(platform::connection_holder_in(proc.root(), kToEngine4, kEngine, 50ms, &last),
            ConnectionHolder::Tree);
  // Another program named as the last holder, as by a process id taken again: it does not
  // descend from the engine, and what it holds is not the engine's.
  last = 200;
  // Port 40001 matches the second row, whose inode 21 is held by 200, the very process now named
  // in `last`. A lookup that trusted the hint without checking its descent would answer Tree.
  const platform::ConnectionEnds from_other_port{"127.0.0.1", 40001, "127.0.0.1", 8080};
  EXPECT_EQ(platform::connection_holder_in(proc.root(), from_other_port, kEngine, 50ms, &last),
            ConnectionHolder::Other);
}

// Both tables name inode 11, which the engine holds, so with everything readable each case would
// give Tree. What a case takes away is therefore the only cause of a different answer.
TEST(ConnectionHolder, WhatCannotBeReadIsNotTakenForTheEngine) {
  struct Missing {
    const char* what;
    bool v4_table;
    bool v6_table;
    bool engine_descriptors;
    platform::ConnectionEnds connection;
    ConnectionHolder holder;
  } cases[] = {
      {"no IPv4 table", false, true, true, kToEngine4, ConnectionHolder::Unknown},
      {"no IPv6 table: a system without IPv6", true, false, true, kToEngine4,
       ConnectionHolder::Tree},
      {"no IPv6 table, ::1 reached", true, false, true, kToEngine6, ConnectionHolder::Unknown},
      {"the engine's descriptors unread", true, true, false, kToEngine4, ConnectionHolder::Unknown},
  };
  for (const auto& c : cases) {
    FakeProc proc;
    proc.table("tcp", kV4Heading, {row(kEngine4, kClient4, "01", 11)});
    proc.table("tcp6", kV6Heading, {row(kEngine6, kClient6, "01", 11)});
    proc.processes({{kEngine, 1, {11}}}, false);
    // Everything is written first and then taken away, so the cases differ in nothing else.
    if (!c.v4_table) proc.forget_table("tcp");
    if (!c.v6_table) proc.forget_table("tcp6");
    if (!c.engine_descriptors) proc.forget_descriptors(kEngine);
    EXPECT_EQ(platform::connection_holder_in(proc.root(), c.connection, kEngine, 50ms), c.holder)
        << c.what;
  }
}

// A listener of this process on the loopback address, and connections to it.
class OwnListener {
 public:
  // When a step fails the descriptor is left at -1 and valid() tells it; the test then decides
  // whether to go on, as a system may lack IPv6.
  explicit OwnListener(int family) : family_(family) {
    fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // The port in it is zero, so bind() lets the system choose a free one and tests running side
    // by side do not collide.
    sockaddr_storage address = loopback();
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd_, 8) != 0) {
      ::close(std::exchange(fd_, -1));
      return;
    }
    // Known only after bind(), so it is read back from the socket.
    port_ = own_port(fd_);
  }
  ~OwnListener() {
    for (const int fd : open_) ::close(fd);
    if (fd_ >= 0) ::close(fd_);
  }
  bool valid() const { return fd_ >= 0; }

  // A connection to it, as this process made it; its ends are kept for the look.
  struct Made {
    int fd = -1;
    std::string local;
    std::string remote;
    platform::ConnectionEnds ends;
  };
  // The kernel completes the handshake on its own and queues the connection at the listener, so
  // this returns before anyone calls accept(). One thread can thus make a connection and take it
  // afterwards, or leave it untaken.
  Made connect() {
    Made made;
    made.fd = ::socket(family_, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address = loopback();
    // The port lies at the same offset in the IPv4 and IPv6 address, so this write serves both
    // families.
    reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(port_);
    if (::connect(made.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      return made;
    open_.push_back(made.fd);
    made.local = made.remote = family_ == AF_INET ? "127.0.0.1" : "::1";
    // The near port is chosen by the system during connect(), hence it is read only now.
    made.ends = {made.local, own_port(made.fd), made.remote, port_};
    return made;
  }
  // Takes the connection that has waited longest, and blocks when none waits. Calls must therefore
  // pair with connect() in order, or a test takes a connection other than the one it means.
  int accept() {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) open_.push_back(fd);
    return fd;
  }

 private:
  sockaddr_storage loopback() const {
    sockaddr_storage address{};
    if (family_ == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
      v4->sin_family = AF_INET;
      v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    } else {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_loopback;
    }
    return address;
  }
  static std::uint16_t own_port(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);  // the same place in both
  }

  int family_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::vector<int> open_;
};

using Lookup = ConnectionHolder (*)(const platform::ConnectionEnds&, pid_t,
                                    std::chrono::milliseconds);
// Lambdas without captures convert to the plain function pointer, which gives both lookups one
// signature and leaves out the optional last holder of connection_holder_in. The tests below run
// the same checks through each.
const std::pair<const char*, Lookup> kLookups[] = {
    {"the kernel's diagnostics",
     [](const platform::ConnectionEnds& ends, pid_t pid, std::chrono::milliseconds wait) {
       return platform::connection_holder(ends, pid, wait);
     }},
    {"the socket tables",
     [](const platform::ConnectionEnds& ends, pid_t pid, std::chrono::milliseconds wait) {
       return platform::connection_holder_in("/proc", ends, pid, wait);
     }},
};

TEST(ConnectionHolder, LooksAtTheSystemsOwnConnections) {
  // A live process that has no part in the connections, to ask about as the wrong holder.
  auto child = platform::spawn_process({.program = "/bin/sleep", .args = {"30"}});
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  for (const auto& [what, holder] : kLookups) {
    SCOPED_TRACE(what);
    for (const int family : {AF_INET, AF_INET6}) {
      SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
      OwnListener listener(family);
      // Only IPv6 may be absent; a failing IPv4 listener fails the test on the next line.
      if (!listener.valid() && family == AF_INET6) continue;  // a system without IPv6
      ASSERT_TRUE(listener.valid());
      const auto taken = listener.connect();
      ASSERT_GE(listener.accept(), 0);
      EXPECT_EQ(holder(taken.ends, ::getpid(), platform::kTakenWithin), ConnectionHolder::Tree);
      EXPECT_EQ(holder(taken.ends, child->pid(), platform::kTakenWithin), ConnectionHolder::Other)
          << "a child does not hold its parent's connection";
      // Skipped when the parent is process 1, or 0 as for a parent outside this process namespace:
      // neither is a useful root for the question.
      if (::getppid() > 1) {
        EXPECT_EQ(holder(taken.ends, ::getppid(), platform::kTakenWithin), ConnectionHolder::Tree)
            << "the parent of a holder started it";
      }

      // One taken while it is looked at: the look waits for it.
      const auto queued = listener.connect();
      // The accept may come before the look or during it; both orders must end in Tree, so the
      // test does not depend on timing.
      std::thread taker([&] { (void)listener.accept(); });
      EXPECT_EQ(holder(queued.ends, ::getpid(), platform::kTakenWithin), ConnectionHolder::Tree);
      // Joined before the next connect(), so that this accept cannot take the connection made
      // after it.
      taker.join();

      const auto closed = listener.connect();
      const int accepted = listener.accept();
      ASSERT_GE(accepted, 0);
      ::shutdown(accepted, SHUT_RDWR);
      ::close(accepted);
      // This process still holds the near end, so the answer must come from the state of the far
      // end and not from who holds a descriptor here.
      EXPECT_EQ(holder(closed.ends, ::getpid(), platform::kTakenWithin), ConnectionHolder::Closed);

      // Has to be the last connection of the round: it stays in the listener's queue, and a later
      // accept() would take it in place of its own. The short wait is spent in full, as nobody
      // takes it.
      const auto never = listener.connect();
      EXPECT_EQ(holder(never.ends, ::getpid(), 50ms), ConnectionHolder::Unknown)
          << "nobody took it";
    }
  }
  child->kill();
}

TEST(ConnectionHolder, ALookWithNoDescriptorLeftSaysSo) {
  OwnListener listener(AF_INET);
  ASSERT_TRUE(listener.valid());
  // Connected and accepted before the descriptors are used up, since both steps need one.
  const auto taken = listener.connect();
  ASSERT_GE(listener.accept(), 0);
  for (const auto& [what, holder] : kLookups) {
    SCOPED_TRACE(what);
    // Starts at the answer a normal look would give, so the check below fails if the look did not
    // set it.
    ConnectionHolder held_up = ConnectionHolder::Tree;
    {
      // The inner scope holds the descriptors for the look alone; the result is carried out in
      // `held_up` and checked after it.
      platform_test::DescriptorsHeld held;
      ASSERT_TRUE(held.held());
      held_up = holder(taken.ends, ::getpid(), platform::kTakenWithin);
    }
    EXPECT_EQ(held_up, ConnectionHolder::NoDescriptors);
    // The same look succeeds once descriptors are free again: the shortage must leave nothing
    // behind.
    EXPECT_EQ(holder(taken.ends, ::getpid(), platform::kTakenWithin), ConnectionHolder::Tree);
  }
}

// Bytes of an answer, message by message, as a kernel or something posing as one sends them.
class Datagram {
 public:
  // A message of `type` whose head claims `length` bytes (its real length when none), with
  // `body` after its head, padded to the next message.
  Datagram& message(std::uint16_t type, const std::vector<unsigned char>& body,
                    std::optional<std::uint32_t> length = std::nullopt) {
    nlmsghdr head{};
    head.nlmsg_type = type;
    // The length counts head and body but not the padding, as netlink defines it: a body of 20
    // bytes gives 16 + 20 = 36. A given `length` changes only this claim, not the bytes that
    // follow.
    head.nlmsg_len = length.value_or(static_cast<std::uint32_t>(NLMSG_HDRLEN + body.size()));
    const auto* raw = reinterpret_cast<const unsigned char*>(&head);
    bytes_.insert(bytes_.end(), raw, raw + sizeof(head));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    while (bytes_.size() % NLMSG_ALIGNTO != 0) bytes_.push_back(0);
    return *this;
  }
  // Applied after the padding, so it can also remove padding or cut through a head or body. A size
  // above the present one would add zeros.
  Datagram& cut_to(std::size_t size) {
    bytes_.resize(size);
    return *this;
  }
  // A view into this object, valid only while the object lives and gets no further message or cut.
  std::span<const unsigned char> bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// A `size` below that of the structure cuts it short, and one above it leaves zeros after it, so
// the length of a message can be varied while its start stays the same.
std::vector<unsigned char> socket_body(std::uint32_t inode,
                                       std::size_t size = sizeof(inet_diag_msg)) {
  inet_diag_msg socket{};
  socket.idiag_family = AF_INET;
  socket.idiag_state = 1;
  // Ports and addresses travel in network byte order. The socket described is the far end, so 8080
  // is its own port and 40000 its peer's.
  socket.id.idiag_sport = htons(8080);
  socket.id.idiag_dport = htons(40000);
  socket.id.idiag_src[0] = htonl(INADDR_LOOPBACK);
  socket.id.idiag_dst[0] = htonl(INADDR_LOOPBACK);
  socket.idiag_inode = inode;
  std::vector<unsigned char> body(size, 0);
  // The smaller of the two sizes keeps the copy inside both the structure and the body.
  std::memcpy(body.data(), &socket, std::min(size, sizeof(socket)));
  return body;
}

std::vector<unsigned char> error_body(int error) {
  nlmsgerr message{};
  // Netlink carries an error as a negative errno, while the cases expect the positive value, so
  // the reader has to turn the sign.
  message.error = -error;
  const auto* raw = reinterpret_cast<const unsigned char*>(&message);
  return {raw, raw + sizeof(message)};
}

TEST(DiagAnswer, EveryLengthIsCheckedAgainstWhatWasReceived) {
  // The defaults stand for an answer with nothing in it: no socket, no end, no error, not
  // malformed. A datagram too short for one head is expected to give just that.
  struct Expected {
    std::size_t sockets = 0;
    bool done = false;
    int error = 0;
    bool malformed = false;
  };
  // Three more than a multiple of four. The message is padded to 16384 and cut back to 16383, so a
  // reader that steps on by the padded length lands one byte past the end and must not count the
  // rest as a huge unsigned number.
  const std::size_t kWhole = 16383;
  struct Answer {
    const char* what;
    Datagram datagram;
    Expected expected;
  } answers[] = {
      {"one socket, then the end",
       Datagram().message(SOCK_DIAG_BY_FAMILY, socket_body(11)).message(NLMSG_DONE, {}),
       {1, true}},
      {"the kernel's error",
       Datagram().message(NLMSG_ERROR, error_body(ENOENT)),
       {0, false, ENOENT}},
      {"one message of the datagram's whole length, not a multiple of four",
       Datagram()
           .message(SOCK_DIAG_BY_FAMILY, socket_body(11, kWhole - NLMSG_HDRLEN))
           .cut_to(kWhole),
       {1}},
      {"a message longer than the datagram",
       Datagram().message(SOCK_DIAG_BY_FAMILY, socket_body(11), 4096),
       {0, false, 0, true}},
      {"a message shorter than its own head",
       Datagram().message(SOCK_DIAG_BY_FAMILY, socket_body(11), 8),
       {0, false, 0, true}},
      {"a socket's message too short for a socket",
       Datagram().message(SOCK_DIAG_BY_FAMILY, socket_body(11, 20)),
       {0, false, 0, true}},
      {"an error message too short for its error",
       Datagram().message(NLMSG_ERROR, {1, 2}),
       {0, false, 0, true}},
      {"a second message cut off",
       Datagram()
           .message(SOCK_DIAG_BY_FAMILY, socket_body(11))
           .message(SOCK_DIAG_BY_FAMILY, socket_body(12))
           .cut_to(NLMSG_HDRLEN + sizeof(inet_diag_msg) + NLMSG_HDRLEN + 10),
       {1, false, 0, true}},
      {"a head cut off", Datagram().message(NLMSG_DONE, {}).cut_to(10), {}},
      {"nothing", Datagram(), {}},
  };
  for (const auto& [what, datagram, expected] : answers) {
    // Read from a copy of its own size, so that a read past it is a read past what was received.
    const std::vector<unsigned char> received(datagram.bytes().begin(), datagram.bytes().end());
    const auto answer = platform::read_diag_answer(received);
    // Sockets read before a fault are kept: when the second message is cut off, the first is still
    // counted and the answer is marked malformed as well.
    EXPECT_EQ(answer.sockets.size(), expected.sockets) << what;
    EXPECT_EQ(answer.done, expected.done) << what;
    EXPECT_EQ(answer.error, expected.error) << what;
    EXPECT_EQ(answer.malformed, expected.malformed) << what;
    // In each case that yields a socket the first has inode 11, so one set of checks serves them
    // all. The ports are compared as plain numbers, which shows that the reader converted them
    // from network order.
    if (!answer.sockets.empty()) {
      EXPECT_EQ(answer.sockets[0].inode, 11u) << what;
      EXPECT_EQ(answer.sockets[0].own.port, 8080) << what;
      EXPECT_EQ(answer.sockets[0].peer.port, 40000) << what;
      EXPECT_TRUE(answer.sockets[0].own.v4()) << what;
    }
  }
}

TEST(DiagAnswer, RandomBytesAreNeverReadPast) {
  // A fixed seed gives the same rounds on each run, so a failure can be repeated.
  std::mt19937 random(101);
  const Datagram model =
      Datagram().message(SOCK_DIAG_BY_FAMILY, socket_body(11)).message(NLMSG_DONE, {});
  for (int round = 0; round < 20000; ++round) {
    // A sound answer with a few of its bytes changed, cut at any length.
    std::vector<unsigned char> received(model.bytes().begin(), model.bytes().end());
    // The loop runs down to zero inclusive, so it makes one to four changes; two may fall on the
    // same byte.
    for (int change = random() % 4; change >= 0; --change)
      received[random() % received.size()] = static_cast<unsigned char>(random());
    // The added one lets the whole length occur as well as zero, so uncut and empty answers are
    // among the rounds.
    received.resize(random() % (received.size() + 1));
    // A copy of its own size, so that a read past it is a read past what was received.
    const std::vector<unsigned char> exact(received.begin(), received.end());
    const auto answer = platform::read_diag_answer(exact);
    // The model is 88 bytes of socket message and 16 of end, 104 in all. A second socket would
    // need another 88, so more than one means that bytes were read twice or past the end.
    EXPECT_LE(answer.sockets.size(), 1u);
  }
}

}  // namespace
