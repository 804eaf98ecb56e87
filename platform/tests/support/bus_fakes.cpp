/*
 * Gives tests session buses of their own and fake desktop services to put on them. A bus puts its
 * address in DBUS_SESSION_BUS_ADDRESS once it can take connections and restores the old value
 * first when it goes, so it has to be made before a fake service or the code under test looks the
 * address up. Each fake service holds a BusPeer, whose thread runs a GLib main loop; calls arrive
 * on that thread, where the fake answers them and records them under a mutex. The test's thread
 * waits on a condition variable for those records and gets a copy.
 */
#include "platform/tests/support/bus_fakes.h"

#include "platform/src/search_path.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <fstream>

namespace platform_test {
namespace {

// The "{}" is filled in with the socket's path. The policy lets any client own any name; without
// that rule the daemon would refuse the fakes the well-known names they ask for.
constexpr char kBusConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// GDBus checks incoming calls against this description and itself refuses unknown methods and
// wrong argument types. The handler can therefore unpack Notify without checks, as long as its
// format string matches the order of the arguments here.
constexpr char kNotificationsXml[] = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>)";

// OpenFile and SaveFile take the same arguments, which lets one piece of code unpack both; only
// the member's name tells them apart.
constexpr char kChooserXml[] = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

// The object that stands for one open dialog. The Response signal is sent without being declared
// here, since emitting a signal does not consult this description.
constexpr char kRequestXml[] = R"(<node>
  <interface name="org.freedesktop.portal.Request"><method name="Close"/></interface>
</node>)";

// The address of a socket at `path`; none when the path is too long for one.
std::optional<sockaddr_un> socket_address(const std::filesystem::path& path) {
  // Zeroed first, because the copy below adds no terminating null.
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  const std::string text = path.string();
  // A path as long as the array is refused too, to keep room for the null: with the 108 bytes
  // Linux has, 107 characters is the longest path that fits.
  if (text.size() >= sizeof where.sun_path) return std::nullopt;
  text.copy(where.sun_path, text.size());
  return where;
}

// A listening socket at `path`, or why there is none.
std::expected<platform::UniqueFd, std::string> listen_at(const std::filesystem::path& path) {
  auto where = socket_address(path);
  if (!where) return std::unexpected("the socket's path is too long");
  platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Binding creates the socket file and fails if the name already exists, which is why callers use
  // a folder just made.
  if (!socket.valid() ||
      ::bind(socket.get(), reinterpret_cast<sockaddr*>(&*where), sizeof *where) != 0 ||
      ::listen(socket.get(), 64) != 0)
    return std::unexpected("the socket could not listen");
  return socket;
}

// A socket listening as "socket" in a new folder made from `pattern` ("/tmp/…-XXXXXX").
struct FolderSocket {
  std::filesystem::path folder;
  platform::UniqueFd socket;
};
std::expected<FolderSocket, std::string> listen_in_new_folder(std::string pattern) {
  // mkdtemp writes the chosen name over the X's, so the pattern is taken by value and afterwards
  // holds the folder's real path.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected("no folder for the bus");
  FolderSocket made{pattern, {}};
  auto listening = listen_at(made.folder / "socket");
  if (!listening) {
    // The caller learns of the folder only on success, so it is removed here; a failure to remove
    // it must not hide the reason the socket could not listen.
    std::error_code ignored;
    std::filesystem::remove_all(made.folder, ignored);
    return std::unexpected(listening.error());
  }
  made.socket = std::move(*listening);
  return made;
}

// A connection to the socket at `path`; none when it cannot be made.
platform::UniqueFd connect_to(const std::filesystem::path& path) {
  auto where = socket_address(path);
  platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!where || !socket.valid() ||
      ::connect(socket.get(), reinterpret_cast<sockaddr*>(&*where), sizeof *where) != 0)
    return platform::UniqueFd();
  return socket;
}

