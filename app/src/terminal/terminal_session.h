#pragma once
// A terminal of one key (an agent session, or none): the person's shell in a pseudo terminal,
// its screen, and the three threads that wait for the shell, read its output and write its
// input. Everything but the threads lives on the UI thread. Closing it ends what it started
// (terminal_end.h).
#include "app/src/terminal/terminal_screen.h"
#include "base/src/blocking_queue.h"

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class PtyProcess;
}  // namespace platform

namespace app {

inline constexpr std::size_t kTerminalScrollback = 2000;
inline constexpr std::size_t kTerminalReadChunk = 16384;
// Output read from the shell but not yet on the screen, past which the reader waits.
inline constexpr std::size_t kTerminalUnreadLimit = 256 * 1024;
// Input waiting for the shell's program to read it, past which a paste (or a text sent by
// command) is refused whole: a program that does not read cannot make the queue grow.
inline constexpr std::size_t kTerminalInputLimit = 16 * 1024 * 1024;
// A paste is queued in pieces of this size, so the writer holds at most one outside the queue.
inline constexpr std::size_t kTerminalInputPiece = 64 * 1024;

// Where the reader hands the shell's output, on the reader's thread: each chunk as it is read,
// then none when the output has ended. The generation tells a session's output from that of the
// session that held its key before.
using TerminalOutputSink =
    std::function<void(std::uint64_t generation, std::optional<std::string> bytes)>;

// Byte chunks for the input writer, costed by their bytes: sending never blocks; once the
// writer has gone (it abandons the channel) they are dropped.
using ByteChannel = base::BlockingQueue<std::string>;
std::shared_ptr<ByteChannel> make_byte_channel();

// The shell's output on its way to the screen: the reader waits while more than
// kTerminalUnreadLimit bytes are unread, so memory stays bounded and the shell is slowed as a
// real terminal slows it.
class OutputGate {
 public:
  // Waits for room for `bytes`; false once the gate is closed.
  bool admit(std::size_t bytes);
  void applied(std::size_t bytes);
  // Lets a waiting reader go, for good.
  void close();
  std::size_t unread() const;
  bool reader_waiting() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::size_t unread_ = 0;
  bool closed_ = false, waiting_ = false;
};

// The master end of the pseudo terminal, emptied by the exit waiter when the shell has ended.
struct ConsoleHolder {
  std::mutex mutex;
  std::optional<int> master;  // owned: closed when taken out
  ~ConsoleHolder();
};

class TerminalSession {
 public:
  TerminalSession(int rows, int columns, std::string folder);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Whether the shell runs (its input is open).
  bool running() const { return input_ != nullptr; }
  std::uint64_t generation() const { return generation_; }
  const std::string& folder() const { return folder_; }
  TerminalScreen& screen() { return *screen_; }
  const TerminalScreen& screen() const { return *screen_; }

  // Output the reader posted: on the screen, and its room given back to the reader.
  void feed_output(std::string_view bytes);
  void process_exited();
  void resize(int rows, int columns);
  // Both refuse what would take the waiting input past kTerminalInputLimit, saying so.
  std::expected<void, std::string> send_text(std::string_view text);
  std::expected<void, std::string> paste_text(std::string_view text);
  // Keys and answers: a few bytes each, always queued.
  void channel_send(std::string_view bytes);
  std::string screen_text() const;
  const OutputGate& output_gate() const { return *gate_; }
  std::size_t input_queued() const { return input_ ? input_->held() : 0; }

 private:
  // False, queueing nothing, when the bytes do not fit under the limit.
  bool queue_input(std::string_view bytes);

  friend std::unique_ptr<TerminalSession> start_terminal_session(const std::filesystem::path&, int,
                                                                 int, TerminalOutputSink);
  std::shared_ptr<ByteChannel> input_;
  std::shared_ptr<OutputGate> gate_ = std::make_shared<OutputGate>();
  std::shared_ptr<ConsoleHolder> holder_;
  std::shared_ptr<platform::PtyProcess> killer_;
  std::uint64_t generation_ = 0;
  std::unique_ptr<TerminalScreen> screen_;
  std::string folder_;
};

// The folder a shell starts in: the given one when it is a folder (links followed), else HOME,
// else USERPROFILE, else "/".
std::filesystem::path terminal_start_folder(const std::filesystem::path& folder);
// Every CR LF and then every lone LF become CR.
std::string terminal_line_ends(std::string_view text);
// What a paste sends: the line ends made CR; with bracketed paste, the paste markers taken out
// of the text (so it cannot end paste mode early) and the whole wrapped once.
std::string terminal_paste_bytes(std::string_view text, bool bracketed);

// Never fails: a shell that cannot start leaves a session without input whose screen says why.
std::unique_ptr<TerminalSession> start_terminal_session(const std::filesystem::path& folder,
                                                        int rows, int columns,
                                                        TerminalOutputSink output);

}  // namespace app
