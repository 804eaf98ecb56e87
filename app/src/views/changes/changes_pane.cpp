#include "app/src/views/changes/changes_pane.h"

#include "app/src/core/changes_commands.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/key_labels.h"
#include "app/src/settings/saved_records.h"
#include "app/src/settings/theme.h"
#include "app/src/views/changes/changes_actions.h"
#include "app/src/views/changes/diff_items.h"
#include "app/src/views/changes/diff_rows.h"
#include "app/src/views/controls.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/src/work/git_commands.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"
#include "ui/src/version_hash.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

std::string mono_font() { return std::string(Theme{}.mono_font); }

std::string plural(std::size_t n, std::string_view word) {
  return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
}

ui::AnyElement diff_stat(const ViewColors& c, std::uint64_t additions, std::uint64_t deletions) {
  return ui::div()
      .flex()
      .flex_row()
      .flex_none()
      .gap(ui::rems(0.25f))
      .font_family(mono_font())
      .text_size(c.text_size(11))
      .child(ui::div().text_color(c.added_text).child(ui::text(fmt::format("+{}", additions))))
      .child(ui::div().text_color(c.removed_text).child(ui::text(fmt::format("−{}", deletions))));
}

ui::AnyElement file_row(std::size_t i, const DiffFileEntry& file, const ViewColors& c,
                        ui::Context<Root>& cx) {
  auto jump = [i](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    DiffPaneList& list = r.changes->diff_list;
    if (auto header = diff_header_item(list, i)) list.list.state.scroll_to({*header, ui::px(0)});
    cx.notify();
  };
  return ui::div()
      .id(fmt::format("diff-file-{}", i))
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::rems(0.5f))
      .px(ui::rems(0.5f))
      .py(ui::px(3))
      .rounded(ui::px(6))
      .cursor_pointer()
      .hover([&](auto s) { return std::move(s).bg(c.hover_overlay); })
      .child(ui::div()
                 .flex_1()
                 .min_w_0()
                 .truncate()
                 .font_family(mono_font())
                 .text_size(c.text_size(11.5f))
                 .child(ui::text(file.path)))
      .child(diff_stat(c, file.additions, file.deletions))
      .on_click(cx.listener(jump));
}

ui::AnyElement file_list(const std::vector<DiffFileEntry>& files, const ViewColors& c,
                         ui::Context<Root>& cx) {
  std::vector<ui::AnyElement> rows;
  for (std::size_t i = 0; i < files.size(); ++i) rows.push_back(file_row(i, files[i], c, cx));
  return ui::div()
      .flex()
      .flex_col()
      .p(ui::rems(0.5f))
      .border_b_1()
      .border_color(c.border)
      .children(std::move(rows));
}

ui::AnyElement file_header(Root& root, std::size_t n, const DiffFileEntry& file,
                           const ViewColors& c, ui::Context<Root>& cx) {
  const std::string key = diff_section_key(root, file.path);
  const bool collapsed = root.changes->collapsed_files.contains(key);
  const std::size_t cut = file.path.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string() : file.path.substr(0, cut);
  const std::string name = cut == std::string::npos ? file.path : file.path.substr(cut + 1);
  auto toggle = [key](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    if (!r.changes->collapsed_files.erase(key)) r.changes->collapsed_files.insert(key);
    cx.notify();
  };
  return ui::div()
      .id(fmt::format("diff-section-{}", n))
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::rems(0.5f))
      .py(ui::px(6))
      .px(ui::rems(0.75f))
      .bg(c.surface_subtle)
      .border_b_1()
      .border_color(c.border)
      .cursor_pointer()
      .hover([&](auto s) { return std::move(s).bg(c.hover_overlay); })
      .child(ui::div()
                 .flex_none()
                 .w(ui::px(10))
                 .text_color(c.faint_text)
                 .child(ui::text(collapsed ? "▸" : "▾")))
      .child(ui::div()
                 .flex_none()
                 .font_family(mono_font())
                 .text_size(c.text_size(11.5f))
                 .child(ui::text(name)))
      .child(ui::div()
                 .flex_1()
                 .min_w_0()
                 .truncate()
                 .font_family(mono_font())
                 .text_size(c.text_size(10.5f))
                 .text_color(c.faint_text)
                 .child(ui::text(folder)))
      .child(diff_stat(c, file.additions, file.deletions))
      .on_click(cx.listener(toggle));
}