// Whether the stop descriptor was written, waiting at most `limit` (none: without end).
bool stopped_within(int stop, std::optional<std::chrono::milliseconds> limit) {
  pollfd entry{stop, POLLIN, 0};
  // poll takes a negative timeout as no limit at all.
  const int timeout = limit ? static_cast<int>(limit->count()) : -1;
  int ready = 0;
  // A signal can interrupt the wait without anything having happened, so it is no answer and the
  // wait is taken up again.
  do { ready = ::poll(&entry, 1, timeout); } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Copies what `from` has to `to`; false once either end is done.
bool pass_on(int from, int to) {
  char buffer[4096];
  ssize_t n = 0;
  do { n = ::read(from, buffer, sizeof buffer); } while (n < 0 && errno == EINTR);
  // Zero is the end of the stream, a negative count an error; both end the relay.
  if (n <= 0) return false;
  // One write may take fewer bytes than offered: of 4096 read, if 1000 are taken, the next round
  // offers the 3096 from offset 1000. Leaving early would drop part of a message and garble the
  // stream for the reader.
  for (ssize_t sent = 0; sent < n;) {
    const ssize_t m = ::write(to, buffer + sent, static_cast<std::size_t>(n - sent));
    if (m < 0 && errno == EINTR) continue;
    if (m <= 0) return false;
    sent += m;
  }
  return true;
}

// Fills in the first "{}" only. The text must contain one, as replace throws when the search finds
// nothing.
std::string replaced(std::string text, const std::string& with) {
  text.replace(text.find("{}"), 2, with);
  return text;
}

// Passes a call from GDBus to the fake, on the peer's thread. The handler has to answer the
// invocation exactly once, since returning a value or an error through it also gives it up.
void call_method(GDBusConnection*, const gchar* sender, const gchar*, const gchar* interface,
                 const gchar* member, GVariant* parameters, GDBusMethodInvocation* invocation,
                 gpointer data) {
  static_cast<BusPeer::Handlers*>(data)->on_call(
      PeerCall{interface, member, sender != nullptr ? sender : "", parameters, invocation});
}

// GDBus expects either a value or a set error, so a fake without a property handler, like one that
// does not know the name, ends in the same "unknown property" error.
GVariant* read_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* property, GError** error, gpointer data) {
  const auto& handlers = *static_cast<BusPeer::Handlers*>(data);
  GVariant* value = handlers.on_property ? handlers.on_property(property) : nullptr;
  if (value == nullptr)
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return value;
}

// There is no setter: the one property described above is read-only.
const GDBusInterfaceVTable kVTable = {call_method, read_property, nullptr, {}};

// Removing the source after one run makes each job run once; GLib then calls drop_job.
gboolean run_job(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

// Called when GLib lets go of the source, whether or not the job ran, so a job still waiting when
// the loop ends is freed as well.
void drop_job(gpointer data) {
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
}

}  // namespace

