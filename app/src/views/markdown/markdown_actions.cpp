/*
 * Carries clicks in drawn markdown to the root. The two handler makers at the end build closures
 * over a weak root handle, and these call the copy and link functions above inside a root update.
 * A block of a message is copied through the `CopyCodeBlock` command, so clicks and other senders
 * of that command share one lookup, while a panel's text is searched directly. After a copy the
 * mark is set, the state refreshed and the view notified, in that order.
 */
#include "app/src/views/markdown/markdown_actions.h"

#include "app/src/core/composer_commands.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/markdown/code_blocks.h"
#include "app/src/widgets/selectable_text/selection_listeners.h"
#include "platform/src/desktop_open.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

const char kNotOpened[] = "Only web links open from the transcript; this one was not opened.";

// Without `part` the block number is looked up across the message's parts, with it inside that one
// text part. A part index past the end, a part that is not text or a number without a block gives
// none.
std::optional<std::string> code_block_of(const TranscriptMessage& message,
                                         const command::CopyCodeBlock& c) {
  if (!c.part) return nth_code_block_of_parts(message.parts, c.block);
  if (*c.part >= message.parts.size()) return std::nullopt;
  const auto* text = std::get_if<TextPart>(&message.parts[*c.part]);
  if (!text) return std::nullopt;
  return nth_code_block(text->text, c.block);
}

// Runs a command from a click inside markdown and refreshes, as every click of the window does.
void run_from_click(const ui::WeakEntity<Root>& root, RootCommand command, ui::Window& window,
                    ui::App& app) {
  (void)root.update(app, [&](Root& r, ui::Context<Root>& cx) {
    run_root_command(r, std::move(command), window, cx);
  });
}

}  // namespace

void mark_copied(Root& root, std::string id, ui::Context<Root>& cx) {
  root.view.copied_block.group = std::move(id);
  // The callback clears whatever group is stored when it fires, not the one it was started for. It
  // therefore matters that a new copy replaces the stored timer together with the group.
  root.view.copied_block.timer = cx.timer(kCopiedMarkTime, [](Root& r, ui::Context<Root>& c) {
    r.view.copied_block.group.clear();
    c.notify();
  });
}

json::Value run_command(CommandFrame& f, command::CopyCodeBlock& c) {
  // A message of the session beside the active one (the split view, the subagent pane) too.
  const TranscriptMessage* message = nullptr;
  // The active transcript is searched first and a later hit does not replace an earlier one, so an
  // id found in both means the active one's message.
  for (const auto* transcript : {&f.root.model.transcript, &f.root.model.split.transcript})
    if (auto it = std::ranges::find(*transcript, c.message_id, &TranscriptMessage::id);
        !message && it != transcript->end())
      message = &*it;
  if (!message) return error_result("no such message: " + c.message_id);
  const std::optional<std::string> code = code_block_of(*message, c);
  if (!code)
    return error_result(fmt::format("message {} has no code block {}", c.message_id, c.block));
  // The check mark is left to the caller: it needs the drawn document's id prefix, which the
  // command does not carry.
  copy_to_clipboard(f.root, *code, f.window);
  return ok_result();
}

void copy_message_code_block(Root& root, command::CopyCodeBlock c, const std::string& id_prefix,
                             ui::Window& window, ui::Context<Root>& cx) {
  // Read before the dispatch, which moves `c` away.
  const std::uint64_t block = c.block;
  const json::Value answer = dispatch_command(root, std::move(c), window, cx);
  if (auto error = result_error(answer))
    show_notice(root, std::move(*error), cx);
  else
    mark_copied(root, code_block_group(id_prefix, block), cx);
  refresh_state(root);
  cx.notify();
}

void copy_text_code_block(Root& root, const std::string& text, std::uint64_t block,
                          const std::string& id_prefix, ui::Window& window, ui::Context<Root>& cx) {
  const std::optional<std::string> code = nth_code_block(text, block);
  // Returns before the refresh and without a notice, unlike the message form, which reports a
  // missing block.
  if (!code) return;
  copy_to_clipboard(root, *code, window);
  mark_copied(root, code_block_group(id_prefix, block), cx);
  refresh_state(root);
  cx.notify();
}

