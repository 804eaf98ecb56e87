// Reading the clipboard from the X server directly, against an owner on a private X server that
// hands its forms over whole or in pieces (the incremental transfer), stops halfway, never
// answers, or drips its pieces for longer than a paste waits.
#include "ui/src/platform/sdl/sdl_x11_clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/src/platform/sdl/sdl_window.h"
#include "ui/tests/support/x11_clipboard_owner.h"
#include "ui/tests/support/xvfb.h"

// Last: Xlib's macros (None, Bool) would rewrite names in the headers above.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using Owner = ui::testing::X11ClipboardOwner;
using Manner = Owner::Manner;

// What reading gave, as one string: the text, "none", or "error: " and why.
std::string read_clipboard() {
  auto read = ui::sdl::x11_clipboard_text();
  if (!read) return "error: " + read.error();
  return *read ? **read : "none";
}

// The whole read, as one string: each form given, or "none", or "error: " and why.
std::string read_contents(const ui::sdl::ClipboardLimits& limits = {}) {
  const std::optional<ui::ClipboardItem> item = ui::sdl::x11_clipboard_contents(limits);
  if (!item) return "none";
  if (item->error) return "error: " + *item->error;
  std::string out;
  if (item->image) out += "picture " + std::to_string(item->image->bytes.size()) + " bytes; ";
  if (item->uri_list) out += "files " + *item->uri_list + "; ";
  if (item->text) out += "text " + *item->text;
  return out;
}

std::string large_text() {
  std::string text;
  for (int i = 0; text.size() < 300'000; ++i) text += "line " + std::to_string(i) + " \xc3\xa9\n";
  return text;
}

class X11Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << "Xvfb could not start a display";
    setenv("DISPLAY", server_.display().c_str(), 1);
    // The owner goes on sending to a reader that gave up and closed its window, as another
    // program would; that program, not the test, would hear of the error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ui::testing::XvfbDisplay server_;
};

TEST_F(X11Clipboard, ReadsTextHandedOverWholeOrInPiecesAndSaysWhenItStops) {
  EXPECT_EQ(read_clipboard(), "none") << "no owner, no text";
  {
    Owner owner({.forms = {{"UTF8_STRING", "a small text"}}});
    EXPECT_EQ(read_clipboard(), "a small text");
  }
  const std::string text = large_text();
  {
    Owner owner({.forms = {{"UTF8_STRING", text}}, .manner = Manner::InPieces});
    const std::string read = read_clipboard();
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);
  }
  {
    Owner owner({.forms = {{"UTF8_STRING", text}}, .manner = Manner::InPieces, .stop_after = 3});
    EXPECT_EQ(read_clipboard(), "error: the clipboard's owner stopped sending its text");
  }
}

