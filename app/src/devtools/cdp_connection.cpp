// One DevTools connection, from its accept to its end. A websocket reads the client's frames as
// the websocket protocol has them (masked, no extension bits, control frames short and whole,
// fragments in order) and ends on the first one that breaks it, with a close frame that says
// why; a client's close is answered with a close frame. Every message's bytes are taken from the
// endpoint's budget as they arrive, never as a frame's head announces them, and the room its
// parsed value needs before it is parsed.
#include "app/src/devtools/cdp_connection.h"

#include "app/src/devtools/cdp_http.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "platform/src/utf8.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>

namespace app {

namespace {

constexpr std::string_view kPongMark{"\0pong:", 6};
constexpr std::string_view kCloseMark{"\0close:", 7};
constexpr std::size_t kReadPiece = 64 * 1024;
constexpr std::size_t kNodeRoom = 2 * sizeof(json::Member);

// The close codes this side sends.
constexpr std::uint16_t kProtocolError = 1002;
constexpr std::uint16_t kTooBig = 1009;

// One connection's messages posted to the UI thread and not yet handled.
class WaitingRequests {
 public:
  void wait_below(std::size_t limit) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return count_ < limit; });
    ++count_;
  }
  void done() {
    {
      std::lock_guard lock(mutex_);
      --count_;
    }
    room_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable room_;
  std::size_t count_ = 0;
};

// Rides with a posted message: gives its bytes back and makes room for the next message when
// the UI thread is done with it.
struct RequestHold {
  std::shared_ptr<DevToolsBudget> budget;
  std::size_t bytes = 0;
  std::shared_ptr<WaitingRequests> waiting;
  ~RequestHold() {
    budget->give_back(bytes);
    waiting->done();
  }
};

// A message's bytes, their room taken from the budget as they arrive.
class MessageBuffer {
 public:
  MessageBuffer(std::shared_ptr<DevToolsBudget> budget, std::size_t limit)
      : budget_(std::move(budget)), limit_(limit) {}
  ~MessageBuffer() { budget_->give_back(room_); }
  MessageBuffer(const MessageBuffer&) = delete;
  MessageBuffer& operator=(const MessageBuffer&) = delete;

  // Where `n` more bytes go; none past the message's limit or the budget.
  char* grow(std::size_t n) {
    const std::size_t need = text_.size() + n;
    if (need > limit_) return nullptr;
    if (need > room_) {
      const std::size_t room = std::min(limit_, std::max({need, room_ * 2, std::size_t{4096}}));
      if (!budget_->take(room - room_)) return nullptr;
      text_.reserve(room);
      room_ = room;
    }
    const std::size_t at = text_.size();
    text_.resize(need);
    return text_.data() + at;
  }
  // The message, and the room it held, which the caller now gives back.
  std::pair<std::string, std::size_t> take() {
    return {std::exchange(text_, std::string()), std::exchange(room_, 0)};
  }

 private:
  std::shared_ptr<DevToolsBudget> budget_;
  const std::size_t limit_;
  std::string text_;
  std::size_t room_ = 0;
};

// What a message's parsed value may hold beyond its text: every element and member is a node
// of its own in a vector that may have twice the room it uses, so an array of zeros holds some
// fifty times its text. Counted from the text before it is parsed, outside its strings.
std::size_t parsed_room(std::string_view text) {
  std::size_t nodes = 1;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == ',' || c == '[' || c == '{') {
      ++nodes;
    }
  }
  return text.size() + nodes * kNodeRoom;
}

std::string close_payload(std::uint16_t code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

bool valid_close_code(std::uint16_t code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011) ||
         (code >= 3000 && code <= 4999);
}

// The JSON reader says "recursion limit exceeded" of a value nested past its budget of levels.
std::string parse_error_answer(const json::Error& error) {
  const std::string text = error.message == "recursion limit exceeded"
                               ? fmt::format("the message is nested deeper than {} levels",
                                             json::Reader::kDepthLimit - 1)
                               : fmt::format("the message is not JSON: {}", error.to_string());
  json::Value e = json::Value::object();
  e.set("code", -32700);
  e.set("message", text);
  json::Value m = json::Value::object();
  m.set("id", json::Value());
  m.set("error", std::move(e));
  return json::write(m);
}

// The frames of one upgraded connection, read until it ends.
class FrameLoop {
 public:
  FrameLoop(SocketReader& in, std::uint64_t id, std::optional<std::string> name,
            std::shared_ptr<DevToolsQueue> own, DevToolsServer& server)
      : in_(in),
        id_(id),
        name_(std::move(name)),
        own_(std::move(own)),
        server_(server),
        message_(server.outbox->budget, server.limits.message) {}

  // The close frame's payload to send as the connection ends; none when nothing is said.
  std::optional<std::string> run() {
    for (;;) {
      if (auto end = next_frame()) return *end;
    }
  }

 private:
  using End = std::optional<std::optional<std::string>>;
  static End fail(std::uint16_t code) { return std::optional<std::string>(close_payload(code)); }
  static End gone() { return std::optional<std::string>(); }