// The scheme alone is not enough: exactly 7 characters for the shorter one or 8 for the longer is
// refused, and one character more passes. The comparison is case-sensitive.
bool is_web_link(std::string_view url) {
  return (url.size() > 7 && url.starts_with("http://")) ||
         (url.size() > 8 && url.starts_with("https://"));
}

void open_link(Root& root, std::string url, ui::Window& window, ui::Context<Root>& cx) {
  // Tested before any dispatch, so an address with another scheme reaches neither the built-in
  // browser nor the desktop's opener.
  if (!is_web_link(url)) {
    show_notice(root, kNotOpened, cx);
    cx.notify();
    return;
  }
  // A page the current tab shows stays: the link opens beside it.
  const bool showing = root.model.browser && !root.model.browser->url.empty();
  // A browser whose address is still empty is navigated in place; a new tab is asked for when a
  // page is already there.
  RootCommand command = showing ? RootCommand(command::OpenBrowserTab{url})
                                : RootCommand(command::NavigateBrowser{url});
  const json::Value answer = dispatch_command(root, std::move(command), window, cx);
  // Any error in the answer sends the address on to the desktop. If that fails as well, the reason
  // goes to stderr and no notice is shown.
  if (answer.find("error") != nullptr)
    if (auto opened = platform::open_with_desktop(url); !opened)
      std::fprintf(stderr, "the link could not be opened: %s\n",
                   opened.error().to_string().c_str());
  refresh_state(root);
  cx.notify();
}

ui::AnyElement root_selection_listeners(ui::WeakEntity<Root> root) {
  return install_selection_listeners([root](std::string text, ui::Window& w, ui::App& a) {
    (void)root.update(a, [&](Root& r, ui::Context<Root>& cx) {
      // Sets no check mark, since a selection has no copy button of its own.
      copy_to_clipboard(r, text, w);
      refresh_state(r);
      cx.notify();
    });
  });
}

namespace {

// Shared by both handler makers. Neither fills `register_control`, so a view with a registry sets
// it on the returned handlers; while it is empty, code blocks draw their button unregistered.
void open_paths_and_links(MarkdownHandlers& h, const ui::WeakEntity<Root>& root) {
  h.open_path = [root](const std::string& path, std::uint32_t line, ui::Window& w, ui::App& a) {
    run_from_click(root, command::OpenFile{path, line}, w, a);
  };
  // Goes to `open_link` rather than `run_from_click`, because the link test and the fallback
  // surround the dispatch there.
  h.open_url = [root](const std::string& url, ui::Window& w, ui::App& a) {
    (void)root.update(a, [&](Root& r, ui::Context<Root>& cx) { open_link(r, url, w, cx); });
  };
}

}  // namespace

MarkdownHandlers panel_markdown_handlers(ui::WeakEntity<Root> root, std::string text) {
  MarkdownHandlers h;
  // Held through a shared pointer, so copying the `std::function` does not copy the whole text.
  auto kept = std::make_shared<const std::string>(std::move(text));
  h.copy_code = [root, kept](const std::string& prefix, std::uint64_t block, ui::Window& w,
                             ui::App& a) {
    (void)root.update(a, [&](Root& r, ui::Context<Root>& cx) {
      copy_text_code_block(r, *kept, block, prefix, w, cx);
    });
  };
  open_paths_and_links(h, root);
  return h;
}

// Keeps the message's id instead of its text, so a press copies the block as the message stands at
// that moment. If the message is gone by then, the command's refusal appears as a notice. The
// block number counts within `part` alone.
MarkdownHandlers message_markdown_handlers(ui::WeakEntity<Root> root, std::string message_id,
                                           std::size_t part) {
  MarkdownHandlers h;
  h.copy_code = [root, message_id, part](const std::string& prefix, std::uint64_t block,
                                         ui::Window& w, ui::App& a) {
    (void)root.update(a, [&](Root& r, ui::Context<Root>& cx) {
      copy_message_code_block(r, command::CopyCodeBlock{message_id, block, part}, prefix, w, cx);
    });
  };
  open_paths_and_links(h, root);
  return h;
}

}  // namespace app
