#pragma once
// What the root keeps for the window rather than for the model: the notice and its timer, the
// sidebar's flags and list, the transcript's list, the person's name and the quit hook.
#include "app/src/core/composer_view_state.h"
#include "app/src/core/copied_block.h"
#include "app/src/core/intro_state.h"
#include "app/src/core/overlays_state.h"
#include "app/src/core/perf_log.h"
#include "app/src/core/pickers_state.h"
#include "app/src/core/view_slot.h"
#include "app/src/markdown/markdown_document.h"
#include "app/src/model/time_labels.h"
#include "app/src/settings/theme.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/executor.h"
#include "ui/src/list.h"
#include "ui/src/subscription.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace app {

struct TranscriptRowsCache;
struct BrowserPane;
// The features' view state, each in its folder's header; only the files that work on one include
// it.
struct CardsState;
struct ChangesPane;
struct PlanPane;
struct MediaView;
struct PaletteView;
struct PictureCache;
struct SplitViewState;
struct FilePane;
struct SubagentPane;
struct TasksPane;
struct TerminalPane;
struct ListeningRow;

// One entry of the sidebar's session list: a section header or a session row.
struct SidebarHeaderItem {
  std::string key;
  std::string title;
  std::optional<std::string> folder;  // folder sections only
  bool collapsed = false;
};
struct SidebarSessionItem {
  std::size_t index = 0;  // into the model's sessions
};
using SidebarItem = std::variant<SidebarHeaderItem, SidebarSessionItem>;

// The keys a virtual list's items had in the last frame, beside the list's own state: a new
// key list becomes a reset, a splice or nothing.
struct KeyedList {
  ui::ListState state;
  std::vector<std::string> keys;
};

struct RootViewState {
  RootViewState();
  RootViewState(RootViewState&&) noexcept;
  RootViewState& operator=(RootViewState&&) noexcept;
  ~RootViewState();

  IntroRun intro;
  std::optional<std::shared_ptr<const std::string>> notice;
  std::optional<ui::Task> notice_timer;
  // A notice a message handler asks for; the message loop shows it once the handler returns.
  std::optional<std::string> notice_to_show;
  // The notice shown, or the one asked for, tells of a failure and is drawn as one.
  bool notice_is_error = false;
  bool notice_to_show_is_error = false;
  bool sidebar_shown = true;
  std::string user_label = "You";
  std::optional<std::string> hovered_session;

  // The sidebar's two menus and its search (present while open, holding the query).
  bool more_menu_open = false;
  bool account_menu_open = false;
  ui::FocusHandle more_menu_focus = ui::FocusHandle::create();     // each open menu's, holding
  ui::FocusHandle account_menu_focus = ui::FocusHandle::create();  // the keys
  std::optional<std::string> session_search;
  std::optional<ui::Entity<TextField>> session_search_field;
  std::optional<ui::Subscription> session_search_events;
  ui::FocusHandle session_search_focus = ui::FocusHandle::create();  // the card's, holding the keys
  std::optional<std::size_t> session_search_mark;  // the card's row its arrows marked
  std::optional<std::string> hovered_section;      // the header under the pointer

  std::set<std::string> collapsed_sections;
  std::vector<SidebarItem> sidebar_items;
  KeyedList session_list{ui::ListState(0, ui::ListAlignment::Top, ui::px(200)), {}};

  KeyedList transcript_list{ui::ListState(0, ui::ListAlignment::Top, ui::px(600)), {}};
  std::optional<std::string> transcript_session;  // whose messages the list's keys are
  // The transcript follows its tail while the person has not scrolled away from it; the list's
  // scroll handler marks a scroll, and the next frame decides again.
  bool follow_tail = true;
  std::shared_ptr<bool> transcript_scrolled = std::make_shared<bool>(false);
  // A message the transcript scrolls to at the next frame (a chapter jumped to); taken then.
  std::optional<std::string> transcript_jump;

  // Steps, groups, reports and reasoning rows a person opened or closed, by key; the display rows
  // of the messages, made once per frame; the frame timing of the window.
  std::unordered_map<std::string, bool> expanded_steps;
  std::unordered_map<std::string, bool> thinking_expanded;
  std::uint64_t frame_serial = 0;
  std::shared_ptr<TranscriptRowsCache> transcript_rows;
  std::shared_ptr<PerfSampler> perf = std::make_shared<PerfSampler>();
  // The markdown of each text part shown, by "{message id}:{part index}", kept across frames so
  // that a streaming text re-parses only its tail.
  std::map<std::string, MarkdownDocument> markdown_documents;
  // The code block whose copy button shows that it was just copied.
  CopiedBlock copied_block;
  // The cards that wait for the person, and the composer's pickers.
  std::unique_ptr<CardsState> cards;
  PickersState pickers;
  // The pictures that tool calls returned, decoded once each, by picture number and view kind.
  std::shared_ptr<PictureCache> pictures;
  // The picture lightbox and the file pane's view state.
  std::unique_ptr<MediaView> media;
  // The composer's field and the live turn row's ticker.
  ComposerView composer;
  // The modal overlays' flags and focus slots.
  OverlaysState overlays;

  // The command palette.
  std::unique_ptr<PaletteView> palette;

  std::optional<ui::Subscription> quit_hook;
  std::optional<ui::Subscription> appearance_observer;

  // The keyboard-reachable controls of the window, shared with the features that are entities
  // of their own and register their controls in it as they render; and the control a focus move
  // asked for, focused at the start of the next frame.
  std::shared_ptr<A11yRegistry> a11y = std::make_shared<A11yRegistry>();
  std::optional<std::string> pending_focus;
  // The element that held the keyboard at a frame's start without a control's name, once that
  // frame asked for another to learn it.
  std::optional<ui::FocusId> unnamed_focus;

  ViewSlot<BrowserPane> browser_pane;
  // The header's chapter list is open, the chapter its arrows marked and the handle it holds the
  // keyboard with; the desktop's light or dark appearance as the window last reported it.
  bool chapter_list_open = false;
  std::optional<std::size_t> chapter_mark;
  ui::FocusHandle chapter_list_focus = ui::FocusHandle::create();
  Appearance window_appearance = Appearance::Light;
  // The one-second ticker of the window, and the labels telling how long ago something was that
  // the frame shows, which it draws again when the first of them changes.
  std::optional<ui::Task> ticker;
  std::shared_ptr<ShownTimeLabels> time_labels = std::make_shared<ShownTimeLabels>();
  // The terminal pane, and the row above the composer's text while dictation is on.
  ViewSlot<TerminalPane> terminal_pane;
  ViewSlot<ListeningRow> listening_row;
  // The drag of a column's edge: which ("sidebar", "rail" or a side pane's name), and the
  // pointer's x and the column's width when it began.
  struct PaneResizeDrag {
    std::string pane;
    float start_x = 0;
    float start_width = 0;
  };
  std::optional<PaneResizeDrag> pane_resize_drag;

  // The split view's scroll and markdown.
  std::unique_ptr<SplitViewState> split;

  // The side panes that are views of their own; the subagent pane takes the tasks pane's place.
  ViewSlot<ChangesPane> changes_pane;
  ViewSlot<PlanPane> plan_pane;
  ViewSlot<TasksPane> tasks_pane;
  ViewSlot<SubagentPane> subagent_pane;
  ViewSlot<FilePane> file_pane;
};

}  // namespace app
