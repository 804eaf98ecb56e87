#pragma once
// One tab's live page and the few things the browser does to it: place it over the pane's page
// area, show or hide it, zoom it, reload it, load an address, run a script with an answer. The
// page layer underneath (a headless page process reached over its DevTools pipe, or a fake in
// tests) carries the calls out; the bridge keeps what was last applied so that a frame that
// changes nothing calls nothing.
#include "json/src/value.h"
#include "ui/src/img.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace app {

struct PageBounds {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PageBounds&, const PageBounds&) = default;
};

struct TabViewport {
  double width = 0, height = 0;
  bool phone = false;
  friend bool operator==(const TabViewport&, const TabViewport&) = default;
};

// A DevTools answer: the result object, or the error's text.
struct DevToolsAnswer {
  std::optional<json::Value> result;
  std::string error;
};
using DevToolsReply = std::function<void(DevToolsAnswer)>;

// One painted picture of a page (a screencast frame), decoded off the UI thread.
struct PageFrame {
  std::shared_ptr<const ui::Picture> picture;
  // Grows with every new picture of the page, so that a painter swaps its picture only then.
  std::uint64_t number = 0;
  // The CSS pixels of the page's viewport the picture covers.
  double css_width = 0, css_height = 0;
};

// What a page layer does for one page. Every call answers later, on the UI thread; a layer that
// cannot take a call says so with false and drops the reply uncalled.
class PageLayer {
 public:
  virtual ~PageLayer() = default;
  virtual bool set_bounds(const PageBounds& bounds) = 0;
  virtual bool set_visible(bool visible) = 0;
  virtual bool set_zoom(double zoom) = 0;
  virtual void load(std::string_view url) = 0;
  virtual void reload() = 0;
  // Runs the script in the page's main world; the reply gets the result as JSON text.
  virtual bool run_script(std::string_view script, std::function<void(std::string)> reply,
                          std::string& error) = 0;
  virtual void call(std::string_view method, json::Value params, DevToolsReply reply) = 0;
  // The page's latest picture; none before the first, or for a layer that paints none itself.
  virtual std::shared_ptr<const PageFrame> latest_frame() const { return nullptr; }
  // Whether the document request of the navigation under way is still waiting for its server:
  // sent, followed through its redirects, and not yet answered as far as the page needs to take
  // the document. The layer follows this from `follow_document_request(true)` until as many
  // calls with false; one that cannot tell says no.
  virtual void follow_document_request(bool /*on*/) {}
  virtual bool document_waits_for_server() const { return false; }
  // Whether the page's process took the document of a navigation the page has not shown yet: it
  // shows it once the page lets it (a script of its own may hold it), and no stop takes it back.
  // Learnt while the document request is followed, and kept until the page shows a document or
  // stops loading.
  virtual bool holds_taken_document() const { return false; }
  // The page's tab closed: whatever the page is doing ends now, and the calls still waiting for
  // it fail, even while others hold the page.
  virtual void close() {}
};

// A dialog a page shows (`alert`, `confirm`, `prompt` or `beforeunload`): the page waits for its
// answer, and nothing else runs in it meanwhile.
struct PageDialog {
  std::string kind;
  std::string message;
  std::string default_prompt;
  std::string url;
  // Counts the page's dialogs, so that the pane gives each new one the keyboard once.
  std::uint64_t number = 0;
};

struct BrowserPage {
  explicit BrowserPage(std::shared_ptr<PageLayer> layer) : layer(std::move(layer)) {}
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;
  std::shared_ptr<PageLayer> layer;
  std::optional<TabViewport> viewport;
  double zoom = 1.0;
  bool bounds_applied = false;
  PageBounds applied_bounds;
  std::optional<PageBounds> pane_bounds;
  bool visible = false;
  bool parked = false;
  // The picture the pane paints: the layer's latest frame, held in the image store under one id.
  ui::ImageId frame_image = 0;
  std::uint64_t frame_number = 0;
  // The dialog the page shows, as the page told it.
  std::optional<PageDialog> dialog;
  std::uint64_t dialogs = 0;
};
using PageHandle = std::shared_ptr<BrowserPage>;

// Places the page over `bounds` (none: keeps it where it is) and shows or hides it.
void place_browser_page(BrowserPage& page, const std::optional<PageBounds>& bounds, bool show);
void set_page_bounds_and_zoom(BrowserPage& page, PageBounds bounds, double zoom);
// The bounds and zoom a page with `viewport` gets in an area: shown whole, centred, top-aligned.
std::pair<PageBounds, double> fit_viewport(const PageBounds& area,
                                           const std::optional<TabViewport>& viewport);
// The id of the page's latest picture in the image store, swapped in when the layer has a newer
// one (UI thread); 0 before the first.
ui::ImageId page_frame_image(BrowserPage& page);
// Why a page that shows a dialog runs nothing else: "the page is showing a dialog (alert "Hi");
// answer it first".
std::string dialog_blocks_text(const PageDialog& dialog);
// Runs a script with an answer; a refused call (or one while the page shows a dialog) writes one
// line on standard error and drops the reply uncalled.
void run_script_in_page(BrowserPage& page, std::string_view script,
                        std::function<void(std::string)> reply);
// Every navigation ends the dialog the page shows first: a page waiting for an answer takes no
// other address (a dialog before leaving the page is left, the others are cancelled).
void end_page_dialog(BrowserPage& page);
void load_page(BrowserPage& page, std::string_view url);
void reload_page(BrowserPage& page);
// The tab of the page closed: the page's work ends.
void close_page(BrowserPage& page);

// The isolated worlds made in pages, by page and world name.
std::optional<std::int64_t> world_context_of_page(const BrowserPage& page, std::string_view world);
void remember_world_context(const BrowserPage& page, std::string_view world, std::int64_t id);
bool forget_world_context(const BrowserPage& page, std::string_view world);
// The last page area any page was placed in.
std::optional<PageBounds> last_pane_bounds();

}  // namespace app
