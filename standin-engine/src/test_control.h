#pragma once
// What a test may ask of the stand-in beyond an engine's usual behaviour, to show how the
// application copes: a session list answered late, a listing, an update, an event stream, an MCP
// switch or a prompt held until the test lets it go, a stop, a delete, a diff or an event stream
// refused,
// worktrees git will not remove, a session's messages that cannot be read, MCP switches that are
// not announced, connections refused while the process lives. Set through POST
// /standin/test-control and kept in memory only.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// What a test can hold on its way: a session listing (`GET /session`), made at once and held
// before it is answered, a session update (`PATCH /session/{id}`), held before it is made, an
// event stream (`GET /global/event`), held before it is answered ("stream") or answered and held
// before it sends its first event ("events"), an MCP server's connect or disconnect
// (`POST /mcp/{name}/…`), held before it is made, or a prompt (`POST /session/{id}/prompt_async`),
// held before it is taken.
enum class Held : std::uint8_t { List, Update, Stream, Events, Switch, Prompt };
inline constexpr std::array<std::string_view, 6> kHeldNames{"list",   "update", "stream",
                                                            "events", "switch", "prompt"};
std::optional<Held> held_named(std::string_view name);

class TestControl {
 public:
  // The next `count` requests of the kind wait where they pass (`pass`) until released.
  void hold(Held kind, int count);
  // How many wait now.
  int held(Held kind) const;
  // Lets the kind's waiting requests go, holds no more of them, and returns once each is done.
  void release(Held kind);
  // A request of the kind passing: waits here while it is held, and is done when this goes.
  class Pass {
   public:
    Pass(TestControl& control, Held kind);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    TestControl* control_;
    Held kind_;
    bool held_ = false;
  };
  [[nodiscard]] Pass pass(Held kind) { return Pass(*this, kind); }

  // The next `count` session listings are made at once and answered `delay` later, so that a
  // listing asked for after them can land first.
  void answer_lists_late(int count, std::chrono::milliseconds delay);
  // How long the listing about to be answered waits: zero once the late ones are used up.
  std::chrono::milliseconds take_list_delay();

  // The next `count` stops are refused with a failure of the engine.
  void refuse_aborts(int count);
  bool take_abort_refusal();

  // The next `count` deletes of a session are refused with a failure of the engine.
  void refuse_deletes(int count);
  bool take_delete_refusal();

  // The next `count` reads of a session's changed files fail with a failure of the engine.
  void refuse_diffs(int count);
  bool take_diff_refusal();

  // The next `count` event streams are answered with a failure of the engine.
  void refuse_streams(int count);
  bool take_stream_refusal();

  // The next `count` reads of the session's messages fail with a failure of the engine.
  void refuse_message_reads(const std::string& session_id, int count);
  bool take_message_read_refusal(const std::string& session_id);

  // Worktrees made from now on are locked in git, so that git refuses to remove them.
  void lock_worktrees(bool on);
  bool locks_worktrees() const;

  // MCP switches made from now on tell no one by an event, as an engine may not.
  void quiet_switches(bool on);
  bool switches_quiet() const;

  // How the HTTP side stops taking connections while the process lives on; set by the server.
  void set_connection_refuser(std::function<void(bool cut_streams)> refuse);
  // Closes the listening socket and cuts every open connection, the event streams too unless
  // `cut_streams` is false; false when no server is there.
  bool refuse_connections(bool cut_streams = true);

 private:
  struct Holds {
    int to_hold = 0;
    int waiting = 0;
    int going = 0;
    std::uint64_t releases = 0;
  };
  Holds& holds(Held kind) { return holds_[static_cast<std::size_t>(kind)]; }
  // Takes one of the refusals left in `left`, under the lock: false when none is.
  bool take_refusal(int& left);

  mutable std::mutex mutex_;
  std::condition_variable holds_changed_;
  std::array<Holds, kHeldNames.size()> holds_{};
  int late_lists_ = 0;
  std::chrono::milliseconds list_delay_{0};
  int refused_aborts_ = 0;
  int refused_deletes_ = 0;
  int refused_diffs_ = 0;
  int refused_streams_ = 0;
  std::map<std::string, int> refused_message_reads_;
  bool lock_worktrees_ = false;
  bool quiet_switches_ = false;
  std::function<void(bool)> refuse_connections_;
};

}  // namespace standin
