#include "ui/src/platform/headless/headless.h"

#include "ui/src/text_measurer.h"
#include "ui/src/window.h"

namespace ui::headless {

void RecordingPainter::text(const TextLayout& layout, Point origin) {
    ops.push_back({PaintOp::Text, {origin, layout.size()}, {}});
}

Painter& HeadlessWindow::begin_paint() {
    recorder_.ops.clear();
    return external_ ? *external_ : static_cast<Painter&>(recorder_);
}

std::unique_ptr<PlatformWindow> HeadlessPlatform::open_window(const WindowOptions& options) {
    auto w = std::make_unique<HeadlessWindow>(options.size, options.scale_factor, appearance_);
    windows.push_back(w.get());
    return w;
}

std::unique_ptr<TextMeasurer> HeadlessPlatform::make_text_measurer() {
    return make_fixed_advance_measurer();
}

void HeadlessPlatform::prompt_for_paths(const PathPromptOptions& options,
                                        std::function<void(PathPromptAnswer)> answer) {
    prompts.push_back(options);
    if (scripted_answers.empty()) {
        answer(PathPromptFailed{"cannot show"});
        return;
    }
    PathPromptAnswer a = std::move(scripted_answers.front());
    scripted_answers.erase(scripted_answers.begin());
    answer(std::move(a));
}

TestApp::TestApp() {
    auto p = std::make_unique<HeadlessPlatform>();
    platform_ = p.get();
    app_ = std::make_unique<App>(std::move(p));
}

void TestApp::advance_clock(Duration d) {
    Executor& ex = app_->executor();
    Instant target = ex.now() + d;
    app_->run_until_parked();
    for (;;) {
        auto due = ex.next_due();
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

Window& TestWindow::window() const { return *t_->app().window(handle_.id); }

HeadlessWindow& TestWindow::platform_window() const {
    return static_cast<HeadlessWindow&>(window().platform_window());
}

void TestWindow::draw() { t_->run_until_parked(); }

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

bool TestWindow::move_to(std::string_view id) {
    auto b = bounds(id);
    if (!b) return false;
    move_to(b->center());
    return true;
}

void TestWindow::mouse_down(Point p, MouseButton b, Modifiers m) {
    window().dispatch_mouse(MouseMoveEvent{p, std::nullopt, m});
    window().dispatch_mouse(MouseDownEvent{b, p, m, 1});
    draw();
}

void TestWindow::mouse_up(Point p, MouseButton b, Modifiers m) {
    window().dispatch_mouse(MouseUpEvent{b, p, m, 1});
    draw();
}

void TestWindow::click(Point p, MouseButton b, Modifiers m) {
    mouse_down(p, b, m);
    mouse_up(p, b, m);
}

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

std::optional<Bounds> TestWindow::bounds(std::string_view id) const {
    return window().element_bounds(id);
}

}  // namespace ui::headless
