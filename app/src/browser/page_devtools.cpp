/*
 * Sends DevTools methods to a page and turns their answers into script results. Every call made
 * here passes through `call_devtools_method`, which refuses most methods while a dialog shows and
 * lets a reply run once at most. A script for the main world is one call; one for a named world
 * first looks for a remembered context and, failing that, asks for the frame tree, creates the
 * world, remembers its id and evaluates there. Mouse actions are only turned into parameters here,
 * not sent.
 */
#include "app/src/browser/page_devtools.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace app {

namespace {

json::Value object(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Value v = json::Value::object();
  for (const auto& [k, m] : members) v.set(k, m);
  return v;
}

// What one script run needs across its chain of asynchronous calls. The callbacks share it, which
// keeps the page alive and the script at hand for a second try.
struct WorldRun {
  PageHandle page;
  std::string world;
  std::string script;
  bool await_promise = false;
  DevToolsReply reply;
};

// Declared ahead because the two functions call each other: a lost context leads back to making
// the world.
void evaluate_in_world(std::shared_ptr<WorldRun> run);

// `cached` says that the id came from memory and may be out of date. A context just made is passed
// with false, so a second failure goes to the caller instead of looping.
void evaluate_in_context(std::shared_ptr<WorldRun> run, std::int64_t context, bool cached) {
  // `returnByValue` asks for the result as JSON instead of a handle to an object in the page.
  json::Value params = object({{"expression", run->script},
                               {"contextId", context},
                               {"returnByValue", true},
                               {"awaitPromise", run->await_promise}});
  BrowserPage& page = *run->page;
  call_devtools_method(
      page, "Runtime.evaluate", std::move(params), [run, cached](DevToolsAnswer answer) {
        // Only a world that went with a navigation is made again; any other
        // error may come after the script ran, which must not run twice.
        const bool gone =
            !answer.result && answer.error.contains("Cannot find context with specified id");
        if (!cached || !gone) return run->reply(std::move(answer));
        // Must come before the next line, or the lookup there would find the same dead id again.
        forget_world_context(*run->page, run->world);
        evaluate_in_world(run);
      });
}

void evaluate_in_world(std::shared_ptr<WorldRun> run) {
  if (const auto id = world_context_of_page(*run->page, run->world))
    return evaluate_in_context(run, *id, true);
  BrowserPage& page = *run->page;
  call_devtools_method(page, "Page.getFrameTree", json::Value::object(), [run](DevToolsAnswer a) {
    if (!a.result) return run->reply(std::move(a));
    // The root of the tree is the page's main frame, so the world is made there and not in an
    // embedded frame.
    const json::Value* frame = a.result->pointer("/frameTree/frame/id");
    if (!frame || !frame->is_string())
      return run->reply(DevToolsAnswer{std::nullopt, "the page has no frame yet"});
    // `grantUniveralAccess` is the protocol's own spelling; a corrected name would not be
    // recognised.
    json::Value params = object({{"frameId", frame->as_string()},
                                 {"worldName", run->world},
                                 {"grantUniveralAccess", true}});
    call_devtools_method(
        *run->page, "Page.createIsolatedWorld", std::move(params), [run](DevToolsAnswer w) {
          if (!w.result) return run->reply(std::move(w));
          const json::Value* id = w.result->find("executionContextId");
          // An unsigned id is taken only when it fits the signed type, so the cast below cannot
          // change its value.
          const bool whole = id && (id->is_i64() || (id->is_u64() && id->as_u64() <= INT64_MAX));
          if (!whole) return run->reply(DevToolsAnswer{std::nullopt, "the page made no world"});
          const std::int64_t context =
              id->is_i64() ? id->as_i64() : static_cast<std::int64_t>(id->as_u64());
          // Remembered before the script runs, so the world is reused even if this script fails.
          remember_world_context(*run->page, run->world, context);
          evaluate_in_context(run, context, false);
        });
  });
}

}  // namespace

