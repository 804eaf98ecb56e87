#include "app/src/views/conversation/transcript.h"

#include "app/src/core/earlier_messages.h"
#include "app/src/core/root.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/message_row.h"
#include "app/src/views/conversation/transcript_rows_cache.h"
#include "app/src/views/conversation/transcript_scroll.h"
#include "app/src/views/conversation/turn_item.h"
#include "app/src/views/keyed_list.h"
#include "ui/src/ui.h"
#include "ui/src/version_hash.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

constexpr float kFirstGap = 30;
constexpr float kAssistantGap = 19;
constexpr float kGap = 22.5f;
// Rows scrolled out of view kept for a scroll back: a few screenfuls of messages.
constexpr std::size_t kRowsKeptAway = 64;

float space_above(const std::vector<TranscriptMessage>& transcript, std::size_t i) {
  if (i == 0) return kFirstGap;
  if (i < transcript.size() && transcript[i].role == "assistant" &&
      transcript[i - 1].role == "assistant")
    return kAssistantGap;
  return kGap;
}

// The row above the first item while earlier messages are left out. Drawing it starts their
// load, unless one is under way or the last one failed (that waits for the next trigger).
ui::AnyElement load_earlier_row(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  const bool loading = root.loading_earlier_messages;
  if (!loading && !root.earlier_load_failed)
    cx.defer([](Root& r, ui::Context<Root>& cx) {
      load_earlier_messages(r);
      cx.notify();
    });
  auto click = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    load_earlier_messages(r);
    cx.notify();
  };
  return accessible_control(
      ui::div()
          .id("load-earlier")
          .flex()
          .justify_center()
          .py(ui::px(10))
          .text_size(c.text_size(12.5f))
          .text_color(c.muted_text)
          .cursor_pointer()
          .child(ui::text(loading ? "Loading earlier messages…" : "Load earlier messages")),
      root, cx, c, {"load-earlier", "Load earlier messages", 400}, click);
}

ui::AnyElement render_transcript_item(Root& root, std::size_t i, ui::Window& window,
                                      ui::Context<Root>& cx, const ViewColors& c) {
  const auto& transcript = root.model.transcript;
  const bool last = i + 1 == root.view.transcript_list.keys.size();
  std::optional<ui::AnyElement> element;
  if (i < transcript.size()) {
    element = render_message_row(root, transcript[i], window, cx, c);
  } else if (last) {
    element = render_turn_item(root, window, cx, c);
  }
  if (i == 0 && root.has_earlier_messages)
    element = ui::div()
                  .flex()
                  .flex_col()
                  .child(load_earlier_row(root, cx, c))
                  .when_some(std::move(element), add_child);
  return ui::div()
      .w_full()
      .when(last, [](ui::Div d) { return std::move(d).pb(ui::rems(1)); })
      .when_some(std::move(element), [&](ui::Div d, ui::AnyElement e) {
        return std::move(d)
            .pt(ui::px(space_above(transcript, i)))
            .line_height(ui::px(15 * 1.55f))
            .child(ui::div()
                       .flex()
                       .flex_col()
                       .w_full()
                       .max_w(ui::px(720))
                       .mx_auto()
                       .px(ui::px(24))
                       .child(std::move(e)));
      });
}

// Follows the tail again once the person scrolled back to within a pixel of the bottom.
void follow_tail_after_scroll(Root& root) {
  auto& view = root.view;
  if (!*view.transcript_scrolled) return;
  *view.transcript_scrolled = false;
  root.earlier_load_failed = false;
  const ui::ListState& state = view.transcript_list.state;
  const float slack = state.total_height().f() - state.viewport_height().f();
  view.follow_tail = slack < 0 || state.scroll_top().f() >= slack - 1;
}

// Whether a prompt of the person's came after the message that was last at the previous frame:
// the turn it starts is what they look for, wherever they had scrolled. Only the messages after
// that one are read, from the end.
bool prompt_came_after(const std::vector<TranscriptMessage>& transcript, std::string_view last) {
  if (last.empty()) return false;
  for (auto it = transcript.rbegin(); it != transcript.rend(); ++it) {
    if (it->id == last) return false;
    if (it->role == "user") return true;
  }
  return false;
}

// A message asked for is brought to the top once; an id the transcript lacks is dropped.
void jump_to_pending_message(RootViewState& view) {
  const std::optional<std::string> target = std::exchange(view.transcript_jump, std::nullopt);
  if (!target) return;
  const auto& keys = view.transcript_list.keys;
  const auto at = std::find(keys.begin(), keys.end(), *target);
  if (at == keys.end()) return;
  view.follow_tail = false;
  const auto index = static_cast<std::size_t>(at - keys.begin());
  view.transcript_list.state.scroll_to(
      {std::min(index, view.transcript_list.state.item_count()), ui::px(0)});
}

