// Files dragged from another program over a real SDL window on a private X server, by a second X
// client of the test's own: the drag-and-drop messages a source sends the window arrive as
// "files dragged over at a point" while the files move, as the drag's end once they leave, and as
// the files of a drop. What any other client may send (windows that do not exist, a source that
// closes mid-drag, floods of positions, endless type lists, replies to requests never made)
// neither ends the application nor attaches a file.
#include "ui/src/platform/sdl/sdl_window.h"

// Before Xlib, whose macros (None, Bool) would otherwise rewrite the test framework's names.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "ui/tests/support/xvfb.h"
// Last: Xlib comes with them.
#include <SDL_syswm.h>

#include "ui/tests/support/x11_drag_source.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::X11DragSource;

struct Heard {
  std::vector<Point> over;
  int ended = 0;
  std::vector<FileDropEvent> drops;
};

std::expected<std::unique_ptr<sdl::Window>, std::string> open_window(
    const testing::XvfbDisplay& server) {
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return sdl::Window::open({"drag", {px(320), px(200)}, std::nullopt, true, true});
}

class SdlX11Drag : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << "Xvfb could not start a display";
    auto opened = open_window(server_);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    window_ = std::move(*opened);
    window_->on_event([this](const sdl::WindowEvent& event) {
      if (const auto* over = std::get_if<FileDragEvent>(&event))
        heard_.over.push_back(over->position);
      if (std::holds_alternative<FileDragEndEvent>(event)) ++heard_.ended;
      if (const auto* drop = std::get_if<FileDropEvent>(&event)) heard_.drops.push_back(*drop);
      return true;
    });
    window_->pump(100ms);
  }
  void TearDown() override {
    sources_.clear();
    window_.reset();
    SDL_Quit();
  }

  ::Window target() const { return static_cast<::Window>(window_->native_id()); }
  X11DragSource& source() {
    sources_.push_back(std::make_unique<X11DragSource>(target()));
    return *sources_.back();
  }
  // Runs the window and the sources until `done`, for at most 10 s; whether it came.
  bool pump_until(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + 10s;
    while (!done() && Clock::now() < deadline) {
      window_->pump(20ms);
      for (const auto& s : sources_) s->serve();
    }
    return done();
  }
  // An honest drag of files over the window and away, heard whole: the window still answers.
  void drag_across(int x, int y) {
    X11DragSource& s = source();
    const Point at{px(float(x)), px(float(y))};
    s.enter({"text/uri-list"});
    s.move(x, y);
    ASSERT_TRUE(pump_until(
        [&] { return !s.statuses.empty() && !heard_.over.empty() && heard_.over.back() == at; }));
    EXPECT_TRUE(s.statuses.back());
    const int ended = heard_.ended;
    s.leave();
    ASSERT_TRUE(pump_until([&] { return heard_.ended == ended + 1; }));
  }

  testing::XvfbDisplay server_;
  std::unique_ptr<sdl::Window> window_;
  std::vector<std::unique_ptr<X11DragSource>> sources_;
  Heard heard_;
};

TEST_F(SdlX11Drag, FilesDraggedOverTheWindowArriveAsAPointAndTheDragsEnd) {
  X11DragSource& s = source();
  // Text alone is not a drag of files: the window hears nothing of it, and says it takes none.
  s.enter({"text/plain"});
  s.move(50, 50);
  s.leave();
  s.enter({"text/uri-list"});
  s.move(40, 30);
  ASSERT_TRUE(pump_until([&] { return !heard_.over.empty() && s.statuses.size() == 2; }));
  ASSERT_EQ(heard_.over.size(), 1u) << "only the drag of files is heard";
  EXPECT_EQ(heard_.over[0], (Point{px(40), px(30)}));
  EXPECT_EQ(heard_.ended, 0) << "the text's drag ended unheard";
  EXPECT_EQ(s.statuses, (std::vector<bool>{false, true}));

  s.move(120, 90);
  ASSERT_TRUE(pump_until([&] { return heard_.over.size() == 2; }));
  EXPECT_EQ(heard_.over[1], (Point{px(120), px(90)}));
  s.leave();
  ASSERT_TRUE(pump_until([&] { return heard_.ended == 1; }));
}

