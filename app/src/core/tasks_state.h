#pragma once
// What the root keeps for the background tasks pane and the subagent pane between frames: the
// expanded shell row, whether finished tasks are listed, the fetched outputs, and the subagent
// pane's brief, scroll, followed message count, message field and markdown.
#include "app/src/markdown/markdown_document.h"
#include "app/src/model/task_outputs.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace app {

// An expanded shell row's output block: its scroll, and how much text it showed last frame.
struct OutputScroll {
  ui::ScrollHandle handle;
  std::size_t shown = 0;
};

struct TasksViewState {
  std::optional<std::string> selected;  // the expanded shell row, whose output is fetched
  bool show_finished = false;
  TaskOutputs outputs;
  std::map<std::string, OutputScroll> output_scroll;  // by task id
  // The tasks the person stopped: their end is no failure, whatever the engine reports.
  std::set<std::string> stopped;

  bool brief_open = false;
  float brief_cut_height = 0;  // the height the cut brief's box took in the last frame
  std::optional<std::pair<std::string, std::size_t>> seen;  // session and message count followed
  ui::ScrollHandle subagent_scroll;
  std::optional<ui::Entity<TextField>> message_field;
  std::optional<ui::Subscription> message_events;
  std::map<std::string, MarkdownDocument> markdown;
};

}  // namespace app
