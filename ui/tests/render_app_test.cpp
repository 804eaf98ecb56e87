// An element tree laid out and painted by the application, measured by the text system and
// rasterised by cairo: the paint phase from end to end, compared with a reference picture.
// QV_UPDATE_SCREENSHOTS=1 rewrites the reference.

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/src/renderer/cairo.h"
#include "ui/src/scene.h"
#include "ui/src/text_system.h"
#include "ui/src/ui.h"
#include "ui/tests/support/fixture.h"

namespace ui {
namespace {

class PixelWindow final : public PlatformWindow {
public:
    explicit PixelWindow(Size size) : size_(size) {}
    Size content_size() const override { return size_; }
    float scale_factor() const override { return 1; }
    Appearance appearance() const override { return Appearance::Light; }
    void set_title(const std::string&) override {}
    void set_cursor(CursorStyle) override {}
    void request_frame() override {}
    Painter& begin_paint() override {
        scene.clear();
        return scene;
    }
    void end_paint() override {}
    Scene scene;

private:
    Size size_;
};

class PixelPlatform final : public Platform {
public:
    std::unique_ptr<PlatformWindow> open_window(const WindowOptions& options) override {
        return std::make_unique<PixelWindow>(options.size);
    }
    std::unique_ptr<TextMeasurer> make_text_measurer() override { return make_text_system_measurer(); }
    bool virtual_clock() const override { return true; }
    void write_clipboard(ClipboardItem) override {}
    std::optional<ClipboardItem> read_clipboard() override { return std::nullopt; }
    void open_url(const std::string&) override {}
    void prompt_for_paths(const PathPromptOptions&, std::function<void(PathPromptAnswer)> answer) override {
        answer(PathPromptFailed{"cannot show"});
    }
};

AnyElement card(const char* title, const char* body) {
    return div()
        .flex()
        .flex_col()
        .gap(px(4))
        .p(px(10))
        .bg(white())
        .rounded(px(8))
        .border_1()
        .border_color(rgb(0xd0d7de))
        .shadow(BoxShadow{rgba(0x00000030), {px(0), px(2)}, px(6), px(0)})
        .child(div().font_bold().text_color(rgb(0x1f2328)).truncate().child(text(title)))
        .child(div().text_sm().text_color(rgb(0x57606a)).child(text(body)));
}

TEST(RenderApp, CardsPaintThroughTheElementTree) {
    App app(std::make_unique<PixelPlatform>());
    WindowOptions options;
    options.size = {px(260), px(190)};
    WindowHandle handle = app.open_window(options, [](Window&, App& a) {
        auto root = a.new_entity<uitest::TreeView>([](Context<uitest::TreeView>&) {
            return uitest::TreeView{[](Window&, Context<uitest::TreeView>&) -> AnyElement {
                return div()
                    .size_full()
                    .flex()
                    .flex_col()
                    .gap(px(10))
                    .p(px(12))
                    .bg(rgb(0xf6f8fa))
                    .font_family("Segoe UI")
                    .text_size(px(13))
                    .child(card("A card title that is far too long to fit on its row",
                                "Body text wraps onto a second row inside the card's padding."))
                    .child(card("Short title", "One line."));
            }};
        });
        return view_of(root);
    });
    app.run_until_parked();
    Window* window = app.window(handle.id);
    ASSERT_NE(window, nullptr);
    auto& pixels = dynamic_cast<PixelWindow&>(window->platform_window());
    ASSERT_FALSE(pixels.scene.primitives().empty());
    CairoRenderer renderer;
    CairoImage frame = renderer.render_image(pixels.scene, options.size, 1, white());
    std::string path = std::string(QV_TEST_DATA) + "/screens/app_cards.png";
    if (std::getenv("QV_UPDATE_SCREENSHOTS") != nullptr) {
        ASSERT_TRUE(frame.write_png(path).has_value());
        return;
    }
    auto reference = CairoImage::load_png(path);
    ASSERT_TRUE(reference.has_value()) << reference.error();
    ImageDiff diff = compare_images(frame, *reference, 24);
    EXPECT_TRUE(diff.matches(size_t(frame.width() * frame.height() / 100)))
        << diff.differing_pixels << " pixels differ, by up to " << diff.max_delta;
    size_t texts = 0;
    for (const auto& p : pixels.scene.primitives()) texts += std::holds_alternative<scene::Text>(p);
    EXPECT_EQ(texts, 4u);
}

}  // namespace
}  // namespace ui
