/*
 * Runs the intro as a small state machine kept in root.view.intro: NotStarted, Play, Leave, Done.
 * start_intro sets up a numbered play, the first render_intro_if_playing moves it to Play and arms
 * its timer, and finish_intro_play or skip_intro hands over to start_leave, whose fade
 * render_intro_leave draws. Timers can outlive the play that armed them, so they carry its number
 * and do nothing once another play has replaced it. A play that waits for the engine holds its
 * last frame until end_intro_wait has been called and a render sees it.
 */
#include "app/src/views/intro/intro.h"

#include "app/src/core/command_frame.h"
#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/model/root_command.h"
#include "app/src/views/accessible.h"
#include "app/src/views/intro/brand_hero.h"
#include "platform/src/motion_preference.h"
#include "ui/src/ui.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace app {

namespace {

// Every play takes a new number, across every window of the process.
std::atomic<std::uint64_t> g_intro_generation{0};

// The desktop's wish for less motion, read off the UI thread; until the answer is in,
// animations count as on.
std::atomic<int> g_less_motion{-1};
// Set once the question has been put or scheduled, not when the answer is in; it keeps later plays
// from starting another thread.
std::atomic<bool> g_less_motion_asked{false};
// The launch play the desktop's answer asked to be calm, by play number.
std::atomic<std::uint64_t> g_calm_launch{0};

// Asks the desktop on a thread of its own; the answer is kept for later plays, and `launch` (a
// play number, or 0) is to turn calm when it asks for less motion.
void ask_desktop_motion(std::uint64_t launch) {
  // The detached thread captures just a number and writes atomics, so it may outlive the window or
  // the root. It wakes nobody: a launch play finds g_calm_launch when it next renders.
  std::thread([launch] {
    const bool calm = platform::desktop_wants_less_motion();
    g_less_motion = calm ? 1 : 0;
    if (calm && launch != 0) g_calm_launch = launch;
  }).detach();
}

// The call that first asks usually returns before the answer is in, so that play runs in full;
// later ones use the stored answer.
bool less_motion_now() {
  if (!g_less_motion_asked.exchange(true)) ask_desktop_motion(0);
  return g_less_motion.load() == 1;
}

// The plays that wait for the engine's start to end, by play number (UI thread only): whether it
// has ended, and whether the play ran out before and holds its last frame. A play is in this
// table from its start at launch until it fades; every other play never waits.
struct EngineWait {
  bool settled = false;
  bool holding = false;
};
std::map<std::uint64_t, EngineWait> g_engine_waits;

// Null when the current play does not wait. The pointer goes into the table, so it must not be
// used after start_leave or start_intro, which erase the entry.
EngineWait* engine_wait(const Root& root) {
  auto it = g_engine_waits.find(root.view.intro.generation);
  return it == g_engine_waits.end() ? nullptr : &it->second;
}

ui::Duration seconds(float s) {
  return std::chrono::duration_cast<ui::Duration>(std::chrono::duration<float>(s));
}

// Begins the closing fade from whatever state the play is in, dropping its engine wait. The timer
// ends the intro after `fade` seconds unless a newer play has taken over, which the number tells:
// a replay during the fade must not be marked Done by the old timer.
void start_leave(Root& root, float fade, ui::Context<Root>& cx) {
  IntroRun& run = root.view.intro;
  g_engine_waits.erase(run.generation);
  run.phase = IntroPhase::Leave;
  run.leave_seconds = fade;
  const std::uint64_t generation = run.generation;
  cx.timer(seconds(fade), [generation](Root& r, ui::Context<Root>& c) {
      IntroRun& now = r.view.intro;
      if (now.phase == IntroPhase::Done || now.generation != generation) return;
      now.phase = IntroPhase::Done;
      r.model.intro.playing = false;
      r.dirty = true;
      c.notify();
    }).detach();
  cx.notify();
}

HeroPalette palette_of(ui::Context<Root>& cx, ui::Window& window) {
  return hero_palette(theme_or_default(cx.app(), appearance_of(window.appearance())));
}

// Repeats the wordmark, tagline and closing line that brand_hero draws, for the region's
// accessible label; the texts need changing together.
std::string intro_label() {
  return "quelvarine. The right model for each task. The Brain picks each step\u2019s model.";
}

ui::AnyElement skip_button(Root& root, const HeroPalette& p, ui::Context<Root>& cx) {
  auto skip = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& c) { skip_intro(r, c); };
  ui::Div button = accessible_control(ui::div()
                                          .id("intro-skip")
                                          .flex()
                                          .flex_row()
                                          .items_center()
                                          .gap(ui::px(8))
                                          .pt(ui::px(5))
                                          .pb(ui::px(5))
                                          .pl(ui::px(10))
                                          .pr(ui::px(6))
                                          .rounded(ui::px(8))
                                          .cursor_pointer()
                                          .text_size(ui::px(12.5f * p.scale))
                                          .text_color(p.c.muted_text)
                                          .child(ui::text("Skip"))
                                          .child(ui::div()
                                                     .border_1()
                                                     .border_color(p.c.border)
                                                     .rounded(ui::px(4))
                                                     .px(ui::px(5))
                                                     .text_size(ui::px(11 * p.scale))
                                                     .text_color(p.c.faint_text)
                                                     .child(ui::text("esc"))),
                                      root, cx, p.c, {"intro-skip", "Skip the intro"}, skip);
  // In a full play the button stays invisible for 0.6 * 1.2 = 0.72 s and is fully shown at 1.2 s;
  // a calm play shows it at once.
  const bool calm = root.view.intro.calm;
  return ui::div()
      .absolute()
      .right(ui::px(20))
      .bottom(ui::px(18))
      .child(ui::with_animation(
          std::move(button), "intro-skip-" + std::to_string(root.view.intro.generation),
          ui::Animation(std::chrono::milliseconds(1200)), [calm](ui::Div d, float q) {
            return std::move(d).opacity(calm       ? 1
                                        : q < 0.6f ? 0
                                                   : ease_out_cubic((q - 0.6f) / 0.4f));
          }));
}

