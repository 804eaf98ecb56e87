#pragma once
// A page layer that answers nothing on its own: it records each call as one line, and keeps the
// DevTools calls' replies for the test to answer.
#include "app/src/browser/page_bridge.h"
#include "json/src/writer.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace apptest {

class FakePageLayer : public app::PageLayer {
 public:
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, app::DevToolsReply>> pending;
  bool refuse_scripts = false;

  bool set_bounds(const app::PageBounds& b) override {
    calls.push_back(fmt::format("bounds {} {} {} {}", b.x, b.y, b.width, b.height));
    return true;
  }
  bool set_visible(bool visible) override {
    calls.push_back(visible ? "show" : "hide");
    return true;
  }
  bool set_zoom(double zoom) override {
    calls.push_back(fmt::format("zoom {:.4f}", zoom));
    return true;
  }
  void load(std::string_view url) override { calls.push_back(fmt::format("load {}", url)); }
  void reload() override { calls.push_back("reload"); }
  bool run_script(std::string_view script, std::function<void(std::string)>,
                  std::string& error) override {
    if (refuse_scripts) {
      error = "the page is gone";
      return false;
    }
    calls.push_back(fmt::format("script {}", script));
    return true;
  }
  void call(std::string_view method, json::Value params, app::DevToolsReply reply) override {
    calls.push_back(fmt::format("{} {}", method, json::write(params)));
    pending.emplace_back(std::string(method), std::move(reply));
  }
};

}  // namespace apptest
