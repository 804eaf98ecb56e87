/*
 * Joins the composer's text field to the model. An edit travels from the field through its Changed
 * event into the model's composer text, and rendering writes that text back to the field when the
 * two differ, so text set by a command shows up at the next render. The field is made by the first
 * render, and until then the functions that need it return false or do nothing. Key actions,
 * chosen files and suggestions are turned into root commands here, with the root and its window
 * passed along. An action that does not apply is left to travel on to other listeners.
 */
#include "app/src/views/composer/composer_field.h"

#include "app/src/core/actions.h"
#include "app/src/core/composer_suggestion_commands.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/composer_text.h"
#include "app/src/model/running_state.h"
#include "app/src/views/composer/composer_paste.h"
#include "app/src/views/header/root_keys.h"
#include "app/src/views/media/media_feature.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

constexpr std::string_view kFirstPlaceholder = "Describe a task or ask a question";
constexpr std::string_view kReplyPlaceholder = "Reply to Quelvarine…";

// Field and subscription are made together under one test and kept side by side in the view, so
// repeated renders neither replace the field nor subscribe a second time. The returned reference
// points into `root.view.composer`.
ui::Entity<TextField>& composer_field(Root& root, ui::Context<Root>& cx) {
  ComposerView& view = root.view.composer;
  if (!view.field) {
    view.field = new_field(cx.app(), FieldKind::Composer);
    // Only edits are heard: Enter is the root's `send`, so the field's submit sends nothing.
    view.field_events = cx.subscribe(
        *view.field,
        [](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e, ui::Context<Root>& c) {
          // For this kind `e.text` is the reason of the failure, not the field's content, so it
          // must return before the assignment to the model below.
          if (e.kind == TextFieldEvent::PasteFailed) {
            show_error_notice(r, "Could not paste: " + e.text, c, kFailureNoticeTime);
            return;
          }
          if (e.kind != TextFieldEvent::Changed) return;
          // The model takes the text first: the two calls after it are given nothing but the root,
          // so that is where they can find the edit.
          r.model.composer.text = e.text;
          composer_text_changed(r);
          refresh_state(r);
          c.notify();
        });
  }
  return *view.field;
}

std::string_view placeholder_for(const AppModel& model) {
  // A running session asks for the reply wording even while its transcript is still empty.
  if (!model.transcript.empty() || running_active_session(model)) return kReplyPlaceholder;
  return kFirstPlaceholder;
}

std::string path_text(const std::filesystem::path& path) {
  // Bytes that are not UTF-8 are kept as they are; the loader reports a path it cannot open.
  return path.string();
}

}  // namespace

ui::AnyElement composer_field_element(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  ui::Entity<TextField>& field = composer_field(root, cx);
  // After ordinary typing the Changed handler has already copied the text to the model, so the two
  // are equal and the field is left alone. They differ when something else changed the model's
  // text, and then the model wins.
  if (text_field_text(field, cx.app()) != root.model.composer.text)
    set_text_field_text(field, cx.app(), root.model.composer.text);
  set_text_field_placeholder(field, cx.app(), std::string(placeholder_for(root.model)));
  // Reading the request also clears it. Left set, it would pull the keyboard back to the composer
  // at each render.
  if (std::exchange(root.view.composer.focus_requested, false)) focus_text_field(field, window);
  return ui::AnyElement(field);
}

bool composer_field_focused(const Root& root, ui::Window& window) {
  return root.view.composer.field && text_field_focused(*root.view.composer.field, window);
}

void focus_composer_field(Root& root, ui::Window& window) {
  if (root.view.composer.field && !text_field_focused(*root.view.composer.field, window))
    focus_text_field(*root.view.composer.field, window);
}

bool insert_into_composer(Root& root, std::string_view text, ui::Window& window,
                          ui::Context<Root>& cx) {
  if (!root.view.composer.field) return false;
  focus_text_field(*root.view.composer.field, window);
  insert_text_field_text(*root.view.composer.field, cx.app(), text);
  return true;
}

namespace {

// Ctrl+V with the keyboard on the window itself (as after start, before any click) pastes into
// the composer, as typing there types into it.
void paste_to_compose(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // No focus at all counts the same as focus on the window's own handle. With the keyboard on
  // another element, or the window covered, the paste is passed on for whoever it belongs to.
  const std::optional<ui::FocusHandle> focused = window.focused();
  if ((focused && *focused != root.view.composer.root_focus) || window_covered(root))
    return cx.propagate();
  // True means that the clipboard read has begun, not that anything was pasted yet. False means
  // there is no field, and the action goes on.
  if (!paste_into_composer(root, window, cx)) return cx.propagate();
}

}  // namespace

