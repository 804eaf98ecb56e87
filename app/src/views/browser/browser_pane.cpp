/*
 * Draws the browser pane from the values in `shown` and reports presses as events, leaving tab
 * changes to the window. Rendering first creates the address field, follows the page's dialog and
 * brings the current tab into view, then builds the strip, the address row and one of three
 * bodies: a start page, the page's text or the live page. Pointer, wheel and keys over the live
 * page are the exception to the events: they go straight to the page. Keyboard focus is shared
 * between the address field, the page and its dialog, and the pane remembers whether the dialog
 * had it.
 */
#include "app/src/views/browser/browser_pane.h"

#include "app/src/browser/browser_url.h"
#include "app/src/browser/page_input.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/selectable_text/selectable_text.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field.h"
#include "platform/src/desktop_open.h"
#include "ui/src/canvas.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// A long page is cut after this many blocks, with a line saying so, to bound what one render has
// to build.
constexpr std::size_t kShownBlocks = 600;

using Cx = ui::Context<BrowserPane>;

// A control's press tells the window `event`.
auto emits(BrowserPaneEvent event) {
  // The closure keeps its own copy and emits from it, so the same control can be pressed again.
  return [event = std::move(event)](BrowserPane&, const auto&, ui::Window&, Cx& cx) {
    cx.emit(event);
  };
}

// address_edited marks text typed but not yet sent or given up. It is cleared before the event
// goes out, and typing_address reads it.
void on_address(BrowserPane& pane, const TextFieldEvent& e, Cx& cx) {
  if (e.kind == TextFieldEvent::Changed) pane.address_edited = true;
  if (e.kind == TextFieldEvent::Submitted || e.kind == TextFieldEvent::Cancelled)
    pane.address_edited = false;
  if (e.kind == TextFieldEvent::Cancelled) cx.emit(BrowserPaneEvent{BrowserAddressCancelled{}});
  if (e.kind == TextFieldEvent::Submitted)
    cx.emit(BrowserPaneEvent{BrowserAddressSubmitted{e.text}});
}

// Runs at the start of every render but makes the field just once. The address row dereferences
// the field without a check, so this must come first.
void take_address_field(BrowserPane& pane, Cx& cx) {
  if (pane.address) return;
  pane.address = new_browser_address_field(cx.app(), pane.shown.state.url);
  // The subscription is stored in the pane, to last as long as the field it listens to.
  pane.address_events = cx.subscribe(
      *pane.address,
      [](BrowserPane& p, const auto&, const TextFieldEvent& e, Cx& cx) { on_address(p, e, cx); });
}

// `enabled` changes the look here: a faint icon, with no hand cursor or hover. The press is passed
// on either way, so a handler has to cope with having nothing to do.
ui::Div icon_control(BrowserPane& pane, Cx& cx, const ViewColors& c, const ControlInfo& info,
                     Icon which, bool enabled, auto press) {
  ui::Div button = ui::div()
                       .id(info.id)
                       .flex()
                       .flex_none()
                       .items_center()
                       .justify_center()
                       .w(ui::px(30))
                       .h(ui::px(30))
                       .rounded(ui::px(7))
                       .when(enabled,
                             [&](ui::Div d) {
                               return std::move(d).cursor_pointer().hover(
                                   [h = c.hover_overlay](auto s) { return s.bg(h); });
                             })
                       .child(enabled ? icon(which, 16, c.muted_text)
                                      : ui::AnyElement(ui::div().opacity(0.5f).child(
                                            icon(which, 16, c.faint_text))));
  return accessible_control(std::move(button), *pane.controls, cx, c, info, std::move(press));
}

// The narrowest a tab other than the current one is made, its title cut short, before the strip
// scrolls instead.
constexpr float kShrunkTab = 80;

// How wide each tab other than the current one may be: the current tab keeps its width (at most
// 190, 300 alone), and the others share what is left of the strip.
float other_tab_width(const BrowserPane& pane) {
  const std::size_t n = pane.shown.tabs.size();
  // Also keeps the division below from dividing by zero.
  if (n <= 1) return 300;
  // The pane less its border, the strip's padding, its three buttons and the gaps between them.
  const float strip = pane.shown.width - 111;
  const float room = strip - 2.0f * static_cast<float>(n - 1) - 190;
  // For a pane 800 wide with four tabs, the strip is 689, the room 689 - 6 - 190 = 493, and each
  // other tab may take about 164. With ten tabs at 500 the share is about 20, raised to 80, and
  // the strip scrolls. With two tabs at 600 it is 297, lowered to 190.
  return std::clamp(room / static_cast<float>(n - 1), kShrunkTab, 190.0f);
}

