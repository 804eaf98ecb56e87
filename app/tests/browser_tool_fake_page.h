/*
 * Stands in for the page side when browser tools are tested. DevTools methods arrive at `call`,
 * which notes the name, picks an answer by it and runs the reply before returning, so a test needs
 * no waiting for the page. Scripts go on to `evaluate`, which a test replaces to play its own
 * site, building results with `string_result` or `thrown`.
 */
#pragma once
// A page layer that answers at once, as a page would: frames and isolated worlds, scripts
// answered by the test's function, mouse input (or a refusal), pictures. Every call is kept.
#include "app/src/browser/page_bridge.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <functional>
#include <string>
#include <vector>

namespace apptest {

struct ScriptCall {
  std::string expression;
  bool isolated = false;  // run in the tools' own world
};

class AnsweringPageLayer : public app::PageLayer {
 public:
  std::vector<std::string> calls;
  std::vector<ScriptCall> scripts;
  std::vector<json::Value> mouse;
  bool refuse_input = false;
  // The answer of `Runtime.evaluate` to an expression; by default the string "ok".
  std::function<app::DevToolsAnswer(const ScriptCall&)> evaluate = [](const ScriptCall&) {
    return string_result("ok");
  };

  // Builds the shape `Runtime.evaluate` answers with, {"result":{"type":"string","value":text}},
  // and an empty error.
  static app::DevToolsAnswer string_result(std::string text) {
    json::Value v = json::Value::object();
    json::Value r = json::Value::object();
    r.set("type", "string");
    r.set("value", std::move(text));
    v.set("result", std::move(r));
    return {std::move(v), ""};
  }
  // A script that threw is still an answered call: the exception sits in the result and the error
  // stays empty. Writing the text as JSON escapes its quotes, which keeps the parsed document
  // valid.
  static app::DevToolsAnswer thrown(std::string text) {
    return {*json::parse("{\"result\":{\"type\":\"object\"},\"exceptionDetails\":{\"text\":" +
                         json::write(json::Value(text)) + "}}"),
            ""};
  }

  // Placement, visibility and zoom are accepted without an entry in `calls`.
  bool set_bounds(const app::PageBounds&) override { return true; }
  bool set_visible(bool) override { return true; }
  bool set_zoom(double) override { return true; }
  void load(std::string_view url) override { calls.push_back("load " + std::string(url)); }
  void reload() override { calls.push_back("reload"); }
  // Reports success but does not run the result callback, so code that waits for the script's
  // value gets none here.
  bool run_script(std::string_view script, std::function<void(std::string)>,
                  std::string&) override {
    calls.push_back("run_script " + std::string(script));
    return true;
  }
  void call(std::string_view method, json::Value params, app::DevToolsReply reply) override {
    calls.push_back(std::string(method));
    if (method == "Page.getFrameTree")
      return reply({*json::parse(R"({"frameTree":{"frame":{"id":"F1"}}})"), ""});
    if (method == "Page.createIsolatedWorld")
      return reply({*json::parse(R"({"executionContextId":7})"), ""});
    if (method == "Runtime.evaluate") {
      const json::Value* e = params.find("expression");
      // The presence of a `contextId` marks the script as isolated; its value is not compared with
      // the 7 handed out above.
      ScriptCall s{e && e->is_string() ? e->as_string() : "", params.find("contextId") != nullptr};
      scripts.push_back(s);
      return reply(evaluate(s));
    }
    if (method == "Input.dispatchMouseEvent") {
      // A refused event is still named in `calls` but is not added to `mouse`, which holds just
      // the accepted ones.
      if (refuse_input) return reply({std::nullopt, "the page is not showing"});
      mouse.push_back(params);
      return reply({json::Value::object(), ""});
    }
    if (method == "Page.captureScreenshot")
      return reply({*json::parse(R"({"data":"iVBORw0KGgo="})"), ""});
    // Other methods succeed with an empty object, so an unexpected call shows up only in `calls`.
    reply({json::Value::object(), ""});
  }
};

}  // namespace apptest