// Item `i` of the pane's list, as the list asks for it while it lies in view.
ui::AnyElement diff_item(Root& root, std::size_t i, const ViewColors& c, ui::Context<Root>& cx) {
  const DiffPaneList& list = root.changes->diff_list;
  const auto& files = root.model.diff.files;
  if (i >= list.items.size()) return ui::div();
  const DiffPaneItem item = list.items[i];
  if (item.kind != DiffPaneItem::Kind::Files && item.file >= files.size()) return ui::div();
  switch (item.kind) {
    case DiffPaneItem::Kind::Files: return file_list(files, c, cx);
    case DiffPaneItem::Kind::Header: return file_header(root, item.file, files[item.file], c, cx);
    case DiffPaneItem::Kind::Row:
      if (!files[item.file].lines || item.row >= files[item.file].lines->size()) return ui::div();
      return render_diff_row(root, item.file, files[item.file], item.row, list.gutters[item.file],
                             c, cx);
    case DiffPaneItem::Kind::More: return render_diff_more(item.file, files[item.file], c);
  }
  return ui::div();
}

// An item is kept while it stands for the same part of the same diff: whatever else it shows
// changes with a notify, which the list's epoch follows, so a wheel's frames make only the rows
// that come into view. A file's rows are made in every frame while a comment on the file, or
// the editor of one, stands under one of them.
std::uint64_t diff_item_version(const Root& root, std::size_t i) {
  const DiffPaneList& list = root.changes->diff_list;
  const auto& files = root.model.diff.files;
  if (i >= list.items.size()) return 0;
  const DiffPaneItem item = list.items[i];
  ui::VersionHash v;
  v.mix(i);
  v.mix(static_cast<std::uint64_t>(item.kind));
  v.mix(files.size());
  if (item.kind == DiffPaneItem::Kind::Files) return v.value();
  if (item.file >= files.size()) return 0;
  const DiffFileEntry& file = files[item.file];
  if (item.kind == DiffPaneItem::Kind::Row) {
    const auto& pending = root.changes->pending_comment;
    if ((pending && pending->path == file.path) ||
        std::ranges::any_of(root.model.diff.comments,
                            [&](const ReviewComment& c) { return c.path == file.path; }))
      return 0;
  }
  v.mix(item.file);
  v.mix(item.row);
  v.mix(file.path);
  v.mix(reinterpret_cast<std::uintptr_t>(file.lines.get()));
  return v.value();
}

ui::AnyElement header(Root& root, const ViewColors& c, ui::Window& window, ui::Context<Root>& cx) {
  const auto& files = root.model.diff.files;
  const auto& comments = root.model.diff.comments;
  std::uint64_t additions = 0, deletions = 0;
  for (const DiffFileEntry& f : files) additions += f.additions, deletions += f.deletions;
  auto close = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::ShowSidePane{"none"}, w, cx);
  };
  auto send = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    submit_review(r, w, cx);
  };
  (void)window;
  ui::Div row = ui::div()
                    .flex()
                    .flex_row()
                    .flex_none()
                    .items_center()
                    .h(ui::px(36))
                    .gap(ui::rems(0.5f))
                    .px(ui::rems(0.75f))
                    .border_b_1()
                    .border_color(c.border)
                    .text_size(c.text_size(12.5f))
                    .child(ui::div().font_weight(ui::FontWeight::Medium).child(ui::text("Changes")))
                    .child(ui::div()
                               .text_size(c.text_size(11.5f))
                               .text_color(c.muted_text)
                               .child(ui::text(plural(files.size(), "file"))));
  if (!files.empty()) std::move(row).child(diff_stat(c, additions, deletions));
  std::move(row).child(ui::div().flex_1());
  if (!comments.empty())
    std::move(row).child(with_tooltip(
        ui::div()
            .id("diff-send-review")
            .px(ui::rems(0.5f))
            .py(ui::px(3))
            .rounded(ui::px(6))
            .bg(c.accent)
            .text_color(c.background)
            .text_size(c.text_size(11.5f))
            .font_weight(ui::FontWeight::Medium)
            .cursor_pointer()
            .hover([&](auto s) { return std::move(s).bg(c.accent_strong); })
            .child(ui::text(fmt::format("{} · Send review", plural(comments.size(), "comment"))))
            .on_click(cx.listener(send)),
        fmt::format("Send the comments to the agent ({} in a comment)",
                    keystroke_for_action("diff_review::SendReview").value_or("")),
        c));
  return std::move(row).child(
      ui::div()
          .id("diff-pane-close")
          .px(ui::px(6))
          .rounded(ui::px(6))
          .text_color(c.muted_text)
          .cursor_pointer()
          .hover([&](auto s) { return std::move(s).bg(c.hover_overlay).text_color(c.text); })
          .child(ui::text("✕"))
          .on_click(cx.listener(close)));
}