ui::AnyElement tab_row(const BrowserTab& tab, float width, const ViewColors& c, Cx& cx) {
  const std::string label = tab.title.empty() ? tab.url : tab.title;
  // Serves as the element's id and as its hover group, which is how the close button learns that
  // the pointer is over the tab.
  const std::string id = fmt::format("browser-tab-{}", tab.id);
  const std::uint64_t tab_id = tab.id;
  ui::Div close =
      icon_button(fmt::format("browser-tab-close-{}", tab.id), {.size = 20,
                                                                .radius = 5,
                                                                .hover = c.hover_overlay,
                                                                .icon = Icon::Close,
                                                                .icon_size = 12,
                                                                .tint = c.muted_text})
          .when(!tab.active,
                [&](ui::Div d) {
                  // Made transparent rather than left out, so the button keeps its place and the
                  // tab does not change width under the pointer.
                  return std::move(d).opacity(0).group_hover(id,
                                                             [](auto s) { return s.opacity(1); });
                })
          .on_click(cx.listener(emits(BrowserTabClosePressed{tab_id})));
  // The width is a maximum, so a short title gives a narrower tab. The tooltip carries the whole
  // label, because the tab may cut it short.
  return with_tooltip(
      ui::div()
          .id(id)
          .group(id)
          .flex()
          .flex_none()
          .items_center()
          .gap(ui::px(4))
          .h(ui::px(30))
          .max_w(ui::px(width))
          .pl(ui::px(10))
          .pr(ui::px(5))
          .rounded(ui::px(7))
          .cursor_pointer()
          .when(tab.active, [&](ui::Div d) { return std::move(d).bg(c.surface_raised); })
          .when(!tab.active,
                [&](ui::Div d) {
                  return std::move(d).hover([h = c.hover_overlay](auto s) { return s.bg(h); });
                })
          .child(ui::div()
                     .min_w_0()
                     .truncate()
                     .text_size(c.text_size(13.5f))
                     .text_color(tab.active ? c.text : c.muted_text)
                     .child(ui::text(label)))
          .child(std::move(close))
          .on_click(cx.listener(emits(BrowserTabPressed{tab_id}))),
      label, c);
}

// A wheel turned over the strip moves it sideways, so that a mouse whose wheel only turns up and
// down reaches the tabs scrolled out of it; a sideways scroll moves it as it comes.
auto scroll_strip_by_wheel(ui::ScrollHandle strip) {
  return [strip](const ui::ScrollWheelEvent& e, ui::Window& window, ui::App& app) mutable {
    const ui::Point d = e.delta.pixels(window.line_height());
    // A wheel event with a sideways part, or with no vertical one, is left to the strip's own
    // scrolling.
    if (d.x != ui::px(0) || d.y == ui::px(0)) return;
    ui::Point offset = strip.offset();
    // Offsets run from 0 at the first tab down to minus the hidden width. With 120 hidden, an
    // offset of -100 and a turn of -40, the sum of -140 stops at -120.
    offset.x = ui::clamp(offset.x + d.y, ui::px(0) - strip.max_offset().width, ui::px(0));
    // At either end the event is not stopped, so whatever lies around the strip may still use it.
    if (offset == strip.offset()) return;
    strip.set_offset(offset);
    app.stop_propagation();
    window.refresh();
  };
}

ui::AnyElement tab_strip(BrowserPane& pane, const ViewColors& c, Cx& cx) {
  const std::string& url = pane.shown.state.url;
  const float others = other_tab_width(pane);
  // Must agree with other_tab_width, which sets aside 190 for the current tab as soon as there is
  // a second one.
  const float current = pane.shown.tabs.size() == 1 ? 300 : 190;
  ui::Div tabs = ui::div()
                     .id("browser-tabs")
                     .flex()
                     .flex_shrink()
                     .min_w(ui::px(0))
                     .items_center()
                     .gap(ui::px(2))
                     .overflow_x_scroll()
                     .track_scroll(pane.tabs_scroll)
                     .on_scroll_wheel(scroll_strip_by_wheel(pane.tabs_scroll));
  for (const BrowserTab& tab : pane.shown.tabs)
    std::move(tabs).child(tab_row(tab, tab.active ? current : others, c, cx));
  // After the tabs, and never scrolled away with them.
  ui::AnyElement new_tab = with_tooltip(
      icon_button(
          "browser-new-tab",
          {.hover = c.hover_overlay, .icon = Icon::Plus, .icon_size = 15, .tint = c.muted_text})
          .on_click(cx.listener(emits(BrowserNewTabPressed{}))),
      "New tab", c);
  // Reads the address at the press, not at the render. The check for an empty address is needed
  // because the greyed control still has this handler, and a failure to open goes to stderr alone.
  auto external = [](BrowserPane& p, const auto&, ui::Window&, Cx&) {
    const std::string& address = p.shown.state.url;
    if (address.empty()) return;
    if (auto opened = platform::open_with_desktop(address); !opened)
      std::fprintf(stderr, "the page could not be opened: %s\n",
                   opened.error().to_string().c_str());
  };
  return ui::div()
      .flex()
      .flex_none()
      .items_center()
      .gap(ui::px(2))
      .h(ui::px(44))
      .px(ui::px(8))
      .border_b_1()
      .border_color(c.border.opacity(0.8f))
      .child(ui::div()
                 .flex()
                 .flex_1()
                 .min_w(ui::px(0))
                 .items_center()
                 .gap(ui::px(2))
                 .child(std::move(tabs))
                 .child(std::move(new_tab)))
      .child(
          with_tooltip(icon_control(pane, cx, c, {"browser-external", "Open in your browser", 704},
                                    Icon::ExternalLink, !url.empty(), external),
                       "Open in your browser", c))
      .child(icon_control(pane, cx, c, {"browser-close", "Close browser pane", 706}, Icon::Close,
                          true, emits(BrowserPaneClosePressed{})));
}

