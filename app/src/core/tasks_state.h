#pragma once
// What the root keeps for the background tasks pane and the subagent pane between frames: the
// expanded shell row, the fetched outputs, the tasks the person stopped, and what the subagent
// pane's rows keep: whether its brief is open, the cut brief's height and the rows' markdown.
#include "app/src/markdown/markdown_document.h"
#include "app/src/model/task_outputs.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace app {

struct TasksViewState {
  std::optional<std::string> selected;  // the expanded shell row, whose output is fetched
  TaskOutputs outputs;
  // The tasks the person stopped: their end is no failure, whatever the engine reports.
  std::set<std::string> stopped;

  bool brief_open = false;
  float brief_cut_height = 0;  // the height the cut brief's box took in the last frame
  std::map<std::string, MarkdownDocument> markdown;
};

}  // namespace app
