// A real SDL window on a private X server: keys and text typed into it from outside arrive as
// key events and through the text input handler.

#include "ui/src/platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/src/utf8.h"
#include "ui/src/input_handler.h"
#include "ui/src/scene.h"
#include "ui/tests/support/xvfb.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using testing::finish_process;
using testing::start_process;

// Records what the window's text input delivers, as a field with no selection would.
class RecordingField : public InputHandler {
 public:
  std::string text;
  std::optional<Utf16Range> marked;

  std::optional<std::string> text_for_range(Utf16Range) override { return text; }
  // An empty selection at the end of the text, counted in UTF-16 units and not in bytes, as the
  // input handler's ranges are.
  std::optional<Utf16Selection> selected_text_range() override {
    size_t end = platform::utf16_length(text);
    return Utf16Selection{Utf16Range{end, end}, false};
  }
  std::optional<Utf16Range> marked_text_range() override { return marked; }
  void unmark_text() override { marked.reset(); }
  // Ignores the range and appends, which is enough because the caret always sits at the end. A
  // commit also ends any composition.
  void replace_text_in_range(std::optional<Utf16Range>, std::string_view t) override {
    text.append(t);
    marked.reset();
  }
  // Keeps the composition apart from text, so the test can tell composed characters from committed
  // ones.
  void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string_view t,
                                      std::optional<Utf16Range> s) override {
    composing = std::string(t);
    composed_selection = s;
    marked = s;
  }
  std::string composing;
  std::optional<Utf16Range> composed_selection;
  std::optional<Bounds> bounds_for_range(Utf16Range) override {
    return Bounds{{px(10), px(10)}, {px(1), px(16)}};
  }
  std::optional<size_t> character_index_for_point(Point) override { return 0; }
};

TEST(SdlWindow, TypedTextArrivesThroughTheInputHandler) {
  testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);

  auto opened =
      sdl::Window::open({"typing", {px(320), px(200)}, Size{px(200), px(100)}, true, true});
  ASSERT_TRUE(opened.has_value()) << opened.error();
  sdl::Window& window = **opened;
  RecordingField field;
  window.set_input_handler(&field);
  std::vector<std::string> keys;
  std::string key_chars;
  window.on_event([&](const sdl::WindowEvent& event) {
    if (auto* down = std::get_if<KeyDownEvent>(&event)) {
      keys.push_back(down->keystroke.to_string());
      // Noted before the key is claimed, so key_chars ends up with the q of "hi qthere" while the
      // field gets "hi there".
      if (down->keystroke.key_char) key_chars += *down->keystroke.key_char;
      return down->keystroke.key == "q";  // a key a binding takes: its text never arrives
    }
    return false;
  });
  Scene scene;
  scene.quad(
      Quad{Bounds{{px(10), px(10)}, {px(100), px(40)}}, Background{rgb(0x0969da)}, {}, {}, {}, {}});
  window.present(scene, white());
  EXPECT_EQ(window.size(), (Size{px(320), px(200)}));
  EXPECT_EQ(window.scale_factor(), 1.0f);
  uint64_t id = window.native_id();
  ASSERT_NE(id, 0u);
  // Lets the window handle the events of its own opening before keys are sent to it from outside.
  window.pump(100ms);

  pid_t typing = start_process(
      {"xdotool", "type", "--delay", "5", "--window", std::to_string(id), "hi qthere"});
  ASSERT_GT(typing, 0) << "xdotool could not start";
  auto deadline = Clock::now() + 10s;
  // Events are handled only inside pump, so the test has to keep pumping while the other process
  // types.
  while (field.text != "hi there" && Clock::now() < deadline) { window.pump(20ms); }
  EXPECT_EQ(finish_process(typing, 5000ms), 0);
  EXPECT_EQ(field.text, "hi there");
  EXPECT_NE(std::find(keys.begin(), keys.end(), "q"), keys.end());
  EXPECT_EQ(key_chars, "hi qthere");

  pid_t chord = start_process(
      {"xdotool", "key", "--window", std::to_string(id), "ctrl+shift+p", "Escape", "shift+Tab"});
  ASSERT_GT(chord, 0);
  deadline = Clock::now() + 10s;
  // xdotool sends the chords in the order given, so once the last one, shift-tab, has arrived the
  // other two should be in the list as well.
  while (std::find(keys.begin(), keys.end(), "shift-tab") == keys.end() &&
         Clock::now() < deadline) {
    window.pump(20ms);
  }
  EXPECT_EQ(finish_process(chord, 5000ms), 0);
  for (const char* k : {"ctrl-shift-p", "escape", "shift-tab"}) {
    EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
  }

  // An input method composing, then committing: the composition is marked, the commit typed.
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "\U0001F600\u304b");
  // SDL counts the selection in characters: start 1 and length 1 pick the kana after the emoji.
  // The emoji fills UTF-16 units 0 and 1, so the handler must be given 2 to 3.
  edit.edit.start = 1;
  edit.edit.length = 1;
  SDL_PushEvent(&edit);
  SDL_Event commit{};
  commit.type = SDL_TEXTINPUT;
  std::snprintf(commit.text.text, sizeof commit.text.text, "%s", "\u304b");
  // Queued behind the edit, so a single pump handles the composition first and then the commit.
  SDL_PushEvent(&commit);
  window.pump(50ms);
  EXPECT_EQ(field.composing, "\U0001F600\u304b");
  EXPECT_EQ(field.composed_selection, (Utf16Range{2, 3}));  // the emoji is two UTF-16 units
  EXPECT_EQ(field.text, "hi there\u304b");
  // The commit came through replace_text_in_range, which clears the mark that the composition had
  // set.
  EXPECT_FALSE(field.marked.has_value());
  // The first window is closed before the second one opens under another scale.
  opened->reset();

  // A desktop scale the window system does not apply: logical sizes stay, pixels double.
  setenv("QV_UI_SCALE", "2", 1);
  auto zoomed = sdl::Window::open({"zoomed", {px(160), px(100)}, std::nullopt, true, true});
  // The variable is needed only while the window opens; unsetting it before the assertion keeps a
  // failure from leaving it set for later tests.
  unsetenv("QV_UI_SCALE");
  ASSERT_TRUE(zoomed.has_value()) << zoomed.error();
  // The size is still the 160 by 100 asked for, while the factor of 2 makes that 320 by 200
  // pixels.
  EXPECT_EQ((*zoomed)->size(), (Size{px(160), px(100)}));
  EXPECT_EQ((*zoomed)->scale_factor(), 2.0f);
  (*zoomed)->present(scene, white());
  zoomed->reset();
  // Both windows have been reset by now, so none outlives SDL.
  SDL_Quit();
}

}  // namespace
}  // namespace ui