  End next_frame() {
    unsigned char head[2];
    if (!in_.exact(reinterpret_cast<char*>(head), 2)) return gone();
    const bool fin = head[0] & 0x80;
    const int opcode = head[0] & 0x0F;
    const bool control = opcode & 0x08;
    // No extension was agreed on, a client masks every frame, and only six opcodes exist.
    if ((head[0] & 0x70) != 0 || !(head[1] & 0x80)) return fail(kProtocolError);
    if ((opcode > 2 && opcode < 8) || opcode > 10) return fail(kProtocolError);
    std::uint64_t length = head[1] & 0x7F;
    if (control && (!fin || length > 125)) return fail(kProtocolError);
    if (length == 126) {
      unsigned char b[2];
      if (!in_.exact(reinterpret_cast<char*>(b), 2)) return gone();
      length = (std::uint64_t{b[0]} << 8) | b[1];
      if (length < 126) return fail(kProtocolError);
    } else if (length == 127) {
      unsigned char b[8];
      if (!in_.exact(reinterpret_cast<char*>(b), 8)) return gone();
      length = 0;
      for (const unsigned char c : b) length = (length << 8) | c;
      if (length <= 0xFFFF || (length >> 63) != 0) return fail(kProtocolError);
    }
    if (!in_.exact(reinterpret_cast<char*>(key_), 4)) return gone();
    if (control) return control_frame(opcode, static_cast<std::size_t>(length));
    // A continuation continues a message; a text or binary frame starts one.
    if ((opcode == 0) != in_message_) return fail(kProtocolError);
    if (length > server_.limits.message) return fail(kTooBig);
    if (End end = read_payload(static_cast<std::size_t>(length))) return end;
    in_message_ = !fin;
    return fin ? deliver() : End();
  }

  End read_payload(std::size_t length) {
    for (std::size_t done = 0; done < length;) {
      const std::size_t piece = std::min(length - done, kReadPiece);
      char* to = message_.grow(piece);
      if (!to) return fail(kTooBig);
      if (!in_.exact(to, piece)) return gone();
      for (std::size_t i = 0; i < piece; ++i) to[i] ^= static_cast<char>(key_[(done + i) % 4]);
      done += piece;
    }
    return {};
  }

  End control_frame(int opcode, std::size_t length) {
    std::string payload(length, '\0');
    if (!in_.exact(payload.data(), length)) return gone();
    for (std::size_t i = 0; i < length; ++i) payload[i] ^= static_cast<char>(key_[i % 4]);
    if (opcode == 9) {
      if (!own_->push(std::string(kPongMark) + payload)) return gone();
      return {};
    }
    if (opcode != 8) return {};
    // A close is answered with its own code; one whose code or reason is broken is not a close.
    if (payload.empty()) return std::optional<std::string>(std::string());
    if (payload.size() == 1) return fail(kProtocolError);
    const auto code = static_cast<std::uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                                 static_cast<unsigned char>(payload[1]));
    if (!valid_close_code(code)) return fail(kProtocolError);
    if (!platform::is_valid_utf8(std::string_view(payload).substr(2))) return fail(1007);
    return std::optional<std::string>(close_payload(code));
  }

  End deliver() {
    auto waiting = waiting_;
    waiting->wait_below(server_.limits.waiting);
    auto [bytes, room] = message_.take();
    // The parsed value is held with the text until the UI thread is done with it; a message
    // whose value would pass the budget is too big, however short its text.
    const std::size_t value_room = parsed_room(bytes);
    const bool fits = server_.outbox->budget->take(value_room);
    auto hold = std::make_shared<RequestHold>(server_.outbox->budget,
                                              room + (fits ? value_room : 0), std::move(waiting));
    if (!fits) return fail(kTooBig);
    std::string text =
        platform::is_valid_utf8(bytes) ? std::move(bytes) : platform::utf8_lossy(bytes);
    auto parsed = json::parse(text);
    if (!parsed) {
      if (!own_->push(parse_error_answer(parsed.error()))) return gone();
      return {};
    }
    if (!server_.sender.send(message::Cdp{id_, name_, std::move(*parsed), std::move(hold)}))
      return gone();
    return {};
  }

  SocketReader& in_;
  const std::uint64_t id_;
  const std::optional<std::string> name_;
  std::shared_ptr<DevToolsQueue> own_;
  DevToolsServer& server_;
  MessageBuffer message_;
  std::shared_ptr<WaitingRequests> waiting_ = std::make_shared<WaitingRequests>();
  unsigned char key_[4] = {0, 0, 0, 0};
  bool in_message_ = false;
};

std::string frame_of(std::string_view text) {
  if (text.starts_with(kPongMark)) return websocket_frame(0xA, text.substr(kPongMark.size()));
  if (text.starts_with(kCloseMark)) return websocket_frame(0x8, text.substr(kCloseMark.size()));
  return websocket_frame(0x1, text);
}

// The writer thread: the queue's texts in order, nothing after a close frame.
void write_queued(const std::shared_ptr<DevToolsQueue>& queue, int fd) {
  bool open = true;
  while (auto text = queue->pop()) {
    if (!open) continue;
    open = send_all(fd, frame_of(*text)) && !text->starts_with(kCloseMark);
  }
  queue->writer_done();
}

