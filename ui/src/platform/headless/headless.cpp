/*
 * Runs an application without a display and drives it through direct calls. TestWindow turns a
 * point or an element id into window events and then runs the pending work, so a test sees each
 * step's effect at once. Frames go to a recorder, a scene or a painter set from outside, and only
 * a scene can be captured as a picture. TestApp hands the platform over to the App but keeps a
 * plain pointer to it for scripting answers and reading what was recorded.
 */
#include "ui/src/platform/headless/headless.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "base/src/try.h"
#include "ui/src/platform/file_dialog.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/text_measurer.h"
#include "ui/src/text_system.h"
#include "ui/src/window.h"

namespace ui::headless {

void RecordingPainter::text(const TextLayout& layout, Point origin) {
  ops.push_back({PaintOp::Text, {origin, layout.size()}, {}, {}, std::string(layout.text())});
}

HeadlessWindow::HeadlessWindow(Size size, float scale, Appearance appearance, Rendering rendering)
    : size_(size), scale_(scale), appearance_(appearance), rendering_(rendering) {}

// Defined here because the header only forward-declares CairoRenderer, and destroying renderer_
// needs the complete type.
HeadlessWindow::~HeadlessWindow() = default;

Painter& HeadlessWindow::begin_paint() {
  // Cleared whichever painter is used, so last_ops() never shows calls from an earlier frame. A
  // painter set from outside wins over both renderings; it is not owned and must outlive its use.
  recorder_.ops.clear();
  if (external_) return *external_;
  if (rendering_ == Rendering::Pixels) {
    scene_.clear();
    return scene_;
  }
  return recorder_;
}

void HeadlessWindow::end_paint() {
  // Shaped text no frame still uses is dropped, as the desktop backend does after each frame.
  if (rendering_ == Rendering::Pixels) TextSystem::shared().finish_frame();
}

// Rasterises the scene as last painted and draws nothing itself, so pending changes must be drawn
// first.
CairoImage HeadlessWindow::capture(std::optional<Rgba> background) {
  if (rendering_ != Rendering::Pixels) return {};
  if (!renderer_) renderer_ = std::make_unique<CairoRenderer>();
  Rgba bg = background ? *background : appearance_ == Appearance::Dark ? rgb(0x1e1e1e) : white();
  return renderer_->render_image(scene_, size_, scale_, bg);
}

std::expected<void, std::string> match_reference(const CairoImage& frame, const std::string& path,
                                                 int tolerance, size_t allowed_pixels) {
  if (!frame.surface()) return std::unexpected(std::string("no frame was captured"));
  // Tested before the reference is loaded, so a reference that does not exist yet can be created.
  // The variable counts even when empty, and nothing is compared.
  if (std::getenv("QV_UPDATE_SCREENSHOTS") != nullptr) return frame.write_png(path);
  const CairoImage reference = TRY(CairoImage::load_png(path));
  ImageDiff diff = compare_images(frame, reference, tolerance);
  if (!diff.same_size)
    return std::unexpected(fmt::format("the frame is {}x{}, the reference {}x{}", frame.width(),
                                       frame.height(), reference.width(), reference.height()));
  if (!diff.matches(allowed_pixels)) {
    // The frame that did not match is kept where a person can look at it beside the reference,
    // written whole and renamed so that a reader never sees half of it.
    std::error_code ec;
    // For a reference "refs/menu.png" and process 4242 in /tmp, the frame is written to
    // "mismatch-menu.png.4242.tmp" and renamed to "mismatch-menu.png".
    const std::filesystem::path kept =
        std::filesystem::temp_directory_path(ec) /
        ("mismatch-" + std::filesystem::path(path).filename().string());
    const std::filesystem::path unfinished =
        kept.string() + "." + std::to_string(getpid()) + ".tmp";
    // Failing to keep the frame only drops the hint from the message; the mismatch is reported
    // either way.
    bool written = !ec && frame.write_png(unfinished.string()).has_value();
    if (written) std::filesystem::rename(unfinished, kept, ec);
    written = written && !ec;
    return std::unexpected(fmt::format("{} pixels differ, by up to {}{}", diff.differing_pixels,
                                       diff.max_delta,
                                       written ? "; the frame is in " + kept.string() : ""));
  }
  return {};
}

HeadlessPlatform::HeadlessPlatform() : dialogs_(std::make_unique<DialogRuns>()) {}

// Dialogs still open are closed and their threads joined before the platform goes.
HeadlessPlatform::~HeadlessPlatform() { dialogs_.reset(); }

std::unique_ptr<PlatformWindow> HeadlessPlatform::open_window(const WindowOptions& options) {
  auto w =
      std::make_unique<HeadlessWindow>(options.size, options.scale_factor, appearance_, rendering);
  // The caller owns the window, so an entry is good only while that window lives.
  windows.push_back(w.get());
  return w;
}

std::unique_ptr<TextMeasurer> HeadlessPlatform::make_text_measurer() {
  if (rendering == Rendering::Pixels) return make_text_system_measurer();
  return make_fixed_advance_measurer();
}

void HeadlessPlatform::read_clipboard_later(
    std::function<void(std::optional<ClipboardItem>)> answer) {
  if (!hold_clipboard_reads) return answer(read_clipboard());
  held_reads_.push_back(std::move(answer));
}

void HeadlessPlatform::answer_held_clipboard_reads() {
  // The list is emptied before the first answer runs. A callback that reads again while reads are
  // held joins a new list, not the one being walked, and waits for the next call.
  for (auto& answer : std::exchange(held_reads_, {})) answer(read_clipboard());
}

void HeadlessPlatform::prompt_for_paths(const PathPromptOptions& options,
                                        std::function<void(PathPromptAnswer)> answer) {
  prompts.push_back(options);
  if (scripted_answers.empty() && desktop_dialogs) {
    dialogs_->start(options, std::move(answer));
    return;
  }
  if (scripted_answers.empty()) {
    answer(PathPromptFailed{"cannot show"});
    return;
  }
  // Taken off the queue before the callback runs, so a callback that prompts again gets the next
  // scripted answer.
  PathPromptAnswer a = std::move(scripted_answers.front());
  scripted_answers.erase(scripted_answers.begin());
  answer(std::move(a));
}

TestApp::TestApp(Rendering rendering) {
  auto p = std::make_unique<HeadlessPlatform>();
  // Set before the App is built, so that whatever the App asks of the platform follows this
  // rendering from the start.
  p->rendering = rendering;
  platform_ = p.get();
  app_ = std::make_unique<App>(std::move(p));
}

// Steps from one due time to the next, so each timer runs with the clock at its own time and
// timers set on the way still run if they fall within `d`. With timers due in 10 and 25 ms,
// advancing by 30 ms moves the clock by 10, 15 and then 5.
void TestApp::advance_clock(Duration d) {
  Executor& ex = app_->executor();
  Instant target = ex.now() + d;
  // Work already pending may set timers, so it runs before the first due time is read.
  app_->run_until_parked();
  for (;;) {
    auto due = ex.next_due();
    // A timer due exactly at the target still runs.
    if (!due || *due > target) break;
    ex.advance_clock(*due - ex.now());
    app_->run_until_parked();
  }
  ex.advance_clock(target - ex.now());
  // Animations draw once per advance.
  for (auto h : app_->windows())
    if (Window* w = app_->window(h.id); w && w->animation_requested()) w->refresh();
  app_->run_until_parked();
}

// Looked up by id on each call, so no pointer to the window is kept here; the window must still be
// open.
Window& TestWindow::window() const { return *t_->app().window(handle_.id); }

// The cast holds because HeadlessPlatform opens only HeadlessWindow objects.
HeadlessWindow& TestWindow::platform_window() const {
  return static_cast<HeadlessWindow&>(window().platform_window());
}

void TestWindow::draw() { t_->run_until_parked(); }

// The whole string is parsed first: if any part is malformed, no key is sent. Drawing after each
// key lets the next one meet the state its predecessor left.
void TestWindow::keystrokes(std::string_view keys) {
  auto parsed = parse_keystrokes(keys);
  if (!parsed) return;
  for (const Keystroke& k : *parsed) {
    window().dispatch_keystroke(k);
    draw();
  }
}

void TestWindow::type_text(std::string_view text) {
  window().dispatch_text(text);
  draw();
}

void TestWindow::move_to(Point p) {
  window().dispatch_mouse(MouseMoveEvent{p, std::nullopt, {}});
  draw();
}

void TestWindow::drag_to(Point p, MouseButton b) {
  window().dispatch_mouse(MouseMoveEvent{p, b, {}});
  draw();
}

bool TestWindow::move_to(std::string_view id) {
  auto b = bounds(id);
  if (!b) return false;
  move_to(b->center());
  return true;
}

// The move comes first so that the pointer is already at `p` when the button goes down.
void TestWindow::mouse_down(Point p, MouseButton b, Modifiers m) {
  window().dispatch_mouse(MouseMoveEvent{p, std::nullopt, m});
  window().dispatch_mouse(MouseDownEvent{b, p, m, 1});
  draw();
}

void TestWindow::mouse_up(Point p, MouseButton b, Modifiers m) {
  window().dispatch_mouse(MouseUpEvent{b, p, m, 1});
  draw();
}

// mouse_down draws before the release is sent, so the release meets whatever the press changed.
void TestWindow::click(Point p, MouseButton b, Modifiers m) {
  mouse_down(p, b, m);
  mouse_up(p, b, m);
}

// Bounds at (10, 20) sized 100 by 40 are clicked at (60, 40). An absent element gets no event.
bool TestWindow::click(std::string_view id, MouseButton b) {
  auto bb = bounds(id);
  if (!bb) return false;
  click(bb->center(), b);
  return true;
}

void TestWindow::scroll(Point p, Point delta) {
  window().dispatch_mouse(MouseMoveEvent{p, std::nullopt, {}});
  window().dispatch_mouse(ScrollWheelEvent{p, ScrollDelta{false, delta}, {}});
  draw();
}

bool TestWindow::scroll(std::string_view id, Point delta) {
  auto b = bounds(id);
  if (!b) return false;
  scroll(b->center(), delta);
  return true;
}

void TestWindow::drop_files(Point p, std::vector<std::filesystem::path> paths) {
  window().dispatch_mouse(MouseMoveEvent{p, std::nullopt, {}});
  window().dispatch_mouse(FileDropEvent{p, std::move(paths)});
  draw();
}

void TestWindow::drag_files_over(Point p) {
  window().dispatch_mouse(FileDragEvent{p});
  draw();
}

void TestWindow::end_file_drag() {
  window().dispatch_mouse(FileDragEndEvent{});
  draw();
}

// The turn is vertical only and goes through wheel_notches, while scroll() passes its pixels on as
// they are.
bool TestWindow::wheel(std::string_view id, float notches) {
  auto b = bounds(id);
  if (!b) return false;
  window().dispatch_mouse(MouseMoveEvent{b->center(), std::nullopt, {}});
  window().dispatch_mouse(
      ScrollWheelEvent{b->center(), ScrollDelta::wheel_notches({px(0), px(notches)}), {}});
  draw();
  return true;
}

CairoImage TestWindow::capture(std::optional<Rgba> background) const {
  return platform_window().capture(background);
}

// An application that only records yields a picture with no surface, which is reported here before
// anything is written.
std::expected<void, std::string> TestWindow::write_png(const std::string& path) const {
  CairoImage frame = capture();
  if (!frame.surface()) return std::unexpected(std::string("no frame was captured"));
  return frame.write_png(path);
}

std::optional<Bounds> TestWindow::bounds(std::string_view id) const {
  return window().element_bounds(id);
}

}  // namespace ui::headless
