// The embedded icon set: paths by number, lookups by exact path and prefix, and the format every
// drawing keeps.
#include "icons/src/embedded_assets.h"
#include "ui/src/icons.h"

#include <gtest/gtest.h>

namespace {

// The result is a view of the same bytes, not a copy, so it is good only as long as the asset's
// bytes are.
std::string_view text_of(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(IconPath, NamesEachIconByNumber) {
  EXPECT_EQ(app::kIconCount, 68u);
  EXPECT_EQ(app::icon_path(app::Icon::BrandMark), "icons/brand-mark.svg");
  EXPECT_EQ(app::icon_path(app::Icon::Close), "icons/x.svg");
  EXPECT_EQ(app::icon_path(app::Icon::MessageCircleQuestion), "icons/message-circle-question.svg");
  EXPECT_EQ(app::icon_path(app::Icon::Terminal), "icons/terminal.svg");
  // Numbers start at 0, so the 68 icons end at 67. An icon inserted anywhere before this one
  // shifts its number and fails here.
  EXPECT_EQ(static_cast<int>(app::Icon::Terminal), 66);
  EXPECT_EQ(app::icon_path(app::Icon::Trash), "icons/trash.svg");
}

TEST(LoadAsset, FindsExactlyThePath) {
  auto terminal = app::EmbeddedAssets::load_asset("icons/terminal.svg");
  ASSERT_TRUE(terminal);
  EXPECT_NE(text_of(*terminal).find("<svg"), std::string_view::npos);
  EXPECT_NE(text_of(*terminal).find("terminal"), std::string_view::npos);
  // The misses differ from a real path in letter case, a left-out extension or a left-out
  // directory, and the empty path finds nothing either.
  for (std::string_view miss :
       {"icons/Terminal.svg", "icons/terminal.SVG", "icons/terminal", "terminal.svg", ""})
    EXPECT_FALSE(app::EmbeddedAssets::load_asset(miss)) << miss;
}

TEST(ListAssets, KeepsIconOrderForAPrefix) {
  // Down, up, right, left is not alphabetical, so a sorted listing would fail.
  EXPECT_EQ(app::EmbeddedAssets::list_assets("icons/chevron"),
            (std::vector<std::string>{"icons/chevron-down.svg", "icons/chevron-up.svg",
                                      "icons/chevron-right.svg", "icons/chevron-left.svg"}));
  EXPECT_TRUE(app::EmbeddedAssets::list_assets("icons/nothing").empty());
  // Every path starts with the empty prefix, so this lists the whole set.
  const auto all = app::EmbeddedAssets::list_assets("");
  ASSERT_EQ(all.size(), 68u);
  EXPECT_EQ(all.front(), "icons/brand-mark.svg");
  EXPECT_EQ(all.back(), "icons/trash.svg");
}

TEST(EmbeddedIcons, AreLineDrawingsInTheTextColourThatTheIconSetParses) {
  ui::IconSet set;
  app::register_embedded_icons(set);
  for (std::size_t i = 0; i < app::kIconCount; ++i) {
    const auto icon = static_cast<app::Icon>(i);
    const std::string_view svg = text_of(*app::EmbeddedAssets::load_asset(app::icon_path(icon)));
    // The brand mark has a heavier stroke than the rest. The closing quote is part of the searched
    // text, so a width of 2.4 cannot pass for 2.
    const std::string_view width =
        icon == app::Icon::BrandMark ? "stroke-width=\"2.4\"" : "stroke-width=\"2\"";
    for (std::string_view attribute :
         {std::string_view("viewBox=\"0 0 24 24\""), std::string_view("fill=\"none\""),
          std::string_view("stroke=\"currentColor\""), width,
          std::string_view("stroke-linecap=\"round\""),
          std::string_view("stroke-linejoin=\"round\"")})
      EXPECT_NE(svg.find(attribute), std::string_view::npos)
          << app::icon_path(icon) << " lacks " << attribute;
    // The text checks above do not show that the drawing parses; finding it in the set under its
    // path does.
    EXPECT_TRUE(set.get(app::icon_path(icon))) << app::icon_path(icon);
  }
}

}  // namespace