ui::AnyElement address_row(BrowserPane& pane, const ViewColors& c, Cx& cx) {
  const BrowserState& s = pane.shown.state;
  const bool text_mode = pane.shown.page_failure.has_value();
  const bool has_url = !s.url.empty();
  // In text mode the tab's own lists tell whether a step exists. With a live page the step goes to
  // the page's history, so an address is all that is asked for here.
  const bool back = text_mode ? !s.back_history.empty() : has_url;
  const bool forward = text_mode ? !s.forward_history.empty() : has_url;
  auto on = [](HistoryStep st) { return emits(BrowserStepPressed{st}); };
  ui::Div row =
      ui::div()
          .flex()
          .flex_none()
          .items_center()
          .gap(ui::px(2))
          .h(ui::px(48))
          .px(ui::px(8))
          .border_b_1()
          .border_color(c.border.opacity(0.8f))
          .child(icon_control(pane, cx, c, {"browser-back", "Back", 700}, Icon::ArrowLeft, back,
                              on(HistoryStep::Back)))
          .child(icon_control(pane, cx, c, {"browser-forward", "Forward", 701}, Icon::ArrowRight,
                              forward, on(HistoryStep::Forward)))
          .child(icon_control(pane, cx, c, {"browser-reload", "Reload", 702}, Icon::RotateCw,
                              has_url, on(HistoryStep::Reload)))
          .child(ui::div().flex_none().w(ui::px(4)))
          .child(ui::div()
                     .id("browser-address")
                     .flex()
                     .flex_1()
                     .min_w(ui::px(0))
                     .items_center()
                     .gap(ui::px(8))
                     .h(ui::px(32))
                     .px(ui::px(12))
                     .rounded(ui::px(8))
                     .bg(c.surface_raised)
                     .text_size(c.text_size(13.5f))
                     .text_color(c.text)
                     .cursor_text()
                     .child(icon(Icon::Globe, 14, c.faint_text))
                     // The field clips its own text; a clip around it would cut away its ring.
                     .child(ui::div().flex_1().min_w_0().child(accessible_text_field(
                         *pane.controls, cx.app(), c, {"browser-url", "Address", 703, "input"},
                         *pane.address))));
  // The size note appears just for a tab with a set viewport; a page that fits the pane has
  // nothing to report.
  const std::optional<TabViewport>& v = pane.shown.viewport;
  if (!v) return row;
  const PageHandle& page = pane.shown.page;
  // Without a page there is no zoom yet, and the note gives the size alone.
  const std::optional<double> zoom = page ? std::optional<double>(page->zoom) : std::nullopt;
  return std::move(row).child(with_tooltip(
      ui::div()
          .id("browser-viewport")
          .flex()
          .flex_none()
          .items_center()
          .gap(ui::px(5))
          .h(ui::px(30))
          .ml(ui::px(6))
          .px(ui::px(6))
          .text_size(c.text_size(12.5f))
          .text_color(c.muted_text)
          .child(icon(Icon::Monitor, 14, c.faint_text))
          .child(ui::text(viewport_note_text(v->width, v->height, zoom))),
      "The agent set this page's size; it is shown smaller when it is larger than the pane", c));
}

// For a tab with no address. Rendering checks the address before the page failure, so a blank tab
// shows this in text mode too.
ui::AnyElement start_page(const ViewColors& c) {
  return ui::div()
      .id("browser-start")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .items_center()
      .justify_center()
      .gap(ui::px(6))
      .child(icon(Icon::Globe, 28, c.faint_text))
      .child(
          ui::div().text_size(c.text_size(15)).text_color(c.text).child(ui::text("Browse the web")))
      .child(ui::div()
                 .text_size(c.text_size(13))
                 .text_color(c.muted_text)
                 .child(ui::text("Search, or type a URL to open a site.")));
}

