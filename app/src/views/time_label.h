#pragma once
// A label telling how long ago something was ("Just now", "5m ago"), as an element shows it on
// the window's clock: the element is kept across frames only while the label reads the same, and
// the window's ticker draws it again when it changes, with no input needed.
#include <string>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

std::string shown_time_label(Root& root, double time, ui::Context<Root>& cx);

}  // namespace app
