// The Page domain: navigating and reloading a tab, its one frame, isolated worlds, the page's own
// history, layout metrics, screenshots, and the dialogs pages show.
#include "app/src/browser/page_capture.h"
#include "app/src/browser/page_history.h"
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/devtools/cdp_records.h"
#include "app/src/devtools/cdp_runtime.h"
#include "app/src/media/attachments.h"
#include "app/src/model/app_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using namespace std::chrono_literals;

// Evaluates to one flat object that both the layout metrics and the screenshots read. The content
// size is never below the window's, and the visual viewport falls back to the window at scale 1
// where the browser has none. `on_screenshot_metrics` looks up `sx`, `sy`, `vw` and `vh` by these
// names, and a key renamed here alone would read as 0 there without an error.
constexpr std::string_view kMetricsScript =
    "(() => { const d = document.documentElement; const v = window.visualViewport; return { sx: "
    "scrollX, sy: scrollY, w: (d && d.clientWidth) || innerWidth, h: (d && d.clientHeight) || "
    "innerHeight, cw: Math.max(d ? d.scrollWidth : 0, innerWidth), ch: Math.max(d ? "
    "d.scrollHeight : 0, innerHeight), vx: v ? v.offsetLeft : 0, vy: v ? v.offsetTop : 0, vw: v ? "
    "v.width : innerWidth, vh: v ? v.height : innerHeight, z: v ? v.scale : 1 }; })()";

// Empty when no target stands for the tab.
std::string url_of_target(const DevToolsFrame& f, std::uint64_t tab) {
  const std::optional<DevToolsTarget> t = find_target_of_page(all_cdp_targets(f), tab);
  return t ? t->url : std::string();
}

// The shown tab's page is the pane's to make as it draws; another tab's is asked for now, or its
// navigation would wait for the next call that needs its page.
void ask_for_page_unless_shown(DevToolsFrame& f, std::uint64_t tab) {
  if (tab != f.tabs.current_tab) ensure_tab_page(f.tabs, f.browser, tab);
}

// A value that is no object, a missing key and a member that is not a number all read as 0, so
// callers need no checks of their own.
double number_member(const json::Value& v, std::string_view key) {
  const json::Value* m = v.is_object() ? v.find(key) : nullptr;
  return m && m->is_number() ? m->to_f64() : 0.0;
}

// Clamped before the cast, because converting a double outside the integer's range is undefined. A
// size of 0.4 rounds to 0 and becomes 1; 5e9 becomes 4294967295.
std::uint32_t whole_pixels(double d) {
  return static_cast<std::uint32_t>(std::clamp(std::round(d), 1.0, 4294967295.0));
}

// What the client asked for, copied out of its request because the capture goes on in callbacks
// after the call has returned. Without a clip the whole viewport is taken.
struct ScreenshotRequest {
  bool jpeg = false;
  // A fraction, not the client's percentage; it stays 0 for png.
  double quality = 0;
  std::optional<json::Value> clip;
};

using Outbox = std::shared_ptr<DevToolsOutbox>;

// Like the other helpers that answer from a callback, it holds the shared outbox and not the
// frame, which is only a reference for the length of a call.
void answer_screenshot(const Outbox& outbox, const DevToolsReplyContext& context,
                       std::expected<std::string, std::string> picture) {
  if (!picture) return send_cdp_response(outbox, context, fail(std::move(picture.error())));
  // The picture is raw bytes, which a JSON string cannot carry, hence base64.
  send_cdp_response(outbox, context, ok(object_of({{"data", base64_encode(*picture)}})));
}