// Joins a block's spans into one string, so that a selection can run across them, and describes
// the styles and links as byte ranges. "See " followed by a link "docs" gives "See docs", two runs
// of 4 bytes and a link range from 4 to 8.
ui::AnyElement text_block(const TextBlock& block, std::size_t i, const ViewColors& c,
                          const Theme& theme, Cx& cx) {
  std::string joined;
  std::vector<ui::TextRun> runs;
  std::vector<std::string> links;
  TextLinks ranges;
  for (const TextSpan& span : block.spans) {
    const std::size_t start = joined.size();
    joined += span.text;
    ui::TextRun run;
    run.length = span.text.size();
    run.font_size = ui::px(0);
    run.color = span.link ? c.accent : c.text;
    run.underline = span.link.has_value();
    if (block.kind == TextBlockKind::Preformatted)
      run.font = ui::Font{std::string(theme.mono_font), ui::FontWeight::Normal, false, true};
    else
      run.font = ui::Font{
          std::string(theme.ui_font),
          block.kind == TextBlockKind::Heading ? ui::FontWeight::Semibold : ui::FontWeight::Normal,
          false, false};
    runs.push_back(run);
    if (span.link) {
      // The range and its target are pushed together, so the index of a clicked range is also the
      // index of its link.
      ranges.ranges.push_back({start, joined.size()});
      links.push_back(*span.link);
    }
  }
  if (!links.empty()) {
    // Holds the pane weakly, so a click handler left in the text does not keep a closed pane
    // alive. The targets are copied, since the block belongs to a state that can change.
    ranges.on_click = [pane = cx.weak_entity(), links](std::size_t k, ui::Window&, ui::App& a) {
      if (k >= links.size()) return;
      (void)pane.update(
          a, [&](BrowserPane&, Cx& x) { x.emit(BrowserPaneEvent{BrowserLinkPressed{links[k]}}); });
    };
  }
  // Built from the block's position, so a block keeps its id from one render to the next while the
  // page's text stays the same.
  const std::string id =
      links.empty() ? fmt::format("browser-text-{}", i) : fmt::format("browser-block-{}", i);
  ui::AnyElement text = selectable_text_from_shared(
      std::make_shared<const std::string>(id), "browser",
      std::make_shared<const std::string>(joined), std::move(runs), c.selection, std::move(ranges));
  float size = 13.5f;
  // Level 1 headings get 18, level 2 gets 16 and deeper ones 14, before the text scale is applied.
  if (block.kind == TextBlockKind::Heading)
    size = block.level == 1 ? 18 : block.level == 2 ? 16 : 14;
  if (block.kind == TextBlockKind::Preformatted) size = 12;
  const ui::Pixels px = c.text_size(size);
  // The line height is taken from the scaled size, so it grows with the person's text setting: a
  // scaled size of 20 gives lines of 30.
  ui::Div box = ui::div().id(id + "-box").text_size(px).line_height(ui::px(px.value * 1.5f));
  switch (block.kind) {
    case TextBlockKind::Heading:
      return std::move(box).mt(ui::rems(0.25f)).text_color(c.text).child(std::move(text));
    case TextBlockKind::ListItem:
      return std::move(box)
          .flex()
          .gap(ui::rems(0.5f))
          .child(ui::div().flex_none().text_color(c.muted_text).child(ui::text("•")))
          .child(ui::div().flex_1().min_w(ui::px(0)).child(std::move(text)));
    case TextBlockKind::Preformatted:
      return std::move(box)
          .p(ui::rems(0.5f))
          .rounded(ui::px(6))
          .bg(c.code_background)
          .font_family(std::string(theme.mono_font))
          .child(std::move(text));
    // A plain paragraph needs no decoration and takes the return after the switch.
    case TextBlockKind::Paragraph: break;
  }
  return std::move(box).child(std::move(text));
}

// Needs page_failure to be set, since the notice dereferences it; rendering calls this just in
// that case.
ui::AnyElement text_page(BrowserPane& pane, const ViewColors& c, const Theme& theme, Cx& cx) {
  const BrowserState& s = pane.shown.state;
  const std::string host = url_host(s.url);
  ui::Div page = ui::div()
                     .id("browser-page")
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_h(ui::px(0))
                     .overflow_y_scroll()
                     .py(ui::px(20))
                     .px(ui::px(24))
                     .gap(ui::px(10))
                     .when(pane.shown.page_process,
                           [&](ui::Div d) {
                             // The reason is given when there is a page process, whose failure is
                             // worth explaining.
                             return std::move(d).child(
                                 ui::div()
                                     .id("browser-notice")
                                     .text_size(c.text_size(12.5f))
                                     .text_color(c.muted_text)
                                     .child(ui::text(fmt::format("Shown as text: {}.",
                                                                 *pane.shown.page_failure))));
                           })
                     .child(ui::div()
                                .text_size(c.text_size(12.5f))
                                .text_color(c.faint_text)
                                .child(ui::text(host)));
  auto status_line = [&](std::string text, ui::Rgba color) {
    return ui::div()
        .id("browser-status")
        .text_size(c.text_size(13))
        .text_color(color)
        .child(ui::text(std::move(text)));
  };
  // One status line at most, in this order: loading, the error's message, then a page without
  // blocks. An error with no message leaves an empty line rather than failing.
  if (s.status == "loading")
    std::move(page).child(status_line(fmt::format("Loading {}…", host), c.muted_text));
  else if (s.status == "error")
    std::move(page).child(status_line(s.message.value_or(""), c.danger));
  else if (s.blocks.empty())
    std::move(page).child(status_line("This page has no readable text.", c.muted_text));
  // The title waits for a finished load, while the blocks below are drawn whatever the status is.
  if (s.status == "loaded" && !s.title.empty()) {
    const ui::Pixels size = c.text_size(22);
    std::move(page).child(ui::div()
                              .id("browser-title")
                              .text_size(size)
                              .font_weight(ui::FontWeight::Semibold)
                              .line_height(ui::px(size.value * 1.3f))
                              .text_color(c.text)
                              .child(ui::text(s.title)));
  }
  for (std::size_t i = 0; i < s.blocks.size() && i < kShownBlocks; ++i)
    std::move(page).child(text_block(s.blocks[i], i, c, theme, cx));
  if (s.blocks.size() > kShownBlocks)
    std::move(page).child(
        ui::div()
            .id("browser-more")
            .text_size(c.text_size(12))
            .text_color(c.muted_text)
            .child(ui::text("The rest of this page is not shown; open it in your browser.")));
  return page;
}

