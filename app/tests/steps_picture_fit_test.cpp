// Shown sizes and names of the pictures a tool call returned.
#include "app/src/views/conversation/steps/picture_fit.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

namespace {

using steps_test::HeldCall;

// Checks how large a returned picture is drawn and what it is called. The size is read from the
// call's output text and scaled to fit a box with its proportions kept, or taken from a fallback
// when the text has none. The name comes from the call's input path, or from its title.
TEST(FitPictureSize, ScalesDownNeverUp) {
  struct Case {
    std::string output;
    app::PictureSize box, fallback, shown;
  };
  // 1280x720 is limited by the thumbnail's width: 44 / 1280 is 0.034375, and 720 times that is
  // 24.75. The 20x10 picture already fits and keeps its size.
  const Case cases[] = {
      {"Image (1040x800)", app::kReadPictureBox, app::kReadPictureBox, {520, 400}},
      {"Image (160x90)", app::kReadPictureBox, app::kReadPictureBox, {160, 90}},
      {"no size", app::kReadPictureBox, app::kReadPictureBox, {520, 400}},
      {"880x300", app::kThumbnailBox, app::kThumbnailDefault, {44, 15}},
      {"1280x720", app::kThumbnailBox, app::kThumbnailDefault, {44, 24.75f}},
      {"20x10", app::kThumbnailBox, app::kThumbnailDefault, {20, 10}},
      {"", app::kThumbnailBox, app::kThumbnailDefault, {40, 30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::fit_picture_size(c.output, c.box, c.fallback), c.shown) << c.output;
  }
}

TEST(ReadPictureName, LastComponentOfThePathElseTheTitle) {
  // A path that is not text, such as 7, is passed over for the next spelling. A blank filePath
  // instead ends the search, so "x/y" is ignored and the title names the picture.
  const std::pair<steps_test::ToolCallPart, std::string> cases[] = {
      {{.tool = "read", .input = R"({"filePath":"C:\\work\\shots\\first"})"}, "first"},
      {{.tool = "read", .input = R"({"path":"img/second"})"}, "second"},
      {{.tool = "read", .input = R"({"filepath":"third"})"}, "third"},
      {{.tool = "read", .input = R"({"filePath":7,"file_path":"a/b.png"})"}, "b.png"},
      {{.tool = "read", .input = R"({"filePath":"  ","path":"x/y"})", .title = "t/shot.png"},
       "shot.png"},
  };
  for (const auto& [given, name] : cases) {
    HeldCall held(given);
    EXPECT_EQ(app::read_picture_name(held.call), name) << given.input;
  }
  HeldCall given({.tool = "read", .input = R"({"filepath":" /p/shots/a.png"})"});
  // The path is returned untrimmed, with its leading space.
  EXPECT_EQ(app::given_input_path(given.call), " /p/shots/a.png");
}

}  // namespace
