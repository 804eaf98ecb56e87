#pragma once
// The page layer of the built-in browser: one headless Chromium per run, driven over its
// DevTools pipe, one target (with its own flat session) per page. Pages paint through
// screencast frames, decoded on the pipe's reader thread; what a page tells on its own (a new
// address or title, a load starting or ending, a new picture) reaches the browser as page
// events in `pump`.
#include "app/src/browser/devtools_pipe.h"
#include "app/src/browser/page_processes.h"
#include "platform/src/job.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace app {

class ChromiumPage;

// A page event: {"type": "loading", "url"} (a document is being loaded at the address),
// {"type": "loaded", "url"}, {"type": "title", "title"} or {"type": "frame"} (a new picture);
// {"type": "dialog", "kind", "message", "prompt", "url"} (the page shows an alert, confirm,
// prompt or beforeunload dialog and waits for its answer), {"type": "dialog-closed", "accepted",
// "input"}; {"type": "popup", "target", "url"} (the page opened a window, whose page waits for
// its tab in `take_popup` while the event is handled); {"type": "ended"} (tab 0) when the page
// process ended.
using PageEventSink = std::function<void(std::uint64_t tab, const json::Value& event)>;

struct ChromiumOptions {
  std::filesystem::path program = "chromium";
  // Added only when this process runs as root, where the sandbox cannot start.
  bool no_sandbox = false;
};

class ChromiumBrowser : public std::enable_shared_from_this<ChromiumBrowser> {
 public:
  // Starts the page process in the kill-on-close job with a profile folder of its own; the
  // error says why none could be started.
  static std::expected<std::shared_ptr<ChromiumBrowser>, std::string> start(
      const ChromiumOptions& options, DevToolsPipe::Wake wake);
  // Over descriptors already joined to a peer (tests' own peer).
  static std::shared_ptr<ChromiumBrowser> over(platform::UniqueFd to_peer,
                                               platform::UniqueFd from_peer,
                                               DevToolsPipe::Wake wake);
  ~ChromiumBrowser();

  // A page for a tab, opening `url`; its calls wait until its target is attached.
  std::shared_ptr<ChromiumPage> make_page(std::uint64_t tab, const std::string& url);
  // The page of the window a "popup" event told of, now the page of `tab`; none when it is gone
  // or taken. A popup not taken while its event is handled is closed.
  std::shared_ptr<ChromiumPage> take_popup(const std::string& target, std::uint64_t tab);
  // UI thread: answers what came, and hands page events to `sink`.
  void pump(const PageEventSink& sink);
  bool ended() const { return pipe_ && pipe_->ended(); }
  // The page process's id; -1 for a browser over a peer of the caller's own.
  pid_t process_id() const { return child_.process.pid(); }
  DevToolsPipe& pipe() { return *pipe_; }
  // What is left of closed pages, and what draws the pages.
  const PageProcesses& page_processes() const { return *processes_; }

  // Reader thread: a screencast frame, decoded and stored for its page, acknowledged through
  // the pipe that read it; or the answer to a page's first picture, stored the same way.
  bool take_frame(DevToolsPipe& pipe, json::Value& message);

 private:
  ChromiumBrowser() = default;
  void attach(platform::UniqueFd to_peer, platform::UniqueFd from_peer, DevToolsPipe::Wake wake);
  void on_event(const json::Value& message, const PageEventSink& sink);
  // Ends a page's target, as a page closes or, for a page let go before it came, as it comes.
  void close_target(const std::string& target);
  // What draws a page is asked anew once its document came or its frames loaded.
  void learn_processes(const ChromiumPage& page);
  std::vector<OpenPage> open_pages() const;
  // A target the page process made: a window one of the pages opened becomes a page of ours.
  void on_target_created(const json::Value& info, const PageEventSink& sink);
  // What a page tells outside its events (an opened window's state when it was taken on).
  void tell(std::uint64_t tab, json::Value event) { told_.emplace_back(tab, std::move(event)); }
  // A page whose screencast starts gets one picture now: the page process sends screencast
  // frames only for what it paints after the start, and a page that painted before sends none.
  void ask_first_picture(const std::string& session);

  struct FrameSlot;
  struct FirstPicture {
    std::string session;
    // The slot's count when asked: a screencast frame that came since is newer.
    std::uint64_t count = 0;
    // The page's sizes given when asked (ChromiumPage::picture_taken).
    std::uint64_t sizes_given = 0;
  };
  platform::JobChild child_;
  std::filesystem::path profile_;
  std::unique_ptr<DevToolsPipe> pipe_;
  std::unique_ptr<PageProcesses> processes_;
  // Pages whose target the page process is still making.
  std::size_t making_ = 0;
  std::map<std::string, std::weak_ptr<ChromiumPage>> sessions_;
  std::map<std::string, std::weak_ptr<ChromiumPage>> targets_;
  std::mutex frames_mutex_;
  std::map<std::string, std::shared_ptr<FrameSlot>> frames_;
  std::map<std::uint64_t, FirstPicture> first_pictures_;
  // The page process tells of every target, and so of the windows pages open, once asked.
  bool discovering_ = false;
  std::map<std::string, std::shared_ptr<ChromiumPage>> popups_;
  std::vector<std::pair<std::uint64_t, json::Value>> told_;
  friend class ChromiumPage;
};