// An unset variable is kept apart from an empty one: saved_ stays without a value, and the
// destructor then unsets the variable again. The environment belongs to the whole process, so
// nested scopes have to end in reverse order.
ScopedBusAddress::ScopedBusAddress(const std::string& address) {
  if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

ScopedBusAddress::~ScopedBusAddress() {
  if (saved_)
    ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
  else
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Each failure leaves its reason in error_ and returns before named_ is set, so the process's bus
// address is then unchanged.
PrivateSessionBus::PrivateSessionBus() {
  char folder[] = "/tmp/qv-bus-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    error_ = "no folder for the bus";
    return;
  }
  folder_ = folder;
  const std::filesystem::path config = folder_ / "bus.conf";
  std::ofstream(config) << replaced(kBusConfig, (folder_ / "socket").string());
  const char* path = std::getenv("PATH");
  std::filesystem::path program;
  // The first match in search order wins, as a shell would choose; later folders are skipped once
  // program is set.
  for (const auto& folder : platform::split_search_path(path != nullptr ? path : ""))
    if (program.empty() && platform::is_program_file(folder / "dbus-daemon"))
      program = folder / "dbus-daemon";
  if (program.empty()) {
    error_ = "no dbus-daemon on the search path";
    return;
  }
  // With --nofork the daemon stays the very process started here, which daemon_ holds, instead of
  // going on in a detached child. Its address comes through the piped standard output.
  auto started = platform::spawn_in_job(platform::ChildCommand{
      .program = program,
      .args = {"--config-file=" + config.string(), "--nofork", "--print-address"},
      .out = platform::Stdio::Pipe,
      .err = platform::Stdio::Null});
  if (!started) {
    error_ = "dbus-daemon could not start: " + started.error().to_string();
    return;
  }
  daemon_ = std::move(*started);
  // The daemon says its address once it listens.
  platform::UniqueFd out = daemon_->process.take_stdout();
  std::string line;
  char c = 0;
  while (::read(out.get(), &c, 1) == 1 && c != '\n') line += c;
  // The output ended without a line, as it does when the daemon exits before it listens.
  if (line.empty()) {
    error_ = "dbus-daemon gave no address";
    return;
  }
  address_ = line;
  // Set last, so that whoever reads the variable finds a daemon already listening.
  named_.emplace(address_);
}

PrivateSessionBus::~PrivateSessionBus() {
  // The address goes first, so that nothing new is directed to a bus that is ending; the folder
  // with its socket goes last. It is empty only if it could not be made, and then there is nothing
  // to remove.
  named_.reset();
  daemon_.reset();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

// A client can connect and send its greeting but gets no reply, as from a bus that hangs. No
// thread is needed, since nothing calls accept.
SilentSessionBus::SilentSessionBus() {
  // The system takes each connection into the listening queue, and nobody ever reads it.
  auto listening = listen_in_new_folder("/tmp/qv-silent-bus-XXXXXX");
  if (!listening) {
    error_ = listening.error();
    return;
  }
  folder_ = std::move(listening->folder);
  socket_ = std::move(listening->socket);
  address_ = "unix:path=" + (folder_ / "socket").string();
  named_.emplace(address_);
}

SilentSessionBus::~SilentSessionBus() {
  named_.reset();
  socket_.reset();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

// Keeps an object's description alive as long as the object is registered. The connection is
// borrowed, so every registration has to be gone before the peer releases it.
struct BusPeer::Registration {
  GDBusConnection* connection = nullptr;
  GDBusNodeInfo* node = nullptr;
  std::vector<guint> ids;
  Registration() = default;
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration() {
    for (guint id : ids) g_dbus_connection_unregister_object(connection, id);
    g_dbus_node_info_unref(node);
  }
};

BusPeer::BusPeer(std::string name, std::string path, std::string introspection, Handlers handlers)
    : name_(std::move(name)),
      path_(std::move(path)),
      introspection_(std::move(introspection)),
      handlers_(std::move(handlers)) {
  // Read on the caller's thread while the bus is still named; a later change of the variable does
  // not move this peer to another bus.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  thread_ = std::thread(
      [this, address = std::string(address != nullptr ? address : "")] { run(address); });
  std::unique_lock lock(mutex_);
  // Until the flag is set, context_ and loop_ may not exist and later() would have nothing to
  // attach to. The flag is set after a failed connection too, so this wait ends either way.
  started_.wait(lock, [&] { return started_flag_; });
}

BusPeer::~BusPeer() {
  // Quitting as a job keeps it from getting lost: the constructor may return before the loop runs,
  // and a quit made directly at that moment would have no effect. A job attached early waits for
  // the loop to start.
  later([this] { g_main_loop_quit(loop_); });
  thread_.join();
}

// Can be called from any thread once the constructor has returned; the job itself runs on the
// peer's thread. Called from a handler, it puts the job off until that handler has returned.
void BusPeer::later(std::function<void()> job) {
  auto held = std::make_unique<std::function<void()>>(std::move(job));
  GSource* idle = g_idle_source_new();
  // release() hands the job to the source, and drop_job takes it back into a unique_ptr to free
  // it.
  g_source_set_callback(idle, run_job, held.release(), drop_job);
  g_source_attach(idle, context_);
  g_source_unref(idle);
}

void BusPeer::serve(const std::string& path, const std::string& introspection) {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection.c_str(), nullptr);
  auto registration = std::make_unique<Registration>();
  registration->connection = connection_;
  registration->node = node;
  for (GDBusInterfaceInfo** info = node->interfaces; info != nullptr && *info != nullptr; ++info) {
    // GDBus keeps the bare address of handlers_, which works because the peer's thread drops all
    // registrations before the destructor has joined it. Objects added later share the same
    // handlers.
    const guint id = g_dbus_connection_register_object(connection_, path.c_str(), *info, &kVTable,
                                                       &handlers_, nullptr, nullptr);
    if (id != 0) registration->ids.push_back(id);
  }
  registrations_.push_back(std::move(registration));
}

void BusPeer::run(std::string address) {
  context_ = g_main_context_new();
  // GDBus delivers calls to the context that is the thread's default when an object is registered.
  // Without this push they would go to the global default context, which this loop does not run.
  g_main_context_push_thread_default(context_);
  loop_ = g_main_loop_new(context_, FALSE);
  connection_ = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (connection_ != nullptr) {
    // The object is registered before the name is requested, so a client that finds the name also
    // finds the object behind it.
    serve(path_, introspection_);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", name_.c_str(), 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 answer = 0;
      g_variant_get(reply, "(u)", &answer);
      // If another connection already owns the name, the daemon answers 3 because of the flag
      // above, and the peer stays not ready.
      ready_ = answer == 1;  // the primary owner
      g_variant_unref(reply);
    }
  }
  {
    std::lock_guard lock(mutex_);
    started_flag_ = true;
  }
  started_.notify_all();
  // Runs even without a connection, since the destructor ends the thread through a job on this
  // loop.
  g_main_loop_run(loop_);
  // Registrations unregister themselves through connection_, so they go while it is still open.
  registrations_.clear();
  if (connection_ != nullptr) {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  g_main_loop_unref(loop_);
  g_main_context_pop_thread_default(context_);
  g_main_context_unref(context_);
}

// Checks the condition under the lock before sleeping, so a change made before the call is not
// missed. Returns false if the limit passes with the condition still unmet.
bool wait_until(std::mutex& mutex, std::condition_variable& changed,
                const std::function<bool()>& done, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, limit, done);
}