// A message's row is kept while the message stands at its place: whatever else it shows changes
// with a notify, which the list's epoch follows. The row after the last is drawn every frame, and
// so is the first while it holds the row whose drawing starts the load of earlier messages.
std::uint64_t transcript_item_version(const Root& root, std::size_t i) {
  const auto& transcript = root.model.transcript;
  if (i >= transcript.size() || (i == 0 && root.has_earlier_messages)) return 0;
  const TranscriptMessage& m = transcript[i];
  ui::VersionHash v;
  v.mix(i);
  v.mix(m.id);
  v.mix(m.parts.size());
  return v.value();
}

// Key `i` of the transcript's list: the message ids in order, then the tail key.
std::string_view transcript_key(const AppModel& model, std::size_t i) {
  return i < model.transcript.size() ? std::string_view(model.transcript[i].id) : kTailKey;
}

}  // namespace

ui::AnyElement render_transcript_frame(Root& root, ui::Window&, ui::Context<Root>& cx,
                                       const ViewColors& colors) {
  auto& view = root.view;
  if (!view.transcript_rows) view.transcript_rows = std::make_shared<TranscriptRowsCache>();
  TranscriptRowsCache& cache = *view.transcript_rows;
  const bool same_session = view.transcript_session == root.model.active_session_id;
  if (!same_session) {
    view.transcript_list.keys.clear();
    cache = TranscriptRowsCache{};
    // The documents of the session left behind would otherwise stay for as long as the window.
    view.markdown_documents.clear();
  }
  const auto& transcript = root.model.transcript;
  const std::size_t count = transcript.size() + 1;
  // The ids are read again only when the transcript's storage, length or ends changed: a
  // message added or removed where it stands changes the length, a transcript loaded anew
  // comes in storage of its own.
  const bool keys_held =
      same_session && cache.keys_data == transcript.data() &&
      cache.keys_size == transcript.size() && view.transcript_list.keys.size() == count &&
      (transcript.empty() ||
       (cache.keys_first == transcript.front().id && cache.keys_last == transcript.back().id));
  KeyedListChange change = KeyedListChange::Same;
  const std::string last_before = cache.keys_last;
  if (!keys_held) {
    change = update_keyed_list(
        view.transcript_list, count, [&](std::size_t i) { return transcript_key(root.model, i); },
        true);
    cache.keys_data = transcript.data();
    cache.keys_size = transcript.size();
    cache.keys_first = transcript.empty() ? std::string() : transcript.front().id;
    cache.keys_last = transcript.empty() ? std::string() : transcript.back().id;
  }
  if (change == KeyedListChange::Reset || !same_session) {
    view.follow_tail = true;
    view.transcript_list.state.set_scroll_handler(
        [scrolled = view.transcript_scrolled](const ui::ListScrollEvent&, ui::Window&, ui::App&) {
          *scrolled = true;
        });
  }
  view.transcript_session = root.model.active_session_id;
  follow_tail_after_scroll(root);
  if (!keys_held && same_session && prompt_came_after(transcript, last_before))
    view.follow_tail = true;
  if (view.follow_tail)
    view.transcript_list.state.scroll_to(
        {std::min(count, view.transcript_list.state.item_count()), ui::px(0)});
  jump_to_pending_message(view);

  auto render_item = [weak = cx.weak_entity(), colors](std::size_t i, ui::Window& window,
                                                       ui::App& app) -> ui::AnyElement {
    auto element = weak.update(app, [&](Root& r, ui::Context<Root>& cx) -> ui::AnyElement {
      return render_transcript_item(r, i, window, cx, colors);
    });
    return element ? std::move(*element) : ui::AnyElement(ui::div());
  };
  auto version = [weak = cx.weak_entity()](std::size_t i, ui::App& app) -> std::uint64_t {
    const auto root = weak.upgrade();
    return root ? transcript_item_version(root->read(app), i) : 0;
  };
  // The keyboard can rest on the conversation itself, where its page keys read it and a control
  // scrolled out of view gives the keyboard back; pressed, it shows the next page.
  auto page_down = [](Root& r, const a11y::Activate&, ui::Window& w, ui::Context<Root>& cx) {
    move_transcript(r, TranscriptMove::PageDown, w, cx);
  };
  // The list comes first, so the node laid over it is its last child.
  return register_control(ui::div()
                              .id("transcript")
                              .relative()
                              .flex()
                              .flex_col()
                              .flex_1()
                              .flex_basis(ui::px(0))
                              .min_h(ui::px(0))
                              .child(ui::list(view.transcript_list.state, std::move(render_item))
                                         .keep_items(std::move(version))
                                         .keep_items_away(kRowsKeptAway)
                                         .size_full()),
                          root, colors, {"transcript", "Conversation", 400, "log"})
      .on_action<a11y::Activate>(cx.listener(page_down));
}

}  // namespace app
