#pragma once
// A connection of the application's own to the desktop's session bus, through GIO's D-Bus client
// (opened at its first use: lazy_library.h). Never the process's shared connection, which ends
// the whole process when the bus goes away. Every call has a time limit. Signals are delivered
// on a main context of the connection's own, to the thread that waits in `run_until`; one thread
// uses a connection at a time.
#include "platform/src/cancellation.h"

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _GVariant GVariant;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;

namespace platform {

enum class BusFailure {
  NoBus,      // no session bus, or it cannot be reached
  NoPeer,     // nobody owns the name, or its owner has no such object, interface or method
  NoAnswer,   // no answer within the time limit
  Refused,    // the peer answered with an error
  Cancelled,  // the caller's cancellation ended the wait
};

struct BusError {
  BusFailure failure;
  std::string message;  // the bus's own words, without the remote error's name
};

struct VariantRelease {
  void operator()(GVariant* value) const;
};
using BusValue = std::unique_ptr<GVariant, VariantRelease>;

struct BusMethod {
  const char* destination;
  const char* path;
  const char* interface;
  const char* member;
};

// What a subscription matches; a null field matches anything.
struct BusSignal {
  const char* sender;
  const char* interface;
  const char* member;
  const char* path;
  const char* arg0;
};

class SessionBus {
 public:
  // `cancel`, where given, ends the wait for the bus (as it does for a call).
  static std::expected<SessionBus, BusError> connect(std::chrono::milliseconds limit,
                                                     Cancellation* cancel = nullptr);
  SessionBus(SessionBus&& other) noexcept;
  SessionBus& operator=(SessionBus&& other) noexcept;
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  ~SessionBus();

  // The method's reply (a tuple of `reply_type`), or why there is none. `args` is a tuple, taken
  // over even when the call fails; null for none.
  std::expected<BusValue, BusError> call(const BusMethod& method, GVariant* args,
                                         const char* reply_type, std::chrono::milliseconds limit,
                                         Cancellation* cancel = nullptr) const;
  // The name the bus gave this connection (":1.42").
  std::string unique_name() const;

  using SignalHandler =
      std::function<void(std::string_view sender, std::string_view path, GVariant* parameters)>;
  // Ends its subscription when dropped; it must not outlive the connection.
  class Subscription {
   public:
    Subscription(GDBusConnection* connection, unsigned id) : connection_(connection), id_(id) {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&&) = delete;
    ~Subscription();

   private:
    GDBusConnection* connection_;
    unsigned id_;
  };
  // Signals that match reach `handler` from `run_until` only.
  Subscription subscribe(const BusSignal& signal, SignalHandler handler) const;

  // Delivers signals on the calling thread until `done` holds or `cancel` is cancelled; whether
  // `done` holds.
  bool run_until(const std::function<bool()>& done, Cancellation& cancel) const;

 private:
  SessionBus(GDBusConnection* connection, GMainContext* context)
      : connection_(connection), context_(context) {}
  GDBusConnection* connection_ = nullptr;
  GMainContext* context_ = nullptr;
};

// How long the start of the window system waits for the session bus: a bus that takes the
// connection and never answers must not keep the window from opening.
inline constexpr std::chrono::seconds kSessionBusStartLimit{5};

// Whether the session bus answers, asked once for the process within kSessionBusStartLimit by
// the window system's start, which goes without the bus when it does not; later calls give the
// first answer.
const std::expected<void, BusError>& session_bus_at_start();
// That answer, once the start has asked; none before.
std::optional<std::expected<void, BusError>> session_bus_seen_at_start();
// Whether the bus answered the start so soon that a connection of the window system's own, were
// it as slow, would still end within kSessionBusStartLimit of the start's asking: only then is
// the window system let connect to it, so the window's start waits for the bus once at most.
bool session_bus_leaves_room_for_another();

}  // namespace platform