FakeNotificationServer::FakeNotificationServer(std::vector<std::string> capabilities,
                                               std::optional<std::string> refusal)
    : capabilities_(std::move(capabilities)), refusal_(std::move(refusal)) {
  // Made in the body, after the capabilities and the refusal are set, because calls can come in on
  // the peer's thread as soon as it has the name.
  peer_ = std::make_unique<BusPeer>(
      "org.freedesktop.Notifications", "/org/freedesktop/Notifications", kNotificationsXml,
      BusPeer::Handlers{[this](const PeerCall& call) { on_call(call); }});
}

void FakeNotificationServer::on_call(const PeerCall& call) {
  if (call.member == "GetCapabilities") {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
    for (const std::string& c : capabilities_) g_variant_builder_add(&list, "s", c.c_str());
    g_dbus_method_invocation_return_value(call.invocation,
                                          g_variant_new("(@as)", g_variant_builder_end(&list)));
  } else if (call.member == "GetServerInformation") {
    // The four strings are the server's name, vendor, version and the version of the notification
    // specification.
    g_dbus_method_invocation_return_value(
        call.invocation, g_variant_new("(ssss)", "fake", "quelvarine tests", "1", "1.2"));
  } else if (refusal_) {
    // Only Notify is refused; the capabilities are still answered above, so a client gets as far
    // as sending the notification.
    g_dbus_method_invocation_return_dbus_error(call.invocation, "org.freedesktop.DBus.Error.Failed",
                                               refusal_->c_str());
  } else {
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    gint32 timeout = 0;
    GVariant *actions = nullptr, *hints = nullptr;
    // The "&s" strings point into the call's parameters and are not freed, while the two "@"
    // values come with a reference of their own, released below.
    g_variant_get(call.parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                  &actions, &hints, &timeout);
    guint32 id = 0;
    {
      std::lock_guard lock(mutex_);
      shown_.push_back({app, summary, body, timeout});
      // Counted after the push, so the first notification gets id 1; the specification rules out 0
      // as an id.
      id = static_cast<guint32>(shown_.size());
    }
    changed_.notify_all();
    g_variant_unref(actions);
    g_variant_unref(hints);
    g_dbus_method_invocation_return_value(call.invocation, g_variant_new("(u)", id));
  }
}

