#pragma once
// What the split view keeps between frames: the session and message count it last scrolled to
// the end for, its scroll, and the markdown of its text parts by "{message id}:{part index}".
#include "app/src/markdown/markdown_document.h"
#include "ui/src/scroll.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace app {

struct SplitViewState {
  std::optional<std::pair<std::string, std::size_t>> seen;
  ui::ScrollHandle scroll;
  std::map<std::string, MarkdownDocument> markdown;
};

}  // namespace app
