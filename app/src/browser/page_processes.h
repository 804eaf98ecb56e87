#pragma once
// The end of what a closed page leaves behind, and which processes of the page process draw which
// pages, as the page process tells it in a short trace of a page's frames. A page's target closed
// is asked to close again each second until the page process says it is gone: a close asked while
// the page takes a document from another process can be dropped by it. The page process ends what
// drew a closed page by itself, unless it keeps the process (for a service worker, a site it may
// show again): a process that drew a page closed 3 s ago and draws no page still open is ended
// then, by the application.
#include "app/src/browser/devtools_pipe.h"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace app {

// A page still open: its target, and its session once it has one.
struct OpenPage {
  std::string target;
  std::optional<std::string> session;
};

class PageProcesses {
 public:
  // How long the page process has to end what drew a closed page by itself.
  static constexpr std::chrono::seconds kGrace{3};
  // How often, and how many times at most, a close is asked of a target not yet gone.
  static constexpr std::chrono::seconds kCloseAgain{1};
  static constexpr int kCloses = 30;

  // `browser`: the page process, below which every process ended must be; none (-1) for a page
  // process of the caller's own, whose processes are neither asked for nor ended. `wake` asks
  // for a `pump` from any thread.
  PageProcesses(DevToolsPipe& pipe, pid_t browser, std::function<void()> wake);
  ~PageProcesses();
  PageProcesses(const PageProcesses&) = delete;
  PageProcesses& operator=(const PageProcesses&) = delete;

  // UI thread. A page's document came (or its frames loaded): what draws it is asked anew.
  void learn(const std::string& target, const std::string& session);
  // The page's target was asked to close: it is asked again until it is gone, and what last drew
  // it is watched from now on.
  void closed(const std::string& target);
  // The page process tells that a target is gone.
  void destroyed(const std::string& target);
  // Takes the page process's tracing news; true when the message was one.
  bool take(const json::Value& message);
  // A session that ended answers no trace.
  void detached(const std::string& session);
  // Ends what is due: `open` gives the pages still open, `making` whether a page's target is
  // still being made (its process is not known yet, so nothing is ended meanwhile).
  void pump(const std::function<std::vector<OpenPage>()>& open, bool making);
  // Some process that drew a closed page is still watched.
  bool watching() const { return !watched_.empty(); }
  // Some target asked to close is not gone yet.
  bool closing() const { return !closing_.empty(); }
  // What draws some page is still being asked.
  bool learning() const { return tracing_ || !wanted_.empty(); }

 private:
  struct Process {
    pid_t pid = 0;
    unsigned long long started = 0;
    friend auto operator<=>(const Process&, const Process&) = default;
  };
  struct Trace {
    std::string target, session;
    std::uint64_t number = 0;
    std::chrono::steady_clock::time_point began;
    std::set<pid_t> pids;
    // The page closed while it was traced: what the trace tells is watched.
    bool closed = false;
  };
  // A decision under way: the open pages asked anew, each told by a trace numbered above `after`.
  struct Check {
    std::uint64_t after = 0;
    std::set<std::string> asked;
    bool untold = false;
  };
  void next_trace();
  void traced(bool told);
  void due_in(std::chrono::steady_clock::duration wait);
  void wake_at(std::chrono::steady_clock::time_point at);
  void close_again();
  void end_what_is_left(const std::function<std::vector<OpenPage>()>& pages, bool making);

  DevToolsPipe& pipe_;
  pid_t browser_ = 0;
  std::function<void()> wake_;
  // What the last trace of each open page told, and that trace's number.
  std::map<std::string, std::set<Process>> drawing_;
  std::map<std::string, std::uint64_t> told_;
  std::deque<OpenPage> wanted_;
  std::optional<Trace> tracing_;
  std::uint64_t trace_number_ = 0;
  // Targets asked to close and not yet gone: when the close was last asked, and how often.
  struct Closing {
    std::chrono::steady_clock::time_point asked;
    int times = 1;
  };
  std::map<std::string, Closing> closing_;
  std::set<Process> watched_;
  std::chrono::steady_clock::time_point due_;
  std::optional<Check> check_;

  std::mutex timer_mutex_;
  std::condition_variable timer_cv_;
  std::optional<std::chrono::steady_clock::time_point> wake_at_;
  bool stopping_ = false;
  std::thread timer_;
};

}  // namespace app