// Every form a paste takes comes in one read, from an owner that lists them or from one that
// refuses the list and is asked for each; an owner that never answers or drips its pieces for
// longer than the whole read may last is given up, and the read says why.
TEST_F(X11Clipboard, AReadTakesEveryFormAndGivesUpOnAnOwnerThatNeverAnswersOrDrips) {
  const std::string uris = "file:///tmp/notes.txt\r\n";
  const ui::sdl::ClipboardLimits quick{.piece = 200ms, .whole = 1s};
  struct Case {
    const char* what;
    Owner::Options owner;
    ui::sdl::ClipboardLimits limits;
    std::string read;
  };
  const Case cases[] = {
      {"a file manager that lists its forms",
       {.forms = {{"text/uri-list", uris}, {"UTF8_STRING", "notes.txt"}}, .lists_targets = true},
       {},
       "files " + uris + "; text notes.txt"},
      {"an owner that refuses the list",
       {.forms = {{"image/png", std::string(3000, 'p')}, {"UTF8_STRING", "caption"}},
        .manner = Manner::InPieces},
       {},
       "picture 3000 bytes; text caption"},
      {"an owner that never answers",
       {.forms = {{"UTF8_STRING", "x"}}, .manner = Manner::Silent},
       quick,
       "error: the clipboard's owner did not answer"},
      {"an owner that drips its text",
       {.forms = {{"UTF8_STRING", std::string(100'000, 'd')}}, .manner = Manner::Dripping},
       quick,
       "error: the clipboard's owner took more than 1 s to hand over its text"},
      {"an owner that stops halfway",
       {.forms = {{"UTF8_STRING", large_text()}}, .manner = Manner::InPieces, .stop_after = 2},
       quick,
       "error: the clipboard's owner stopped sending its text"},
  };
  EXPECT_EQ(read_contents(), "none") << "no owner";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner(c.owner);
    EXPECT_EQ(read_contents(c.limits), c.read);
  }
}

// A text the window itself put on the clipboard is read back off the UI thread while the window's
// loop runs and answers for it, as a copy and a paste in the application do.
TEST_F(X11Clipboard, TheWindowsOwnTextIsReadBackWhileItsLoopRuns) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  {
    auto opened = ui::sdl::Window::open({"clipboard", {ui::px(320), ui::px(200)}});
    ASSERT_TRUE(opened.has_value()) << opened.error();
    ui::sdl::set_clipboard_text("copied h\xc3\xa9re");
    // The claim on the clipboard goes to the display server with the loop's next turn, as after
    // a copy in the application; a reader asking before it would find no owner.
    (*opened)->pump(0ms);
    auto read = std::async(std::launch::async, [] { return read_contents(); });
    while (read.wait_for(0ms) != std::future_status::ready) (*opened)->pump(20ms);
    EXPECT_EQ(read.get(), "text copied h\xc3\xa9re");
  }
  SDL_Quit();
}

// Pastes asked for while a read waits for its owner join it: the owner is asked once, and each
// paste gets what it handed over.
TEST_F(X11Clipboard, PastesAskedForWhileAReadWaitsGetItsAnswer) {
  Owner owner({.forms = {{"UTF8_STRING", "dripped"}}, .manner = Manner::Dripping});
  std::mutex mutex;
  std::vector<std::string> got;
  {
    ui::sdl::ClipboardReads reads;
    for (int i = 0; i < 3; ++i) {
      reads.start({.piece = 600s, .whole = 600s}, [&](std::optional<ui::ClipboardItem> item) {
        std::lock_guard lock(mutex);
        got.push_back(item && item->text ? *item->text : "nothing");
      });
      while (owner.pieces_sent() == 0) std::this_thread::sleep_for(1ms);
    }
    const int asked = owner.requests();
    owner.finish();
    for (;;) {
      std::this_thread::sleep_for(1ms);
      std::lock_guard lock(mutex);
      if (got.size() == 3) break;
    }
    EXPECT_EQ(owner.requests(), asked);
    EXPECT_EQ(got, std::vector<std::string>(3, "dripped"));
    // Once it has answered, the next paste reads anew.
    reads.start({}, [&](std::optional<ui::ClipboardItem> item) {
      std::lock_guard lock(mutex);
      got.push_back(item && item->text ? *item->text : "nothing");
    });
    for (;;) {
      std::this_thread::sleep_for(1ms);
      std::lock_guard lock(mutex);
      if (got.size() == 4) break;
    }
    EXPECT_GT(owner.requests(), asked);
  }
}

// A read still waiting for its owner is called off at once by its descriptor, and the reads
// under way are called off when they are let go, delivering nothing.
TEST_F(X11Clipboard, AReadWaitingForItsOwnerIsCalledOff) {
  Owner owner({.forms = {{"UTF8_STRING", "never"}}, .manner = Manner::Silent});
  const ui::sdl::ClipboardLimits patient{.piece = 600s, .whole = 600s};
  const int cancel = eventfd(0, EFD_CLOEXEC);
  ASSERT_GE(cancel, 0);
  auto read = std::async(std::launch::async,
                         [&] { return ui::sdl::x11_clipboard_contents(patient, cancel); });
  while (owner.requests() == 0) std::this_thread::sleep_for(1ms);
  const std::uint64_t one = 1;
  ASSERT_EQ(write(cancel, &one, sizeof one), ssize_t(sizeof one));
  EXPECT_EQ(read.get(), std::nullopt);
  close(cancel);

  std::atomic<int> delivered{0};
  {
    ui::sdl::ClipboardReads reads;
    for (int i = 0; i < 3; ++i)
      reads.start(patient, [&](std::optional<ui::ClipboardItem>) { ++delivered; });
    while (owner.requests() < 2) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(delivered, 0);
}

}  // namespace