// The capture follows the page's metrics: a client's clip is in page pixels, the capture's in the
// viewport's, and the picture has the clip's size times its scale (the viewport's without one).
void on_screenshot_metrics(const Outbox& outbox, const DevToolsReplyContext& context,
                           const ScreenshotRequest& shot, const PageHandle& page,
                           const PageScriptResult& result) {
  if (const auto* e = std::get_if<ScriptError>(&result))
    return send_cdp_response(outbox, context, fail(e->text));
  const json::Value* value = std::get_if<json::Value>(&result);
  // With no value in the result this is a null value whose members all read as 0: a clip is then
  // not shifted, and without a clip the target is 1 by 1.
  const json::Value metrics = value ? *value : json::Value();
  const double sx = number_member(metrics, "sx"), sy = number_member(metrics, "sy");
  CaptureRequest capture;
  capture.jpeg = shot.jpeg;
  capture.quality = shot.quality;
  if (shot.clip) {
    const json::Value& c = *shot.clip;
    const double width = number_member(c, "width"), height = number_member(c, "height");
    const double scale = number_member(c, "scale");
    // A missing, zero or negative scale counts as 1.
    const double f = scale > 0 ? scale : 1.0;
    // On a page scrolled down by 300, a clip at x 10, y 500 of 200 by 100 with scale 2 is captured
    // at x 10, y 200 with the same size, and its target is 400 by 200. Only the target is scaled;
    // the clip keeps its page size.
    capture.clip =
        CaptureClip{number_member(c, "x") - sx, number_member(c, "y") - sy, width, height};
    capture.target = CaptureSize{whole_pixels(width * f), whole_pixels(height * f)};
  } else {
    capture.target = CaptureSize{whole_pixels(number_member(metrics, "vw")),
                                 whole_pixels(number_member(metrics, "vh"))};
  }
  capture_page(page, capture, [outbox, context](std::expected<std::string, std::string> picture) {
    answer_screenshot(outbox, context, std::move(picture));
  });
}

// Reads the whole request first, so that a format it cannot make is refused before any script runs
// in the page. A missing format, or one that is not a string, means png.
void start_cdp_screenshot(DevToolsFrame& f, const PageHandle& page, const DevToolsRequest& r,
                          const DevToolsReplyContext& context, bool retried) {
  ScreenshotRequest shot;
  if (const json::Value* format = param(r, "format"); format && format->is_string()) {
    if (format->as_string() == "jpeg") {
      const json::Value* q = param(r, "quality");
      shot.jpeg = true;
      // The client counts in percent: 55 becomes 0.55, and a missing or non-numeric quality
      // becomes 0.8.
      shot.quality = (q && q->is_number() ? q->to_f64() : 80.0) / 100.0;
    } else if (format->as_string() != "png") {
      return send_cdp_response(
          f, context,
          fail(fmt::format("the built-in browser captures png and jpeg, not {}",
                           format->as_string())));
    }
  }
  if (const json::Value* c = param(r, "clip")) shot.clip = *c;
  // May run from a timer after this call has returned, so it owns copies of the page handle, the
  // context and the request, and takes the outbox from the frame it is handed, not from `f`.
  auto take = [page, context, shot](DevToolsFrame& at) {
    run_page_script(page, std::string(kDevtoolsWorld), std::string(kMetricsScript),
                    [outbox = at.devtools.outbox, context, shot, page](PageScriptResult result) {
                      on_screenshot_metrics(outbox, context, shot, page, result);
                    });
  };
  // A page just brought on screen gets time to paint first.
  if (retried) return run_after(f, 150ms, std::move(take));
  take(f);
}

void answer_layout_metrics(const Outbox& outbox, const PageHandle& page, std::string world,
                           std::string script, const DevToolsReplyContext& context) {
  run_page_script(
      page, std::move(world), std::move(script), [outbox, context](PageScriptResult result) {
        if (const auto* e = std::get_if<ScriptError>(&result))
          return send_cdp_response(outbox, context, fail(e->text));
        // Without a value the geometry is built from a null one, so the client still gets an
        // answer.
        const json::Value* v = std::get_if<json::Value>(&result);
        send_cdp_response(outbox, context, ok(viewport_geometry(v ? *v : json::Value())));
      });
}

void answer_navigation_history(const Outbox& outbox, BrowserPage& page,
                               const DevToolsReplyContext& context) {
  query_navigation_history(page, [outbox, context](NavigationHistory h) {
    send_cdp_response(outbox, context,
                      ok(object_of({{"currentIndex", h.current_index},
                                    {"entries", history_entries_json(h.entries)}})));
  });
}

