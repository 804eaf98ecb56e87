/*
 * Flattens the model's sections into one list of headers and sessions and draws it as a virtual
 * list. render_session_list rebuilds items and keys on every call and stores them in root.view;
 * the list then asks for rows by index through callbacks that look the item up there. Session
 * items hold an index into model.sessions, not a copy, so it is checked before use. Clicks and
 * hovers on a header change root.view and notify, and sidebar_item_version tells the list which
 * drawn rows it may keep.
 */
#include "app/src/views/sidebar/session_list.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/session_edits.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/keyed_list.h"
#include "app/src/views/sidebar/session_row.h"
#include "ui/src/ui.h"
#include "ui/src/version_hash.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace app {

namespace {

constexpr std::string_view kFolderPrefix = "folder:";

// A section that is not a folder gives none, and its header then gets no button to start a
// session.
std::optional<std::string> section_folder(const SessionSection& section) {
  if (section.kind != SectionKind::Folder) return std::nullopt;
  std::string_view key = section.id;
  while (key.starts_with(kFolderPrefix)) key.remove_prefix(kFolderPrefix.size());
  return std::string(key);
}

// The button of a folder header that starts a session in that folder; there while the pointer
// is over its header.
ui::AnyElement new_session_button(Root& root, const SidebarHeaderItem& header, const ViewColors& c,
                                  ui::Context<Root>& cx) {
  // Dereferences the folder, so the caller must have checked that the header has one, as
  // render_header does. The copy in the closure outlives the header item.
  auto start = [folder = *header.folder](Root& r, const auto&, ui::Window& window,
                                         ui::Context<Root>& cx) {
    // The button sits inside the header, whose own click folds the section; without this a press
    // on the button would fold it too.
    cx.stop_propagation();
    // Comes before the command, so that NewSession runs with this folder as the active project.
    set_active_project(r.model, folder);
    run_root_command(r, command::NewSession{false}, window, cx);
  };
  const std::string tip = "New session in " + header.title;
  return accessible_control(
      icon_button(
          "section-new-" + header.key,
          {.size = 24, .radius = 6, .hover = c.sidebar.tint, .icon = Icon::Plus, .tint = c.text})
          .tooltip([tip, c](ui::Window&, ui::App&) { return tooltip_box(tip, c); }),
      root, cx, c, {"section-new-" + header.key, tip, 200}, start);
}

ui::AnyElement render_header(Root& root, const SidebarHeaderItem& header, bool hovered,
                             const ViewColors& c, ui::Context<Root>& cx) {
  const std::string key = header.key;
  // The key is copied, since the header refers to an item in root.view.sidebar_items, which the
  // next render replaces.
  auto toggle = [key](Root& root, const auto&, ui::Window&, ui::Context<Root>& cx) {
    auto& collapsed = root.view.collapsed_sections;
    // erase returns how many keys it removed: 1 means the section was collapsed and is now open, 0
    // means it was open and its key is put in.
    if (!collapsed.erase(key)) collapsed.insert(key);
    cx.notify();
  };
  // Holds the root weakly, so a hover handler kept by a drawn row does not keep the root alive.
  auto hover = [key, weak = cx.weak_entity()](bool inside, ui::Window&, ui::App& app) {
    (void)weak.update(app, [&](Root& r, ui::Context<Root>& cx) {
      if (inside) {
        // Only one section is hovered at a time, so entering a header replaces the one before.
        r.view.hovered_section = key;
      } else if (r.view.hovered_section == key) {
        // Clears the mark only if it is still this header's. If the pointer moves from A to B and
        // B's enter comes first, A's late leave must not wipe out B.
        r.view.hovered_section.reset();
      }
      cx.notify();
    });
  };
  // The keyboard on the header or its button shows the button, as the pointer does.
  const std::optional<std::string> focused = keyboard_focus(root);
  // With nothing focused the optional is empty and equals neither id.
  const bool keyboard = focused == "section-" + key || focused == "section-new-" + key;
  return ui::div()
      .pt(ui::px(18))
      .child(accessible_control(
          sidebar_row_base("section-" + key)
              .group("section-" + key)
              .text_size(c.text_size(12.5f))
              .text_color(c.sidebar.text_muted)
              .hover([&](auto s) { return s.bg(c.sidebar.hover); })
              .on_hover(std::move(hover))
              .child(ui::div().max_w(ui::px(190)).truncate().child(ui::text(header.title)))
              .child(icon(key == "pinned" ? Icon::Check : Icon::Folder, 14, c.sidebar.text_muted))
              .child(icon(header.collapsed ? Icon::ChevronRight : Icon::ChevronDown, 12,
                          c.sidebar.text_muted))
              .child(ui::div().flex_1())
              .when(header.folder && (hovered || keyboard),
                    [&](ui::Div d) {
                      // Built only when the header has a folder, which new_session_button
                      // requires.
                      return std::move(d).child(new_session_button(root, header, c, cx));
                    }),
          root, cx, c, {"section-" + key, header.title, 200}, toggle));
}

bool editing(const std::optional<SessionFieldEdit>& edit, const std::string& id) {
  return edit && edit->session_id == id;
}

// A row is kept across frames while it stands at its place showing the same; one that opened a
// menu, a confirmation or a field is made in every frame. Whatever else a row shows changes with
// a notify, which the list's epoch follows; what is folded in here holds it to the item as well
// should a change come without one.
std::uint64_t sidebar_item_version(const Root& root, std::size_t i) {
  const auto& items = root.view.sidebar_items;
  const auto& keys = root.view.session_list.keys;
  // 0 stands for a row that cannot be kept. Items and keys are two vectors stored one after the
  // other, so the index is checked against both.
  if (i >= items.size() || i >= keys.size()) return 0;
  ui::VersionHash v;
  v.mix(i);
  v.mix(keys[i]);
  // The last row has extra space below it, so a row that becomes last or stops being last must be
  // drawn again.
  v.mix(i + 1 == items.size());
  const std::optional<std::string> focused = keyboard_focus(root);
  // The focus goes into every row's version, so moving it redraws them all, including the row that
  // loses its button and the one that gains it.
  v.mix(focused.value_or(std::string()));
  if (const auto* header = std::get_if<SidebarHeaderItem>(&items[i])) {
    v.mix(header->title);
    v.mix(header->collapsed);
    v.mix(root.view.hovered_section == header->key);
    return v.value();
  }
  const std::size_t index = std::get<SidebarSessionItem>(items[i]).index;
  // Returns before the lookup when the session list has become shorter than the item's index.
  if (index >= root.model.sessions.size()) return 0;
  const SessionEntry& session = root.model.sessions[index];
  const SessionControls& controls = root.sessions;
  if (controls.row_menu == session.id || controls.delete_confirm == session.id ||
      editing(controls.renaming, session.id) || editing(controls.group_name, session.id))
    return 0;
  v.mix(session.id);
  v.mix(session.title);
  v.mix(session.running);
  v.mix(session_needs_you(root.model, session.id));
  // The time is a double; its bits are hashed, so any change of value counts, however small.
  v.mix(std::bit_cast<std::uint64_t>(session.updated));
  v.mix(root.model.active_session_id == session.id);
  v.mix(root.view.hovered_session == session.id);
  const auto worktree = root.model.worktrees.find(session.id);
  // The branch is what the badge's tooltip shows, so a changed branch must redraw the row.
  v.mix(worktree == root.model.worktrees.end() ? std::string_view()
                                               : std::string_view(worktree->second.branch));
  return v.value();
}

}  // namespace

