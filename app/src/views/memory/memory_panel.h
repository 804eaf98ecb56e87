#pragma once
// The memory panel: the search box and the list of standing rules and hits on the left, the
// chosen memory whole on the right with its forget prompt, and the line saying what the engine's
// memory holds. It is a view of its own: it holds its search field, its scroll positions and the
// chosen memory's parsed text, and tracks its own focus handle in the key context "Memory". The
// panel's record lives in the model and the standing rules in the rail's overview, so the window
// hands them over before each frame; what the person does there (a row picked, a search
// submitted, a forget asked for, confirmed or called off, a link or a code block pressed in the
// memory, the panel dismissed) it tells the window as an event.
#include "app/src/markdown/markdown_document.h"
#include "app/src/model/model_records.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// What the panel shows: the model's record, the standing rules beside the hits, the status line
// and the code block whose copy mark shows.
struct MemoryShown {
  MemoryPanelState memory;
  std::vector<std::string> rules;
  std::string status;
  std::string copied_block;
};

// A row of the list pressed.
struct MemoryPicked {
  Pick pick;
};
// Enter in the search field: the text typed, trimmed; none when blank.
struct MemorySearchSubmitted {
  std::optional<std::string> text;
};
// "Forget" under the chosen hit.
struct MemoryForgetAsked {
  std::string text;
};
struct MemoryForgetConfirmed {};
struct MemoryForgetCancelled {};
// Escape in the search field.
struct MemoryFieldCancelled {};
// Escape elsewhere in the panel, the close button or a press on the backdrop.
struct MemoryDismissed {};
// Inside the chosen memory's text: a code block's copy button, a file it names, a link.
struct MemoryCodeCopied {
  std::string id_prefix;
  std::uint64_t block = 0;
  // The memory's text as drawn, which the block is counted in.
  std::string text;
};
struct MemoryPathOpened {
  std::string path;
  std::uint32_t line = 0;
};
struct MemoryLinkOpened {
  std::string url;
};
using MemoryEvent =
    std::variant<MemoryPicked, MemorySearchSubmitted, MemoryForgetAsked, MemoryForgetConfirmed,
                 MemoryForgetCancelled, MemoryFieldCancelled, MemoryDismissed, MemoryCodeCopied,
                 MemoryPathOpened, MemoryLinkOpened>;

// The search field while the panel is open; dropping it ends its subscription.
struct MemorySearchField {
  ui::Entity<TextField> field;
  ui::Subscription events;
};

struct MemoryOverlay {
  using Event = MemoryEvent;

  // The window's registry, where the rows and buttons are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle: the keyboard moves here when the panel opens, then to the field.
  ui::FocusHandle focus = ui::FocusHandle::create();
  std::optional<MemorySearchField> search;
  ui::ScrollHandle list_scroll;
  ui::ScrollHandle detail_scroll;
  // The chosen memory's text, kept past the frame: the drawn blocks refer to it.
  std::optional<MarkdownDocument> body;
  MemoryShown shown;

  // The window's record as it stands. An open panel makes its search field when it has none,
  // or a fresh one, focused, when it has just opened; a closed one lets its field go.
  void set_shown(MemoryShown s, bool open, bool just_opened, ui::Window& window,
                 ui::Context<MemoryOverlay>& cx);

  ui::AnyElement render(ui::Window& window, ui::Context<MemoryOverlay>& cx);
};

}  // namespace app
