#include "app/src/browser/chromium_browser.h"

#include "app/src/media/picture_decoder.h"
#include "json/src/writer.h"
#include "platform/src/search_path.h"
#include "quelvarine/src/blocking/transcript/data_url.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace app {

struct ChromiumBrowser::FrameSlot {
  std::mutex mutex;
  std::shared_ptr<const PageFrame> frame;
  std::uint64_t count = 0;
};

namespace {

json::Value object(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Value v = json::Value::object();
  for (const auto& [k, m] : members) v.set(k, m);
  return v;
}

std::string string_at(const json::Value& v, std::string_view pointer) {
  const json::Value* m = v.pointer(pointer);
  return m && m->is_string() ? m->as_string() : std::string();
}

bool is_redirect_status(std::uint64_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Whether a response's headers name its type (header names come in any case).
bool names_content_type(const json::Value& headers) {
  if (!headers.is_object()) return false;
  for (const json::Member& m : headers.as_object()) {
    std::string name = m.key;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "content-type" && m.value.is_string() &&
        m.value.as_string().find_first_not_of(" \t") != std::string::npos)
      return true;
  }
  return false;
}

std::optional<std::filesystem::path> find_program(const std::filesystem::path& program) {
  if (program.has_parent_path()) return program;
  const char* path = std::getenv("PATH");
  for (const std::filesystem::path& folder : platform::split_search_path(path ? path : "")) {
    const std::filesystem::path candidate = folder / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace

const std::string_view kTitleBinding = "quelvarineTitle";
const std::string_view kPictureTaken = "Quelvarine.pictureTaken";
const std::string_view kTitleScript =
    "(() => { const report = globalThis.quelvarineTitle; if (!report) return; let last = null;"
    " const tell = () => { const t = document.title; if (t !== last) { last = t; report(t); } };"
    " new MutationObserver(tell).observe(document, {subtree: true, childList: true,"
    " characterData: true}); document.addEventListener('DOMContentLoaded', tell); })()";

// Without the back-forward cache: a page taken back from it comes with no paint of its own, and
// its screencast and its pictures can stay on the page it left for good; taken back anew, it
// paints as any page that loads.
std::vector<std::string> chromium_arguments(const std::filesystem::path& profile, bool no_sandbox) {
  std::vector<std::string> args = {"--headless=new",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + profile.string(),
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-extensions",
                                   "--mute-audio",
                                   "--hide-scrollbars",
                                   "--disable-features=BackForwardCache"};
  if (no_sandbox) args.push_back("--no-sandbox");
  args.push_back("about:blank");
  return args;
}

std::expected<std::shared_ptr<ChromiumBrowser>, std::string> ChromiumBrowser::start(
    const ChromiumOptions& options, DevToolsPipe::Wake wake) {
  const std::optional<std::filesystem::path> program = find_program(options.program);
  if (!program)
    return std::unexpected(fmt::format("{} is not installed", options.program.string()));
  std::error_code ec;
  std::string folder =
      (std::filesystem::temp_directory_path(ec) / "quelvarine-pages-XXXXXX").string();
  // mkdtemp makes the folder readable by this user alone (0700).
  if (::mkdtemp(folder.data()) == nullptr)
    return std::unexpected(fmt::format("cannot make the page profile folder: {}",
                                       std::generic_category().message(errno)));
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    std::filesystem::remove_all(folder, ec);
    return std::unexpected(std::string("cannot make the page pipe"));
  }
  platform::UniqueFd ours(sv[0]), theirs(sv[1]);
  if (options.no_sandbox)
    std::fputs("the page process runs without its sandbox, as this process runs as root\n", stderr);
  platform::ChildCommand command{*program, chromium_arguments(folder, options.no_sandbox)};
  command.out = platform::Stdio::Null;
  command.err = platform::Stdio::Null;
  // The page process reads its DevTools messages on descriptor 3 and writes on 4.
  command.extra_fds = {theirs.get(), theirs.get()};
  auto child = platform::spawn_in_job(command);
  theirs.reset();
  if (!child) {
    std::filesystem::remove_all(folder, ec);
    return std::unexpected(
        fmt::format("cannot start {}: {}", program->string(), child.error().to_string()));
  }
  std::shared_ptr<ChromiumBrowser> browser(new ChromiumBrowser());
  browser->child_ = std::move(*child);
  browser->profile_ = folder;
  platform::UniqueFd reading(::fcntl(ours.get(), F_DUPFD_CLOEXEC, 0));
  browser->attach(std::move(ours), std::move(reading), std::move(wake));
  return browser;
}

std::shared_ptr<ChromiumBrowser> ChromiumBrowser::over(platform::UniqueFd to_peer,
                                                       platform::UniqueFd from_peer,
                                                       DevToolsPipe::Wake wake) {
  std::shared_ptr<ChromiumBrowser> browser(new ChromiumBrowser());
  browser->attach(std::move(to_peer), std::move(from_peer), std::move(wake));
  return browser;
}

void ChromiumBrowser::attach(platform::UniqueFd to_peer, platform::UniqueFd from_peer,
                             DevToolsPipe::Wake wake) {
  pipe_ = std::make_unique<DevToolsPipe>(
      std::move(to_peer), std::move(from_peer), wake,
      [this](DevToolsPipe& pipe, json::Value& m) { return take_frame(pipe, m); });
  processes_ = std::make_unique<PageProcesses>(*pipe_, child_.process.pid(), std::move(wake));
}

ChromiumBrowser::~ChromiumBrowser() {
  // Our end closed first lets the page process end by itself; the job ends what is left.
  processes_.reset();
  pipe_.reset();
  if (child_.job.open()) {
    if (!child_.process.ended_within(std::chrono::milliseconds(500))) child_.job.close();
    child_.job.close();
    (void)child_.process.wait_for(std::chrono::milliseconds(2000));
  }
  std::error_code ec;
  if (!profile_.empty()) std::filesystem::remove_all(profile_, ec);
}

bool ChromiumBrowser::take_frame(DevToolsPipe& pipe, json::Value& message) {
  const json::Value* method = message.find("method");
  std::string session;
  std::optional<std::uint64_t> asked_at;
  std::uint64_t sizes_given = 0;
  if (!method) {
    const json::Value* id = message.find("id");
    if (!id || !id->is_u64()) return false;
    std::lock_guard lock(frames_mutex_);
    const auto it = first_pictures_.find(id->as_u64());
    if (it == first_pictures_.end()) return false;
    session = it->second.session;
    asked_at = it->second.count;
    sizes_given = it->second.sizes_given;
    first_pictures_.erase(it);
  } else if (method->is_string() && method->as_string() == "Page.screencastFrame") {
    session = string_at(message, "/sessionId");
    const json::Value* ack = message.pointer("/params/sessionId");
    if (ack) pipe.send("Page.screencastFrameAck", object({{"sessionId", *ack}}), session);
  } else {
    return false;
  }
  std::shared_ptr<FrameSlot> slot;
  {
    std::lock_guard lock(frames_mutex_);
    if (const auto it = frames_.find(session); it != frames_.end()) slot = it->second;
  }
  const std::string_view data_at = asked_at ? "/result/data" : "/params/data";
  std::optional<std::string> bytes =
      slot ? quelvarine::decode_base64(string_at(message, data_at)) : std::nullopt;
  std::optional<ui::Picture> picture =
      bytes ? decode_picture(*bytes, PictureSizeClass::Full) : std::nullopt;
  // The UI thread hears of a page's own picture taken, whatever it held.
  auto taken = [&](bool framed) {
    message = object({{"method", std::string(kPictureTaken)},
                      {"sessionId", session},
                      {"params", object({{"framed", framed}, {"sizesGiven", sizes_given}})}});
    return false;
  };
  if (!picture) return asked_at ? taken(false) : true;
  auto frame = std::make_shared<PageFrame>();
  frame->picture = std::make_shared<const ui::Picture>(std::move(*picture));
  const json::Value* w = message.pointer("/params/metadata/deviceWidth");
  const json::Value* h = message.pointer("/params/metadata/deviceHeight");
  frame->css_width = w && w->is_number() ? w->to_f64() : frame->picture->width;
  frame->css_height = h && h->is_number() ? h->to_f64() : frame->picture->height;
  {
    std::lock_guard lock(slot->mutex);
    if (asked_at && slot->count != *asked_at) return taken(false);
    frame->number = ++slot->count;
    slot->frame = std::move(frame);
  }
  if (asked_at) return taken(true);
  // Only the news of a new picture goes to the UI thread.
  message = object({{"method", "Page.screencastFrame"}, {"sessionId", session}});
  return false;
}

void ChromiumBrowser::ask_first_picture(const std::string& session) {
  std::uint64_t sizes_given = 0;
  if (const auto it = sessions_.find(session); it != sessions_.end())
    if (const auto page = it->second.lock()) sizes_given = page->sizes_given_;
  const std::uint64_t id = DevToolsPipe::unanswered_id();
  {
    std::lock_guard lock(frames_mutex_);
    const auto slot = frames_.find(session);
    if (slot == frames_.end()) return;
    std::lock_guard count_lock(slot->second->mutex);
    first_pictures_[id] = FirstPicture{session, slot->second->count, sizes_given};
  }
  pipe_->send("Page.captureScreenshot", object({{"format", "jpeg"}, {"quality", 85}}), session, id);
}

std::shared_ptr<ChromiumPage> ChromiumBrowser::make_page(std::uint64_t tab,
                                                         const std::string& url) {
  if (!std::exchange(discovering_, true))
    pipe_->call("Target.setDiscoverTargets", object({{"discover", true}}), std::nullopt,
                [](DevToolsAnswer) {});
  auto page = std::make_shared<ChromiumPage>(shared_from_this(), tab);
  page->open(url);
  return page;
}

void ChromiumBrowser::close_target(const std::string& target) {
  // The page process ends the page, whatever its scripts are doing.
  if (ended()) return;
  pipe_->send("Target.closeTarget", object({{"targetId", target}}), std::nullopt);
  processes_->closed(target);
}

void ChromiumBrowser::learn_processes(const ChromiumPage& page) {
  if (page.target_ && page.session_ && !page.closed_)
    processes_->learn(*page.target_, *page.session_);
}

std::vector<OpenPage> ChromiumBrowser::open_pages() const {
  std::vector<OpenPage> open;
  for (const auto& [target, weak] : targets_)
    if (const auto page = weak.lock(); page && !page->closed_)
      open.push_back(OpenPage{target, page->session_});
  return open;
}

std::shared_ptr<ChromiumPage> ChromiumBrowser::take_popup(const std::string& target,
                                                          std::uint64_t tab) {
  const auto it = popups_.find(target);
  if (it == popups_.end()) return nullptr;
  std::shared_ptr<ChromiumPage> page = std::move(it->second);
  popups_.erase(it);
  page->tab_ = tab;
  return page;
}

void ChromiumBrowser::pump(const PageEventSink& sink) {
  pipe_->pump([&](const json::Value& m) { on_event(m, sink); },
              [&] {
                sink(0, object({{"type", "ended"}}));
              });
  for (auto& [tab, event] : std::exchange(told_, {})) sink(tab, event);
  if (!ended()) processes_->pump([this] { return open_pages(); }, making_ > 0);
}

void ChromiumBrowser::on_target_created(const json::Value& info, const PageEventSink& sink) {
  const std::string target = string_at(info, "/targetId");
  if (string_at(info, "/type") != "page" || targets_.contains(target)) return;
  const auto opener_it = targets_.find(string_at(info, "/openerId"));
  const std::shared_ptr<ChromiumPage> opener =
      opener_it == targets_.end() ? nullptr : opener_it->second.lock();
  if (!opener) return;
  // The window's address: the one its target names, else the last the opener asked for (the
  // target of a link names none until the page process has loaded it), else a blank page; the
  // page's own loads put it right.
  std::string url = string_at(info, "/url");
  if (url.empty() && !opener->opened_.empty()) url = opener->opened_.back();
  if (url.empty()) url = "about:blank";
  opener->opened_.clear();
  auto page = std::make_shared<ChromiumPage>(shared_from_this(), 0);
  page->adopt(target);
  popups_[target] = page;
  sink(opener->tab(), object({{"type", "popup"}, {"target", target}, {"url", url}}));
  // Not taken: the window is closed with its page.
  popups_.erase(target);
}

void ChromiumBrowser::on_event(const json::Value& message, const PageEventSink& sink) {
  if (processes_->take(message)) return;
  const std::string method = string_at(message, "/method");
  if (!message.find("sessionId")) {
    if (method == "Target.targetCreated") {
      if (const json::Value* info = message.pointer("/params/targetInfo"))
        on_target_created(*info, sink);
    } else if (method == "Target.detachedFromTarget") {
      // A page that is gone (closed, or its process crashed) answers nothing more.
      pipe_->abandon(string_at(message, "/params/sessionId"), "the page was closed");
      processes_->detached(string_at(message, "/params/sessionId"));
    } else if (method == "Target.targetDestroyed") {
      // A window the application did not close closed itself (a page's script closing the
      // window it opened): its tab goes with it. A page the application closed is no longer
      // among the targets. Either way it is closed for good.
      const auto it = targets_.find(string_at(message, "/params/targetId"));
      const std::shared_ptr<ChromiumPage> page = it == targets_.end() ? nullptr : it->second.lock();
      if (page && !page->closed_) sink(page->tab(), object({{"type", "closed"}}));
      processes_->destroyed(string_at(message, "/params/targetId"));
    }
    return;
  }
  const auto it = sessions_.find(string_at(message, "/sessionId"));
  if (it == sessions_.end()) return;
  const std::shared_ptr<ChromiumPage> page = it->second.lock();
  if (!page) return;
  const bool main_frame = string_at(message, "/params/frameId") == page->target_.value_or("");
  if (method == "Page.loadEventFired" ||
      (method == "Page.frameNavigated" && !message.pointer("/params/frame/parentId")))
    learn_processes(*page);
  if (method == "Page.javascriptDialogOpening") {
    sink(page->tab(), object({{"type", "dialog"},
                              {"kind", string_at(message, "/params/type")},
                              {"message", string_at(message, "/params/message")},
                              {"prompt", string_at(message, "/params/defaultPrompt")},
                              {"url", string_at(message, "/params/url")}}));
  } else if (method == "Page.javascriptDialogClosed") {
    const json::Value* accepted = message.pointer("/params/result");
    sink(page->tab(), object({{"type", "dialog-closed"},
                              {"accepted", accepted && accepted->is_bool() && accepted->as_bool()},
                              {"input", string_at(message, "/params/userInput")}}));
  } else if (method == "Page.windowOpen") {
    page->opened_.push_back(string_at(message, "/params/url"));
  } else if (method == kPictureTaken) {
    const json::Value* given = message.pointer("/params/sizesGiven");
    page->picture_taken(given && given->is_u64() ? given->as_u64() : 0);
    const json::Value* framed = message.pointer("/params/framed");
    if (framed && framed->is_bool() && framed->as_bool())
      sink(page->tab(), object({{"type", "frame"}}));
  } else if (method == "Page.screencastFrame") {
    sink(page->tab(), object({{"type", "frame"}}));
  } else if (method == "Runtime.bindingCalled") {
    if (string_at(message, "/params/name") != kTitleBinding) return;
    const std::string title = string_at(message, "/params/payload");
    page->remember_title(title);
    sink(page->tab(), object({{"type", "title"}, {"title", title}}));
  } else if (method == "Page.frameNavigated") {
    if (message.pointer("/params/frame/parentId")) return;
    page->document_request_.reset();
    page->taken_document_.reset();
    // What the page was told to hold before (the document it began with) is older than this.
    std::erase_if(told_, [&](const auto& told) { return told.first == page->tab(); });
    // A page that could not be reached is the page process's error page, at the address asked.
    const std::string unreachable = string_at(message, "/params/frame/unreachableUrl");
    page->url_ = unreachable.empty() ? string_at(message, "/params/frame/url") : unreachable;
    sink(page->tab(), object({{"type", "loading"}, {"url", page->url_}}));
    // A page taken back from the back-forward cache is whole already: no load event follows,
    // and its title, told when it was first shown, is told again.
    if (string_at(message, "/params/type") != "BackForwardCacheRestore") return;
    // Nor need it paint again, so the pane could keep the picture of the page it left.
    if (page->screencasting_) ask_first_picture(*page->session_);
    sink(page->tab(), object({{"type", "loaded"}, {"url", page->url_}}));
    if (const auto known = page->titles_.find(page->url_); known != page->titles_.end())
      sink(page->tab(), object({{"type", "title"}, {"title", known->second}}));
  } else if (method == "Page.navigatedWithinDocument") {
    // A step within the document (an anchor, a history entry of the page's own) loads nothing.
    if (!main_frame) return;
    page->url_ = string_at(message, "/params/url");
    sink(page->tab(), object({{"type", "loaded"}, {"url", page->url_}}));
  } else if (method == "Page.frameStartedNavigating") {
    // What holds the page now is the new navigation's, not what an earlier one waited for; the
    // new one's request bears its loader's id.
    const std::string type = string_at(message, "/params/navigationType");
    if (page->document_request_ &&
        string_at(message, "/params/frameId") == page->target_.value_or("") &&
        type != "sameDocument" && type != "historySameDocument" &&
        page->document_request_->id != string_at(message, "/params/loaderId"))
      page->document_request_.reset();
  } else if (method == "Network.requestWillBeSent") {
    // A redirect's next hop is the same request, told again: it waits for the next server.
    if (page->following_ > 0 && main_frame && string_at(message, "/params/type") == "Document")
      page->document_request_sent(string_at(message, "/params/requestId"));
  } else if (method == "Network.responseReceived" || method == "Network.loadingFailed") {
    const std::string id = string_at(message, "/params/requestId");
    page->document_request_answered(id);
    page->document_taken(id, method == "Network.responseReceived" && main_frame &&
                                 string_at(message, "/params/type") == "Document");
  } else if (method == "Page.frameStoppedLoading") {
    if (main_frame) page->taken_document_.reset();
  } else if (method == "Network.responseReceivedExtraInfo") {
    // The server's answer as it came, told even while the page process holds the navigation back
    // (a page whose script never ends may keep it from telling the one above). A redirect's
    // answer leads to the next hop, and without the document's type the page process waits for
    // the body to tell it: neither lets the navigation go on. A 304 lets it take the copy it kept,
    // which has its type.
    const json::Value* status = message.pointer("/params/statusCode");
    const bool redirect = status && status->is_u64() && is_redirect_status(status->as_u64());
    const bool kept = status && status->is_u64() && status->as_u64() == 304;
    const json::Value* headers = message.pointer("/params/headers");
    if (kept || (!redirect && headers && names_content_type(*headers)))
      page->document_request_answered(string_at(message, "/params/requestId"));
  } else if (method == "Page.loadEventFired") {
    // A document that painted while its process was being swapped sent no screencast frame.
    if (page->screencasting_) ask_first_picture(*page->session_);
    sink(page->tab(), object({{"type", "loaded"}, {"url", page->url_}}));
  }
}

ChromiumPage::ChromiumPage(std::shared_ptr<ChromiumBrowser> browser, std::uint64_t tab)
    : browser_(std::move(browser)),
      tab_(tab),
      frames_(std::make_shared<ChromiumBrowser::FrameSlot>()) {}

ChromiumPage::~ChromiumPage() { close(); }

void ChromiumPage::close() {
  if (std::exchange(closed_, true)) return;
  ChromiumBrowser& b = *browser_;
  if (!failure_) failure_ = "the tab was closed";
  for (Queued& q : std::exchange(queued_, {})) b.pipe().fail_later(std::move(q.reply), *failure_);
  if (session_) {
    b.sessions_.erase(*session_);
    b.pipe().abandon(*session_, *failure_);
    std::lock_guard lock(b.frames_mutex_);
    b.frames_.erase(*session_);
  }
  if (target_) {
    b.targets_.erase(*target_);
    b.close_target(*target_);
  }
}

void ChromiumPage::failed(std::string error) {
  failure_ = std::move(error);
  for (Queued& q : std::exchange(queued_, {})) q.reply(DevToolsAnswer{std::nullopt, *failure_});
}

void ChromiumPage::open(const std::string& url) {
  std::weak_ptr<ChromiumPage> weak = shared_from_this();
  std::weak_ptr<ChromiumBrowser> owner = browser_;
  ++browser_->making_;
  browser_->pipe().call(
      "Target.createTarget", object({{"url", "about:blank"}}), std::nullopt,
      [weak, owner, url](DevToolsAnswer made) {
        const std::string target = made.result ? string_at(*made.result, "/targetId") : "";
        if (const auto browser = owner.lock()) --browser->making_;
        auto self = weak.lock();
        if (!self || self->closed_) {
          // Made for a tab that closed meanwhile: it ends as it comes.
          if (const auto browser = owner.lock(); browser && !target.empty())
            browser->close_target(target);
          return;
        }
        if (target.empty())
          return self->failed(made.result ? "the page process made no page" : made.error);
        self->take_target(target);
        self->attach_to(target, url);
      });
}

void ChromiumPage::take_target(const std::string& target) {
  // Known from now on, so that a page let go before it is attached still closes its target.
  target_ = target;
  browser_->targets_[target] = weak_from_this();
}

void ChromiumPage::adopt(const std::string& target) {
  take_target(target);
  attach_to(target, std::nullopt);
}

void ChromiumPage::attach_to(const std::string& target, const std::optional<std::string>& url) {
  std::weak_ptr<ChromiumPage> weak = weak_from_this();
  browser_->pipe().call(
      "Target.attachToTarget", object({{"targetId", target}, {"flatten", true}}), std::nullopt,
      [weak, target, url](DevToolsAnswer attached) {
        auto page = weak.lock();
        if (!page || page->closed_) return;
        const std::string session =
            attached.result ? string_at(*attached.result, "/sessionId") : "";
        if (session.empty())
          return page->failed(attached.result ? "the page could not be reached" : attached.error);
        page->attached(target, session, url);
      });
}

void ChromiumPage::attached(std::string target, std::string session,
                            const std::optional<std::string>& url) {
  target_ = target;
  session_ = session;
  ChromiumBrowser& b = *browser_;
  b.sessions_[session] = weak_from_this();
  b.targets_[target] = weak_from_this();
  {
    std::lock_guard lock(b.frames_mutex_);
    b.frames_[session] = frames_;
  }
  auto ignore = [](DevToolsAnswer) {};
  // The page tells its title through a binding, from a script in every document it loads. The
  // page process takes a navigation at once, before it has turned on what was asked before it:
  // the first address loads only once all of that has answered, or its document has neither the
  // script nor the events of its load.
  b.pipe().call("Page.enable", json::Value::object(), session_, ignore);
  b.pipe().call("Runtime.enable", json::Value::object(), session_, ignore);
  b.pipe().call("Runtime.addBinding", object({{"name", std::string(kTitleBinding)}}), session_,
                ignore);
  std::weak_ptr<ChromiumPage> weak = weak_from_this();
  b.pipe().call("Page.addScriptToEvaluateOnNewDocument",
                object({{"source", std::string(kTitleScript)}}), session_,
                [weak, url](DevToolsAnswer) {
                  if (auto page = weak.lock()) page->ready(url);
                });
}

void ChromiumPage::ready(const std::optional<std::string>& url) {
  ready_ = true;
  ChromiumBrowser& b = *browser_;
  b.learn_processes(*this);
  if (bounds_.width > 0) send_metrics();
  if (screencasting_) {
    screencasting_ = false;
    (void)set_visible(true);
  }
  // A page opened blank stays on the document its target began with, which ran no title script
  // of ours and tells no load: what it holds is told as for a window taken on.
  if (!url || url->empty() || *url == "about:blank") {
    tell_state();
  } else {
    b.pipe().call("Page.navigate", object({{"url", *url}}), session_, [](DevToolsAnswer) {});
  }
  for (Queued& q : std::exchange(queued_, {}))
    b.pipe().call(q.method, std::move(q.params), session_, std::move(q.reply));
}

void ChromiumPage::tell_state() {
  ChromiumBrowser& b = *browser_;
  // The document shown before the page was taken on ran no title script of ours.
  b.pipe().call("Runtime.evaluate", object({{"expression", std::string(kTitleScript)}}), session_,
                [](DevToolsAnswer) {});
  std::weak_ptr<ChromiumPage> weak = weak_from_this();
  b.pipe().call("Runtime.evaluate",
                object({{"expression", "[location.href, document.readyState, document.title]"},
                        {"returnByValue", true}}),
                session_, [weak](DevToolsAnswer a) {
                  auto page = weak.lock();
                  if (!page || page->closed_ || !a.result) return;
                  const json::Value* state = a.result->pointer("/result/value");
                  if (!state || !state->is_array() || state->as_array().size() < 3) return;
                  const auto& s = state->as_array();
                  auto text = [&](std::size_t i) {
                    return s[i].is_string() ? s[i].as_string() : "";
                  };
                  ChromiumBrowser& b = *page->browser_;
                  page->url_ = text(0);
                  b.tell(page->tab(), object({{"type", "loading"}, {"url", page->url_}}));
                  if (text(1) == "complete")
                    b.tell(page->tab(), object({{"type", "loaded"}, {"url", page->url_}}));
                  if (!text(2).empty())
                    b.tell(page->tab(), object({{"type", "title"}, {"title", text(2)}}));
                });
}

void ChromiumPage::remember_title(const std::string& title) {
  // A tab's history is short; past this many addresses all are let go and learnt again as the
  // pages load.
  constexpr std::size_t kKeptTitles = 64;
  if (titles_.size() >= kKeptTitles && !titles_.contains(url_)) titles_.clear();
  titles_[url_] = title;
}

void ChromiumPage::picture_taken(std::uint64_t sizes_given) {
  if (sizes_given != sizes_given_) send_metrics();
}

void ChromiumPage::call(std::string_view method, json::Value params, DevToolsReply reply) {
  if (method == "Page.captureScreenshot") {
    reply = [weak = weak_from_this(), given = sizes_given_,
             reply = std::move(reply)](DevToolsAnswer a) {
      if (auto page = weak.lock()) page->picture_taken(given);
      reply(std::move(a));
    };
  }
  if (failure_) return browser_->pipe().fail_later(std::move(reply), *failure_);
  if (!ready_) {
    queued_.push_back(Queued{std::string(method), std::move(params), std::move(reply)});
    return;
  }
  browser_->pipe().call(method, std::move(params), session_, std::move(reply));
}

void ChromiumPage::send_metrics() {
  if (!ready_) return;
  ++sizes_given_;
  const double zoom = zoom_ > 0 ? zoom_ : 1.0;
  const auto css = [&](float px) {
    return static_cast<std::int64_t>(std::max(1.0, std::round(px / zoom)));
  };
  call("Emulation.setDeviceMetricsOverride",
       object({{"width", css(bounds_.width)},
               {"height", css(bounds_.height)},
               {"deviceScaleFactor", 1},
               {"mobile", false}}),
       [](DevToolsAnswer) {});
}

bool ChromiumPage::set_bounds(const PageBounds& bounds) {
  const bool resized = bounds.width != bounds_.width || bounds.height != bounds_.height;
  bounds_ = bounds;
  if (resized) send_metrics();
  return true;
}

bool ChromiumPage::set_zoom(double zoom) {
  zoom_ = zoom;
  send_metrics();
  return true;
}

bool ChromiumPage::set_visible(bool visible) {
  if (visible == screencasting_) return true;
  screencasting_ = visible;
  if (!ready_) return true;
  if (visible) {
    call("Page.startScreencast",
         object({{"format", "jpeg"},
                 {"quality", 85},
                 {"maxWidth", 4096},
                 {"maxHeight", 4096},
                 {"everyNthFrame", 1}}),
         [](DevToolsAnswer) {});
    browser_->ask_first_picture(*session_);
  } else
    call("Page.stopScreencast", json::Value::object(), [](DevToolsAnswer) {});
  return true;
}

void ChromiumPage::follow_document_request(bool on) {
  // The first to follow turns the page process's telling on, the last to stop turns it off;
  // what it told before then is of no use.
  if (on && following_++ > 0) return;
  if (!on && (following_ == 0 || --following_ > 0)) return;
  document_request_.reset();
  answered_before_sent_.clear();
  call(on ? "Network.enable" : "Network.disable", json::Value::object(), [](DevToolsAnswer) {});
}

void ChromiumPage::document_request_sent(const std::string& id) {
  if (document_request_ && document_request_->id == id) return;
  document_request_ = DocumentRequest{id, std::erase(answered_before_sent_, id) > 0};
}

void ChromiumPage::document_taken(const std::string& id, bool taken) {
  if (taken)
    taken_document_ = id;
  else if (taken_document_ == id)
    taken_document_.reset();
}

void ChromiumPage::document_request_answered(const std::string& id) {
  if (following_ == 0) return;
  if (document_request_ && document_request_->id == id) {
    document_request_->answered = true;
    return;
  }
  // Most are answers to the old document's own requests; an early one is among the last.
  constexpr std::size_t kKeptEarly = 16;
  if (answered_before_sent_.size() >= kKeptEarly)
    answered_before_sent_.erase(answered_before_sent_.begin());
  answered_before_sent_.push_back(id);
}

void ChromiumPage::load(std::string_view url) {
  call("Page.navigate", object({{"url", std::string(url)}}), [](DevToolsAnswer) {});
}

void ChromiumPage::reload() {
  call("Page.reload", json::Value::object(), [](DevToolsAnswer) {});
}

bool ChromiumPage::run_script(std::string_view script, std::function<void(std::string)> reply,
                              std::string& error) {
  if (failure_ || browser_->ended()) {
    error = failure_.value_or(std::string(kPipeEnded));
    return false;
  }
  call("Runtime.evaluate",
       object(
           {{"expression", std::string(script)}, {"returnByValue", true}, {"awaitPromise", true}}),
       [reply = std::move(reply)](DevToolsAnswer a) {
         if (!reply) return;
         const json::Value* value = a.result ? a.result->pointer("/result/value") : nullptr;
         reply(value ? json::write(*value) : std::string("null"));
       });
  return true;
}

std::shared_ptr<const PageFrame> ChromiumPage::latest_frame() const {
  std::lock_guard lock(frames_->mutex);
  return frames_->frame;
}

}  // namespace app
