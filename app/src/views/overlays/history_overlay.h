#pragma once
// The history overlay: a search field over the hits of the last search, each a past session
// with its folder and a snippet of where the query was found; a hit opens its session. It is a
// view of its own: it holds its search field and its focus handle in the key context "History",
// draws what the window hands it of the model's history record, and tells the window what the
// person did (a query typed, the highlight moved, a hit opened, the overlay dismissed) through
// its events; the window runs the history's commands for them.
#include "app/src/model/history_records.h"
#include "app/src/views/view_colors.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/subscription.h"

#include <cstddef>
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

// What the person did in the overlay.
struct HistoryQueryTyped {
  std::string query;
};
struct HistoryStepped {
  int step = 0;  // -1 up, 1 down
};
struct HistoryConfirmed {};
struct HistoryHitOpened {
  std::string session_id;
};
struct HistoryHitEntered {
  std::size_t n = 0;
};
struct HistoryDismissed {};
using HistoryEvent = std::variant<HistoryQueryTyped, HistoryStepped, HistoryConfirmed,
                                  HistoryHitOpened, HistoryHitEntered, HistoryDismissed>;

// What the overlay draws of the model's history record.
struct HistoryView {
  std::string query;
  std::vector<HistoryHit> results;
  std::uint64_t selected = 0;
  bool loading = false;
};

// The search field while the overlay is open; dropping it ends its subscription.
struct HistoryField {
  ui::Entity<TextField> field;
  ui::Subscription events;
};

struct HistoryOverlay {
  using Event = HistoryEvent;

  // The window's registry, where the close button is reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle, which the keyboard falls back to when there is no field.
  ui::FocusHandle focus = ui::FocusHandle::create();
  std::optional<HistoryField> field;
  HistoryView view;

  // Makes the search field (holding `query`) when there is none or `fresh` asks for a new one,
  // else brings its text in line with the query; true when it made one.
  bool show_field(const std::string& query, bool fresh, ui::Window& window,
                  ui::Context<HistoryOverlay>& cx);
  // The window's record as it stands, none while the overlay is closed, when it lets its field
  // go.
  void set_view(std::optional<HistoryView> v);

  ui::AnyElement render(ui::Window& window, ui::Context<HistoryOverlay>& cx);
};

// What every row of the list is drawn with: the colours, the code font of its folder line, and
// the time its "when" is told against.
struct HistoryRowLook {
  const ViewColors& colors;
  std::string code_font;
  double now_ms = 0;
};

// One hit, the `n`th of the list: "↺", the title ("Untitled session" when blank), the snippet
// when it says more than the title, and "{folder} · {when}". Pointing at it highlights it; a
// click opens its session.
ui::AnyElement history_item_row(const HistoryHit& hit, std::size_t n, bool highlighted,
                                const HistoryRowLook& look, ui::Context<HistoryOverlay>& cx);

}  // namespace app