// Adds to keys and items in pairs, so that position i in one describes position i in the other.
// With sessions a and b, and an open section S listing b and an unknown x, the keys are "h:S" and
// "s:b", and the second item holds index 1.
SidebarItems build_sidebar_items(const AppModel& model, const std::set<std::string>& collapsed) {
  SidebarItems out;
  // The views point into the ids of model.sessions, which outlive this local map. It saves a
  // search through all sessions for each listed id.
  std::unordered_map<std::string_view, std::size_t> index_of;
  for (std::size_t i = 0; i < model.sessions.size(); ++i) index_of.emplace(model.sessions[i].id, i);
  for (const SessionSection& section : model.session_sections()) {
    const bool is_collapsed = collapsed.contains(section.id);
    // The header is added before the collapsed check, so a folded section keeps the row that
    // unfolds it. The prefixes keep a section and a session with the same id apart.
    out.keys.push_back("h:" + section.id);
    out.items.push_back(
        SidebarHeaderItem{section.id, section.title, section_folder(section), is_collapsed});
    if (is_collapsed) continue;
    for (const std::string& id : section.session_ids) {
      auto it = index_of.find(id);
      // A section may list an id that has no session; it gets no row.
      if (it == index_of.end()) continue;
      out.keys.push_back("s:" + id);
      out.items.push_back(SidebarSessionItem{it->second});
    }
  }
  return out;
}

ui::AnyElement render_session_list(Root& root, ui::Window&, ui::Context<Root>& cx,
                                   const ViewColors& colors) {
  SidebarItems built = build_sidebar_items(root.model, root.view.collapsed_sections);
  // Runs before the items are moved into place, while built still holds the keys that belong to
  // them.
  update_keyed_list(root.view.session_list, built.keys);
  root.view.sidebar_items = std::move(built.items);
  // Captures the colours by value and the root weakly, because the list calls this after
  // render_session_list has returned.
  auto render_item = [weak = cx.weak_entity(), colors](std::size_t i, ui::Window& window,
                                                       ui::App& app) -> ui::AnyElement {
    auto element = weak.update(app, [&](Root& r, ui::Context<Root>& cx) -> ui::AnyElement {
      // An index beyond the items gives an empty element, since the list's count and the items are
      // held separately.
      if (i >= r.view.sidebar_items.size()) return ui::div();
      const bool last = i + 1 == r.view.sidebar_items.size();
      ui::Div box = ui::div().px(ui::px(8)).pb(ui::px(last ? 8 : 0));
      if (const auto* header = std::get_if<SidebarHeaderItem>(&r.view.sidebar_items[i]))
        return std::move(box).child(
            render_header(r, *header, r.view.hovered_section == header->key, colors, cx));
      const std::size_t index = std::get<SidebarSessionItem>(r.view.sidebar_items[i]).index;
      if (index >= r.model.sessions.size()) return box;
      return std::move(box).child(ui::div().pt(ui::px(2)).child(
          render_session_row(r, r.model.sessions[index], window, cx, colors)));
    });
    if (!element) return ui::div();
    return std::move(*element);
  };
  // Gives 0 when the root is gone, the same value as for a row that must be drawn anew.
  auto version = [weak = cx.weak_entity()](std::size_t i, ui::App& app) -> std::uint64_t {
    const auto root = weak.upgrade();
    return root ? sidebar_item_version(root->read(app), i) : 0;
  };
  // The zero minimum height lets the list shrink below its content within the sidebar's column, so
  // it scrolls instead of pushing the user row out.
  return ui::div()
      .id("session-list")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .child(ui::list(root.view.session_list.state, std::move(render_item))
                 .keep_items(std::move(version))
                 .size_full());
}

}  // namespace app
