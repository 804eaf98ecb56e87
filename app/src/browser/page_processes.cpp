/*
 * Traces open pages one at a time to learn which processes draw them, and ends processes left over
 * from closed pages. learn queues a page, next_trace starts its trace, take collects the process
 * ids, and traced files them under drawing_, or under watched_ if the page closed meanwhile.
 * closed moves a page's processes to watched_, and pump later decides about them once the open
 * pages have been traced afresh. The timer thread shares only wake_at_ and stopping_, under
 * timer_mutex_; all other state has no lock and belongs to the thread that calls these methods.
 */
#include "app/src/browser/page_processes.h"

#include "platform/src/process_tree.h"

#include <algorithm>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// A page whose trace the page process has not finished by then is taken as not told.
constexpr std::chrono::seconds kTraceLimit{30};

json::Value trace_config() {
  // Only the event that lists the page's frames with the process of each.
  json::Value categories = json::Value::array();
  // With ReportEvents below, the events arrive as Tracing.dataCollected messages, which take
  // reads.
  categories.push_back("disabled-by-default-devtools.timeline");
  json::Value rest = json::Value::array();
  rest.push_back("*");
  json::Value config = json::Value::object();
  config.set("includedCategories", std::move(categories));
  config.set("excludedCategories", std::move(rest));
  json::Value params = json::Value::object();
  params.set("traceConfig", std::move(config));
  params.set("transferMode", "ReportEvents");
  return params;
}

std::string string_at(const json::Value& v, std::string_view pointer) {
  const json::Value* m = v.pointer(pointer);
  return m && m->is_string() ? m->as_string() : std::string();
}

}  // namespace

// The timer thread sleeps until wake_at_, or until notified when none is set, and then only calls
// `wake_`; the work itself is left to pump.
PageProcesses::PageProcesses(DevToolsPipe& pipe, pid_t browser, std::function<void()> wake)
    : pipe_(pipe), browser_(browser), wake_(std::move(wake)) {
  timer_ = std::thread([this] {
    std::unique_lock lock(timer_mutex_);
    while (!stopping_) {
      if (!wake_at_) {
        timer_cv_.wait(lock);
        continue;
      }
      const Clock::time_point at = *wake_at_;
      // Woken early with the same time still set, it goes back to waiting; a changed time or a
      // stop is picked up by starting the loop again.
      if (timer_cv_.wait_until(lock, at) == std::cv_status::no_timeout && wake_at_ == at) continue;
      if (stopping_ || wake_at_ != at) continue;
      // Cleared before the call and called without the lock, so that `wake_` can lead to wake_at
      // setting a new time without deadlock or loss.
      wake_at_.reset();
      lock.unlock();
      if (wake_) wake_();
      lock.lock();
    }
  });
}

PageProcesses::~PageProcesses() {
  {
    std::lock_guard lock(timer_mutex_);
    // Set under the lock, so the thread cannot miss it between testing the flag and starting to
    // wait.
    stopping_ = true;
  }
  timer_cv_.notify_all();
  timer_.join();
}

// A target already waiting is not queued twice, but one being traced now can be queued again,
// since its running trace may predate the change.
void PageProcesses::learn(const std::string& target, const std::string& session) {
  if (browser_ <= 0) return;
  if (std::ranges::any_of(wanted_, [&](const OpenPage& p) { return p.target == target; })) return;
  wanted_.push_back(OpenPage{target, session});
  next_trace();
}

// The caller has already sent the first close, so the new Closing entry starts at one ask.
void PageProcesses::closed(const std::string& target) {
  if (const auto it = drawing_.find(target); it != drawing_.end()) {
    watched_.insert(it->second.begin(), it->second.end());
    drawing_.erase(it);
  }
  told_.erase(target);
  std::erase_if(wanted_, [&](const OpenPage& p) { return p.target == target; });
  if (tracing_ && tracing_->target == target) tracing_->closed = true;
  closing_[target] = Closing{Clock::now()};
  wake_at(Clock::now() + kCloseAgain);
  // This moves due_ for everything watched: pages closed in a row are judged together, 3 s after
  // the last.
  due_in(kGrace);
}

void PageProcesses::destroyed(const std::string& target) { closing_.erase(target); }

void PageProcesses::detached(const std::string& session) {
  std::erase_if(wanted_, [&](const OpenPage& p) { return p.session == session; });
  if (tracing_ && tracing_->session == session) traced(false);
}

bool PageProcesses::take(const json::Value& message) {
  const std::string method = string_at(message, "/method");
  if (!method.starts_with("Tracing.")) return false;
  // Tracing news of another session, such as a trace already given up, is swallowed but changes
  // nothing.
  if (!tracing_ || string_at(message, "/sessionId") != tracing_->session) return true;
  if (method == "Tracing.tracingComplete") {
    traced(true);
  } else if (method == "Tracing.dataCollected") {
    const json::Value* events = message.pointer("/params/value");
    if (!events || !events->is_array()) return true;
    for (const json::Value& event : events->as_array()) {
      if (string_at(event, "/name") != "TracingStartedInBrowser") continue;
      const json::Value* frames = event.pointer("/args/data/frames");
      if (!frames || !frames->is_array()) continue;
      for (const json::Value& frame : frames->as_array())
        if (const json::Value* pid = frame.find("processId"); pid && pid->is_u64())
          tracing_->pids.insert(static_cast<pid_t>(pid->as_u64()));
    }
  }
  return true;
}

