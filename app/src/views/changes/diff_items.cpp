/*
 * Flattens the changed files into one run of list items and keeps it in step with its sources.
 * update_diff_pane_list first compares the sources and, when one differs, rebuilds items, gutter
 * widths and keys together, because items refer to files by index. The keys let the list hold its
 * place within a session.
 */
#include "app/src/views/changes/diff_items.h"

#include "app/src/views/changes/diff_rows.h"
#include "app/src/views/keyed_list.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

using Kind = DiffPaneItem::Kind;

bool same_source(const DiffPaneList& list, const std::vector<DiffFileEntry>& files,
                 const std::optional<std::string>& session,
                 const std::set<std::string>& collapsed) {
  if (list.session != session || list.files.size() != files.size() || list.collapsed != collapsed)
    return false;
  // Line vectors are compared by address, not content, which keeps the check cheap in each frame;
  // a changed diff has to come in a new vector to be noticed.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (list.files[i].first != files[i].path || list.files[i].second != files[i].lines.get())
      return false;
  return true;
}

}  // namespace

std::vector<DiffPaneItem> diff_pane_items(const std::vector<DiffFileEntry>& files,
                                          const std::function<bool(std::size_t)>& folded) {
  std::vector<DiffPaneItem> items;
  if (files.empty()) return items;
  // All file rows come before the first header, so the row of file f is item f.
  for (std::size_t f = 0; f < files.size(); ++f) items.push_back({Kind::FileRow, f, 0});
  for (std::size_t f = 0; f < files.size(); ++f) {
    items.push_back({Kind::Header, f, 0});
    if (folded(f)) continue;
    if (files[f].binary || files[f].past_budget) {
      items.push_back({Kind::Note, f, 0});
      continue;
    }
    const std::size_t rows = files[f].lines ? files[f].lines->size() : 0;
    for (std::size_t r = 0; r < std::min(rows, kDrawnDiffRows); ++r)
      items.push_back({Kind::Row, f, r});
    // Rows already left out of the entry count too: exactly kDrawnDiffRows rows with one more left
    // out are all drawn and still followed by a More item.
    if (rows + files[f].rows_left_out > kDrawnDiffRows) items.push_back({Kind::More, f, 0});
  }
  return items;
}

// The prefix keeps one file's items apart, and a row is known by its number, not its text.
std::string diff_pane_item_key(const std::vector<DiffFileEntry>& files, const DiffPaneItem& item) {
  switch (item.kind) {
    case Kind::FileRow: return fmt::format("listed\n{}", files[item.file].path);
    case Kind::Header: return fmt::format("file\n{}", files[item.file].path);
    case Kind::Row: return fmt::format("row\n{}\n{}", files[item.file].path, item.row);
    case Kind::More: return fmt::format("more\n{}", files[item.file].path);
    case Kind::Note: return fmt::format("note\n{}", files[item.file].path);
  }
  return {};
}

std::string diff_section_key(const std::optional<std::string>& session, const std::string& path) {
  return session.value_or("") + "\n" + path;
}

void update_diff_pane_list(DiffPaneList& list, const std::vector<DiffFileEntry>& files,
                           const std::optional<std::string>& session,
                           const std::set<std::string>& collapsed) {
  if (same_source(list, files, session, collapsed)) return;
  // Has to be taken before `list.session` is overwritten below, or it would always be false.
  const bool other_session = list.session != session;
  list.items = diff_pane_items(files, [&](std::size_t f) {
    return collapsed.contains(diff_section_key(session, files[f].path));
  });
  list.gutters.clear();
  list.files.clear();
  for (const DiffFileEntry& f : files) {
    // A file without lines gets a width as well, so `gutters` stays indexed by file.
    list.gutters.push_back(f.lines ? diff_gutter_width(*f.lines) : diff_gutter_width({}));
    list.files.emplace_back(f.path, f.lines.get());
  }
  list.session = session;
  list.collapsed = collapsed;
  std::vector<std::string> keys;
  keys.reserve(list.items.size());
  for (const DiffPaneItem& item : list.items) keys.push_back(diff_pane_item_key(files, item));
  // Another session's files start at the top; the same session's keep their place.
  if (other_session) {
    list.list.state.reset(keys.size());
    list.list.keys = std::move(keys);
  } else {
    (void)update_keyed_list(list.list, keys);
  }
}

std::optional<std::size_t> diff_header_item(const DiffPaneList& list, std::size_t file) {
  // The comparison covers the whole item, so the row must be the 0 that headers are made with.
  const auto at = std::ranges::find(list.items, DiffPaneItem{Kind::Header, file, 0});
  if (at == list.items.end()) return std::nullopt;
  return static_cast<std::size_t>(at - list.items.begin());
}

}  // namespace app
