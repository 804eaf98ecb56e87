#pragma once
// The headless backend: windows without a display, a virtual clock, an in-memory clipboard,
// and a harness that drives a window as a person would (keys, text, pointer by point or id).
// By default frames are recorded as a list of paint calls and text is measured with a fixed
// advance, so layout tests do not depend on the installed fonts; `Rendering::Pixels` measures
// with the text system, paints into a Scene and can capture the frame as a picture.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/app.h"
#include "ui/src/paint.h"
#include "ui/src/platform.h"
#include "ui/src/renderer/cairo_image.h"
#include "ui/src/scene.h"

namespace ui {
class CairoRenderer;
class DialogRuns;
}  // namespace ui

namespace ui::headless {

enum class Rendering { Recorded, Pixels };

// What a frame painted, in order: enough to check stacking and clipping in tests.
struct PaintOp {
  enum Kind { Shadow, Quad, Text, Image, Svg, Path, PushClip, PopClip, PushLayer, PopLayer } kind;
  Bounds bounds;
  Rgba color;
  std::string source = {};  // the picture an Svg op drew
  std::string text = {};    // what a Text op drew, where its layout keeps it
};

class RecordingPainter final : public Painter {
 public:
  std::vector<PaintOp> ops;
  void shadow(const Bounds& b, const Corners<Pixels>&, const BoxShadow& s) override {
    ops.push_back({PaintOp::Shadow, b, s.color});
  }
  void quad(const Quad& q) override {
    ops.push_back({PaintOp::Quad, q.bounds, q.background.color});
  }
  void text(const TextLayout& layout, Point origin) override;
  void image(ImageId, const Bounds& b, const Corners<Pixels>&) override {
    ops.push_back({PaintOp::Image, b, {}});
  }
  void svg(std::string_view source, const Bounds& b, Rgba c) override {
    ops.push_back({PaintOp::Svg, b, c, std::string(source)});
  }
  void path(const PathStroke& p) override { ops.push_back({PaintOp::Path, {}, p.color}); }
  void push_clip(const Bounds& b, const Corners<Pixels>&) override {
    ops.push_back({PaintOp::PushClip, b, {}});
  }
  void pop_clip() override { ops.push_back({PaintOp::PopClip, {}, {}}); }
  void push_layer(float) override { ops.push_back({PaintOp::PushLayer, {}, {}}); }
  void pop_layer() override { ops.push_back({PaintOp::PopLayer, {}, {}}); }
};

class HeadlessWindow final : public PlatformWindow {
 public:
  HeadlessWindow(Size size, float scale, Appearance appearance,
                 Rendering rendering = Rendering::Recorded);
  ~HeadlessWindow() override;
  Size content_size() const override { return size_; }
  float scale_factor() const override { return scale_; }
  Appearance appearance() const override { return appearance_; }
  void set_title(const std::string& t) override { title = t; }
  void set_cursor(CursorStyle c) override { cursor = c; }
  void request_frame() override {}
  Painter& begin_paint() override;
  void end_paint() override;
  void place_child_surface(std::optional<Bounds> b) override { child_surface = b; }

  void resize(Size s) { size_ = s; }
  void set_appearance(Appearance a) { appearance_ = a; }
  // Replaces the frame's painter (a renderer that captures pixels, say); null: record.
  void set_painter(Painter* p) { external_ = p; }
  const std::vector<PaintOp>& last_ops() const { return recorder_.ops; }
  // The last frame's scene (empty unless the window renders pixels).
  const Scene& scene() const { return scene_; }
  // The last frame rasterised at the window's scale over `background` (the appearance's
  // window colour by default); empty unless the window renders pixels.
  CairoImage capture(std::optional<Rgba> background = std::nullopt);

  std::string title;
  CursorStyle cursor = CursorStyle::Arrow;
  std::optional<Bounds> child_surface;

 private:
  Size size_;
  float scale_;
  Appearance appearance_;
  Rendering rendering_;
  RecordingPainter recorder_;
  Painter* external_ = nullptr;
  Scene scene_;
  std::unique_ptr<CairoRenderer> renderer_;
};

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;
  std::unique_ptr<PlatformWindow> open_window(const WindowOptions& options) override;
  std::unique_ptr<TextMeasurer> make_text_measurer() override;
  bool virtual_clock() const override { return true; }
  Appearance appearance() const override { return appearance_; }
  void write_clipboard(ClipboardItem item) override { clipboard_ = std::move(item); }
  std::optional<ClipboardItem> read_clipboard() override { return clipboard_; }
  // Answers at once, unless `hold_clipboard_reads` holds the answer back as a slow owner does.
  void read_clipboard_later(std::function<void(std::optional<ClipboardItem>)> answer) override;
  // Answers the reads held back so far with the clipboard as it is now, in their order.
  void answer_held_clipboard_reads();
  // Records the URL and answers at once with `open_url_failure`.
  void open_url(const std::string& url, std::function<void(OpenUrlAnswer)> answer) override {
    opened_urls.push_back(url);
    answer(open_url_failure);
  }
  // Answers with the scripted answer if one is queued; else through the desktop's own dialogs
  // when `desktop_dialogs` is set (the answer then comes from the dialog's thread, through the
  // application's channel), else "cannot show".
  void prompt_for_paths(const PathPromptOptions& options,
                        std::function<void(PathPromptAnswer)> answer) override;