// The page's picture over the page area, and the person's pointer and keys sent to the page at
// CSS pixels of its viewport.
ui::AnyElement page_area(const BrowserPaneShown& shown, bool show, const ViewColors& c) {
  // Copied into the handlers below, so each has its own handle on the page, which may be null;
  // that is why they check it on every event.
  PageHandle page = shown.page;
  const ui::FocusHandle focus = shown.page_focus;
  // Takes off the origin of the drawn picture and undoes its zoom. A pointer at (300, 250) over a
  // page drawn from (100, 50) at zoom 0.5 becomes (400, 400) in the page.
  auto css = [page](ui::Point p) {
    // A missing page or a zoom that is not positive counts as 1, so the division stays valid.
    const double zoom = page && page->zoom > 0 ? page->zoom : 1.0;
    // The applied bounds are the ones the picture is painted at, so a click lands on what the
    // person sees even if the pane's area differs.
    const PageBounds& b = page ? page->applied_bounds : PageBounds{};
    return std::pair<double, double>{(p.x.f() - b.x) / zoom, (p.y.f() - b.y) / zoom};
  };
  auto mods = [](const ui::Modifiers& m) {
    return devtools_modifiers(m.alt, m.control, m.platform, m.shift);
  };
  auto press = [page, css, mods, focus](MouseAction action) {
    return [=](const ui::MouseDownEvent& e, ui::Window& w, ui::App&) {
      // The page area takes the keyboard even while the page is still being made, so the later
      // keys go to it once it is there.
      w.focus(focus);
      if (!page) return;
      const auto [x, y] = css(e.position);
      (void)dispatch_mouse_input(*page, action, x, y, e.click_count, mods(e.modifiers));
    };
  };
  auto release = [page, css, mods](MouseAction action) {
    return [=](const ui::MouseUpEvent& e, ui::Window&, ui::App&) {
      if (!page) return;
      const auto [x, y] = css(e.position);
      (void)dispatch_mouse_input(*page, action, x, y, e.click_count, mods(e.modifiers));
    };
  };
  ui::Div area =
      ui::div()
          .id("browser-page")
          .flex()
          .flex_col()
          .flex_1()
          .min_h(ui::px(0))
          .w_full()
          .bg(c.background)
          .key_context("BrowserPage")
          .track_focus(focus)
          .on_mouse_down(ui::MouseButton::Left, press(MouseAction::LeftPress))
          .on_mouse_up(ui::MouseButton::Left, release(MouseAction::LeftRelease))
          .on_mouse_down(ui::MouseButton::Right, press(MouseAction::RightPress))
          .on_mouse_up(ui::MouseButton::Right, release(MouseAction::RightRelease))
          .on_mouse_move([page, css, mods](const ui::MouseMoveEvent& e, ui::Window&, ui::App&) {
            if (!page) return;
            // Moves carry a click count of 0. While a button is held they are sent as a left drag,
            // which the page needs in order to select text or drag.
            const auto [x, y] = css(e.position);
            (void)dispatch_mouse_input(*page,
                                       e.dragging() ? MouseAction::LeftDrag : MouseAction::Move, x,
                                       y, 0, mods(e.modifiers));
          })
          .on_scroll_wheel([page, css, mods](const ui::ScrollWheelEvent& e, ui::Window&, ui::App&) {
            if (!page) return;
            const auto [x, y] = css(e.position);
            // A wheel that reports lines instead of pixels counts 40 pixels to the line: 3 lines
            // become 120.
            const ui::Point d = e.delta.pixels(ui::px(40));
            // The window's positive delta moves towards the content's start; the page's goes on.
            (void)dispatch_wheel_input(*page, x, y, 0.0 - d.x.f(), 0.0 - d.y.f(),
                                       mods(e.modifiers));
          })
          .on_key_down([page](const ui::KeyDownEvent& e, ui::Window&, ui::App&) {
            if (!page) return;
            const ui::Modifiers& m = e.keystroke.modifiers;
            // The application's own shortcuts stay with the application.
            if (page_shortcut_keystroke(e.keystroke.key, m.control, m.alt, m.shift)) return;
            const std::int64_t bits = devtools_modifiers(m.alt, m.control, m.platform, m.shift);
            // Down and up are both sent on the key press, so the area needs no key-up handler. A
            // key without parameters of its own is inserted as text, unless a command modifier is
            // held, which would make it a shortcut and not typing.
            if (auto key = page_key_params(e.keystroke.key, bits)) {
              (void)dispatch_key_event(*page, key->down);
              (void)dispatch_key_event(*page, key->up);
            } else if (e.keystroke.key_char && !m.any_command()) {
              (void)insert_page_text(*page, *e.keystroke.key_char);
            }
          });
  return std::move(area).child(
      ui::canvas({}, [page, show](const ui::Bounds& b, ui::Window& w, ui::App&) {
        if (!page) return;
        const double before = page->zoom;
        // Placing happens while painting, because the canvas's bounds are known just then. It runs
        // for a covered page too, with `show` false, so that the page learns it is hidden.
        place_browser_page(
            *page,
            PageBounds{b.origin.x.value, b.origin.y.value, b.size.width.value, b.size.height.value},
            show);
        // The zoom note in the address row was built before this placing, so a changed zoom needs
        // another frame. The small tolerance keeps rounding noise from asking for frames without
        // end.
        if (std::abs(page->zoom - before) > 0.000001) w.refresh();
        if (!show || !page->bounds_applied) return;
        const ui::ImageId image = page_frame_image(*page);
        // With no picture yet, the area's background stays visible.
        if (image == 0) return;
        // Painted at the bounds the page has applied, not the canvas's own, so the picture is not
        // stretched when the two differ.
        const PageBounds& at = page->applied_bounds;
        w.painter().image(
            image, ui::Bounds{{ui::px(at.x), ui::px(at.y)}, {ui::px(at.width), ui::px(at.height)}},
            ui::Corners<ui::Pixels>::all(ui::px(0)));
      }).size_full());
}