// The socket's two handles: the first reads, the second (the writer's) writes. The end of the
// connection is said first and what the client still sends is read away for a while, so that
// the last answer or close frame reaches it rather than being lost to a reset.
struct SocketHandles {
  int read = -1, write = -1;
  std::chrono::milliseconds linger{0};
  ~SocketHandles() {
    if (write >= 0) ::close(write);
    if (read >= 0) ::close(read);
  }
  void say_the_end() const {
    if (read >= 0 && ::shutdown(read, SHUT_WR) == 0) {
      const auto until = std::chrono::steady_clock::now() + linger;
      char sink[4096];
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{read, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        if (::recv(read, sink, sizeof sink, 0) <= 0) break;
      }
    }
  }
};

// The connection's place among those served, given up as it ends.
class Seat {
 public:
  Seat(DevToolsAdmission& admission, std::uint64_t place) : admission_(admission), place_(place) {}
  ~Seat() { admission_.leave(place_, upgraded_); }
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;
  bool upgrade() { return upgraded_ = admission_.upgrade(place_); }

 private:
  DevToolsAdmission& admission_;
  const std::uint64_t place_;
  bool upgraded_ = false;
};

// An upgraded connection's place in the outbox and its writer, undone in order when it ends:
// out of the outbox, the close frame queued, the queue closed, `CdpClosed` posted, and the
// writer given its time to write what is queued before the socket is shut down under it.
class Registration {
 public:
  Registration(DevToolsServer& server, std::uint64_t id, std::shared_ptr<DevToolsQueue> queue)
      : server_(server), id_(id), queue_(std::move(queue)) {
    std::lock_guard lock(server_.outbox->mutex);
    server_.outbox->connections[id_] = queue_;
  }
  ~Registration() {
    {
      std::lock_guard lock(server_.outbox->mutex);
      server_.outbox->connections.erase(id_);
    }
    try {
      if (close_) (void)queue_->push(std::string(kCloseMark) + *close_);
    } catch (const std::exception&) {
      // No room for the close frame: the connection ends without it.
    }
    queue_->close();
    try {
      (void)server_.sender.send(message::CdpClosed{id_});
    } catch (const std::exception&) {
      // No room to tell the UI thread; its sessions of this connection stay until they are used.
    }
    if (writer_ && !queue_->wait_writer(server_.limits.drain_time)) {
      ::shutdown(fd_, SHUT_RDWR);
      while (!queue_->wait_writer(std::chrono::seconds(1))) {}
    }
    queue_->set_socket(-1);
  }
  void writer_started(int fd) {
    writer_ = true;
    fd_ = fd;
  }
  void close_with(std::optional<std::string> payload) { close_ = std::move(payload); }

 private:
  DevToolsServer& server_;
  const std::uint64_t id_;
  std::shared_ptr<DevToolsQueue> queue_;
  std::optional<std::string> close_;
  bool writer_ = false;
  int fd_ = -1;
};

void serve(SocketHandles& fds, DevToolsServer& server,
           std::chrono::steady_clock::time_point accepted, Seat& seat) {
  fds.write = ::dup(fds.read);
  if (fds.write < 0) return;
  SocketReader in(fds.read);
  in.set_deadline(accepted + server.limits.head_time);
  auto head = read_request_head(in);
  if (!head) {
    if (head.error() == HeadFault::kMalformed) (void)send_all(fds.write, bad_request_answer());
    return;
  }
  const RequestRoute route = route_request(*head, server.token, *server.outbox, fds.read);
  if (!route.websocket) return (void)send_all(fds.write, route.answer);
  if (auto refusal = upgrade_refusal(*head)) return (void)send_all(fds.write, *refusal);
  // One that was ended to make room for a newcomer meanwhile is not upgraded.
  if (!seat.upgrade() || !send_all(fds.write, upgrade_answer(*head))) return;
  in.set_deadline(std::nullopt);

  const std::uint64_t id = ++server.outbox->next_connection;
  auto queue = std::make_shared<DevToolsQueue>(server.limits.queued, server.outbox->budget);
  queue->set_socket(fds.read);
  Registration registered(server, id, queue);
  if (!server.start_thread([queue, fd = fds.write] { write_queued(queue, fd); })) return;
  registered.writer_started(fds.read);
  FrameLoop frames(in, id, route.name, queue, server);
  registered.close_with(frames.run());
}

}  // namespace

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void serve_devtools_connection(int fd, std::chrono::steady_clock::time_point accepted,
                               std::uint64_t place,
                               const std::shared_ptr<DevToolsServer>& server) noexcept {
  SocketHandles fds{fd, -1, server->limits.drain_time};
  // The place is given up once the end is said, before the socket is closed.
  Seat seat(server->admission, place);
  try {
    serve(fds, *server, accepted, seat);
  } catch (const std::exception&) {
    // Memory ran out for this connection: it ends, and the others go on.
  }
  fds.say_the_end();
}

}  // namespace app
