#pragma once
// The plan pane ("plan"): the plan the agent proposed for the active session, drawn as markdown,
// with a badge while it waits for the person's approval. It is a view of its own: the window
// hands it the plan and what its markdown's clicks do, and it tells the window when the person
// closes it.
#include "app/src/views/markdown/markdown_context.h"
#include "ui/src/element.h"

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

// What the pane draws of the model.
struct PlanShown {
  // The plan's markdown; none before the agent proposed one.
  std::optional<std::string> plan;
  bool waiting_for_approval = false;
  // A code block copied, a file or a link opened: the window's, as for any panel's markdown.
  MarkdownHandlers handlers;
  // The group of the code block just copied; empty when none.
  std::string copied_block;
};

// The close button.
struct PlanPaneClosed {};

struct PlanPane {
  using Event = PlanPaneClosed;

  // The window's registry, where the markdown's copy buttons are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  PlanShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<PlanPane>& cx);
};

}  // namespace app