std::vector<FakeNotificationServer::Shown> FakeNotificationServer::wait_for(std::size_t count) {
  // The result is not looked at: when the limit passes, the caller gets what has arrived and its
  // own check on the size fails. There may also be more than asked for, and a count of 0 returns
  // at once.
  wait_until(mutex_, changed_, [&] { return shown_.size() >= count; });
  std::lock_guard lock(mutex_);
  return shown_;
}

// Without an answer a request is left open, as when the user has not chosen yet, and a test can
// then wait for the client to close it.
FakeFileChooserPortal::FakeFileChooserPortal(std::optional<Answer> answer, unsigned version)
    : answer_(std::move(answer)), version_(version) {
  peer_ = std::make_unique<BusPeer>(
      "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kChooserXml,
      BusPeer::Handlers{[this](const PeerCall& call) { on_call(call); },
                        [this](const std::string& property) -> GVariant* {
                          return property == "version" ? g_variant_new_uint32(version_) : nullptr;
                        }});
}

void FakeFileChooserPortal::on_call(const PeerCall& call) {
  // Close arrives here as well, because the request objects are served with the same handlers as
  // the chooser.
  if (call.member == "Close") {
    {
      std::lock_guard lock(mutex_);
      ++closed_;
    }
    changed_.notify_all();
    g_dbus_method_invocation_return_value(call.invocation, nullptr);
    return;
  }
  const gchar *parent = nullptr, *title = nullptr;
  GVariant* options = nullptr;
  g_variant_get(call.parameters, "(&s&s@a{sv})", &parent, &title, &options);
  Asked asked{call.member, title, {}, {}};
  GVariantIter iter;
  g_variant_iter_init(&iter, options);
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The loop call releases the previous value on each round and at the end, so nothing is
  // unreferenced here; the key is borrowed from the options.
  while (g_variant_iter_loop(&iter, "{&sv}", &key, &value)) {
    gchar* printed = g_variant_print(value, FALSE);
    asked.options[key] = printed;
    g_free(printed);
  }
  // Each option is by now held as printed text, so nothing below needs the variant.
  g_variant_unref(options);
  // The request's object, named as the portal names it: the caller's name and its token.
  std::string caller = call.sender.substr(call.sender.starts_with(':') ? 1 : 0);
  for (char& c : caller)
    if (c == '.') c = '_';
  std::string token = asked.options.contains("handle_token") ? asked.options["handle_token"] : "t";
  // A printed string carries its quotes. For the caller ":1.42" and the token printed as 'abc',
  // the handle ends in "1_42/abc", the path a client can work out and listen on before it calls.
  std::erase(token, '\'');
  asked.handle = "/org/freedesktop/portal/desktop/request/" + caller + "/" + token;
  // Served before the reply names it, so a Close sent right after the reply finds the object.
  peer_->serve(asked.handle, kRequestXml);
  g_dbus_method_invocation_return_value(call.invocation,
                                        g_variant_new("(o)", asked.handle.c_str()));
  if (answer_) {
    // Put off until this handler has returned, so the signal follows the reply that carries the
    // handle. The handle is copied into the job because asked is moved away below.
    peer_->later([this, caller = call.sender, handle = asked.handle] {
      GVariantBuilder results;
      g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
      std::vector<const gchar*> uris;
      for (const std::string& uri : answer_->uris) uris.push_back(uri.c_str());
      g_variant_builder_add(&results, "{sv}", "uris",
                            g_variant_new_strv(uris.data(), static_cast<gssize>(uris.size())));
      // Addressed to the caller alone instead of being broadcast to the whole bus.
      g_dbus_connection_emit_signal(
          peer_->connection(), caller.c_str(), handle.c_str(), "org.freedesktop.portal.Request",
          "Response",
          g_variant_new("(u@a{sv})", answer_->response, g_variant_builder_end(&results)), nullptr);
    });
  }
  {
    std::lock_guard lock(mutex_);
    asked_.push_back(std::move(asked));
  }
  changed_.notify_all();
}

