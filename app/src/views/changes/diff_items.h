#pragma once
// The items of the changes pane's scrolled list, one per row of every unfolded file, so that a
// frame lays out only those in view; made again only when the files or the folds change.
#include "app/src/core/changes_state.h"
#include "app/src/model/model_records.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Root;

// The file list, then each file's header and, unless `folded` says it is folded, its drawn rows
// (at most the cut) and the line past the cut when it has more.
std::vector<DiffPaneItem> diff_pane_items(const std::vector<DiffFileEntry>& files,
                                          const std::function<bool(std::size_t)>& folded);

// The same item at the same place of a list made again has the same key.
std::string diff_pane_item_key(const std::vector<DiffFileEntry>& files, const DiffPaneItem& item);

// The key under which a file of the active session is folded.
std::string diff_section_key(const Root& root, const std::string& path);

// Brings the root's pane list in step with the active session's files and folds; nothing is
// made again when they did not change.
void update_diff_pane_list(Root& root);

// The index of file `file`'s header among the items.
std::optional<std::size_t> diff_header_item(const DiffPaneList& list, std::size_t file);

}  // namespace app
