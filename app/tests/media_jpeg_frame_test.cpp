// The JPEG header check: the frame it reads is the one libjpeg-turbo decodes, whatever the
// picture's structure and whatever comes between its segments, and the coefficients it counts
// for a picture of several scans are what the library keeps.
#include "app/src/media/jpeg_frame.h"
#include "app/tests/support/jpeg_recipes.h"

#include <gtest/gtest.h>

namespace {

using apptest::JpegRecipe;
using apptest::JpegScans;

using apptest::jpeg_frame_offset;

// Uses the JPEG library as the judge: the same bytes go to apptest::libjpeg_frame and
// app::read_jpeg_frame, and the two answers must agree. The pictures come from recipes and are
// then altered by inserting bytes before the frame, changing its marker or rewriting its size. The
// last test takes the frame on to app::jpeg_coefficient_bytes and compares its count with worked
// figures and with the memory the library needs to start.
std::string inserted_before_frame(std::string jpeg, std::string_view bytes) {
  return jpeg.insert(jpeg_frame_offset(jpeg), bytes);
}
std::string with_frame_marker(std::string jpeg, char marker) {
  // The offset points at the 0xFF that opens the marker, so the code that names the frame type is
  // one byte on.
  jpeg[jpeg_frame_offset(jpeg) + 1] = marker;
  return jpeg;
}

// Many sides are no multiple of 8, such as 33 × 17, so that rounding up to whole blocks is covered
// too.
const JpegRecipe kRecipes[] = {
    {16, 16, 3, 1, 1},
    {33, 17, 3, 2, 2},
    {35, 19, 3, 2, 1},
    {17, 9, 1},
    {24, 24, 4},
    {41, 23, 3, 2, 2, JpegScans::Progressive},
    {16, 16, 4, 1, 1, JpegScans::Progressive},
    {19, 21, 1, 1, 1, JpegScans::Progressive},
    {27, 13, 3, 1, 2, JpegScans::OneComponentEach},
    {30, 30, 3, 2, 2, JpegScans::Progressive, true},
    {30, 30, 3, 1, 1, JpegScans::One, true, 1, true},
};

TEST(JpegFrame, ReadsTheFrameLibjpegReadsFromEveryStructure) {
  for (const JpegRecipe& r : kRecipes) {
    const std::string jpeg = apptest::jpeg_of(r);
    const auto library = apptest::libjpeg_frame(jpeg);
    ASSERT_TRUE(library.has_value()) << r.width << "x" << r.height;
    const auto ours = app::read_jpeg_frame(jpeg);
    ASSERT_TRUE(ours.has_value()) << apptest::describe(*library);
    // Compared as text, so a mismatch prints both frames in full.
    EXPECT_EQ(apptest::describe(*ours), apptest::describe(*library));
  }
}

TEST(JpegFrame, WalksPastWhatTheLibraryPassesOverAndRefusesWhatItRefuses) {
  const std::string jpeg = apptest::jpeg_of({20, 12, 3, 2, 2, JpegScans::Progressive});
  const std::string two_frames = [&] {
    const std::size_t at = jpeg_frame_offset(jpeg);
    // The length is big-endian. The cast to an unsigned byte comes first, because a plain char may
    // be negative and would fill the upper bits.
    const std::size_t length =
        std::size_t(std::uint8_t(jpeg[at + 2])) << 8 | std::uint8_t(jpeg[at + 3]);
    // The stored length counts its own two bytes but not the two of the marker, hence the 2 added.
    return inserted_before_frame(jpeg, jpeg.substr(at, length + 2));
  }();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // No row states an expected result, since the library decides. The frame cut short keeps 9
  // bytes: marker, length, precision, height and width, but not the number of components.
  const Case cases[] = {
      {"bytes that are no marker before the frame", inserted_before_frame(jpeg, "junk\x12")},
      {"padding before the frame's marker", inserted_before_frame(jpeg, "\xFF\xFF\xFF")},
      {"a stuffed zero before the frame", inserted_before_frame(jpeg, std::string("\xFF\0", 2))},
      {"a restart marker before the frame", inserted_before_frame(jpeg, "\xFF\xD3")},
      {"an empty segment of an application", inserted_before_frame(jpeg, "\xFF\xE5\x00\x02")},
      {"a segment shorter than its length", inserted_before_frame(jpeg, "\xFF\xEA\x00\x01")},
      {"a second frame", two_frames},
      {"a second start of image", inserted_before_frame(jpeg, "\xFF\xD8")},
      {"an end of image before the frame", inserted_before_frame(jpeg, "\xFF\xD9")},
      {"a reserved marker", inserted_before_frame(jpeg, "\xFF\xF3\x00\x02")},
      {"a lossless frame", with_frame_marker(jpeg, '\xC3')},
      {"a hierarchical frame", with_frame_marker(jpeg, '\xC5')},
      {"a frame cut short", jpeg.substr(0, jpeg_frame_offset(jpeg) + 9)},
      {"headers without a scan", jpeg.substr(0, jpeg.find("\xFF\xDA"))},
      {"a frame 65501 wide", apptest::with_jpeg_size(jpeg, 65501, 12)},
      {"a frame without rows", apptest::with_jpeg_size(jpeg, 20, 0)},
      {"no start of image", jpeg.substr(2)},
  };
  for (const Case& c : cases) {
    const auto library = apptest::libjpeg_frame(c.bytes);
    const auto ours = app::read_jpeg_frame(c.bytes);
    EXPECT_EQ(ours.has_value(), library.has_value()) << c.what;
    // Where both refuse there is no frame to compare, and a disagreement has been reported by the
    // check above.
    if (ours && library) {
      EXPECT_EQ(apptest::describe(*ours), apptest::describe(*library)) << c.what;
    }
  }
}

TEST(JpegFrame, CountsTheCoefficientsTheLibraryKeepsForAPictureOfSeveralScans) {
  // What the large pictures of several scans claim: two bytes a sample, each component's blocks
  // rounded up to its sampling.
  struct Claim {
    JpegRecipe recipe;
    std::uint16_t w, h;
    std::uint64_t bytes;
  };
  // A block is 64 samples, so 128 bytes. 16384 / 8 = 2048 blocks a side make 536,870,912 bytes a
  // component, three times that for full colour. With 2 × 2 sampling the other two components have
  // a quarter each, so 1.5 times. At 17 × 9 the first component's 3 × 2 blocks are rounded up to 4
  // × 2.
  const Claim claims[] = {
      {{16, 16, 3, 1, 1, JpegScans::Progressive}, 16384, 16384, 1'610'612'736},
      {{16, 16, 4, 1, 1, JpegScans::Progressive}, 16384, 16384, 2'147'483'648},
      {{16, 16, 3, 2, 2, JpegScans::Progressive}, 16384, 16384, 805'306'368},
      {{16, 16, 3, 1, 1, JpegScans::OneComponentEach}, 16384, 16384, 1'610'612'736},
      {{16, 16, 3, 2, 2, JpegScans::Progressive}, 17, 9, 128 * (4 * 2 + 2 * 1 + 2 * 1)},
      {{16, 16, 3, 1, 1}, 16384, 16384, 0},
  };
  for (const Claim& c : claims) {
    // A 16 × 16 picture is encoded and its header rewritten, so the large sizes cost no memory
    // here.
    const auto frame =
        app::read_jpeg_frame(apptest::with_jpeg_size(apptest::jpeg_of(c.recipe), c.w, c.h));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(app::jpeg_coefficient_bytes(*frame), c.bytes) << apptest::describe(*frame);
  }
  // The library itself starts within what is counted (and what it allocates beside, small for
  // these), and not within half of it; a picture of one scan keeps no coefficients at all.
  constexpr long kBeside = 256 << 10;
  // Works on a copy of the recipe and enlarges it so that the coefficients outweigh kBeside. The
  // 16 × 16 picture of four components becomes 496 × 464: 62 × 58 blocks × 128 bytes × 4 =
  // 1,841,152.
  for (JpegRecipe r : kRecipes) {
    r.width *= 31;
    r.height *= 29;
    const std::string jpeg = apptest::jpeg_of(r);
    const auto frame = app::read_jpeg_frame(jpeg);
    ASSERT_TRUE(frame.has_value());
    const auto what = apptest::describe(*frame);
    const auto bytes = long(app::jpeg_coefficient_bytes(*frame));
    // A count of 0 is tried with a bound of 1 and without kBeside, so coefficients kept after all
    // would not fit.
    EXPECT_EQ(apptest::libjpeg_starts_within(jpeg, bytes == 0 ? 1 : bytes + kBeside), true) << what;
    // The lower bound catches a count of twice the need or more, which the check above would let
    // through.
    if (bytes > 0) { EXPECT_EQ(apptest::libjpeg_starts_within(jpeg, bytes / 2), false) << what; }
  }
}

}  // namespace
