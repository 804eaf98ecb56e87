#pragma once
// The row above the composer's text while dictation is on: a dot, "Listening…" with the time
// since the recording began and the recording's live text, and the button that stops it. It is
// a view of its own: the window hands it when the recording began and what the recording has to
// say, it counts the time itself, and its Stop is registered in the window's registry and tells
// the window as an event.
#include "ui/src/element.h"
#include "ui/src/executor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// Whole seconds as minutes, a colon and two-digit seconds: 75 reads "1:15".
std::string elapsed_text(std::int64_t seconds);
// The row's text: the elapsed time, then what the recording has to say while it runs (the notice
// the ticker picked up: the five-minute limit coming, the microphone gone), when there is one.
std::string listening_text(std::int64_t seconds, const std::optional<std::string>& live);

// What the row draws of the dictation: when the recording began, and its notice.
struct ListeningShown {
  std::optional<ui::Instant> started;
  std::optional<std::string> live;
};

// The row's "Stop".
struct DictationStopPressed {};

struct ListeningRow {
  using Event = DictationStopPressed;

  // The window's registry, where the Stop button is reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  ListeningShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<ListeningRow>& cx);
};

}  // namespace app