std::vector<FakeFileChooserPortal::Asked> FakeFileChooserPortal::wait_for_requests(
    std::size_t count) {
  wait_until(mutex_, changed_, [&] { return asked_.size() >= count; });
  std::lock_guard lock(mutex_);
  return asked_;
}

bool FakeFileChooserPortal::wait_for_close() {
  return wait_until(mutex_, changed_, [&] { return closed_ > 0; });
}

}  // namespace platform_test

namespace platform_test {

// Puts a relay in front of a daemon that is already running: clients connect to the relay's socket
// at once, but their bytes reach the daemon only after the delay.
LateSessionBus::LateSessionBus(std::chrono::milliseconds delay) : delay_(delay) {
  if (daemon_.error()) {
    error_ = daemon_.error();
    return;
  }
  auto listening = listen_in_new_folder("/tmp/qv-late-bus-XXXXXX");
  if (!listening) {
    error_ = listening.error();
    return;
  }
  folder_ = std::move(listening->folder);
  socket_ = std::move(listening->socket);
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) {
    error_ = "no pipe to stop the bus";
    return;
  }
  stop_read_ = platform::UniqueFd(stop[0]);
  stop_write_ = platform::UniqueFd(stop[1]);
  address_ = "unix:path=" + (folder_ / "socket").string();
  named_.emplace(address_);
  // The new thread may accept a connection and append to threads_ while this call is still storing
  // it; the lock makes it wait.
  std::lock_guard lock(mutex_);
  threads_.emplace_back([this] { accept_connections(); });
}

LateSessionBus::~LateSessionBus() {
  named_.reset();
  // Nobody reads this byte, so the pipe stays readable and the one write wakes the acceptor and
  // every relay, including those still waiting out their delay.
  if (stop_write_.valid()) (void)!::write(stop_write_.get(), "x", 1);
  std::vector<std::thread> threads;
  {
    // The list is moved out so that the joins happen without the lock: the acceptor takes it for
    // each connection, and joining while holding it could leave both waiting for ever.
    std::lock_guard lock(mutex_);
    threads = std::move(threads_);
  }
  // The acceptor adds no relay once it has seen the stop; those it added are in the list.
  for (std::thread& thread : threads) thread.join();
  std::lock_guard lock(mutex_);
  // Catches relays added between the move above and the acceptor's end. Relays never take the
  // mutex, so joining them under it cannot block them.
  for (std::thread& thread : threads_) thread.join();
  socket_.reset();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

int LateSessionBus::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

void LateSessionBus::accept_connections() {
  for (;;) {
    pollfd entries[2] = {{socket_.get(), POLLIN, 0}, {stop_read_.get(), POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before accepting, so a connection that arrives together with the stop gets no relay.
    if (entries[1].revents != 0) return;
    platform::UniqueFd client(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.valid()) continue;
    // Covers the count and the list together: a connection that has been counted also has its
    // thread in the list for the destructor to join.
    std::lock_guard lock(mutex_);
    ++connections_;
    threads_.emplace_back([this, fd = std::move(client)]() mutable { relay(std::move(fd)); });
  }
}

void LateSessionBus::relay(platform::UniqueFd client) {
  // What the client sends meanwhile waits in the socket's buffer and is passed on in order
  // afterwards. A stop cuts the delay short, and returning closes the client.
  if (stopped_within(stop_read_.get(), delay_)) return;
  platform::UniqueFd bus = connect_to(daemon_.socket());
  if (!bus.valid()) return;
  for (;;) {
    pollfd entries[3] = {
        {client.get(), POLLIN, 0}, {bus.get(), POLLIN, 0}, {stop_read_.get(), POLLIN, 0}};
    if (::poll(entries, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[2].revents != 0) return;
    // Any event counts, not just readable data: after a hang-up pass_on still delivers what is
    // left, then reads the end and finishes the relay. Returning closes both sockets, so the other
    // side sees the end too.
    if (entries[0].revents != 0 && !pass_on(client.get(), bus.get())) return;
    if (entries[1].revents != 0 && !pass_on(bus.get(), client.get())) return;
  }
}

}  // namespace platform_test
