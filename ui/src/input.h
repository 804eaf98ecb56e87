#pragma once
// Input events as the window delivers them to listeners.

#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "ui/src/geometry.h"
#include "ui/src/keystroke.h"

namespace ui {

enum class MouseButton { Left, Right, Middle, Back, Forward };

// Capture runs from the root inward before bubble runs from the target outward.
enum class DispatchPhase { Capture, Bubble };

struct KeyDownEvent {
  Keystroke keystroke;
  bool is_held = false;  // a repeat while the key is held down
};
struct KeyUpEvent {
  Keystroke keystroke;
};
struct ModifiersChangedEvent {
  Modifiers modifiers;
};

struct MouseDownEvent {
  MouseButton button = MouseButton::Left;
  Point position;
  Modifiers modifiers;
  int click_count = 1;
};
struct MouseUpEvent {
  MouseButton button = MouseButton::Left;
  Point position;
  Modifiers modifiers;
  int click_count = 1;
};
struct MouseMoveEvent {
  Point position;
  std::optional<MouseButton> pressed_button;
  Modifiers modifiers;
  bool dragging() const { return pressed_button == MouseButton::Left; }
};
struct MouseExitEvent {
  Point position;
};

// A desktop wheel moves a list about three lines a notch.
inline constexpr float kWheelLinesPerNotch = 3;

// Wheel deltas in pixels or in lines (the listener converts with the line height).
struct ScrollDelta {
  bool lines = false;
  Point amount;  // positive y scrolls the content down (towards its start)
  Point pixels(Pixels line_height) const { return lines ? amount * line_height.f() : amount; }
  // What a wheel turned `notches` (positive y: away from the person) asks for.
  static ScrollDelta wheel_notches(Point notches) { return {true, notches * kWheelLinesPerNotch}; }
};
struct ScrollWheelEvent {
  Point position;
  ScrollDelta delta;
  Modifiers modifiers;
};

struct FileDropEvent {
  Point position;
  std::vector<std::filesystem::path> paths;
};
// Files from another program held over the window at `position`, sent again as the pointer
// moves; the drag's end (left the window, dropped or given up) is a FileDragEndEvent.
struct FileDragEvent {
  Point position;
};
struct FileDragEndEvent {};
// What an element hears of such a drag: whether the files are over it now.
struct FileDragOver {
  bool over = false;
};

// A press and release on the same element.
struct ClickEvent {
  MouseDownEvent down;
  MouseUpEvent up;
  int click_count() const { return up.click_count; }
  bool is_keyboard() const { return false; }
};

using MouseEvent = std::variant<MouseDownEvent, MouseUpEvent, MouseMoveEvent, ScrollWheelEvent,
                                MouseExitEvent, FileDropEvent, FileDragEvent, FileDragEndEvent>;

enum class CursorStyle {
  Arrow,
  IBeam,
  PointingHand,
  ResizeLeftRight,
  ResizeUpDown,
  ResizeColumn,
  ResizeRow,
  Crosshair,
  OperationNotAllowed,
  ClosedHand,
  OpenHand
};

}  // namespace ui
