/*
 * Turns inline spans into one string with style runs, link ranges and edits, and draws it as
 * selectable text. A settled block is drawn whole. A growing one is cut at the boundaries kept in
 * GrowingState: a frame draws the frozen chunks and a live tail, then a canvas measures the tail's
 * layout and may leave a pending prefix, which the next frame checks against its own text and
 * turns into a boundary. Runs, links and boundaries count bytes of the shown text, not of the
 * source spans.
 */
#include "app/src/settings/theme.h"
#include "app/src/text/shown_text.h"
#include "app/src/text/text_runs.h"
#include "app/src/views/markdown/markdown_render.h"
#include "app/src/widgets/selectable_text/selectable_text.h"
#include "app/src/widgets/selectable_text/selection_registry.h"
#include "ui/src/app.h"
#include "ui/src/canvas.h"
#include "ui/src/window.h"

#include <algorithm>
#include <cstdint>

namespace app {

namespace {

constexpr std::string_view kThinSpace = "\u2009";

ui::TextRun run_of(std::size_t length, std::string_view family, float weight, bool italic,
                   ui::Rgba color) {
  ui::TextRun run;
  run.length = length;
  run.font_size = ui::px(0);
  run.font = ui::Font{std::string(family), static_cast<ui::FontWeight>(static_cast<int>(weight)),
                      italic, false};
  run.color = color;
  return run;
}

std::shared_ptr<const std::string> shared(std::string s) {
  return std::make_shared<const std::string>(std::move(s));
}

// The edits of the shown bytes [from, to), none when the piece is drawn as written.
std::shared_ptr<const ShownEdits> shared_edits(const ShownEdits& edits, std::size_t from,
                                               std::size_t to) {
  ShownEdits piece = edits_in_range(edits, from, to);
  if (piece.empty()) return nullptr;
  return std::make_shared<const ShownEdits>(std::move(piece));
}

// Ranges and targets are filled in step, so the index a click reports finds its target. The
// closure owns copies of the targets and handlers, since a click can come after the context is
// gone.
TextLinks links_of(const MarkdownContext& cx, const std::vector<LinkRange>& links) {
  TextLinks out;
  // A text without links answers no click: it keeps no copy of the document's handlers.
  if (links.empty()) return out;
  std::vector<LinkTarget> targets;
  for (const LinkRange& l : links) {
    out.ranges.push_back({l.start, l.end});
    targets.push_back(l.target);
  }
  out.on_click = [targets = std::move(targets), handlers = cx.handlers](std::size_t i,
                                                                        ui::Window& w, ui::App& a) {
    if (i >= targets.size()) return;
    if (const auto* path = std::get_if<target::Path>(&targets[i])) {
      if (handlers.open_path) handlers.open_path(path->path, path->line, w, a);
    } else if (const auto* url = std::get_if<target::Url>(&targets[i])) {
      if (handlers.open_url) handlers.open_url(url->url, w, a);
    }
  };
  return out;
}

}  // namespace

// The runs cover the text without gaps: what is appended to the text gets a run of the same byte
// length. A leading code span "ab" becomes runs of 3, 2 and 3 bytes, as the thin space takes 3
// bytes in UTF-8, and a link on it covers bytes 3 to 5, without the padding.
TextRunsResult build_text_runs(const MarkdownContext& cx, const InlineSpans& spans) {
  TextRunsResult out;
  ShownText shown;
  const ViewColors& c = cx.colors;
  const auto pad = [&] {
    ui::TextRun run = run_of(kThinSpace.size(), cx.theme.ui_font, 400, false, cx.text_color);
    run.background = c.code_background;
    append_shown_only(shown, kThinSpace);
    out.runs.push_back(run);
  };
  for (const InlineSpan& span : spans) {
    if (span.code) pad();
    const std::size_t start = shown.text.size();
    // Code and links show a name or an address, which an override would turn around: their
    // controls are written out. Other text keeps its own up to the end of its run.
    if (span.code || span.link)
      append_written_out(shown, span.text);
    else
      append_closed(shown, span.text);
    ui::TextRun run =
        run_of(shown.text.size() - start, span.code ? cx.theme.mono_font : cx.theme.ui_font,
               span.bold ? 600 : cx.font_weight, span.italic, cx.text_color);
    // The order matters: a link keeps the accent color even when it is code or bold. Bold is
    // colored only where the base weight is not 600 already, since there it would not differ from
    // the text around it.
    if (span.link) {
      run.color = c.accent;
      run.underline = true;
    } else if (!cx.accent_style) {
      run.color = cx.text_color;
    } else if (span.code) {
      run.color = c.syntax_function;
    } else if (span.bold && cx.font_weight != 600) {
      run.color = c.accent_strong;
    }
    if (span.code) run.background = c.code_background;
    out.runs.push_back(run);
    if (span.link) out.links.push_back({start, shown.text.size(), *span.link});
    if (span.code) pad();
  }
  out.text = std::move(shown.text);
  out.edits = std::move(shown.edits);
  return out;
}

ui::AnyElement render_text_block(MarkdownContext& cx, const InlineSpans& spans) {
  TextRunsResult built = build_text_runs(cx, spans);
  auto id = shared(cx.next_id("text"));
  TextLinks links = links_of(cx, built.links);
  return selectable_text_from_shared(
      std::move(id), cx.selection_scope, shared(std::move(built.text)), std::move(built.runs),
      cx.colors.selection, std::move(links), shared_edits(built.edits, 0, SIZE_MAX));
}

ui::AnyElement render_growing_text(MarkdownContext& cx, const InlineSpans& spans,
                                   std::shared_ptr<GrowingState> growing) {
  TextRunsResult built = build_text_runs(cx, spans);
  // The chunks below are drawn without link targets, so a paragraph with a link is laid out whole
  // and the growing state stays untouched.
  if (!built.links.empty()) return ui::div().w_full().child(render_text_block(cx, spans));
  const std::string base = cx.next_id("growing");
  const std::string& text = built.text;
  GrowingState& g = *growing;
  // committed is the text up to the last boundary. If the new text no longer begins with it, the
  // boundaries belong to other text and everything goes back to the live tail.
  if (g.committed.size() > text.size() || !text.starts_with(g.committed)) {
    g.boundaries.clear();
    g.committed.clear();
  }
  // pending was measured on an earlier frame's text, so it is taken once and checked again. It
  // must be shorter than the text, which keeps the live tail from being empty.
  if (std::shared_ptr<const std::string> pending = std::exchange(g.pending, nullptr);
      pending && pending->size() > g.committed.size() && pending->size() < text.size() &&
      text.starts_with(*pending)) {
    g.boundaries.push_back(pending->size());
    g.committed = *pending;
  }
  ui::Div box = ui::div().relative().flex().flex_col().w_full();
  std::size_t start = 0;
  // With boundaries 120 and 300 in a text of 350 bytes, the chunks are 0 to 120 and 120 to 300,
  // and the live tail is the last 50. The id carries the chunk's start, so a frozen chunk keeps
  // its id as later ones are added.
  for (std::size_t boundary : g.boundaries) {
    std::move(box).child(selectable_text_from_shared(
        shared(base + "-" + std::to_string(start)), cx.selection_scope,
        shared(text.substr(start, boundary - start)), runs_in_range(built.runs, start, boundary),
        cx.colors.selection, {}, shared_edits(built.edits, start, boundary)));
    start = boundary;
  }
  const std::size_t tail_start = start;
  const std::string live_id = base + "-live";
  std::move(box).child(selectable_text_from_shared(
      shared(live_id), cx.selection_scope, shared(text.substr(tail_start)),
      runs_in_range(built.runs, tail_start, text.size()), cx.colors.selection, {},
      shared_edits(built.edits, tail_start, text.size())));
  auto whole = shared(std::move(built.text));
  // The live text is measured as it was laid out and painted (its own style and width): a
  // layout made here with other fonts would freeze chunks that end inside one of its rows.
  return std::move(box).child(
      ui::canvas({},
                 [whole, tail_start, live_id, growing, font_size = cx.theme.font_size](
                     const ui::Bounds&, ui::Window& w, ui::App& a) {
                   const auto& regions = selection_registry(a).regions;
                   const auto live = std::find_if(regions.rbegin(), regions.rend(),
                                                  [&](const auto& r) { return r.id == live_id; });
                   if (live == regions.rend() || !live->layout) return;
                   if (measure_growing_tail(*growing, live->layout, *whole, tail_start,
                                            live->bounds.size.width.f(), font_size))
                     w.refresh();
                 })
          .absolute()
          .top(ui::px(0))
          .left(ui::px(0))
          .w(ui::relative(1))
          .h(ui::relative(1)));
}

bool measure_growing_tail(GrowingState& g, const std::shared_ptr<const ui::TextLayout>& layout,
                          std::string_view text, std::size_t tail_start, float width,
                          float font_size) {
  if (!layout) return false;
  // A boundary holds only for the width and font size it was wrapped at. When either changes, or
  // on the first call, all boundaries go and freezing waits for a later measure; the result is
  // true only if there were chunks to drop.
  if (!g.measured || g.width != width || g.font_size != font_size) {
    const bool had = !g.boundaries.empty();
    g.boundaries.clear();
    g.committed.clear();
    g.pending.reset();
    g.measured = true;
    g.width = width;
    g.font_size = font_size;
    return had;
  }
  const auto lines = layout->lines();
  if (lines.size() < 6) return false;
  const std::string_view tail = text.substr(tail_start);
  const std::size_t last = lines.back().start;
  // A last line that begins the text or follows a line feed was not wrapped.
  if (last == 0 || last > tail.size() || tail[last - 1] == '\n') return false;
  // Line starts count from the tail, boundaries from the whole text: a tail at 300 whose last line
  // starts at 240 gives 540. The last line stays live because more text may join it. The bit test
  // refuses an offset inside a UTF-8 character.
  const std::size_t offset = tail_start + last;
  if (offset <= tail_start || offset >= text.size() ||
      (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
    return false;
  g.pending = std::make_shared<const std::string>(text.substr(0, offset));
  return false;
}

}  // namespace app
