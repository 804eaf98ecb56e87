// An SVG document drawn again at a size it was drawn at before: the caller's own surface, with
// the pixels a document drawing it for the first time gives.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "ui/src/svg.h"

namespace ui {
namespace {

constexpr std::string_view kCheck =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="black" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M4 12l5 5L20 6"/><path d="M12 2v3"/></svg>)";

std::shared_ptr<SvgDocument> check_document() {
  auto doc =
      SvgDocument::parse(std::span(reinterpret_cast<const uint8_t*>(kCheck.data()), kCheck.size()));
  EXPECT_TRUE(doc.has_value());
  return doc.value_or(nullptr);
}

// The surface's rows, without the padding past each row's last pixel.
std::vector<unsigned char> pixels(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> out;
  for (int y = 0; y < height; ++y)
    out.insert(out.end(), data + y * stride, data + y * stride + width * 4);
  return out;
}

TEST(SvgDocument, DrawnAgainIsTheCallersOwnCopyOfTheSameRaster) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{24, 24}, Size{16, 16}, Size{48, 24}, Size{7, 31}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    auto doc = check_document();
    auto fresh = check_document();
    ASSERT_TRUE(doc && fresh);
    // The first raster is the caller's: it paints over it and lets it go.
    cairo_surface_t* first = doc->rasterize(size.width, size.height);
    ASSERT_NE(first, nullptr);
    cairo_surface_flush(first);
    std::memset(cairo_image_surface_get_data(first), 0xff,
                std::size_t(cairo_image_surface_get_stride(first)) * std::size_t(size.height));
    cairo_surface_mark_dirty(first);
    cairo_surface_destroy(first);

    cairo_surface_t* again = doc->rasterize(size.width, size.height);
    cairo_surface_t* reference = fresh->rasterize(size.width, size.height);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(again), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(cairo_image_surface_get_width(again), size.width);
    EXPECT_EQ(cairo_image_surface_get_height(again), size.height);
    const std::vector<unsigned char> drawn = pixels(again);
    EXPECT_EQ(drawn, pixels(reference));
    // Something of the mark was drawn, so the comparison says something.
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), 0), std::ptrdiff_t(drawn.size()));
    cairo_surface_destroy(again);
    cairo_surface_destroy(reference);
  }
}

// A picture resized through many sizes keeps only the last few drawn; a size let go and asked
// for again, and one still kept, each come with the pixels of a first drawing.
TEST(SvgDocument, ResizedThroughManySizesStillDrawsEachAsNew) {
  auto doc = check_document();
  auto fresh = check_document();
  ASSERT_TRUE(doc && fresh);
  for (int side = 10; side < 30; ++side) cairo_surface_destroy(doc->rasterize(side, side));
  for (const int side : {10, 29, 11, 28}) {
    SCOPED_TRACE(side);
    cairo_surface_t* again = doc->rasterize(side, side);
    cairo_surface_t* reference = fresh->rasterize(side, side);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pixels(again), pixels(reference));
    cairo_surface_destroy(again);
    cairo_surface_destroy(reference);
  }
}

}  // namespace
}  // namespace ui
