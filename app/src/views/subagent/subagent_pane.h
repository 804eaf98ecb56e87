#pragma once
// The subagent pane, in the tasks pane's place while a subagent is open: its title and model,
// the brief it was given (shortened when long), its transcript as it grows, a pulse while it
// works, a stop button, and a field that writes to it. It is a view of its own: it keeps its
// message field, its scroll and the message count it follows, registers its controls in the
// window's registry, and tells the window what the person did through the tasks pane's events
// and its own. The brief and the transcript's rows are drawn by the window with the step views
// it shares with the transcript, and handed over with the rest.
#include "app/src/views/tasks/tasks_pane.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// The field's Enter, with what it holds.
struct SubagentMessageSubmitted {
  std::string text;
};
using SubagentPaneEvent = std::variant<TaskStopPressed, TasksPaneBackPressed, TasksPaneClosePressed,
                                       SubagentMessageSubmitted>;

// What the pane draws of the subagent open in the split.
struct SubagentShown {
  std::string session_id;
  std::string title;
  bool running = false;
  std::optional<std::string> model;  // the model of its newest answer, by its display name
  std::size_t message_count = 0;
  bool loading = false;  // no messages yet, and they are on their way
  // The brief's box and the rows of the messages after it; the pane takes them as it draws.
  std::optional<ui::AnyElement> brief;
  std::vector<ui::AnyElement> rows;
};

// The message field while the pane is shown; dropping it ends its subscription.
struct SubagentField {
  ui::Entity<TextField> field;
  ui::Subscription events;
};

struct SubagentPane {
  using Event = SubagentPaneEvent;

  // The window's registry, where the pane's controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  std::optional<SubagentField> field;
  ui::ScrollHandle scroll;
  std::optional<std::pair<std::string, std::size_t>> seen;  // session and message count followed
  SubagentShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<SubagentPane>& cx);
};

}  // namespace app