// All that the jump needs once the history is known, gathered beforehand because the callback has
// no frame to ask. The sessions are those on the tab when the client called; the page handle keeps
// the page alive until the callback is done.
struct HistoryJump {
  std::optional<json::Value> entry_id;
  std::vector<std::pair<std::string, std::uint64_t>> sessions;
  DevToolsReplyContext context;
  PageHandle page;
  std::uint64_t tab = 0;
  std::shared_ptr<std::set<std::uint64_t>> announced;
};

void jump_to_history_entry(const Outbox& outbox, HistoryJump jump) {
  // Bound before the call below on purpose: `jump` is moved into the callback among the same
  // arguments, and their order of evaluation is unspecified, so `*jump.page` written there could
  // read an emptied handle. The page itself stays, held by the moved copy.
  BrowserPage& page = *jump.page;
  query_navigation_history(page, [outbox, jump = std::move(jump)](NavigationHistory h) {
    // The client names an entry, while the page moves by a relative step. No entry id, or one that
    // gives no step, leaves the page alone and fails the call.
    const std::optional<std::int64_t> delta =
        history_jump_delta(h, jump.entry_id ? &*jump.entry_id : nullptr);
    if (!delta) return send_cdp_response(outbox, jump.context, fail("No entry with passed id"));
    page_history_go(*jump.page, *delta);
    announce_page_load(outbox, *jump.announced, jump.sessions, jump.tab);
    send_cdp_response(outbox, jump.context, ok());
  });
}

// Ok(page), or the request is answered or re-posted and there is nothing more to do.
std::optional<PageHandle> settle(DevToolsFrame& f, std::expected<PageHandle, std::string> page,
                                 const DevToolsRequest& r, const DevToolsReplyContext& context,
                                 const json::Value& request) {
  if (!page) {
    send_cdp_response(f, context, fail(std::move(page.error())));
    return std::nullopt;
  }
  // An empty handle is no error: the page is not there yet. The request is posted again with its
  // retry count and its method starts from the top, so a caller must do nothing lasting before it
  // settles.
  if (!*page) {
    retry_cdp_request(f, context.connection, request, r.retry);
    return std::nullopt;
  }
  return *page;
}

}  // namespace

