/*
 * Draws the strip that reports a failed or retrying session, with a countdown and one button.
 * Rendering reads the banner from the root's model, works out the countdown from the wall clock
 * and holds a one-second ticker just while there is a countdown to show. A press builds the
 * button's command, dispatches it, shows a notice if the answer is an error, then refreshes the
 * state and repaints.
 */
#include "app/src/views/banners/session_banner.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/accessible.h"
#include "app/src/views/banners/banner_strip.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

#include <fmt/format.h>
#include <chrono>
#include <cmath>

namespace app {

namespace {

// The banner's one button: its element, its label, what it runs and what a refusal says.
struct BannerButton {
  std::string_view id;
  std::string_view label;
  // A function rather than a ready command, so a press builds a fresh one. The lambdas given below
  // capture nothing, which is what lets them convert to a plain function pointer in a constexpr
  // table.
  RootCommand (*command)();
  // Joined directly to the error text, so it has to end in its own colon and space.
  std::string_view failure;
};

constexpr BannerButton kRetryButton{
    "banner-retry", "Retry", [] { return RootCommand(command::Retry{}); }, "Could not retry: "};
constexpr BannerButton kReconnectButton{"banner-reconnect", "Reconnect",
                                        [] { return RootCommand(command::ReconnectEvents{}); },
                                        "Could not reconnect: "};

double wall_clock_ms() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // A clock set before 1970 counts as 0 instead of giving a negative time.
  return ms < 0 ? 0.0 : static_cast<double>(ms);
}

}  // namespace

// With the retry 2300 ms ahead, 2.3 is rounded up and the text is "retrying in 3s"; 1 ms ahead
// still reads 1s. A time already past is raised to 0 and reads "retrying now".
std::optional<std::string> retry_countdown(const BannerState& banner, double now_ms) {
  if (banner.kind == BannerKind::Error || !banner.next_retry) return std::nullopt;
  const double seconds = std::ceil(std::max(*banner.next_retry - now_ms, 0.0) / 1000);
  if (seconds <= 0) return "retrying now";
  return fmt::format("retrying in {}s", static_cast<long long>(seconds));
}

ui::AnyElement render_session_banner(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  const std::optional<BannerState>& banner = root.model.banner;
  // Worked out before the early return for a missing banner, so that the ticker of a banner that
  // has gone is dropped too.
  auto countdown = banner ? retry_countdown(*banner, wall_clock_ms()) : std::nullopt;
  // Nothing else repaints while only the clock moves: a countdown asks for a frame a second.
  if (countdown)
    root.view.cards->countdown_ticker =
        cx.timer(std::chrono::seconds(1), [](Root&, ui::Context<Root>& c) { c.notify(); });
  else
    root.view.cards->countdown_ticker.reset();
  if (!banner) return ui::div();
  const bool retrying = banner->kind != BannerKind::Error;
  const ui::Rgba tint = retrying ? c.accent : c.danger;
  // A banner about the event stream opens the stream again; one about a turn sends its prompt
  // again.
  const BannerButton& button = banner->about_events ? kReconnectButton : kRetryButton;
  // The pointer is to one of the two namespace-scope constants, not to a local, so it stays valid
  // after this render returns.
  auto press = [pressed = &button](Root& r, const auto&, ui::Window& window,
                                   ui::Context<Root>& cx) {
    const json::Value answer = dispatch_command(r, pressed->command(), window, cx);
    if (auto error = result_error(answer))
      show_notice(r, std::string(pressed->failure) + *error, cx);
    // Runs after a refusal as well as after a success, so the strip is drawn again from the
    // current state either way.
    refresh_state(r);
    cx.notify();
  };
  return banner_row(
      banner_strip("banner", retrying ? Icon::RotateCcw : Icon::TriangleAlert, tint, banner->text,
                   c)
          .when_some(countdown,
                     [&](ui::Div d, const std::string& left) {
                       return std::move(d).child(ui::div()
                                                     .id("banner-countdown")
                                                     .flex_shrink_0()
                                                     .text_size(c.text_size(11.5f))
                                                     .text_color(c.muted_text)
                                                     .child(ui::text(left)));
                     })
          .child(accessible_control(
              ui::div()
                  .id(std::string(button.id))
                  .flex_shrink_0()
                  .px(ui::px(10))
                  .py(ui::px(3))
                  .rounded(ui::px(8))
                  .border_1()
                  .border_color(tint.opacity(0.5f))
                  .text_size(c.text_size(12))
                  .font_weight(ui::FontWeight::Medium)
                  .text_color(tint)
                  .cursor_pointer()
                  .hover([tint](auto s) { return s.bg(tint.opacity(0.12f)); })
                  .child(ui::text(std::string(button.label))),
              root, cx, c, {std::string(button.id), std::string(button.label), 400}, press)));
}

}  // namespace app