ui::AnyElement empty_state(const Root& root, const ViewColors& c) {
  const auto& active = root.model.active_session_id;
  const bool loaded = !active || root.model.session_diffs.contains(*active);
  return ui::div()
      .id("diff-empty")
      .flex()
      .flex_col()
      .flex_1()
      .items_center()
      .gap(ui::rems(0.25f))
      .px(ui::rems(1.5f))
      .py(ui::px(48))
      .child(ui::div()
                 .text_size(c.text_size(12.5f))
                 .font_weight(ui::FontWeight::Medium)
                 .child(ui::text(loaded ? "No changes yet" : "Loading changes…")))
      .child(ui::div()
                 .text_size(c.text_size(11.5f))
                 .text_color(c.muted_text)
                 .child(ui::text(
                     loaded ? "Edits quelvarine makes in this session show up here with real diffs."
                            : "")));
}

ui::AnyElement git_box(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  const auto& git = root.model.git;
  const ChangesState& s = *root.changes;
  const std::string message =
      s.commit_field ? text_field_text(s.commit_field->field, cx.app()) : std::string();
  const bool can_commit = commit_enabled(root, message);
  const std::optional<std::string> push_refused = push_refusal(root);
  const bool can_push = !push_refused;
  const bool reading = !git && s.git_requested > s.git_answered;
  // A push that cannot go says why; the status is read again in case it changed meanwhile (a
  // remote added by hand).
  auto push = [push_refused](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    if (push_refused) {
      show_error_notice(r, *push_refused, cx);
      if (!r.changes->git_running) (void)start_git_request(r, std::nullopt, std::nullopt);
      return;
    }
    run_root_command(r, command::GitPush{}, w, cx);
  };
  auto commit = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    const std::string text = r.changes->commit_field
                                 ? text_field_text(r.changes->commit_field->field, cx.app())
                                 : std::string();
    submit_commit_message(r, text, w, cx);
  };
  ui::Div branch_row = ui::div()
                           .flex()
                           .flex_row()
                           .items_center()
                           .h(ui::px(24))
                           .gap(ui::rems(0.5f))
                           .px(ui::px(2))
                           .mb(ui::px(6))
                           .child(ui::div()
                                      .flex_none()
                                      .text_size(c.text_size(10.5f))
                                      .text_color(c.faint_text)
                                      .child(ui::text("⎇")))
                           .child(ui::div()
                                      .id("git-branch")
                                      .font_family(mono_font())
                                      .text_size(c.text_size(10.5f))
                                      .text_color(c.muted_text)
                                      .child(ui::text(git       ? git->branch
                                                      : reading ? "Reading git status…"
                                                                : "Not a git repository")));
  if (git)
    std::move(branch_row)
        .child(ui::div()
                   .flex_none()
                   .text_size(c.text_size(11))
                   .text_color(c.faint_text)
                   .child(ui::text(git->dirty ? "Uncommitted changes" : "Nothing to commit")));
  ui::Div push_button = ui::div()
                            .id("git-push")
                            .flex_none()
                            .px(ui::rems(0.5f))
                            .py(ui::px(2))
                            .rounded(ui::px(6))
                            .border_1()
                            .border_color(c.border)
                            .text_color(c.muted_text)
                            .text_size(c.text_size(11.5f))
                            .when(can_push,
                                  [&](ui::Div d) {
                                    return std::move(d).cursor_pointer().hover([&](auto s) {
                                      return std::move(s).bg(c.hover_overlay).text_color(c.text);
                                    });
                                  })
                            .when(!can_push, [](ui::Div d) { return std::move(d).opacity(0.5f); })
                            .child(ui::text(push_label(root)))
                            .on_click(cx.listener(push));
  std::move(branch_row)
      .child(ui::div().flex_1())
      .child(push_refused ? with_tooltip(std::move(push_button), *push_refused, c)
                          : std::move(push_button));
  return ui::div()
      .flex()
      .flex_col()
      .flex_none()
      .p(ui::px(10))
      .border_t_1()
      .border_color(c.border)
      .child(std::move(branch_row))
      .child(ui::div()
                 .id("git-commit-box")
                 .flex()
                 .flex_row()
                 .items_center()
                 .gap(ui::rems(0.25f))
                 .pl(ui::px(10))
                 .pr(ui::px(4))
                 .rounded(ui::px(8))
                 .border_1()
                 .border_color(c.border)
                 .bg(c.surface_raised)
                 .child(ui::div()
                            .flex()
                            .items_center()
                            .flex_1()
                            .min_w(ui::px(0))
                            .h(ui::px(32))
                            .text_size(c.text_size(12))
                            .child(s.commit_field->field))
                 .child(ui::div()
                            .id("git-commit")
                            .flex()
                            .flex_none()
                            .items_center()
                            .h(ui::px(24))
                            .my(ui::px(4))
                            .px(ui::rems(0.5f))
                            .rounded(ui::px(6))
                            .bg(c.accent)
                            .text_color(c.background)
                            .text_size(c.text_size(11.5f))
                            .font_weight(ui::FontWeight::Medium)
                            .when(can_commit,
                                  [&](ui::Div d) {
                                    return std::move(d).cursor_pointer().hover(
                                        [&](auto s) { return std::move(s).bg(c.accent_strong); });
                                  })
                            .when(!can_commit, [](ui::Div d) { return std::move(d).opacity(0.5f); })
                            .child(ui::text(commit_label(root)))
                            .on_click(cx.listener(commit))));
}

}  // namespace

