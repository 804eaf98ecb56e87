#pragma once
// What every markdown render shares: the context a view builds for each document it draws and
// passes down the whole render, the callbacks clicks inside the document reach, and the theme
// roles the blocks paint with.
#include "app/src/markdown/growing_state.h"
#include "ui/src/color.h"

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
};

// The theme's colours by the roles the markdown views name; the selection is laid under text, so
// it is the selection colour let through at 30 %.
struct MarkdownColors {
  ui::Rgba text, muted_text, faint_text, border, border_subtle, accent, accent_strong,
      code_background, hover_overlay, selection;
  ui::Rgba syntax_keyword, syntax_string, syntax_comment, syntax_number, syntax_function;
};
MarkdownColors markdown_colors(const Theme& theme);

struct MarkdownContext {
  ui::App& app;
  std::string id_prefix;
  const Theme& theme;
  const MarkdownColors& colors;
  const MarkdownHandlers& handlers;
  std::string_view copied_text;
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

}  // namespace app
