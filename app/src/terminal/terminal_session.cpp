/*
 * Runs a shell in a pseudo terminal and carries bytes both ways between it and the screen. A
 * detached reader passes each chunk through the output gate to the sink; feed_output draws it and
 * gives the room back, which lets a blocked reader go on. Input travels through a byte channel to
 * a detached writer. Reader and writer each close their own duplicate of the master descriptor,
 * while resizing uses the master itself under the holder's mutex, because the exit waiter closes
 * it.
 */
#include "app/src/terminal/terminal_session.h"

#include "app/src/terminal/terminal_end.h"
#include "platform/src/env.h"
#include "platform/src/pty.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace app {

namespace {

std::atomic<std::uint64_t> g_generation{0};

// "Not pasted: …" or "Not sent: …".
std::string input_refusal(std::string_view what) {
  return fmt::format("{}: the terminal keeps at most {} MB waiting for its program to read", what,
                     kTerminalInputLimit / (1024 * 1024));
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a match formed across the seam of a cut is not
  // seen in the same pass.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

template <class F>
void start_named_thread(const char* name, F body) {
  std::thread thread([name, body = std::move(body)]() mutable {
    pthread_setname_np(pthread_self(), name);
    body();
  });
  // Nobody joins these threads, so a body must own what it touches: descriptors by value, shared
  // objects by shared_ptr.
  thread.detach();
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void read_output(int fd, const TerminalOutputSink& output, std::uint64_t generation,
                 std::shared_ptr<OutputGate> gate) {
  std::vector<char> buffer(kTerminalReadChunk);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the output; on Linux a master whose other side has been closed fails with
    // EIO instead, so an error ends the loop as well.
    if (n <= 0) break;
    // Counted before the sink gets the chunk, so feed_output cannot give back bytes that are not
    // yet counted.
    if (!gate->admit(static_cast<std::size_t>(n))) break;
    output(generation, std::string(buffer.data(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  output(generation, std::nullopt);
}

void write_input(int fd, std::shared_ptr<ByteChannel> channel) {
  while (auto chunk = channel->receive())
    if (!write_all(fd, *chunk)) break;
  // After a failed write this makes later sends vanish instead of piling up in a queue nobody
  // reads.
  channel->abandon();
  ::close(fd);
}

}  // namespace

std::shared_ptr<ByteChannel> make_byte_channel() {
  return std::make_shared<ByteChannel>(std::numeric_limits<std::size_t>::max(),
                                       [](const std::string& chunk) { return chunk.size(); });
}

bool OutputGate::admit(std::size_t bytes) {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  // An empty gate admits a chunk of whatever size, or one above the limit would wait for ever.
  // With reads of 16384 bytes, sixteen fill the 262144 exactly and the seventeenth waits.
  room_.wait(lock,
             [&] { return closed_ || unread_ == 0 || unread_ + bytes <= kTerminalUnreadLimit; });
  waiting_ = false;
  if (closed_) return false;
  unread_ += bytes;
  return true;
}

void OutputGate::applied(std::size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    // Clamped, since an unsigned count taken below zero would wrap to a huge one and block the
    // reader.
    unread_ -= std::min(bytes, unread_);
  }
  room_.notify_all();
}

void OutputGate::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  room_.notify_all();
}

std::size_t OutputGate::unread() const {
  std::lock_guard lock(mutex_);
  return unread_;
}

bool OutputGate::reader_waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

ConsoleHolder::~ConsoleHolder() {
  if (master) ::close(*master);
}

TerminalSession::TerminalSession(int rows, int columns, std::string folder)
    : screen_(std::make_unique<TerminalScreen>(rows, columns, kTerminalScrollback)),
      folder_(std::move(folder)) {}

TerminalSession::~TerminalSession() {
  // Frees a reader blocked in admit; the reader shares ownership of the gate, so the gate may
  // outlive this session.
  gate_->close();
  if (input_) input_->close();
  // An ended shell may have left programs running in its session, and waits to be reaped.
  if (killer_) end_terminal(killer_);
}

void TerminalSession::feed_output(std::string_view bytes) {
  screen_->feed(bytes);
  gate_->applied(bytes.size());
  // A program that asks faster than it reads its answers gets no more of them.
  std::string answers = screen_->take_answers();
  if (!answers.empty() && input_)
    input_->send_if(std::move(answers), [](std::size_t queued) {
      // Dropped, not queued, while more than the limit waits for the writer.
      return queued <= kTerminalAnswerLimit;
    });
}

void TerminalSession::process_exited() {
  if (input_) input_->close();
  // From here running() is false and input is dropped; killer_ stays, so the destructor can still
  // end what the shell left behind.
  input_.reset();
  screen_->feed("\r\n[process exited]\r\n");
}

void TerminalSession::resize(int rows, int columns) {
  rows = std::max(rows, 2);
  columns = std::max(columns, 10);
  if (screen_->rows() == rows && screen_->columns() == columns) return;
  screen_->set_size(rows, columns);
  if (!input_ || !holder_) return;
  // The waiter closes the master under the same lock; without it the descriptor could be closed,
  // and its number reused, between the check and the call.
  std::lock_guard lock(holder_->mutex);
  if (holder_->master)
    (void)platform::resize_pty(*holder_->master, static_cast<std::uint16_t>(rows),
                               static_cast<std::uint16_t>(columns));
}

std::string terminal_line_ends(std::string_view text) {
  std::string out(text);
  // Pairs go first: the other order would turn a CR LF into two CRs.
  replace_all(out, "\r\n", "\r");
  replace_all(out, "\n", "\r");
  return out;
}

std::string terminal_paste_bytes(std::string_view text, bool bracketed) {
  std::string out = terminal_line_ends(text);
  if (!bracketed) return out;
  // Taking one marker out can join the pieces of another: repeat until none is left.
  for (bool again = true; again;) {
    // For example ESC[20, ESC[201~ and 1~ in a row: cutting the middle leaves a new ESC[201~,
    // which the second round removes; the third finds the length unchanged and stops.
    const std::size_t before = out.size();
    replace_all(out, "\x1b[200~", "");
    replace_all(out, "\x1b[201~", "");
    again = out.size() != before;
  }
  return "\x1b[200~" + out + "\x1b[201~";
}

// Takes the bytes whole or not at all; without a shell they are dropped and the answer is still
// true. Keys sent through channel_send skip this limit, so held() may exceed it: the min then
// makes the room 0, where a plain subtraction would wrap.
bool TerminalSession::queue_input(std::string_view bytes) {
  if (!input_) return true;
  // Only this thread adds to the queue and the writer only takes from it, so what fits now
  // still fits once every piece is in.
  if (bytes.size() > kTerminalInputLimit - std::min(input_->held(), kTerminalInputLimit))
    return false;
  for (std::size_t at = 0; at < bytes.size(); at += kTerminalInputPiece)
    channel_send(bytes.substr(at, kTerminalInputPiece));
  return true;
}

std::expected<void, std::string> TerminalSession::send_text(std::string_view text) {
  screen_->set_scroll_offset(0);
  if (queue_input(terminal_line_ends(text))) return {};
  return std::unexpected(input_refusal("Not sent"));
}

std::expected<void, std::string> TerminalSession::paste_text(std::string_view text) {
  const bool bracketed = screen_->bracketed_paste();
  screen_->set_scroll_offset(0);
  if (queue_input(terminal_paste_bytes(text, bracketed))) return {};
  return std::unexpected(input_refusal("Not pasted"));
}

void TerminalSession::channel_send(std::string_view bytes) {
  if (input_) input_->send(std::string(bytes));
}

std::string TerminalSession::screen_text() const {
  // Blank rows at the bottom are cut, while those between rows of text stay.
  std::vector<std::string> rows = screen_->text_rows();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += '\n';
    out += rows[i];
  }
  return out;
}

std::filesystem::path terminal_start_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder;
  for (const char* name : {"HOME", "USERPROFILE"})
    if (auto value = platform::get_env(name)) return *value;
  return "/";
}

std::unique_ptr<TerminalSession> start_terminal_session(const std::filesystem::path& folder,
                                                        int rows, int columns,
                                                        TerminalOutputSink output) {
  rows = std::max(rows, 2);
  columns = std::max(columns, 10);
  auto session = std::make_unique<TerminalSession>(rows, columns, folder.string());
  auto fail = [&](const std::string& error) {
    session->screen_->feed(fmt::format("Cannot start a shell: {}\r\n", error));
    return std::move(session);
  };

  platform::PtyCommand command;
  const auto shell = platform::get_env("SHELL");
  command.program = shell && !shell->empty() ? *shell : "/bin/bash";
  command.folder = terminal_start_folder(folder);
  command.env = platform::environment();
  platform::put_env_pair(command.env, "TERM", "xterm-256color");
  platform::put_env_pair(command.env, "COLORTERM", "truecolor");
  auto child = platform::spawn_in_pty(command, static_cast<std::uint16_t>(rows),
                                      static_cast<std::uint16_t>(columns));
  if (!child) return fail(child.error().to_string());
  auto holder = std::make_shared<ConsoleHolder>();
  holder->master = child->master.release();
  track_terminal(child->process);
  // Made before the waiter starts, which closes the master end once the shell has ended.
  const int read_fd = ::fcntl(*holder->master, F_DUPFD_CLOEXEC, 0);
  // Skipped when the first duplicate failed, so errno still belongs to the failed call when the
  // next line reads it.
  const int write_fd = read_fd < 0 ? -1 : ::fcntl(*holder->master, F_DUPFD_CLOEXEC, 0);
  const std::string error = write_fd < 0 ? std::system_category().message(errno) : "";
  // Started even when a duplicate failed, so the child is waited for on that path too.
  start_named_thread("terminal-wait", [process = child->process, holder] {
    process->wait();
    std::lock_guard lock(holder->mutex);
    // Emptying the optional tells resize that the master is gone and keeps the holder's destructor
    // from closing it twice.
    if (holder->master) ::close(*std::exchange(holder->master, std::nullopt));
  });
  if (write_fd < 0) {
    if (read_fd >= 0) ::close(read_fd);
    end_terminal(child->process);
    return fail(error);
  }
  auto channel = make_byte_channel();
  // Set before the reader starts, because its lambda copies the number.
  session->generation_ = g_generation.fetch_add(1);

  start_named_thread("terminal-read",
                     [read_fd, output = std::move(output), generation = session->generation_,
                      gate = session->gate_] { read_output(read_fd, output, generation, gate); });
  start_named_thread("terminal-write", [write_fd, channel] { write_input(write_fd, channel); });

  session->input_ = std::move(channel);
  session->holder_ = std::move(holder);
  session->killer_ = std::move(child->process);
  return session;
}

}  // namespace app
