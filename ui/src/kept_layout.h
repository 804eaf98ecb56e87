#pragma once
// What an element kept across frames read while it was rendered and laid out, beyond the state
// whose change refreshes the window: a list that shows a kept item again without rendering it
// asks these reads whether they still hold, and repeats the render's effects that must happen
// in every frame.
//
// Code that renders or lays out an element and reads such state calls `keep_layout_while`;
// code whose render leaves a mark that must be renewed each frame the element is shown calls
// `repeat_while_kept`. Both do nothing while no kept element is being made.

#include <functional>
#include <string>
#include <vector>

namespace ui {

class Window;

struct KeptLayoutReads {
  // All true: the element would be rendered and laid out as it was.
  std::vector<std::function<bool(Window&)>> checks;
  // Effects of the render to repeat in each frame the element is shown without a render.
  std::vector<std::function<void(Window&)>> each_frame;
  // What the layout said it depends on, said again in each frame the element is shown.
  std::vector<std::string> hover_paths, hover_groups;
  // The render asked for animation frames: its look follows the clock, so it is not kept.
  bool animated = false;

  bool hold(Window& window) const;
  void repeat(Window& window) const;
};

// Records the reads of the element made while it lives (one at a time, on the UI thread).
class KeptLayoutRecording {
 public:
  explicit KeptLayoutRecording(KeptLayoutReads& reads);
  ~KeptLayoutRecording();
  KeptLayoutRecording(const KeptLayoutRecording&) = delete;
  KeptLayoutRecording& operator=(const KeptLayoutRecording&) = delete;

  // The reads being recorded, if any.
  static KeptLayoutReads* current();

 private:
  KeptLayoutReads* outer_;
};

// The element being made is kept only while `holds` answers true.
void keep_layout_while(std::function<bool(Window&)> holds);
// `effect` runs again in each frame the element being made is shown without a render.
void repeat_while_kept(std::function<void(Window&)> effect);

// Reads what `read` answers now, state that changes without a notify (the clock, the selection,
// a scroll offset): the element being made is kept only while it would answer the same.
template <class Read>
auto read_while_kept(Read read) {
  auto value = read();
  keep_layout_while([read, value](Window&) { return read() == value; });
  return value;
}

}  // namespace ui