// The page's dialog is drawn while the page is: in page mode, nothing of the window over it.
bool dialog_drawn(const BrowserPaneShown& shown) {
  // Rendering, follow_dialog and take_keyboard share this test, so the keyboard is not given to a
  // dialog that is not on the screen.
  return shown.dialog && !shown.covered && !shown.page_failure && !shown.state.url.empty();
}

// The dialog a page shows, over the page, which waits for its answer: who asks, the message, the
// prompt's field, and OK with Cancel (an alert has OK alone).
ui::AnyElement page_dialog(BrowserPane& pane, const PageDialog& d, const ViewColors& c, Cx& cx) {
  // The answer carries the number of the dialog drawn here, so a late press cannot be taken for an
  // answer to a newer dialog.
  const std::uint64_t number = d.number;
  auto answer = [number](bool accept) {
    return [number, accept](BrowserPane& p, const auto&, ui::Window&, Cx& cx) {
      // The field is read at the press. Cancelling sends an empty text, as does accepting a dialog
      // that has no field.
      std::string text =
          accept && p.dialog_field ? text_field_text(*p.dialog_field, cx.app()) : std::string();
      cx.emit(BrowserPaneEvent{BrowserDialogAnswered{number, accept, std::move(text)}});
    };
  };
  const std::string host = url_host(d.url);
  std::string message = d.message;
  // A page asking before it is left may send no text, and the card would otherwise show buttons
  // without a question.
  if (message.empty() && d.kind == "beforeunload") message = "Leave this page?";
  auto button = [&](std::string id, std::string label, std::uint32_t order, bool accept) {
    return accessible_control(dialog_button(id, label, accept, c), *pane.controls, cx, c,
                              {id, label, order}, answer(accept));
  };
  // Passed to when() as a function, so the missing field of an alert or a confirm is not
  // dereferenced.
  auto field = [&](ui::Div d) {
    return std::move(d).child(
        ui::div()
            .flex()
            .items_center()
            .h(ui::px(32))
            .px(ui::px(10))
            .rounded(ui::px(7))
            .bg(c.background)
            .border_1()
            .border_color(c.border)
            .text_size(c.text_size(13.5f))
            .text_color(c.text)
            .child(ui::div().flex_1().min_w_0().child(accessible_text_field(
                *pane.controls, cx.app(), c, {"browser-dialog-field", "Answer", 707, "input"},
                *pane.dialog_field))));
  };
  // The actions are bound to the card's key context, so Enter and Escape work from the prompt's
  // field as well as from the card itself. They share the answer function with the buttons.
  ui::Div card = ui::div()
                     .id("browser-dialog")
                     .key_context("BrowserDialog")
                     .track_focus(pane.dialog_focus)
                     .on_action<browser_dialog::AcceptDialog>(cx.listener(answer(true)))
                     .on_action<browser_dialog::DismissDialog>(cx.listener(answer(false)))
                     .flex()
                     .flex_col()
                     .gap(ui::px(8))
                     .w(ui::px(340))
                     .max_w(ui::relative(0.9f))
                     .p(ui::px(16))
                     .rounded(ui::px(10))
                     .bg(c.surface_raised)
                     .border_1()
                     .border_color(c.border)
                     .shadows(raised_shadows())
                     .child(ui::div()
                                .text_size(c.text_size(12.5f))
                                .text_color(c.muted_text)
                                .child(ui::text(host.empty() ? std::string("This page says")
                                                             : fmt::format("{} says", host))))
                     .child(ui::div()
                                .id("browser-dialog-message")
                                .text_size(c.text_size(13.5f))
                                .text_color(c.text)
                                .child(ui::text(std::move(message))))
                     .when(d.kind == "prompt" && pane.dialog_field.has_value(), field)
                     .child(ui::div()
                                .flex()
                                .justify_end()
                                .gap(ui::px(8))
                                .mt(ui::px(4))
                                .when(d.kind != "alert",
                                      [&](ui::Div r) {
                                        // An alert has just OK, though dismissing it from the
                                        // keyboard still answers with false.
                                        return std::move(r).child(
                                            button("browser-dialog-cancel", "Cancel", 709, false));
                                      })
                                .child(button("browser-dialog-ok", "OK", 708, true)));
  return ui::div()
      .id("browser-dialog-backdrop")
      .absolute()
      .inset(ui::px(0))
      .flex()
      .flex_col()
      .items_center()
      .pt(ui::px(48))
      .bg(c.scrim(0.18f))
      // The page under the dialog takes no pointer while it waits.
      .occlude()
      .child(std::move(card));
}

