#pragma once
// What every markdown render shares: the context a view builds for each document it draws and
// passes down the whole render and the callbacks clicks inside the document reach.
#include "app/src/markdown/growing_state.h"
#include "app/src/views/view_colors.h"
#include "ui/src/color.h"
#include "ui/src/div.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class App;
class Window;
}  // namespace ui

namespace app {

struct Theme;

struct MarkdownHandlers {
  // The document's id prefix and the code block's number, from 0.
  std::function<void(const std::string& id_prefix, std::uint64_t block, ui::Window&, ui::App&)>
      copy_code;
  std::function<void(const std::string& path, std::uint32_t line, ui::Window&, ui::App&)> open_path;
  std::function<void(const std::string& url, ui::Window&, ui::App&)> open_url;
  // Makes a button keyboard-reachable (registered under its element id, with its node), where
  // the view that draws the markdown keeps a registry; the press itself is the button's own.
  std::function<ui::Div(ui::Div button, const std::string& id, const std::string& label)>
      register_control;
};

struct MarkdownContext {
  ui::App& app;
  std::string id_prefix;
  const Theme& theme;
  const ViewColors& colors;
  const MarkdownHandlers& handlers;
  // The group of the code block just copied (see `code_block_group`); empty when none.
  std::string_view copied_block;
  std::string_view selection_scope;
  std::uint64_t code_block_count = 0;
  ui::Rgba text_color;
  std::uint64_t element_count = 0;  // incremented before each use: the first id ends in 1
  std::shared_ptr<GrowingState> growing;
  float font_weight = 400;
  bool accent_style = false;

  // N/15 of the theme's base text size, in pixels.
  float em(float n) const;
  // `id_prefix`, the word and the next element number, joined by hyphens.
  std::string next_id(std::string_view word);
};

// The element group of a document's code block `k`: its prefix, "-code-" and the number.
std::string code_block_group(std::string_view id_prefix, std::uint64_t k);

}  // namespace app