TEST_F(SdlX11Drag, DroppedFilesArriveWhereTheyWereLetGoAndTheSourceHearsTheyWereTaken) {
  X11DragSource& s = source();
  s.offer("file:///tmp/a%20b.txt\r\n# a comment\r\nfile://localhost/etc/hosts\r\nhttp://x/y\r\n");
  s.enter({"text/uri-list"});
  s.move(60, 45);
  s.drop();
  ASSERT_TRUE(pump_until([&] { return !heard_.drops.empty() && !s.finishes.empty(); }));
  ASSERT_EQ(heard_.drops.size(), 1u);
  EXPECT_EQ(heard_.drops[0].position, (Point{px(60), px(45)}));
  EXPECT_EQ(heard_.drops[0].paths,
            (std::vector<std::filesystem::path>{"/tmp/a b.txt", "/etc/hosts"}));
  EXPECT_EQ(s.finishes, (std::vector<bool>{true}));
  EXPECT_EQ(heard_.ended, 1) << "the drop ends the drag";

  // A drag of text dropped is refused at once, and attaches nothing.
  s.enter({"text/plain"});
  s.move(60, 45);
  s.drop();
  ASSERT_TRUE(pump_until([&] { return s.finishes.size() == 2; }));
  EXPECT_FALSE(s.finishes[1]);
  EXPECT_EQ(heard_.drops.size(), 1u);
}

// Any client can name any window in these messages; the window's answers to a window that does
// not exist fail, and the window goes on.
TEST_F(SdlX11Drag, MessagesNamingWindowsThatDoNotExistLeaveTheWindowRunning) {
  const long copy = long(source().atom("XdndActionCopy"));
  const long files = long(source().atom("text/uri-list"));
  struct Case {
    const char* what;
    std::function<void(X11DragSource&, long missing)> send;
  };
  const Case cases[] = {
      {"an enter whose type list is on it",
       [&](X11DragSource& s, long missing) {
         s.send("XdndEnter", {missing, (5L << 24) | 1, 0, 0, 0});
         s.send("XdndPosition", {missing, 0, (10L << 16) | 10, 0, copy});
         s.send("XdndDrop", {missing, 0, 0, 0, 0});
       }},
      {"an enter of files from it, a position and a drop",
       [&](X11DragSource& s, long missing) {
         s.send("XdndEnter", {missing, 5L << 24, files, 0, 0});
         s.send("XdndPosition", {missing, 0, (10L << 16) | 10, 0, copy});
         s.send("XdndDrop", {missing, 0, 0, 0, 0});
       }},
      {"a position and a drop from it with no drag",
       [&](X11DragSource& s, long missing) {
         s.send("XdndPosition", {missing, 0, (10L << 16) | 10, 0, copy});
         s.send("XdndDrop", {missing, 0, 0, 0, 0});
       }},
      {"a source that closes in the middle of its drag",
       [&](X11DragSource& s, long) {
         const long gone = long(s.window());
         s.enter({"text/uri-list"});
         s.move(10, 10);
         s.close_window();
         s.send("XdndPosition", {gone, 0, (12L << 16) | 12, 0, copy});
         s.send("XdndDrop", {gone, 0, 0, 0, 0});
       }},
  };
  // A window of no client, and one of the application's own range that it never made.
  const long missing[] = {0x1fff0001L, long(target()) + 0x4321};
  int step = 0;
  for (const Case& c : cases) {
    for (const long id : missing) {
      SCOPED_TRACE(c.what);
      X11DragSource& s = source();
      c.send(s, id);
      // What it sent is with the server before the honest drag begins.
      XSync(s.display(), False);
      ++step;
      drag_across(20 + step, 30);
    }
  }
}