  std::vector<std::string> opened_urls;
  // What the desktop answers an opened URL: none, as when it opened.
  OpenUrlAnswer open_url_failure;
  std::vector<PathPromptAnswer> scripted_answers;
  // While set, a read for a paste waits for answer_held_clipboard_reads.
  bool hold_clipboard_reads = false;
  std::vector<PathPromptOptions> prompts;
  // Whether a prompt with no scripted answer asks the desktop, as the real window does.
  bool desktop_dialogs = false;
  Appearance appearance_ = Appearance::Light;
  std::vector<HeadlessWindow*> windows;
  Rendering rendering = Rendering::Recorded;

 private:
  std::optional<ClipboardItem> clipboard_;
  std::vector<std::function<void(std::optional<ClipboardItem>)>> held_reads_;
  std::unique_ptr<DialogRuns> dialogs_;
};

class TestWindow;

// An application on the headless backend.
class TestApp {
 public:
  explicit TestApp(Rendering rendering = Rendering::Recorded);
  App& app() { return *app_; }
  HeadlessPlatform& platform() { return *platform_; }

  // Opens a window whose root view is built by build(Window&, Context<V>&) -> V, and draws it.
  template <class V, class F>
  TestWindow open_window(F build, Size size = {px(800), px(600)}, float scale = 1);

  void run_until_parked() { app_->run_until_parked(); }
  // Moves the virtual clock, running timers at their due times and drawing what changed.
  void advance_clock(Duration d);

 private:
  HeadlessPlatform* platform_;
  std::unique_ptr<App> app_;
};

class TestWindow {
 public:
  TestWindow(TestApp& t, WindowHandle h) : t_(&t), handle_(h) {}
  Window& window() const;
  HeadlessWindow& platform_window() const;
  App& app() const { return t_->app(); }
  WindowHandle handle() const { return handle_; }

  void draw();  // runs pending work and draws if needed
  // Space-separated keystrokes in the key-binding notation, each dispatched as if typed.
  void keystrokes(std::string_view keys);
  void type_text(std::string_view text);
  void move_to(Point p);
  // Moves the pointer with `b` held, as a drag does.
  void drag_to(Point p, MouseButton b = MouseButton::Left);
  bool move_to(std::string_view element_id);
  void mouse_down(Point p, MouseButton b = MouseButton::Left, Modifiers m = {});
  void mouse_up(Point p, MouseButton b = MouseButton::Left, Modifiers m = {});
  void click(Point p, MouseButton b = MouseButton::Left, Modifiers m = {});
  // Clicks the centre of the element's bounds in the last frame; false when absent.
  bool click(std::string_view element_id, MouseButton b = MouseButton::Left);
  void scroll(Point p, Point delta_pixels);
  bool scroll(std::string_view element_id, Point delta_pixels);
  void drop_files(Point p, std::vector<std::filesystem::path> paths);
  // Files from another program held over `p`, as the desktop reports a drag moving; the drag's
  // end without a drop.
  void drag_files_over(Point p);
  void end_file_drag();
  // The wheel over the element's centre turned `notches` (positive: away from the person, the
  // content moving towards its start), as the desktop reports a wheel; false when absent.
  bool wheel(std::string_view element_id, float notches);
  std::optional<Bounds> bounds(std::string_view element_id) const;
  const std::vector<PaintOp>& painted() const { return platform_window().last_ops(); }
  // The last frame as a picture (the app must render pixels) and its PNG form.
  CairoImage capture(std::optional<Rgba> background = std::nullopt) const;
  std::expected<void, std::string> write_png(const std::string& path) const;

 private:
  TestApp* t_;
  WindowHandle handle_;
};

// Compares a captured frame with the reference PNG at `path`, allowing `allowed_pixels` pixels
// whose channels differ by more than `tolerance`. With QV_UPDATE_SCREENSHOTS set in the
// environment it writes the frame as the new reference instead. The error says what differed.
std::expected<void, std::string> match_reference(const CairoImage& frame, const std::string& path,
                                                 int tolerance = 24, size_t allowed_pixels = 0);

template <class V, class F>
TestWindow TestApp::open_window(F build, Size size, float scale) {
  WindowOptions opts;
  opts.size = size;
  opts.scale_factor = scale;
  WindowHandle h = app_->open_window_with<V>(opts, std::move(build));
  TestWindow tw(*this, h);
  tw.draw();
  return tw;
}

}  // namespace ui::headless