// Once the strip is laid out with the tabs it shows, the current tab is scrolled into view.
void reveal_current_tab(BrowserPane& pane, ui::Window& window) {
  // What the strip's layout follows: the pane's width and each tab, its label and which is current.
  std::string drawn = fmt::format("{}", pane.shown.width);
  std::optional<std::size_t> current;
  for (std::size_t i = 0; i < pane.shown.tabs.size(); ++i) {
    const BrowserTab& tab = pane.shown.tabs[i];
    if (tab.active) current = i;
    drawn += fmt::format("\n{} {} {}", tab.id, tab.active, tab.title.empty() ? tab.url : tab.title);
  }
  // Works over two frames. When the description changes, this frame records it and asks for
  // another, as the bounds at hand belong to the earlier layout; the next frame then measures and
  // scrolls.
  if (drawn != pane.strip_laid_out) {
    pane.strip_laid_out = std::move(drawn);
    pane.strip_revealed = false;
    window.refresh();
    return;
  }
  // Marked as done before anything can return, so the strip is moved once per change and the
  // person's own scrolling afterwards is left alone.
  if (std::exchange(pane.strip_revealed, true) || !current) return;
  const std::vector<ui::Bounds>& laid = pane.tabs_scroll.child_bounds();
  // The measured children may be fewer than the tabs if the strip was not laid out with them yet.
  if (*current >= laid.size()) return;
  // Moves just far enough to show the tab: with a view from 0 to 400 and the tab from 420 to 500,
  // the offset drops by 100. A tab already inside the view leaves it unchanged.
  const ui::Pixels left = laid[*current].left(), right = laid[*current].right();
  const ui::Bounds view = pane.tabs_scroll.bounds();
  ui::Point offset = pane.tabs_scroll.offset();
  if (left < view.left())
    offset.x = offset.x + (view.left() - left);
  else if (right > view.right())
    offset.x = offset.x - (right - view.right());
  offset.x = ui::clamp(offset.x, ui::px(0) - pane.tabs_scroll.max_offset().width, ui::px(0));
  // Without this check the strip would ask for a frame that draws the same thing.
  if (offset == pane.tabs_scroll.offset()) return;
  pane.tabs_scroll.set_offset(offset);
  window.refresh();
}

// A new dialog gets the keyboard from the page, or when nothing has it (its prompt's field, else
// the dialog itself, where Enter is OK and Escape Cancel); what the person is typing elsewhere
// stays theirs, and the dialog waits for a click. When it goes, the page gets the keyboard back
// if the dialog had it.
void follow_dialog(BrowserPane& pane, ui::Window& window, Cx& cx) {
  const std::optional<PageDialog>& d = pane.shown.dialog;
  // Under something of the window's the dialog waits, as it is, to be drawn again.
  if (d && !dialog_drawn(pane.shown)) return;
  if (!d) {
    // dialog_shown holds the number of the dialog last set up, and 0 stands for none. The exchange
    // makes the return of the keyboard happen once, on the first render after the dialog has gone.
    if (std::exchange(pane.dialog_shown, 0) != 0 && pane.dialog_had_keyboard)
      pane.shown.page_focus.focus(window);
    pane.dialog_field.reset();
    pane.dialog_field_events.reset();
    pane.dialog_had_keyboard = false;
    return;
  }
  if (pane.dialog_shown == d->number) {
    // Kept up to date while the dialog stays, because once it has gone there is no longer a way to
    // ask whether it had the keyboard.
    pane.dialog_had_keyboard = pane.dialog_focus.contains_focused(window);
    return;
  }
  pane.dialog_shown = d->number;
  const std::optional<ui::FocusHandle> focused = window.focused();
  // A focused element that is no longer drawn counts as nothing, so the dialog may take the
  // keyboard from it.
  const bool take = !focused || !window.focus_drawn(focused->id()) ||
                    pane.shown.page_focus.contains_focused(window);
  pane.dialog_had_keyboard = take;
  // The field of an earlier prompt is dropped, or take_keyboard would focus it in place of this
  // dialog.
  if (d->kind != "prompt") {
    pane.dialog_field.reset();
    pane.dialog_field_events.reset();
    if (take) pane.dialog_focus.focus(window);
    return;
  }
  // A new prompt gets a new field holding the page's suggested answer, so text typed for an
  // earlier one does not carry over. It must exist before the card is built later in the same
  // render.
  pane.dialog_field = new_page_dialog_field(cx.app(), d->default_prompt);
  const std::uint64_t number = d->number;
  pane.dialog_field_events = cx.subscribe(
      *pane.dialog_field, [number](BrowserPane&, const auto&, const TextFieldEvent& e, Cx& cx) {
        if (e.kind == TextFieldEvent::Submitted)
          cx.emit(BrowserPaneEvent{BrowserDialogAnswered{number, true, e.text}});
        if (e.kind == TextFieldEvent::Cancelled)
          cx.emit(BrowserPaneEvent{BrowserDialogAnswered{number, false, {}}});
      });
  if (take) focus_text_field(*pane.dialog_field, window);
}

}  // namespace