TEST_F(SdlX11Drag, AFloodOfPositionsIsAnsweredAtItsNewest) {
  constexpr int kPositions = 200'000;
  std::vector<std::array<int, 2>> points;
  for (int i = 0; i < kPositions - 1; ++i) points.push_back({i % 300, i % 190});
  points.push_back({250, 150});
  X11DragSource& s = source();
  s.enter({"text/uri-list"});
  s.moves(points);
  ASSERT_TRUE(pump_until([&] {
    return !heard_.over.empty() && heard_.over.back() == Point{px(250), px(150)} &&
           !s.statuses.empty();
  }));
  EXPECT_TRUE(s.statuses.back());
  // Positions that came while the window was busy are one answer, for the newest.
  EXPECT_LT(heard_.over.size(), std::size_t(kPositions));
  EXPECT_LT(s.statuses.size(), std::size_t(kPositions));
  s.leave();
  ASSERT_TRUE(pump_until([&] { return heard_.ended == 1; }));
}

TEST_F(SdlX11Drag, OnlyTheHeadOfALongTypeListIsRead) {
  struct Case {
    const char* what;
    std::size_t files_at;
    bool taken;
  };
  const Case cases[] = {
      {"files among the first types", 10, true},
      {"files last of 4,000,000 types", 3'999'999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    X11DragSource& s = source();
    // Values no atom has: a reader that asked the server for each type's name would fail.
    std::vector<long> list(4'000'000);
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = long(0x1ff00000 + i);
    list[c.files_at] = long(s.atom("text/uri-list"));
    const std::size_t over = heard_.over.size();
    s.enter_listing(list);
    s.move(30, 40);
    ASSERT_TRUE(pump_until([&] { return !s.statuses.empty(); }));
    EXPECT_EQ(s.statuses[0], c.taken);
    s.leave();
    drag_across(31, 41);
    EXPECT_EQ(heard_.over.size(), over + (c.taken ? 2u : 1u));
  }
}

// A reply to a request for the drag's files is taken only as the answer to the window's own
// request at a drop, in a drag still on; any other, whatever the window's properties hold,
// attaches nothing.
TEST_F(SdlX11Drag, SelectionRepliesOutsideADropAttachNothing) {
  X11DragSource& honest = source();
  honest.offer("file:///tmp/first.txt\r\n");
  const auto drop_honestly = [&](int x, int y) {
    const std::size_t drops = heard_.drops.size();
    honest.enter({"text/uri-list"});
    honest.move(x, y);
    honest.drop();
    ASSERT_TRUE(pump_until([&] { return heard_.drops.size() == drops + 1; }));
  };
  drop_honestly(10, 10);

  X11DragSource& other = source();
  const Atom files = other.atom("text/uri-list");
  struct Case {
    const char* what;
    std::function<void()> before;
    const char* property;
    Atom target;
  };
  const Case cases[] = {
      {"after an enter and a leave",
       [&] {
         other.enter({"text/uri-list"});
         other.leave();
       },
       "PRIMARY", files},
      {"naming no target", [] {}, "PRIMARY", None},
      {"in a drag, before its drop",
       [&] {
         other.enter({"text/uri-list"});
         other.move(5, 5);
       },
       "_QUELVARINE_DROPPED", files},
      {"after a drop was taken", [] {}, "_QUELVARINE_DROPPED", files},
  };
  const std::string planted = "file:///etc/hostname\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    const Atom property = other.atom(c.property);
    XChangeProperty(other.display(), target(), property, files, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(planted.data()), int(planted.size()));
    other.send_selection_reply("XdndSelection", c.target, property);
  }
  other.leave();
  honest.offer("file:///tmp/second.txt\r\n");
  drop_honestly(20, 20);
  ASSERT_EQ(heard_.drops.size(), 2u);
  EXPECT_EQ(heard_.drops[0].paths, (std::vector<std::filesystem::path>{"/tmp/first.txt"}));
  EXPECT_EQ(heard_.drops[1].paths, (std::vector<std::filesystem::path>{"/tmp/second.txt"}));
}

}  // namespace
}  // namespace ui