ui::AnyElement intro_screen(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const HeroPalette p = palette_of(cx, window);
  const IntroRun& run = root.view.intro;
  const std::string generation = std::to_string(run.generation);
  // Key presses reach the listener below through this focus handle, so the focus is taken back
  // whenever a render finds it elsewhere.
  if (!root.view.composer.root_focus.is_focused(window))
    root.view.composer.root_focus.focus(window);
  // Other keys pass through untouched. The keys that skip are stopped here so that the same press
  // does not also act on something further up.
  auto key = [](Root& r, const ui::KeyDownEvent& e, ui::Window&, ui::Context<Root>& c) {
    const std::string& k = e.keystroke.key;
    if (k != "enter" && k != "space" && k != "escape") return;
    c.app().stop_propagation();
    skip_intro(r, c);
  };
  auto press = [](Root& r, const ui::MouseDownEvent&, ui::Window&, ui::Context<Root>& c) {
    skip_intro(r, c);
  };
  // A calm play fades in the finished hero over 350 ms. A full play rebuilds the hero on each
  // animation frame at 4.8 * q seconds, so the 4800 ms has to match kIntroPlaySeconds; at q = 1 it
  // shows the picture that a waiting play holds.
  ui::AnyElement hero =
      run.calm
          ? ui::AnyElement(ui::with_animation(
                center_layer(brand_hero(kIntroPlaySeconds, p)), "intro-calm-" + generation,
                ui::Animation(std::chrono::milliseconds(350)).with_easing(ease_in_out_quad),
                [](ui::Div d, float q) { return std::move(d).opacity(q); }))
          : ui::AnyElement(ui::with_animation(
                ui::div().absolute().top(ui::px(0)).left(ui::px(0)).size_full(),
                "intro-play-" + generation, ui::Animation(std::chrono::milliseconds(4800)),
                [p](ui::Div d, float q) {
                  return std::move(d).child(center_layer(brand_hero(kIntroPlaySeconds * q, p)));
                }));
  return accessible_region(ui::div()
                               .id("intro")
                               .size_full()
                               .relative()
                               .bg(p.c.background)
                               .font_family(std::string(p.ui_font))
                               .text_size(ui::px(15 * p.scale))
                               .track_focus(root.view.composer.root_focus)
                               .on_key_down(cx.listener(key))
                               .on_mouse_down(ui::MouseButton::Left, cx.listener(press))
                               .child(std::move(hero))
                               .child(skip_button(root, p, cx)),
                           root, {"intro", intro_label(), 400, "group"});
}

}  // namespace