// Does nothing while a trace runs; traced calls it again when that one ends. Pages without a
// session are passed over.
void PageProcesses::next_trace() {
  if (tracing_ || wanted_.empty()) return;
  OpenPage page = std::move(wanted_.front());
  wanted_.pop_front();
  if (!page.session) return next_trace();
  // The number lets late answers be told apart: if trace 4 was given up and 5 is running, a
  // callback holding 4 does nothing.
  tracing_ = Trace{page.target, *page.session, ++trace_number_, Clock::now()};
  const std::uint64_t number = trace_number_;
  auto failed = [this, number](const DevToolsAnswer& a) {
    if (!a.result && tracing_ && tracing_->number == number) traced(false);
  };
  // The page process takes one trace at a time, and ends it only once it has begun.
  pipe_.call("Tracing.start", trace_config(), *page.session,
             [this, number, failed, session = *page.session](DevToolsAnswer a) {
               if (!tracing_ || tracing_->number != number) return;
               if (!a.result) return traced(false);
               pipe_.call("Tracing.end", json::Value::object(), session, failed);
             });
}

// Needs a running trace, and ends it either way. tracing_ is emptied first because next_trace
// refuses to start while it is set.
void PageProcesses::traced(bool told) {
  Trace trace = std::move(*tracing_);
  tracing_.reset();
  if (told) {
    std::set<Process> processes;
    for (const pid_t pid : trace.pids) {
      // Only a process below the page process is ever ended; the start time tells it from a
      // later one that took its id.
      const std::optional<unsigned long long> started = platform::process_start_time(pid);
      if (started && platform::descends_from(pid, browser_))
        processes.insert(Process{pid, *started});
    }
    if (trace.closed) {
      watched_.insert(processes.begin(), processes.end());
    } else {
      drawing_[trace.target] = std::move(processes);
      told_[trace.target] = trace.number;
    }
  } else if (check_ && trace.number > check_->after && check_->asked.contains(trace.target)) {
    // A page the open check asked about gave no answer, so that check cannot be trusted to a
    // decision and is dropped at the next pump.
    check_->untold = true;
  }
  next_trace();
}

void PageProcesses::due_in(Clock::duration wait) {
  due_ = Clock::now() + wait;
  wake_at(due_);
}

void PageProcesses::wake_at(Clock::time_point at) {
  {
    std::lock_guard lock(timer_mutex_);
    // An earlier wake stays: the pump it brings asks for what is still to do.
    if (wake_at_ && *wake_at_ <= at) return;
    wake_at_ = at;
  }
  timer_cv_.notify_all();
}

void PageProcesses::pump(const std::function<std::vector<OpenPage>()>& pages, bool making) {
  if (tracing_ && Clock::now() - tracing_->began > kTraceLimit) traced(false);
  close_again();
  end_what_is_left(pages, making);
  // What is still to do wakes the pump again.
  if (!watched_.empty() && !check_) wake_at(due_);
}

// With the caller's first ask counted, a target is asked 30 times at most, a second or more apart,
// and then forgotten even if destroyed never came.
void PageProcesses::close_again() {
  const Clock::time_point now = Clock::now();
  for (auto it = closing_.begin(); it != closing_.end();) {
    Closing& c = it->second;
    if (now - c.asked < kCloseAgain) {
      wake_at(c.asked + kCloseAgain);
      ++it;
    } else if (c.times >= kCloses) {
      it = closing_.erase(it);
    } else {
      json::Value params = json::Value::object();
      params.set("targetId", it->first);
      pipe_.send("Target.closeTarget", std::move(params), std::nullopt);
      c = Closing{now, c.times + 1};
      wake_at(now + kCloseAgain);
      ++it;
    }
  }
}

// Works over several pumps: the first one past due_ opens a check and asks about all open pages,
// later ones return until each has answered, and the last ends what no open page uses. With no
// page open, a single pump does it all.
void PageProcesses::end_what_is_left(const std::function<std::vector<OpenPage>()>& pages,
                                     bool making) {
  if (watched_.empty() || (!check_ && Clock::now() < due_)) return;
  const std::vector<OpenPage> open = pages();
  std::set<std::string> targets;
  for (const OpenPage& p : open) targets.insert(p.target);
  const bool all_attached =
      std::ranges::all_of(open, [](const OpenPage& p) { return p.session.has_value(); });
  if (!check_) {
    std::erase_if(watched_, [](const Process& p) {
      return platform::process_start_time(p.pid) != p.started;
    });
    if (watched_.empty()) return;
    // A page being made may be drawn by any process: nothing is ended until it is known.
    if (making || !all_attached) return due_in(kGrace);
    // What draws the open pages is asked anew: a process kept for a site may draw a page opened
    // since, or a frame a page added.
    check_ = Check{trace_number_, targets, false};
    for (const OpenPage& p : open) learn(p.target, *p.session);
  }
  // The set of open pages changed or an answer is lacking, so the answers no longer cover what is
  // open; a new check follows after another 3 s.
  if (making || !all_attached || targets != check_->asked || check_->untold) {
    check_.reset();
    return due_in(kGrace);
  }
  // If the latest trace was 7 when the check opened, only 8 and above count: 7 may have begun
  // before a frame was added.
  const bool all_told = std::ranges::all_of(check_->asked, [&](const std::string& t) {
    const auto told = told_.find(t);
    return told != told_.end() && told->second > check_->after;
  });
  if (!all_told) return;
  check_.reset();
  std::set<pid_t> drawing;
  for (const auto& [target, processes] : drawing_)
    for (const Process& p : processes) drawing.insert(p.pid);
  // The watch list is emptied even of spared processes; closed puts those back when the page they
  // draw closes.
  for (const Process& p : std::exchange(watched_, {})) {
    // One that draws a page still open is that page's now.
    if (drawing.contains(p.pid) || platform::process_start_time(p.pid) != p.started) continue;
    (void)platform::kill_process_tree_now(p.pid, browser_);
  }
}

}  // namespace app
