#include "platform/src/session_bus.h"

#include "platform/src/lazy_library.h"

#include <gio/gio.h>

#include <fmt/format.h>

#include <mutex>
#include <optional>
#include <utility>

namespace platform {
namespace {

// The GIO functions the connection calls, found in the library at the first connection. GLib's
// own (variants, main contexts) are linked as the rest of the layer links them.
#define QV_GIO_FUNCTIONS(X)                   \
  X(g_dbus_address_get_for_bus_sync)          \
  X(g_dbus_connection_new_for_address)        \
  X(g_dbus_connection_new_for_address_finish) \
  X(g_dbus_connection_call_sync)              \
  X(g_dbus_connection_signal_subscribe)       \
  X(g_dbus_connection_signal_unsubscribe)     \
  X(g_dbus_connection_get_unique_name)        \
  X(g_dbus_connection_close_sync)             \
  X(g_dbus_error_strip_remote_error)          \
  X(g_dbus_error_quark)                       \
  X(g_io_error_quark)                         \
  X(g_cancellable_new)                        \
  X(g_cancellable_cancel)                     \
  X(g_object_unref)

struct Gio {
#define QV_GIO_FIELD(name) decltype(&::name) name = nullptr;
  QV_GIO_FUNCTIONS(QV_GIO_FIELD)
#undef QV_GIO_FIELD
};

// The functions, or why the library cannot serve.
const std::expected<Gio, std::string>& gio() {
  static const std::expected<Gio, std::string> found = []() -> std::expected<Gio, std::string> {
    LazyLibrary& library = gio_library();
    if (auto opened = library.handle(); !opened) return std::unexpected(opened.error());
    Gio functions;
    bool complete = true;
#define QV_GIO_FIND(name)                                                                          \
  functions.name = lazy_function<std::remove_pointer_t<decltype(functions.name)>>(library, #name); \
  complete = complete && functions.name != nullptr;
    QV_GIO_FUNCTIONS(QV_GIO_FIND)
#undef QV_GIO_FIND
    if (!complete) return std::unexpected("the library " + library.file() + " is too old");
    return functions;
  }();
  return found;
}

BusError bus_error(const Gio& f, GError* error) {
  f.g_dbus_error_strip_remote_error(error);
  BusError out{BusFailure::Refused, error->message != nullptr ? error->message : "no reason given"};
  if (error->domain == f.g_dbus_error_quark()) {
    switch (error->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_UNKNOWN_METHOD:
      case G_DBUS_ERROR_UNKNOWN_OBJECT:
      case G_DBUS_ERROR_UNKNOWN_INTERFACE:
      case G_DBUS_ERROR_UNKNOWN_PROPERTY: out.failure = BusFailure::NoPeer; break;
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT: out.failure = BusFailure::NoAnswer; break;
      case G_DBUS_ERROR_DISCONNECTED: out.failure = BusFailure::NoBus; break;
      default: break;
    }
  } else if (error->domain == f.g_io_error_quark()) {
    if (error->code == G_IO_ERROR_TIMED_OUT) out.failure = BusFailure::NoAnswer;
    if (error->code == G_IO_ERROR_CLOSED) out.failure = BusFailure::NoBus;
    if (error->code == G_IO_ERROR_CANCELLED) out.failure = BusFailure::Cancelled;
  }
  g_error_free(error);
  return out;
}

// A cancellation that ends what GIO waits for, while the value lives.
class CancelWhile {
 public:
  CancelWhile(const Gio& f, Cancellation* cancel, GCancellable* cancellable) : cancel_(cancel) {
    if (cancel_ != nullptr)
      cancel_->set_waker([&f, cancellable] { f.g_cancellable_cancel(cancellable); });
  }
  ~CancelWhile() {
    if (cancel_ != nullptr) cancel_->clear_waker();
  }
  CancelWhile(const CancelWhile&) = delete;
  CancelWhile& operator=(const CancelWhile&) = delete;

 private:
  Cancellation* cancel_;
};

std::string seconds(std::chrono::milliseconds limit) {
  return fmt::format("{} s", std::chrono::duration<double>(limit).count());
}

// The connection being made: its result, and whether the time limit ended the wait.
struct Connecting {
  const Gio* f;
  GCancellable* cancellable;
  GDBusConnection* connection = nullptr;
  GError* error = nullptr;
  bool done = false;
  bool timed_out = false;
};

void connected(GObject*, GAsyncResult* result, gpointer data) {
  auto* c = static_cast<Connecting*>(data);
  c->connection = c->f->g_dbus_connection_new_for_address_finish(result, &c->error);
  c->done = true;
}

gboolean out_of_time(gpointer data) {
  auto* c = static_cast<Connecting*>(data);
  c->timed_out = true;
  c->f->g_cancellable_cancel(c->cancellable);
  return G_SOURCE_REMOVE;
}

void deliver_signal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar*,
                    const gchar*, GVariant* parameters, gpointer data) {
  (*static_cast<SessionBus::SignalHandler*>(data))(sender != nullptr ? sender : "",
                                                   path != nullptr ? path : "", parameters);
}

// The handler belongs to the bus's subscription from then on: a signal queued before the
// subscription ended may still find it.
void release_handler(gpointer data) {
  std::unique_ptr<SessionBus::SignalHandler> owned(static_cast<SessionBus::SignalHandler*>(data));
}

// The connection's context is the thread's default while GIO learns where to deliver to.
class ContextInUse {
 public:
  explicit ContextInUse(GMainContext* context) : context_(context) {
    g_main_context_push_thread_default(context_);
  }
  ~ContextInUse() { g_main_context_pop_thread_default(context_); }
  ContextInUse(const ContextInUse&) = delete;
  ContextInUse& operator=(const ContextInUse&) = delete;

