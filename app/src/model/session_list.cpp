// The sidebar's session list: its order, its sections and the sessions it shows; the engine's
// session list applied; a session forgotten.
#include "app/src/model/app_model.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/session_reverts.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/text.h"
#include "app/src/model/total_order.h"

#include <fmt/format.h>
#include <algorithm>

namespace app {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

void AppModel::refresh_session_list() {
  order_session_list();
  // The tasks list child sessions in the list's order, with their titles and states.
  rebuild_tasks();
}

// Recomputes the pinned flags first, because both the comparison below and session_sections() read
// them; the visible ids come last, from the finished order.
void AppModel::order_session_list() {
  for (auto& entry : sessions) entry.pinned = contains(pinned, entry.id);
  const auto before = [](const SessionEntry& a, const SessionEntry& b) {
    if (a.pinned != b.pinned) return a.pinned;
    // Newest first: the arguments are swapped, so of two entries with times 5 and 9 the one at 9
    // leads. Equal times keep their present order through the stable sort.
    return total_order_less(b.updated, a.updated);
  };
  // A list in order is what a stable sort leaves it; a record that kept its place (most do)
  // costs one look along the list rather than a sort.
  if (!std::is_sorted(sessions.begin(), sessions.end(), before))
    std::stable_sort(sessions.begin(), sessions.end(), before);
  // These are the sections laid end to end, so the ids follow section order rather than plain
  // recency, without child sessions or titles the search leaves out.
  sidebar.visible_ids.clear();
  for (auto& section : session_sections())
    sidebar.visible_ids.insert(sidebar.visible_ids.end(), section.session_ids.begin(),
                               section.session_ids.end());
}

// Puts a top-level session in exactly one section: the first group that names it, else Pinned if
// it is pinned, else its folder. A pinned session in a group therefore shows under the group.
// Within a section, entries keep the order of `sessions`.
std::vector<SessionSection> AppModel::session_sections() const {
  const std::string query = lower_unicode(trim_unicode(sidebar.search));
  SessionSection pinned_section{"pinned", "Pinned", {}, SectionKind::Pinned};
  std::vector<SessionSection> group_sections;
  // One section per group in the order of `groups`, so a group's index also finds its section
  // below.
  group_sections.reserve(groups.size());
  for (const auto& g : groups)
    group_sections.push_back({"group:" + g.name, g.name, {}, SectionKind::Group});
  std::vector<SessionSection> folders;
  // Finds or adds a folder's section. The reference points into `folders` and may dangle after the
  // next addition, so it is used at once.
  auto folder_section = [&](const std::string& directory) -> SessionSection& {
    const std::string id = "folder:" + directory;
    for (auto& f : folders)
      if (f.id == id) return f;
    return folders.emplace_back(
        SessionSection{id, folder_name(directory), {}, SectionKind::Folder});
  };
  for (const auto& entry : sessions) {
    if (entry.parent_id) continue;
    if (!query.empty() && lower_unicode(entry.title).find(query) == std::string::npos) continue;
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return contains(g.session_ids, entry.id);
    });
    if (group != groups.end())
      group_sections[static_cast<std::size_t>(group - groups.begin())].session_ids.push_back(
          entry.id);
    else if (entry.pinned)
      pinned_section.session_ids.push_back(entry.id);
    else
      folder_section(entry.directory).session_ids.push_back(entry.id);
  }
  // Without a search, projects that got no folder section above still get an empty one, placed
  // after the folders that hold sessions.
  if (query.empty())
    for (const auto& project : projects) folder_section(project.path);
  std::vector<SessionSection> out;
  out.reserve(1 + group_sections.size() + folders.size());
  if (!pinned_section.session_ids.empty()) out.push_back(std::move(pinned_section));
  for (auto& g : group_sections)
    if (query.empty() || !g.session_ids.empty()) out.push_back(std::move(g));
  for (auto& f : folders) out.push_back(std::move(f));
  return out;
}

void AppModel::put_project_first(std::string_view folder) {
  // Dropping the old entry before inserting keeps a folder from being listed twice.
  std::erase_if(projects, [&](const ProjectEntry& p) { return p.path == folder; });
  projects.insert(projects.begin(), ProjectEntry{std::string(folder)});
  active_project = std::string(folder);
  refresh_session_list();
}

// Merges the engine's list in two passes. The first updates modes, reverts and pending titles; the
// second builds the entries, so session_entry_from_record() sees a model already brought up to
// date. An id in `newer` that is still in `sessions` keeps its entry as it is.
void AppModel::apply_session_list(const std::vector<blocking::Session>& listed, const IdSet& newer,
                                  Unlisted unlisted) {
  const auto held = [&](const std::string& id) -> const SessionEntry* {
    if (!newer.contains(id)) return nullptr;
    const auto it = std::ranges::find(sessions, id, &SessionEntry::id);
    return it == sessions.end() ? nullptr : &*it;
  };
  // Collected from the old entries before they are replaced below.
  IdSet running;
  for (const auto& e : sessions)
    if (e.running) running.insert(e.id);
  // A session that went busy before any list named it (a subagent the agent just started) runs.
  for (const auto& busy : busy_sessions) running.insert(busy.first);
  std::vector<SessionEntry> next;
  next.reserve(listed.size());
  for (const auto& s : listed) {
    if (forgotten_sessions.contains(s.id) || held(s.id)) continue;
    permission_modes.insert_or_assign(
        s.id, blocking::known_permission_mode(s).value_or(blocking::PermissionMode::Default));
    set_session_revert(revert_points, s.id, s.revert);
    // A pending title is dropped only once the record carries that same title.
    if (const auto pending = pending_titles.find(s.id);
        pending != pending_titles.end() && pending->second == s.title)
      pending_titles.erase(pending);
  }
  reapply_requested_modes(*this);
  for (const auto& s : listed) {
    if (forgotten_sessions.contains(s.id)) continue;
    const SessionEntry* kept = held(s.id);
    next.push_back(kept ? *kept : session_entry_from_record(*this, s, running.contains(s.id)));
  }
  // Must follow the pass above: it moves entries out of `sessions`, from which held() still had to
  // copy.
  if (unlisted == Unlisted::stay) {
    IdSet named;
    for (const auto& s : listed) named.insert(s.id);
    for (SessionEntry& e : sessions)
      if (!forgotten_sessions.contains(e.id) && !named.contains(e.id)) next.push_back(std::move(e));
  }
  sessions = std::move(next);
  order_session_list();
  rebuild_active_session_view();
}

void AppModel::forget_session(const std::string& id) { (void)app::forget_session(*this, id); }

}  // namespace app