std::string commit_label(const Root& root) {
  const auto& running = root.changes->git_running;
  return running && std::holds_alternative<git_action::Commit>(*running) ? "Committing…" : "Commit";
}

std::string push_label(const Root& root) {
  const auto& running = root.changes->git_running;
  if (running && std::holds_alternative<git_action::Push>(*running)) return "Pushing…";
  // The commits ahead are counted only where a push can take them.
  const auto& git = root.model.git;
  const std::uint64_t ahead = git && git->has_remote ? git->ahead : 0;
  return ahead > 0 ? fmt::format("Push ↑{}", ahead) : "Push";
}

bool commit_enabled(const Root& root, const std::string& message) {
  const auto& git = root.model.git;
  return git && git->dirty && !root.changes->git_running &&
         !platform::trim_ascii_space(message).empty();
}

std::optional<std::string> push_refusal(const Root& root) {
  const ChangesState& s = *root.changes;
  const auto& git = root.model.git;
  if (s.git_running) return std::string(kGitStillRunning);
  if (!git)
    return s.git_requested > s.git_answered ? "The git status is still being read."
                                            : "This folder is not a git repository.";
  if (git->branch == "HEAD") return std::string(kDetachedHeadPush);
  if (!git->has_remote) return std::string(kNoRemoteToPush);
  return std::nullopt;
}

bool push_enabled(const Root& root) { return !push_refusal(root); }

ui::AnyElement render_diff_pane(Root& root, const ViewColors& c, ui::Window& window,
                                ui::Context<Root>& cx) {
  ensure_commit_field(root, window, cx);
  update_diff_pane_list(root);
  ui::AnyElement body = empty_state(root, c);
  if (!root.model.diff.files.empty()) {
    auto render_item = [weak = cx.weak_entity(), c](std::size_t i, ui::Window&,
                                                    ui::App& app) -> ui::AnyElement {
      auto element = weak.update(app, [&](Root& r, ui::Context<Root>& cx) -> ui::AnyElement {
        return diff_item(r, i, c, cx);
      });
      return element ? std::move(*element) : ui::AnyElement(ui::div());
    };
    auto version = [weak = cx.weak_entity()](std::size_t i, ui::App& app) -> std::uint64_t {
      const auto root = weak.upgrade();
      return root ? diff_item_version(root->read(app), i) : 0;
    };
    body = ui::div().flex().flex_col().flex_1().min_h(ui::px(0)).child(
        ui::list(root.changes->diff_list.list.state, std::move(render_item))
            .keep_items(std::move(version))
            .id("diff-scroll")
            .size_full());
  }
  return ui::div()
      .id("diff-pane")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .bg(c.surface_raised)
      .text_color(c.text)
      .child(header(root, c, window, cx))
      .child(std::move(body))
      .child(git_box(root, c, cx));
}

}  // namespace app