 private:
  GMainContext* context_;
};

}  // namespace

void VariantRelease::operator()(GVariant* value) const {
  if (value != nullptr) g_variant_unref(value);
}

std::expected<SessionBus, BusError> SessionBus::connect(std::chrono::milliseconds limit,
                                                        Cancellation* cancel) {
  const auto& functions = gio();
  if (!functions) return std::unexpected(BusError{BusFailure::NoBus, functions.error()});
  const Gio& f = *functions;
  GError* error = nullptr;
  gchar* address = f.g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address == nullptr) {
    BusError why = bus_error(f, error);
    return std::unexpected(BusError{BusFailure::NoBus, "there is no session bus: " + why.message});
  }
  GMainContext* context = g_main_context_new();
  Connecting connecting{&f, f.g_cancellable_new()};
  {
    ContextInUse in_use(context);
    CancelWhile cancelled(f, cancel, connecting.cancellable);
    f.g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, connecting.cancellable, connected, &connecting);
    GSource* timer = g_timeout_source_new(static_cast<guint>(limit.count()));
    g_source_set_callback(timer, out_of_time, &connecting, nullptr);
    g_source_attach(timer, context);
    while (!connecting.done) g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  }
  g_free(address);
  f.g_object_unref(connecting.cancellable);
  if (connecting.connection == nullptr) {
    g_main_context_unref(context);
    if (connecting.timed_out) {
      if (connecting.error != nullptr) g_error_free(connecting.error);
      return std::unexpected(
          BusError{BusFailure::NoBus, "the session bus did not answer within " + seconds(limit)});
    }
    BusError why = bus_error(f, connecting.error);
    if (why.failure == BusFailure::Cancelled) return std::unexpected(std::move(why));
    return std::unexpected(
        BusError{BusFailure::NoBus, "the session bus cannot be reached: " + why.message});
  }
  return SessionBus(connecting.connection, context);
}

