#pragma once
// The desktop's session bus for tests: a bus daemon of the test's own, and the desktop services
// the application asks on it (the notification service, the portal's file chooser), each a peer
// on a thread of its own that answers as the real service does and records what it was asked.
#include "platform/src/job.h"
#include "platform/src/unique_fd.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _GVariant GVariant;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace platform_test {

// DBUS_SESSION_BUS_ADDRESS is `address` for the life of the value, then what it was.
class ScopedBusAddress {
 public:
  explicit ScopedBusAddress(const std::string& address);
  ~ScopedBusAddress();
  ScopedBusAddress(const ScopedBusAddress&) = delete;
  ScopedBusAddress& operator=(const ScopedBusAddress&) = delete;

 private:
  std::optional<std::string> saved_;
};

// An address where no bus listens.
inline constexpr char kNoBusAddress[] = "unix:path=/nonexistent-quelvarine-bus/socket";

// A bus daemon listening in a folder of its own, which starts no service on demand; the session
// bus of the process while the value lives.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
  // Why the daemon could not start, if it could not.
  const std::optional<std::string>& error() const { return error_; }
  const std::string& address() const { return address_; }
  // Where the daemon listens.
  std::filesystem::path socket() const { return folder_ / "socket"; }

 private:
  std::filesystem::path folder_;
  // Ended with the test even when the test crashes.
  std::optional<platform::JobChild> daemon_;
  std::string address_;
  std::optional<std::string> error_;
  std::optional<ScopedBusAddress> named_;
};

// A session bus that takes every connection and never answers one, not even its first greeting:
// the session bus of the process while the value lives.
class SilentSessionBus {
 public:
  SilentSessionBus();
  ~SilentSessionBus();
  SilentSessionBus(const SilentSessionBus&) = delete;
  SilentSessionBus& operator=(const SilentSessionBus&) = delete;
  // Why the socket could not listen, if it could not.
  const std::optional<std::string>& error() const { return error_; }
  const std::string& address() const { return address_; }

 private:
  std::filesystem::path folder_;
  platform::UniqueFd socket_;
  std::string address_;
  std::optional<std::string> error_;
  std::optional<ScopedBusAddress> named_;
};

// A session bus that answers each connection only `delay` after it was made, and then as a bus
// daemon of its own does (each connection is relayed to one): the session bus of the process
// while the value lives. It counts the connections made to it.
class LateSessionBus {
 public:
  explicit LateSessionBus(std::chrono::milliseconds delay);
  ~LateSessionBus();
  LateSessionBus(const LateSessionBus&) = delete;
  LateSessionBus& operator=(const LateSessionBus&) = delete;
  // Why it could not listen or start its daemon, if it could not.
  const std::optional<std::string>& error() const { return error_; }
  const std::string& address() const { return address_; }
  int connections() const;

 private:
  void accept_connections();
  void relay(platform::UniqueFd client);

  std::chrono::milliseconds delay_;
  PrivateSessionBus daemon_;
  std::filesystem::path folder_;
  platform::UniqueFd socket_;
  // Written once to end every thread: the acceptor and the relays poll its other end.
  platform::UniqueFd stop_read_, stop_write_;
  std::string address_;
  std::optional<std::string> error_;
  std::optional<ScopedBusAddress> named_;
  mutable std::mutex mutex_;
  int connections_ = 0;               // guarded by mutex_
  std::vector<std::thread> threads_;  // guarded by mutex_
};

// A method call a peer answers: its interface, member, arguments and sender.
struct PeerCall {
  std::string interface;
  std::string member;
  std::string sender;
  GVariant* parameters;
  GDBusMethodInvocation* invocation;  // answered by the handler, at once or later
};

// A peer on the session bus: owns `name`, serves the objects of `introspection` at `path`, and
// hands each call to `on_call` and each property read to `on_property` on its own thread.
class BusPeer {
 public:
  struct Handlers {
    std::function<void(const PeerCall&)> on_call;
    std::function<GVariant*(const std::string& property)> on_property = {};
  };
  BusPeer(std::string name, std::string path, std::string introspection, Handlers handlers);
  ~BusPeer();
  BusPeer(const BusPeer&) = delete;
  BusPeer& operator=(const BusPeer&) = delete;
  // Whether it owns its name on the bus.
  bool ready() const { return ready_; }
  // Runs `job` on the peer's thread, after what it has to do now.
  void later(std::function<void()> job);
  GDBusConnection* connection() const { return connection_; }
  // Serves one more object at `path`, with the interface of `introspection`.
  void serve(const std::string& path, const std::string& introspection);

  struct Registration;

 private:
  void run(std::string address);

  std::string name_;
  std::string path_;
  std::string introspection_;
  Handlers handlers_;
  std::vector<std::unique_ptr<Registration>> registrations_;  // the peer's thread only
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::mutex mutex_;
  std::condition_variable started_;
  bool started_flag_ = false;  // guarded by mutex_
  bool ready_ = false;
  std::thread thread_;
};

// Waits, with a generous bound, until `done` holds under `mutex`; whether it did.
bool wait_until(std::mutex& mutex, std::condition_variable& changed,
                const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// The desktop's notification service: it offers `capabilities` and shows every notification it
// is given, or refuses each with `refusal`.
class FakeNotificationServer {
 public:
  struct Shown {
    std::string app_name;
    std::string summary;
    std::string body;
    std::int32_t expire_timeout;
  };
  explicit FakeNotificationServer(std::vector<std::string> capabilities = {"body"},
                                  std::optional<std::string> refusal = std::nullopt);
  bool ready() const { return peer_->ready(); }
  // What was shown, once at least `count` notifications were (or the wait gave up).
  std::vector<Shown> wait_for(std::size_t count);

 private:
  void on_call(const PeerCall& call);

  std::vector<std::string> capabilities_;
  std::optional<std::string> refusal_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Shown> shown_;  // guarded by mutex_
  std::unique_ptr<BusPeer> peer_;
};

// The portal's file chooser: each request is answered with `answer` through its request object's
// Response signal, after the request's own reply, as the portal answers once the person chose;
// with no answer set, a request waits until it is closed.
class FakeFileChooserPortal {
 public:
  struct Answer {
    unsigned response = 0;  // 0 chosen, 1 cancelled, 2 ended otherwise
    std::vector<std::string> uris;
  };
  struct Asked {
    std::string method;
    std::string title;
    // Each option printed in the bus's text form: "true", "'Open'", "b'/srv/x'".
    std::map<std::string, std::string> options;
    std::string handle;
  };
  explicit FakeFileChooserPortal(std::optional<Answer> answer, unsigned version = 4);
  bool ready() const { return peer_->ready(); }
  // The requests made, once at least `count` were (or the wait gave up).
  std::vector<Asked> wait_for_requests(std::size_t count);
  // Whether a request was closed, within the wait's bound.
  bool wait_for_close();

 private:
  void on_call(const PeerCall& call);

  std::optional<Answer> answer_;
  unsigned version_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Asked> asked_;  // guarded by mutex_
  int closed_ = 0;            // guarded by mutex_
  std::unique_ptr<BusPeer> peer_;
};

}  // namespace platform_test