class ChromiumPage final : public PageLayer, public std::enable_shared_from_this<ChromiumPage> {
 public:
  ChromiumPage(std::shared_ptr<ChromiumBrowser> browser, std::uint64_t tab);
  // Closes the page's target: a page lives as long as its last holder.
  ~ChromiumPage() override;
  bool set_bounds(const PageBounds& bounds) override;
  bool set_visible(bool visible) override;
  bool set_zoom(double zoom) override;
  void load(std::string_view url) override;
  void reload() override;
  bool run_script(std::string_view script, std::function<void(std::string)> reply,
                  std::string& error) override;
  void call(std::string_view method, json::Value params, DevToolsReply reply) override;
  std::shared_ptr<const PageFrame> latest_frame() const override;
  void follow_document_request(bool on) override;
  bool document_waits_for_server() const override {
    return document_request_ && !document_request_->answered;
  }
  bool holds_taken_document() const override { return taken_document_.has_value(); }
  void close() override;

  std::uint64_t tab() const { return tab_; }
  const std::optional<std::string>& session() const { return session_; }

 private:
  friend class ChromiumBrowser;
  void open(const std::string& url);
  void take_target(const std::string& target);
  // Takes on a target the page process made by itself (a window a page opened).
  void adopt(const std::string& target);
  void attach_to(const std::string& target, const std::optional<std::string>& url);
  void attached(std::string target, std::string session, const std::optional<std::string>& url);
  void failed(std::string error);
  // The page's own setup has answered: the first address loads (none for a target taken on,
  // whose state is told as it stands) and waiting calls go out.
  void ready(const std::optional<std::string>& url);
  void tell_state();
  // The page process puts back the size a page had when it began a picture of it: a size given
  // since a picture was asked (`sizes_given` then) is given again once it is taken.
  void picture_taken(std::uint64_t sizes_given);
  // The title the document at the page's address told, for when it comes back from the cache.
  void remember_title(const std::string& title);
  void send_metrics();

  struct Queued {
    std::string method;
    json::Value params;
    DevToolsReply reply;
  };
  std::shared_ptr<ChromiumBrowser> browser_;
  std::uint64_t tab_ = 0;
  std::optional<std::string> target_, session_;
  std::string url_;
  std::map<std::string, std::string> titles_;
  // The addresses of the windows the page asked to open since its last one opened (a window the
  // page process blocks is asked for too).
  std::vector<std::string> opened_;
  std::optional<std::string> failure_;
  bool closed_ = false;
  std::vector<Queued> queued_;
  PageBounds bounds_;
  double zoom_ = 1.0;
  bool screencasting_ = false;
  bool ready_ = false;
  // Counts the sizes given to the page process.
  std::uint64_t sizes_given_ = 0;
  // While anyone follows the page's document request, the page process tells of the page's
  // requests. The request of the navigation under way is followed from when it is sent, through
  // its redirects, until the page process can take its server's answer, it fails or a document
  // comes; a new navigation starts with none.
  struct DocumentRequest {
    std::string id;
    bool answered = false;
  };
  void document_request_sent(const std::string& id);
  void document_request_answered(const std::string& id);
  // A response for the page's own frame's document (`taken`), or the end of the request `id`.
  void document_taken(const std::string& id, bool taken);
  std::uint64_t following_ = 0;
  std::optional<DocumentRequest> document_request_;
  // The request whose document the page process took for the page and the page has not shown:
  // kept while no one follows, until the page shows a document or stops loading.
  std::optional<std::string> taken_document_;
  // The page process may tell of an answer before the request it answers: the last few such.
  std::vector<std::string> answered_before_sent_;
  std::shared_ptr<ChromiumBrowser::FrameSlot> frames_;
};

// The binding through which a page tells its title, and the script every document runs for it.
extern const std::string_view kTitleBinding;
extern const std::string_view kTitleScript;
// The news, from the pipe's reader to the UI thread, that a page's own picture was taken
// ({"framed"}: it is the page's latest frame now).
extern const std::string_view kPictureTaken;

// The arguments the page process starts with (after the program's name).
std::vector<std::string> chromium_arguments(const std::filesystem::path& profile, bool no_sandbox);

}  // namespace app