SessionBus::SessionBus(SessionBus&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      context_(std::exchange(other.context_, nullptr)) {}

SessionBus& SessionBus::operator=(SessionBus&& other) noexcept {
  std::swap(connection_, other.connection_);
  std::swap(context_, other.context_);
  return *this;
}

SessionBus::~SessionBus() {
  if (connection_ != nullptr) {
    const Gio& f = *gio();
    f.g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    f.g_object_unref(connection_);
  }
  if (context_ != nullptr) {
    // What the bus left to the context (the release of ended subscriptions' handlers, the
    // connection's end) runs before the context goes.
    while (g_main_context_iteration(context_, FALSE)) {}
    g_main_context_unref(context_);
  }
}

std::expected<BusValue, BusError> SessionBus::call(const BusMethod& method, GVariant* args,
                                                   const char* reply_type,
                                                   std::chrono::milliseconds limit,
                                                   Cancellation* cancel) const {
  const Gio& f = *gio();
  GCancellable* cancellable = cancel != nullptr ? f.g_cancellable_new() : nullptr;
  GError* error = nullptr;
  GVariant* reply = nullptr;
  {
    CancelWhile cancelled(f, cancel, cancellable);
    reply = f.g_dbus_connection_call_sync(
        connection_, method.destination, method.path, method.interface, method.member, args,
        reply_type != nullptr ? G_VARIANT_TYPE(reply_type) : nullptr, G_DBUS_CALL_FLAGS_NONE,
        static_cast<gint>(limit.count()), cancellable, &error);
  }
  if (cancellable != nullptr) f.g_object_unref(cancellable);
  if (reply == nullptr) {
    BusError why = bus_error(f, error);
    if (why.failure == BusFailure::NoAnswer)
      why.message = fmt::format("{} did not answer within {}", method.destination, seconds(limit));
    return std::unexpected(std::move(why));
  }
  return BusValue(reply);
}

std::string SessionBus::unique_name() const {
  const char* name = (*gio()).g_dbus_connection_get_unique_name(connection_);
  return name != nullptr ? name : "";
}

SessionBus::Subscription::Subscription(Subscription&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), id_(std::exchange(other.id_, 0)) {}

SessionBus::Subscription::~Subscription() {
  if (connection_ != nullptr && id_ != 0)
    (*gio()).g_dbus_connection_signal_unsubscribe(connection_, id_);
}

SessionBus::Subscription SessionBus::subscribe(const BusSignal& signal,
                                               SignalHandler handler) const {
  ContextInUse in_use(context_);
  auto owned = std::make_unique<SignalHandler>(std::move(handler));
  const unsigned id = (*gio()).g_dbus_connection_signal_subscribe(
      connection_, signal.sender, signal.interface, signal.member, signal.path, signal.arg0,
      G_DBUS_SIGNAL_FLAGS_NONE, deliver_signal, owned.release(), release_handler);
  return Subscription(connection_, id);
}

namespace {

struct StartAnswer {
  std::mutex mutex;
  std::optional<std::expected<void, BusError>> answer;  // guarded by mutex
  std::chrono::steady_clock::duration took{};           // guarded by mutex
};

StartAnswer& start_answer() {
  static StartAnswer kept;
  return kept;
}

}  // namespace

const std::expected<void, BusError>& session_bus_at_start() {
  StartAnswer& kept = start_answer();
  // Asked once for the process: a caller that comes while the bus is asked waits for its answer.
  std::lock_guard lock(kept.mutex);
  if (!kept.answer) {
    const auto asked = std::chrono::steady_clock::now();
    if (auto bus = SessionBus::connect(kSessionBusStartLimit); !bus)
      kept.answer = std::unexpected(std::move(bus.error()));
    else
      kept.answer.emplace();
    kept.took = std::chrono::steady_clock::now() - asked;
  }
  return *kept.answer;
}

bool session_bus_leaves_room_for_another() {
  if (!session_bus_at_start()) return false;
  StartAnswer& kept = start_answer();
  std::lock_guard lock(kept.mutex);
  return 2 * kept.took <= kSessionBusStartLimit;
}

std::optional<std::expected<void, BusError>> session_bus_seen_at_start() {
  StartAnswer& kept = start_answer();
  std::lock_guard lock(kept.mutex);
  return kept.answer;
}

bool SessionBus::run_until(const std::function<bool()>& done, Cancellation& cancel) const {
  GMainContext* context = context_;
  cancel.set_waker([context] { g_main_context_wakeup(context); });
  while (!done() && !cancel.cancelled()) g_main_context_iteration(context_, TRUE);
  cancel.clear_waker();
  return done();
}

}  // namespace platform