// A recognised word overrides both the seen flag and automation: " Play\n" is trimmed and lowered
// to "play" and gives true. Empty or unknown text falls back to the default, which plays for a
// first-time user outside automation.
bool decide_intro(bool intro_seen, std::optional<std::string_view> intro_text, bool automation) {
  const bool by_default = !intro_seen && !automation;
  if (!intro_text) return by_default;
  std::string_view text = *intro_text;
  auto blank = [](char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string word(text);
  for (char& ch : word)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  for (std::string_view on : {"1", "on", "play", "always"})
    if (word == on) return true;
  for (std::string_view off : {"0", "off", "skip", "never"})
    if (word == off) return false;
  return by_default;
}

void start_intro(Root& root, bool calm, bool wait_for_engine) {
  // Must come before the new number is assigned, as the replaced play's entry could no longer be
  // found by it and would stay in the table.
  g_engine_waits.erase(root.view.intro.generation);
  root.model.intro.playing = true;
  root.model.intro.calm = calm;
  root.view.intro = IntroRun{IntroPhase::NotStarted, 0, ++g_intro_generation, calm};
  if (wait_for_engine) g_engine_waits[root.view.intro.generation] = {};
  root.dirty = true;
}

void start_intro_at_launch(Root& root, ui::Window& window) {
  // The desktop is asked once the first frame is shown, not before it: its settings tool is
  // another program, which the first frame neither waits for nor shares the processor with. The
  // play begins in its full form and turns calm at its next frame once the answer asks for less
  // motion.
  start_intro(root, false, root.model.server.status == ServerStatus::Starting);
  // Set now although the question waits for the next frame, so that a replay in between does not
  // ask a second time.
  g_less_motion_asked = true;
  window.on_next_frame(
      [launch = root.view.intro.generation](ui::Window&, ui::App&) { ask_desktop_motion(launch); });
}

// Merely records the end of the wait. The fade starts in the next render if the play is holding,
// or when its timer runs out; without a waiting play this does nothing.
void end_intro_wait(Root& root) {
  if (EngineWait* wait = engine_wait(root)) wait->settled = true;
}

bool intro_holds(const Root& root) {
  const EngineWait* wait = engine_wait(root);
  return wait && wait->holding && root.view.intro.phase == IntroPhase::Play;
}

bool intro_waits_for_engine(const Root& root) {
  const EngineWait* wait = engine_wait(root);
  return wait && !wait->settled;
}

json::Value run_command(CommandFrame& f, command::PlayIntro&) {
  replay_intro(f.root, f.cx);
  return ok_result();
}

void replay_intro(Root& root, ui::Context<Root>& cx) {
  start_intro(root, less_motion_now());
  cx.notify();
}

// Does not wait for the engine, and does nothing once the fade has begun, so a second key or press
// cannot restart it.
void skip_intro(Root& root, ui::Context<Root>& cx) {
  const IntroPhase phase = root.view.intro.phase;
  if (phase != IntroPhase::NotStarted && phase != IntroPhase::Play) return;
  start_leave(root, 0.2f, cx);
}

// Runs when the play's timer is up. While the engine is still starting it leaves the phase at Play
// and marks the hold, which a later render resolves.
void finish_intro_play(Root& root, ui::Context<Root>& cx) {
  IntroRun& run = root.view.intro;
  if (run.phase != IntroPhase::Play) return;
  if (EngineWait* wait = engine_wait(root); wait && !wait->settled) {
    wait->holding = true;
    return;
  }
  start_leave(root, run.calm ? 0.35f : 0.7f, cx);
}

std::optional<ui::AnyElement> render_intro_if_playing(Root& root, ui::Window& window,
                                                      ui::Context<Root>& cx) {
  // A reference, so it shows the new play after start_intro below replaces the run in place. That
  // new number no longer equals g_calm_launch, which keeps the restart from repeating, and the old
  // play's timer ignores it.
  IntroRun& run = root.view.intro;
  // The launch play begins again, calm, when the desktop's answer came while it plays.
  if (g_calm_launch.load() == run.generation && !run.calm && engine_wait(root) &&
      (run.phase == IntroPhase::NotStarted || run.phase == IntroPhase::Play))
    start_intro(root, true, intro_waits_for_engine(root));
  // The clock starts with the first render, not with start_intro, so time spent before the intro
  // is drawn is not taken from it.
  if (run.phase == IntroPhase::NotStarted) {
    run.phase = IntroPhase::Play;
    // Saved as the play begins, so closing the window halfway still counts as having seen it.
    if (!root.model.intro.seen) {
      root.model.intro.seen = true;
      save_state(root);
    }
    const std::uint64_t generation = run.generation;
    cx.timer(seconds(run.calm ? 2.8f : kIntroPlaySeconds), [generation](Root& r,
                                                                        ui::Context<Root>& c) {
        if (r.view.intro.phase == IntroPhase::Done || r.view.intro.generation != generation) return;
        finish_intro_play(r, c);
      }).detach();
  }
  // The engine's answer came while the last frame held: the closing fade begins now, with the
  // frame the message asked for.
  if (intro_holds(root) && !intro_waits_for_engine(root))
    start_leave(root, run.calm ? 0.35f : 0.7f, cx);
  if (run.phase != IntroPhase::Play) return std::nullopt;
  return intro_screen(root, window, cx);
}

std::optional<ui::AnyElement> render_intro_leave(Root& root, ui::Window& window,
                                                 ui::Context<Root>& cx) {
  // The hero is drawn in its finished state even when the play was skipped early. It is gone at
  // 45% of the fade while the background starts to clear at 40%: in a 0.7 s fade, at 0.315 s and
  // 0.28 s. A calm play leaves out the 14 px rise.
  const IntroRun& run = root.view.intro;
  if (run.phase != IntroPhase::Leave) return std::nullopt;
  const HeroPalette p = palette_of(cx, window);
  const bool calm = run.calm;
  return ui::AnyElement(ui::with_animation(
      ui::div().id("intro-leave").absolute().top(ui::px(0)).left(ui::px(0)).size_full(),
      "intro-leave-" + std::to_string(run.generation), ui::Animation(seconds(run.leave_seconds)),
      [p, calm](ui::Div d, float q) {
        const float c = ease_in_out_quad(q / 0.45f);
        const float b = ease_in_out_quad((q - 0.4f) / 0.6f);
        return std::move(d)
            .child(ui::div()
                       .absolute()
                       .top(ui::px(0))
                       .left(ui::px(0))
                       .size_full()
                       .bg(p.c.background)
                       .opacity(1 - b))
            .child(center_layer(ui::div()
                                    .relative()
                                    .top(ui::px(calm ? 0 : -14 * c))
                                    .opacity(1 - c)
                                    .child(brand_hero(kIntroPlaySeconds, p))));
      }));
}

}  // namespace app