// Adds the zoom when it would read below 100%: 0.5 adds 50% and 0.994 adds 99%, while 0.996 would
// round to 100% and is left out.
std::string viewport_note_text(double width, double height, std::optional<double> zoom) {
  std::string text = viewport_size_label(width, height);
  if (zoom && *zoom < 0.995)
    text += fmt::format(" · {}%", static_cast<long long>(std::round(*zoom * 100)));
  return text;
}

// Drops the mark of unsent typing and brings the field to the tab's address. Before the first
// render there is no field, and take_address_field starts it with the address itself.
void BrowserPane::show_address(ui::App& app) {
  address_edited = false;
  // The person may have clicked the field and selected it whole to type over it: an address
  // that comes meanwhile (a load of the page shown) leaves that as it is.
  if (address) follow_text_field_text(*address, app, shown.state.url);
}

// Needs both unsent changes and the focus, so a field merely clicked, or edited and then left,
// does not count as typing.
bool BrowserPane::typing_address(ui::Window& window) const {
  return address_edited && address && text_field_focused(*address, window);
}

void BrowserPane::take_keyboard(ui::Window& window) {
  // The number must match as well: until follow_dialog has set this dialog up, dialog_field may
  // still belong to an earlier one.
  if (dialog_drawn(shown) && dialog_shown == shown.dialog->number) {
    if (dialog_field)
      focus_text_field(*dialog_field, window);
    else
      dialog_focus.focus(window);
  } else if (!shown.state.url.empty() && !shown.page_failure) {
    shown.page_focus.focus(window);
  } else if (address) {
    focus_text_field(*address, window);
  }
}

// The three calls before the layout keep their order for a reason: the field and the dialog's
// field must exist before the rows and the card that dereference them are built.
ui::AnyElement BrowserPane::render(ui::Window& window, Cx& cx) {
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  take_address_field(*this, cx);
  follow_dialog(*this, window, cx);
  reveal_current_tab(*this, window);
  const BrowserState& s = shown.state;
  auto edge = [](BrowserPane&, const ui::MouseDownEvent& e, ui::Window&, Cx& cx) {
    // Stopped here so that the pane's own press handler does not also move the keyboard when a
    // resize begins.
    cx.stop_propagation();
    cx.emit(BrowserPaneEvent{BrowserEdgePressed{e.position.x.f()}});
  };
  // A press no control of the pane took (a tab, the strip's empty space) still gives the
  // keyboard to the browser, not to whatever had it in the window.
  auto press = [](BrowserPane& p, const ui::MouseDownEvent&, ui::Window& w, Cx&) {
    // A control that took the press has prevented the default, and its own choice of focus stands.
    // Otherwise the default is prevented here, so that the focus given next is not changed again
    // by the window.
    if (w.default_prevented()) return;
    w.prevent_default();
    p.take_keyboard(w);
  };
  ui::Div pane = ui::div()
                     .id("browser-pane")
                     .relative()
                     .flex()
                     .flex_col()
                     .flex_none()
                     .w(ui::px(shown.width))
                     .h_full()
                     .border_l_1()
                     .border_color(c.border.opacity(0.8f))
                     .bg(c.background)
                     .on_mouse_down(ui::MouseButton::Left, cx.listener(press))
                     .child(pane_resize_handle_look("browser", shown.resizing, c)
                                .on_mouse_down(ui::MouseButton::Left, cx.listener(edge)))
                     .child(tab_strip(*this, c, cx))
                     .child(address_row(*this, c, cx));
  // Stays until the flag is cleared, which closing a tab does.
  if (shown.window_refused)
    std::move(pane).child(ui::div()
                              .id("browser-tab-cap")
                              .flex_none()
                              .px(ui::px(12))
                              .py(ui::px(6))
                              .text_size(c.text_size(12.5f))
                              .text_color(c.muted_text)
                              .child(ui::text(fmt::format(
                                  "A window the page opened was not opened: the built-in browser "
                                  "keeps at most {} tabs. Close a tab to open more.",
                                  kMaxBrowserTabs))));
  if (!s.url.empty() && s.status == "loading")
    std::move(pane).child(ui::div()
                              .id("browser-loading")
                              .flex_none()
                              .h(ui::px(2))
                              .w_full()
                              .bg(c.accent.opacity(0.8f)));
  // The address is tested first, then the failure. The live page's area stays in the pane while
  // something covers it and is placed hidden, so it can return without being made again.
  if (s.url.empty())
    std::move(pane).child(start_page(c));
  else if (shown.page_failure)
    std::move(pane).child(text_page(*this, c, theme, cx));
  else
    std::move(pane).child(ui::div()
                              .relative()
                              .flex()
                              .flex_col()
                              .flex_1()
                              .min_h(ui::px(0))
                              .w_full()
                              .child(page_area(shown, !shown.covered, c))
                              .when(dialog_drawn(shown), [&](ui::Div d) {
                                // Drawn after the page area inside a relative box, so the backdrop
                                // covers the page but not the tabs or the address row.
                                return std::move(d).child(page_dialog(*this, *shown.dialog, c, cx));
                              }));
  return accessible_region(std::move(pane), *controls,
                           {"browser-pane", shown.label, 700, "region"});
}

}  // namespace app
