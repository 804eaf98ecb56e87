/*
 * Collects, while an element is made, what decides whether it can be shown again without a render.
 * A KeptLayoutRecording makes its reads the thread's current target, and the two free functions
 * append to that target; later hold asks the checks and repeat renews the effects.
 */
#include "ui/src/kept_layout.h"

#include <algorithm>

#include "ui/src/window.h"

namespace ui {

namespace {
thread_local KeptLayoutReads* recording = nullptr;
}  // namespace

bool KeptLayoutReads::hold(Window& window) const {
  return !animated && std::all_of(checks.begin(), checks.end(),
                                  [&](const auto& check) { return check(window); });
}

void KeptLayoutReads::repeat(Window& window) const {
  for (const std::string& path : hover_paths) window.layout_depends_on_hovered_path(path);
  for (const std::string& group : hover_groups) window.layout_depends_on_hovered_group(group);
  for (const auto& effect : each_frame) effect(window);
}

// The earlier target is saved here and restored by the destructor, so nested recordings must end
// in reverse order.
KeptLayoutRecording::KeptLayoutRecording(KeptLayoutReads& reads) : outer_(recording) {
  recording = &reads;
}

KeptLayoutRecording::~KeptLayoutRecording() { recording = outer_; }

KeptLayoutReads* KeptLayoutRecording::current() { return recording; }

void keep_layout_while(std::function<bool(Window&)> holds) {
  if (recording) recording->checks.push_back(std::move(holds));
}

void repeat_while_kept(std::function<void(Window&)> effect) {
  if (recording) recording->each_frame.push_back(std::move(effect));
}

}  // namespace ui
