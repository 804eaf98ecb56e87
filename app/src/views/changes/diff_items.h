#pragma once
// The items of the changes pane's scrolled list, one per row of every unfolded file, so that a
// frame lays out only those in view; made again only when the files or the folds change.
#include "app/src/core/root_view_state.h"
#include "app/src/model/model_records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {

// One item of the list: a file's row in the file list, a file's header, one of its rows with the
// comments and the editor under it, the line that counts the rows not drawn, or the line that
// stands for a change drawn without rows (a file that is no text, or one past the budget).
struct DiffPaneItem {
  enum class Kind : std::uint8_t { FileRow, Header, Row, More, Note };
  Kind kind = Kind::FileRow;
  std::size_t file = 0;
  std::size_t row = 0;
  friend bool operator==(const DiffPaneItem&, const DiffPaneItem&) = default;
};

// The pane's list, only what is in view laid out; its items are made again only when what they
// come from changes: the session, its files and their rows, the folded files.
struct DiffPaneList {
  KeyedList list{ui::ListState(0, ui::ListAlignment::Top, ui::px(200)), {}};
  std::vector<DiffPaneItem> items;
  std::vector<float> gutters;  // per file
  std::optional<std::string> session;
  std::vector<std::pair<std::string, const void*>> files;
  std::set<std::string> collapsed;
};

// The file list a row per file, then each file's header and, unless `folded` says it is folded,
// its drawn rows (at most the cut) and the line past the cut when it has more, or its note.
std::vector<DiffPaneItem> diff_pane_items(const std::vector<DiffFileEntry>& files,
                                          const std::function<bool(std::size_t)>& folded);

// The same item at the same place of a list made again has the same key.
std::string diff_pane_item_key(const std::vector<DiffFileEntry>& files, const DiffPaneItem& item);

// The key under which a file of session `session` is folded.
std::string diff_section_key(const std::optional<std::string>& session, const std::string& path);

// Brings the pane's list in step with the session's files and the folded sections; nothing is
// made again when they did not change.
void update_diff_pane_list(DiffPaneList& list, const std::vector<DiffFileEntry>& files,
                           const std::optional<std::string>& session,
                           const std::set<std::string>& collapsed);

// The index of file `file`'s header among the items.
std::optional<std::size_t> diff_header_item(const DiffPaneList& list, std::size_t file);

}  // namespace app