ui::Div composer_root_listeners(ui::Div frame, Root&, ui::Context<Root>& cx) {
  std::move(frame).on_action<text_field::Paste>(
      cx.listener([](Root& r, const text_field::Paste&, ui::Window& w, ui::Context<Root>& c) {
        paste_to_compose(r, w, c);
      }));
  std::move(frame).on_action<composer::StopDictation>(
      cx.listener([](Root& r, const composer::StopDictation&, ui::Window& w, ui::Context<Root>& c) {
        // Without a running dictation the action is passed on, so the same key can still serve
        // other listeners.
        if (!r.model.dictation.active) return c.propagate();
        run_root_command(r, command::StopDictation{}, w, c);
      }));
  // Seen on the way in, before the field's own submit: the send happens here once and the
  // field never hears the Enter.
  return std::move(frame).capture_action<text_field::Submit>(
      cx.listener([](Root& r, const text_field::Submit&, ui::Window& w, ui::Context<Root>& c) {
        // This listener sits on the root frame and sees the Submit of other text fields too.
        // Returning before `stop_propagation` leaves those to their own field.
        if (!composer_field_focused(r, w)) return;
        c.stop_propagation();
        if (!r.model.composer.suggestions.empty()) {
          run_root_command(r, command::AcceptSuggestion{}, w, c);
        } else {
          run_root_command(r, command::SendComposer{}, w, c);
        }
      }));
}

ui::Div with_composer_suggestions(ui::Div area, Root& root, ui::Context<Root>& cx) {
  // With nothing listed the area is returned as it came, without the key context, so the
  // suggestion keys are not claimed while there is nothing to choose from.
  if (root.model.composer.suggestions.empty()) return area;
  // The inner lambda takes its action as `const auto&`, so one body serves both SuggestUp (-1) and
  // SuggestDown (+1).
  auto step = [](int by) {
    return [by](Root& r, const auto&, ui::Window&, ui::Context<Root>& c) {
      move_suggestion(r.model, by);
      refresh_state(r);
      c.notify();
    };
  };
  return std::move(area)
      .key_context("ComposerSuggestions")
      .on_action<composer_suggestions::SuggestUp>(cx.listener(step(-1)))
      .on_action<composer_suggestions::SuggestDown>(cx.listener(step(1)))
      .on_action<composer_suggestions::SuggestAccept>(cx.listener(
          [](Root& r, const composer_suggestions::SuggestAccept&, ui::Window& w,
             ui::Context<Root>& c) { run_root_command(r, command::AcceptSuggestion{}, w, c); }))
      .on_action<composer_suggestions::SuggestDismiss>(
          cx.listener([](Root& r, const composer_suggestions::SuggestDismiss&, ui::Window&,
                         ui::Context<Root>& c) {
            clear_suggestions(r.model);
            refresh_state(r);
            c.notify();
          }));
}

void attach_paths(Root& root, const std::vector<std::filesystem::path>& paths, ui::Window& window,
                  ui::Context<Root>& cx) {
  // Each file is answered on its own: one refused says so even when another went in. Those past
  // the most one message takes are left out at once, and one notice says how many.
  const std::size_t taken = std::min(paths.size(), attachment_room(*root.view.media, root.model));
  // The room is measured once, before the loop, because attaching uses it up as the loop runs.
  // With five paths and room for three, the first three are attached and the notice counts 5 - 3 =
  // 2.
  for (std::size_t i = 0; i < taken; ++i)
    run_root_command(root, command::AttachFile{path_text(paths[i])}, window, cx);
  if (taken < paths.size()) show_notice(root, attachments_left_out(paths.size() - taken), cx);
}

void open_attach_dialog(Root&, ui::Window& window, ui::Context<Root>& cx) {
  ui::PathPromptOptions options;
  options.files = true;
  options.directories = false;
  options.multiple = true;
  options.prompt = "Attach";
  // The answer may come long after this function has returned, so the callbacks hold a weak root
  // and the window's id instead of the references passed in.
  auto weak = cx.weak_entity();
  // Shared by the two callbacks below. The second one reads it to tell a request that was dropped
  // from one that was answered, so that an answered dialog never brings up the "no file dialog"
  // notice as well.
  auto answered = std::make_shared<bool>(false);
  const ui::WindowId wid = window.id();
  auto no_dialog = [weak](ui::App& app) {
    (void)weak.update(app, [](Root& r, ui::Context<Root>& c) {
      show_notice(r, "No file dialog here: drop the file on the composer", c);
    });
  };
  cx.app()
      .receive(
          cx.app().prompt_for_paths(options),
          [weak, answered, wid, no_dialog](ui::PathPromptAnswer answer, ui::App& app) {
            *answered = true;
            // A failure shows the notice and a list is attached. An answer that is neither changes
            // nothing and shows nothing.
            if (std::holds_alternative<ui::PathPromptFailed>(answer)) {
              no_dialog(app);
            } else if (auto* chosen = std::get_if<std::vector<std::filesystem::path>>(&answer)) {
              // The window can be closed while the dialog is open. It is then not found by its id,
              // and the chosen files are let go.
              ui::Window* w = app.window(wid);
              if (w)
                (void)weak.update(
                    app, [&](Root& r, ui::Context<Root>& c) { attach_paths(r, *chosen, *w, c); });
            }
            return false;
          },
          // A request dropped without an answer: the platform has no dialog.
          [answered, no_dialog](ui::App& app) {
            if (!*answered) no_dialog(app);
          })
      .detach();
}

}  // namespace app
