#include "app/src/widgets/selectable_text/selection_registry.h"

#include "ui/src/app.h"
#include "ui/src/window.h"

#include <utf8proc.h>

#include <algorithm>

namespace app {

namespace {

std::optional<std::size_t> position(const SelectionRegistry& r, const std::string& id) {
  auto it = r.order.find(id);
  if (it == r.order.end()) return std::nullopt;
  return it->second;
}

struct Character {
  std::size_t start = 0, end = 0;
  utf8proc_int32_t code = 0;
};

Character character_at(std::string_view text, std::size_t start) {
  utf8proc_int32_t code = 0;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + start),
                                  static_cast<utf8proc_ssize_t>(text.size() - start), &code);
  return {start, start + static_cast<std::size_t>(n > 0 ? n : 1), code};
}

// The start of the character before byte `i`.
std::size_t previous_start(std::string_view text, std::size_t i) {
  std::size_t j = i - 1;
  while (j > 0 && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) --j;
  return j;
}

enum class CharClass { Word, Space, Other };

CharClass class_of(utf8proc_int32_t c) {
  if (c == '_') return CharClass::Word;
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO: return CharClass::Word;
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return CharClass::Space;
    default: break;
  }
  // The White_Space controls: tab, line feed, vertical tab, form feed, carriage return, NEL.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return CharClass::Space;
  return CharClass::Other;
}

}  // namespace

SelectionRegistry& selection_registry(ui::App& app) {
  return app.default_global<SelectionRegistry>();
}

std::optional<SelectionRange> normalized_selection(const SelectionRegistry& r) {
  if (!r.anchor || !r.head || *r.anchor == *r.head || r.order.empty()) return std::nullopt;
  const auto a = position(r, r.anchor->id), h = position(r, r.head->id);
  if (!a || !h) return std::nullopt;
  if (std::pair(*a, r.anchor->offset) <= std::pair(*h, r.head->offset))
    return SelectionRange{*r.anchor, *r.head};
  return SelectionRange{*r.head, *r.anchor};
}

bool has_text_selection(const SelectionRegistry& r) { return normalized_selection(r).has_value(); }

void clear_selection(SelectionRegistry& r) {
  r.anchor.reset();
  r.head.reset();
  r.selecting = false;
}

std::optional<ui::ByteRange> covered_range(const SelectionRegistry& r, std::string_view id,
                                           std::size_t length) {
  const auto selection = normalized_selection(r);
  if (!selection) return std::nullopt;
  const auto p = position(r, std::string(id));
  if (!p) return std::nullopt;
  const auto& [start, end] = *selection;
  const std::size_t ps = *position(r, start.id), pe = *position(r, end.id);
  if (*p < ps || *p > pe) return std::nullopt;
  const std::size_t a = *p == ps ? std::min(start.offset, length) : 0;
  const std::size_t b = *p == pe && end.offset <= length ? end.offset : length;
  if (a >= b) return std::nullopt;
  return ui::ByteRange{a, b};
}

std::string selected_text(const SelectionRegistry& r) {
  const auto selection = normalized_selection(r);
  if (!selection) return {};
  const auto& [start, end] = *selection;
  auto it = std::find_if(r.regions.begin(), r.regions.end(),
                         [&](const SelectableRegion& g) { return g.id == start.id; });
  std::string out;
  bool first = true;
  for (; it != r.regions.end(); ++it) {
    const std::string& text = *it->text;
    const std::size_t from = it->id == start.id ? std::min(start.offset, text.size()) : 0;
    const bool last = it->id == end.id;
    const std::size_t to = last ? std::min(end.offset, text.size()) : text.size();
    if (to > from) {
      std::string piece = text.substr(from, to - from);
      // Thin spaces pad inline code on screen; they are not part of what was written.
      for (std::size_t at; (at = piece.find("\u2009")) != std::string::npos;) piece.erase(at, 3);
      if (!piece.empty()) {
        if (!first) out += '\n';
        out += piece;
        first = false;
      }
    }
    if (last) break;
  }
  return out;
}

ui::ByteRange word_at(std::string_view text, std::size_t i) {
  if (text.empty()) return {0, 0};
  i = std::min(i, text.size());
  if (i == text.size()) i = previous_start(text, i);
  const Character probe = character_at(text, i);
  const CharClass cls = class_of(probe.code);
  if (cls == CharClass::Other) return {probe.start, probe.end};
  std::size_t start = probe.start, end = probe.end;
  while (start > 0) {
    const std::size_t before = previous_start(text, start);
    if (class_of(character_at(text, before).code) != cls) break;
    start = before;
  }
  while (end < text.size()) {
    const Character next = character_at(text, end);
    if (class_of(next.code) != cls) break;
    end = next.end;
  }
  return {start, end};
}

void begin_selection_frame(ui::Window& window) {
  SelectionRegistry& r = selection_registry(window.app());
  const ui::FocusId focus = window.focused() ? window.focused()->id() : 0;
  if (r.anchor) {
    if (!r.focus)
      r.focus = focus;
    else if (*r.focus != focus)
      clear_selection(r);
  }
  if (!r.anchor) r.focus.reset();
  if (r.regions.empty()) return;
  r.order.clear();
  for (std::size_t i = 0; i < r.regions.size(); ++i) r.order[r.regions[i].id] = i;
  r.regions.clear();
}

}  // namespace app