// A refusal because of a dialog runs the reply before this function returns, so a caller must not
// count on the reply coming later.
void call_devtools_method(BrowserPage& page, std::string_view method, json::Value params,
                          DevToolsReply reply) {
  // What the page process answers by itself, or what ends the dialog.
  static constexpr std::string_view kBesideDialog[] = {"Page.handleJavaScriptDialog",
                                                       "Page.navigate",
                                                       "Page.reload",
                                                       "Page.getNavigationHistory",
                                                       "Page.stopScreencast",
                                                       "Page.startScreencast",
                                                       "Page.stopLoading"};
  if (page.dialog && std::ranges::find(kBesideDialog, method) == std::end(kBesideDialog))
    return reply(DevToolsAnswer{std::nullopt, dialog_blocks_text(*page.dialog)});
  // The reply is called at most once, whichever of the layer's paths answers.
  auto once = std::make_shared<DevToolsReply>(std::move(reply));
  page.layer->call(method, std::move(params), [once](DevToolsAnswer answer) {
    // The slot is emptied before the reply runs. Copies of this callback share it, so a second
    // answer, even one arriving from within the reply, finds nothing to call.
    if (DevToolsReply r = std::exchange(*once, nullptr)) r(std::move(answer));
  });
}

// No `text` leaves `promptText` out, while an empty one is sent as an empty entry. `page.dialog`
// is not cleared here, unlike in `end_page_dialog`.
void answer_page_dialog(BrowserPage& page, bool accept, std::optional<std::string> text,
                        DevToolsReply reply) {
  json::Value params = object({{"accept", accept}});
  if (text) params.set("promptText", std::move(*text));
  call_devtools_method(page, "Page.handleJavaScriptDialog", std::move(params), std::move(reply));
}

void evaluate_expression(const PageHandle& page, std::optional<std::string> world,
                         std::string script, bool await_promise, DevToolsReply reply) {
  if (!world) {
    call_devtools_method(*page, "Runtime.evaluate",
                         object({{"expression", std::move(script)},
                                 {"returnByValue", true},
                                 {"awaitPromise", await_promise}}),
                         std::move(reply));
    return;
  }
  evaluate_in_world(std::make_shared<WorldRun>(
      WorldRun{page, std::move(*world), std::move(script), await_promise, std::move(reply)}));
}

// A thrown Error has a description, usually with its stack. A thrown plain value such as a string
// has none, and the general `text` is used.
std::string exception_text(const json::Value& details) {
  if (const json::Value* d = details.pointer("/exception/description"); d && d->is_string())
    return d->as_string();
  if (const json::Value* t = details.find("text"); t && t->is_string()) return t->as_string();
  return "the script threw";
}

PageScriptResult to_page_script_result(const DevToolsAnswer& answer) {
  if (!answer.result) return ScriptError{answer.error};
  const json::Value& v = *answer.result;
  // Checked before the result, because an answer with exception details also carries a `result`
  // member, which must not pass for the script's value.
  if (v.is_object())
    if (const json::Value* details = v.find("exceptionDetails"))
      return ScriptError{exception_text(*details)};
  if (const json::Value* type = v.pointer("/result/type");
      type && type->is_string() && type->as_string() == "undefined")
    return ScriptUndefined{};
  // A JSON null is a value and is returned as such. A result without `value`, as for NaN, which
  // JSON cannot express, counts as undefined.
  if (const json::Value* value = v.pointer("/result/value")) return *value;
  return ScriptUndefined{};
}

// Promises are not awaited: a script that returns one is answered without its settled value.
void run_page_script(const PageHandle& page, std::optional<std::string> world, std::string script,
                     std::function<void(PageScriptResult)> reply) {
  evaluate_expression(
      page, std::move(world), std::move(script), false,
      [reply = std::move(reply)](DevToolsAnswer a) { reply(to_page_script_result(a)); });
}

json::Value mouse_event_params(MouseAction action, double x, double y, std::int64_t clicks,
                               std::int64_t modifiers) {
  struct Row {
    std::string_view type, button;
    int buttons;
    bool counts;
  };
  // Indexed by `MouseAction`, so the rows must stay in the order of the enum. `buttons` is the
  // mask of buttons still held after the event, 1 for left and 2 for right, hence 0 on a release.
  static constexpr Row kRows[] = {
      {"mousePressed", "left", 1, true},  {"mouseMoved", "left", 1, false},
      {"mouseReleased", "left", 0, true}, {"mouseMoved", "none", 0, false},
      {"mousePressed", "right", 2, true}, {"mouseReleased", "right", 0, true},
  };
  const Row& row = kRows[static_cast<std::size_t>(action)];
  // Counts below 1 become 1, and moves send 0 whatever was passed: with `clicks` 2, a left press
  // sends 2 and a left drag 0.
  const std::int64_t n = clicks >= 2 ? clicks : 1;
  return object({{"type", row.type},
                 {"x", x},
                 {"y", y},
                 {"button", row.button},
                 {"buttons", row.buttons},
                 {"clickCount", row.counts ? n : 0},
                 {"modifiers", std::max<std::int64_t>(modifiers, 0)}});
}

}  // namespace app