// True means that the method is one of this domain's and its answer is sent, will come from a
// callback, or waits on a re-posted request. A new branch must see to exactly one answer on each
// of its paths.
bool run_page_domain(DevToolsFrame& f, const DevToolsRequest& r, const DevToolsReplyContext& c,
                     const json::Value& request, std::uint64_t tab) {
  const std::string& m = r.method;
  if (m == "Page.navigate") {
    const json::Value* u = param(r, "url");
    const std::string url = u && u->is_string() ? u->as_string() : "";
    if (!is_navigable_url(url)) {
      // A refused address is a successful call whose result carries the error text, the form an
      // unreachable address gets too. The check comes before the pane is opened, so a refusal
      // changes nothing on screen.
      send_cdp_response(
          f, c,
          ok(navigation_failed(
              tab, fmt::format("the built-in browser opens http and https pages, not {}", url))));
      return true;
    }
    f.browser.model.panes.right = "browser";
    f.browser.asks.redraw = true;
    // Without a page process no page is made: the tab shows the address's text.
    if (f.tabs.page_failure && !browser_page_of_tab(f.tabs, tab)) {
      // Answered at once, since no page will ever report the load: `navigate_tab_for_client` would
      // wait for one until its 10 s limit and then fail.
      navigate_tab(f, tab, url);
      send_cdp_response(f, c, ok(navigation_taken(tab)));
      return true;
    }
    // The answer is sent from there, once the page takes the address or the wait ends otherwise.
    navigate_tab_for_client(f, tab, url, c);
    return true;
  }
  if (m == "Page.reload") {
    if (PageHandle page = browser_page_of_tab(f.tabs, tab)) {
      reload_page(*page);
      announce_page_load(f, tab);
    } else {
      // With no page to reload, loading the tab's address anew stands in for it.
      navigate_tab(f, tab, url_of_target(f, tab));
      ask_for_page_unless_shown(f, tab);
    }
    send_cdp_response(f, c, ok());
    return true;
  }
  if (m == "Page.getFrameTree") {
    send_cdp_response(
        f, c,
        ok(object_of(
            {{"frameTree", object_of({{"frame", frame_info_json(tab, url_of_target(f, tab))},
                                      {"childFrames", json::Value::array()}})}})));
    return true;
  }
  if (m == "Page.createIsolatedWorld") {
    const json::Value* frame = param(r, "frameId");
    // The tab's target id serves as the id of its one frame, so any other id, or none, is refused.
    if (!frame || !frame->is_string() || frame->as_string() != target_id(tab)) {
      send_cdp_response(f, c, fail("No frame for given id found"));
      return true;
    }
    // Requests with a missing or empty name all get the same name, and so do not ask for separate
    // worlds.
    const json::Value* w = param(r, "worldName");
    const std::string world =
        w && w->is_string() && !w->as_string().empty() ? w->as_string() : "isolated";
    send_cdp_response(
        f, c,
        ok(object_of({{"executionContextId",
                       context_id_for(f.devtools.contexts, f.devtools.next_id, tab, world)}})));
    return true;
  }
  if (m == "Page.getNavigationHistory") {
    if (PageHandle page = browser_page_of_tab(f.tabs, tab)) {
      answer_navigation_history(f.devtools.outbox, *page, c);
    } else {
      // A tab without a page answers with a single blank entry, so that index 0 points at
      // something.
      send_cdp_response(f, c,
                        ok(object_of({{"currentIndex", 0},
                                      {"entries", history_entries_json({{"about:blank", ""}})}})));
    }
    return true;
  }
  if (m == "Page.navigateToHistoryEntry") {
    PageHandle page = browser_page_of_tab(f.tabs, tab);
    if (!page) {
      send_cdp_response(f, c, fail("No entry with passed id"));
      return true;
    }
    HistoryJump jump{std::nullopt,
                     cdp_sessions_of_target(f.devtools.sessions, tab),
                     c,
                     page,
                     tab,
                     f.devtools.announced_loads};
    if (const json::Value* e = param(r, "entryId")) jump.entry_id = *e;
    jump_to_history_entry(f.devtools.outbox, std::move(jump));
    return true;
  }
  if (m == "Page.getLayoutMetrics") {
    if (auto page = settle(f, page_for_tab(f, tab, r.retry), r, c, request))
      answer_layout_metrics(f.devtools.outbox, *page, std::string(kDevtoolsWorld),
                            std::string(kMetricsScript), c);
    return true;
  }
  if (m == "Page.captureScreenshot") {
    // Asks for a ready page, where the layout metrics take any page. A retry count above 0 means
    // that the page was not ready at first, which is what earns it the pause before the capture.
    if (auto page = settle(f, ready_page_for_tab(f, tab, r.retry), r, c, request))
      start_cdp_screenshot(f, *page, r, c, r.retry > 0);
    return true;
  }
  if (m == "Page.handleJavaScriptDialog") {
    const PageHandle page = browser_page_of_tab(f.tabs, tab);
    if (!page || !page->dialog) {
      send_cdp_response(f, c, fail("No dialog is showing"));
      return true;
    }
    const json::Value* accept = param(r, "accept");
    const json::Value* text = param(r, "promptText");
    // Anything but a true `accept` dismisses the dialog. A missing `promptText` is passed as no
    // text at all, which stays distinct from an empty one the client sent.
    answer_page_dialog(*page, accept && accept->is_bool() && accept->as_bool(),
                       text && text->is_string() ? std::optional(text->as_string()) : std::nullopt,
                       [outbox = f.devtools.outbox, c](DevToolsAnswer a) {
                         send_cdp_response(outbox, c, a.result ? ok() : fail(std::move(a.error)));
                       });
    return true;
  }
  if (m == "Page.setLifecycleEventsEnabled") {
    send_cdp_response(f, c, ok());
    return true;
  }
  // Nothing has been sent for a method not listed above: the answer is still the caller's to give.
  return false;
}

}  // namespace app
