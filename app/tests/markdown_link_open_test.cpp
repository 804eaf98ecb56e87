// Clicking links in an answer: web addresses open in the built-in browser and never reach the
// desktop's opener (a stand-in xdg-open on PATH records its arguments), file paths go to the
// file pane's command, anything else opens nothing and says so.
#include "app/src/browser/browser_tabs.h"
#include "app/tests/support/markdown_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using apptest::MarkdownWindow;
using namespace std::chrono_literals;

class MarkdownLinkOpen : public MarkdownWindow {
 protected:
  void SetUp() override {
    const auto bin = dir_.path() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record_.string() << ".part'\nmv '"
        << record_.string() << ".part' '" << record_.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    env_.set("PATH", bin.string() + ":" + std::string(std::getenv("PATH")));
  }
  // What the stand-in opener was given, once it ran (bounded wait).
  std::optional<std::string> opened() {
    for (int i = 0; i < 200 && !std::filesystem::exists(record_); ++i)
      std::this_thread::sleep_for(10ms);
    if (!std::filesystem::exists(record_)) return std::nullopt;
    std::ifstream in(record_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const std::optional<std::shared_ptr<const std::string>>& notice() {
    return win_->root().view.notice;
  }

  std::filesystem::path record_ = dir_.path() / "opened.txt";
  qvtest::ScopedEnv env_;
};

TEST_F(MarkdownLinkOpen, AWebLinkOpensInTheBuiltInBrowserAndNotOnTheDesktop) {
  show({text("[docs](https://example.com/a?b=1&c=$HOME)\n\n[more](https://example.com/more)")});
  press(at("m1-0-text-1", 1));
  const app::AppModel& m = win_->root().model;
  EXPECT_EQ(m.panes.right, "browser");
  ASSERT_TRUE(m.browser);
  EXPECT_EQ(m.browser->url, "https://example.com/a?b=1&c=$HOME");
  press(at("m1-0-text-2", 1));
  EXPECT_EQ(win_->root().browser->tab_order.size(), 2u)
      << "the tab shows a page: the second link opens in a new tab beside it";
  EXPECT_EQ(win_->root().model.browser->url, "https://example.com/more");
  EXPECT_FALSE(opened()) << "nothing leaves the window";
  EXPECT_FALSE(notice());
}

TEST_F(MarkdownLinkOpen, OtherTargetsOpenNothing) {
  show({text("[mail](mailto:someone@example.com)\n\n[main](src/main.rs:42:7)")});
  press(at("m1-0-text-1", 1));
  ASSERT_TRUE(notice());
  EXPECT_EQ(**notice(), "Only web links open from the transcript; this one was not opened.");
  press(at("m1-0-text-2", 1));
  // A path goes to the file pane's command, which starts nothing.
  EXPECT_FALSE(std::filesystem::exists(record_));
}

}  // namespace
