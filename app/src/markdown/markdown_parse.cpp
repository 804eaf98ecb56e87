// The markdown parser's events folded into blocks.
#include "app/src/markdown/markdown_block.h"
#include "app/src/markdown/markdown_builder.h"
#include "app/src/model/text.h"

#include <md4c.h>
#include <utf8proc.h>

#include <array>
#include <charconv>
#include <utility>

namespace app {

namespace {

// The character, or U+FFFD for one no text may hold (NUL, a surrogate, past U+10FFFF).
void append_utf8(std::string& out, char32_t c) {
  // utf8proc accepts zero as a valid code point, hence the separate test.
  const bool valid = c != 0 && utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(c));
  append_code_point(out, valid ? c : 0xFFFD);
}

// The character an entity stands for; numeric ones and the common named ones are decoded, any
// other stays as written.
std::string decode_entity(std::string_view entity) {
  std::string out;
  if (entity.starts_with("&#") && entity.size() > 3) {
    const bool hex = entity[2] == 'x' || entity[2] == 'X';
    // Cuts off the prefix and the semicolon: "&#x41;" has 6 bytes, so 2 are taken from offset 3,
    // giving "41" and the letter A; "&#65;" takes 2 from offset 2.
    const std::string_view digits = entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3));
    std::uint32_t value = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // No digits, a stray character or a value past 32 bits all give U+FFFD.
    append_utf8(out, ec == std::errc() && end == digits.data() + digits.size() ? value : 0xFFFD);
    return out;
  }
  static constexpr std::array<std::pair<std::string_view, char32_t>, 8> kNamed{
      {{"&amp;", '&'},
       {"&lt;", '<'},
       {"&gt;", '>'},
       {"&quot;", '"'},
       {"&apos;", '\''},
       {"&nbsp;", 0xA0},
       {"&copy;", 0xA9},
       {"&hellip;", 0x2026}}};
  for (const auto& [name, c] : kNamed)
    if (entity == name) {
      append_utf8(out, c);
      return out;
    }
  return std::string(entity);
}

// Borrows the parser's memory, so whatever must outlive the callback has to be copied.
std::string_view attribute(const MD_ATTRIBUTE& a) { return {a.text, a.size}; }

// Receives the parser's callbacks in document order. Entering a container pushes a frame, leaving
// it pops the frame and adds the finished block to the parent; text between goes to the code
// block, the code span or the builder's spans, whichever is open.
struct Parse {
  MarkdownBuilder b;
  std::optional<std::string> inline_code;  // the text of the open code span

  // The lists and quotes open past the deepest kept level; they and all inside them are
  // drawn flat.
  std::size_t flattened = 0;
  // Counts kept levels only. The 17th nested container leaves this at 16 and sets `flattened` to
  // 1; its end brings `flattened` back to 0, and only the next end lowers this.
  std::size_t nesting = 0;

  static bool nests(MD_BLOCKTYPE type) {
    return type == MD_BLOCK_QUOTE || type == MD_BLOCK_UL || type == MD_BLOCK_OL;
  }

  // Containers past the kept depth add no frame: only their content's blocks are kept, apart.
  bool flatten_enter(MD_BLOCKTYPE type) {
    // An item of a flattened list has no frame, but the flush keeps its text apart from the text
    // of the item before it.
    if (type == MD_BLOCK_LI && flattened > 0) {
      b.flush();
      return true;
    }
    if (!nests(type)) return false;
    if (flattened == 0 && nesting < kMaxMarkdownNesting) {
      ++nesting;
      return false;
    }
    b.flush();
    ++flattened;
    return true;
  }

  // Mirrors `flatten_enter`, and relies on containers closing in the reverse order of opening. The
  // flush turns remaining loose text into a paragraph before the level ends.
  bool flatten_leave(MD_BLOCKTYPE type) {
    if (type == MD_BLOCK_LI && flattened > 0) {
      b.flush();
      return true;
    }
    if (!nests(type)) return false;
    if (flattened == 0) {
      --nesting;
      return false;
    }
    b.flush();
    --flattened;
    return true;
  }

  void enter_block(MD_BLOCKTYPE type, void* detail) {
    // Must come first: a flattened container that reached the switch would push a frame that its
    // leave call does not pop.
    if (flatten_enter(type)) return;
    switch (type) {
      case MD_BLOCK_P:
      case MD_BLOCK_H:
        b.flush();
        // While in a block, `flush` does nothing, so the spans wait for the matching leave call.
        b.inline_state = InlineState::InBlock;
        break;
      case MD_BLOCK_QUOTE:
        b.flush();
        b.stack.emplace_back(frame::Quote{});
        break;
      case MD_BLOCK_CODE: {
        b.flush();
        const auto* d = static_cast<const MD_BLOCK_CODE_DETAIL*>(detail);
        std::string language;
        // Indented code has no fence character and so no language. For a fence, only the first
        // word counts: "CPP title" gives "cpp".
        if (d->fence_char != 0) {
          const std::string_view info = trim_unicode(attribute(d->info));
          std::size_t end = 0;
          while (end < info.size() && info[end] != ' ' && info[end] != '\t') ++end;
          language = lower_unicode(info.substr(0, end));
        }
        // From here until the block ends, `text` appends to this buffer instead of making spans.
        b.code = OpenCode{std::move(language), {}};
        break;
      }
      case MD_BLOCK_UL:
        b.flush();
        b.stack.emplace_back(frame::List{});
        break;
      case MD_BLOCK_OL:
        b.flush();
        b.stack.emplace_back(
            frame::List{static_cast<const MD_BLOCK_OL_DETAIL*>(detail)->start, {}});
        break;
      // md4c reports no paragraph inside a tight list item, so its text arrives as loose spans
      // that are flushed later.
      case MD_BLOCK_LI: b.stack.emplace_back(frame::Item{}); break;
      case MD_BLOCK_TABLE:
        b.flush();
        b.stack.emplace_back(frame::Table{});
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD: b.inline_state = InlineState::InBlock; break;
      case MD_BLOCK_HR:
        b.flush();
        b.add_block({block::Rule{}});
        break;
      default: break;
    }
  }

  // Pops the top frame when it is of kind F; a frame of another kind is dropped with its content.
  template <class F>
  std::optional<F> pop() {
    // The document frame at the bottom is never popped, so callers can still read the top of the
    // stack afterwards.
    if (b.stack.size() <= 1) return std::nullopt;
    ContainerFrame top = std::move(b.stack.back());
    b.stack.pop_back();
    if (auto* f = std::get_if<F>(&top)) return std::move(*f);
    return std::nullopt;
  }

  frame::Table* top_table() {
    return b.stack.empty() ? nullptr : std::get_if<frame::Table>(&b.stack.back());
  }

  void leave_block(MD_BLOCKTYPE type, void* detail) {
    // Uses the same counters as the enter side, so a container that pushed no frame pops none.
    if (flatten_leave(type)) return;
    switch (type) {
      case MD_BLOCK_P:
        b.add_block({block::Paragraph{b.take_spans()}});
        b.inline_state = InlineState::Idle;
        break;
      case MD_BLOCK_H: {
        const auto level =
            static_cast<std::uint8_t>(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level);
        b.add_block({block::Heading{b.take_spans(), level}});
        b.inline_state = InlineState::Idle;
        break;
      }
      case MD_BLOCK_QUOTE:
        // Flush before popping, so loose text lands inside the quote; add the block after popping,
        // so it lands in the parent.
        b.flush();
        if (auto q = pop<frame::Quote>()) b.add_block({block::BlockQuote{std::move(q->blocks)}});
        break;
      case MD_BLOCK_CODE:
        if (b.code) {
          std::string code = std::move(b.code->buffer);
          // Drops just one line feed: a buffer of "a\n\n" keeps "a\n".
          if (!code.empty() && code.back() == '\n') code.pop_back();
          // Computed before the language and the code are moved away, since it reads both.
          auto highlights = highlight_code(b.code->language, code);
          b.add_block({block::CodeBlock{std::move(b.code->language), std::move(code),
                                        std::move(highlights)}});
          b.code.reset();
        }
        break;
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
        b.flush();
        // The presence of a start number is what marks the list as ordered.
        if (auto l = pop<frame::List>())
          b.add_block(
              {block::List{l->start.has_value(), l->start.value_or(0), std::move(l->items)}});
        break;
      case MD_BLOCK_LI:
        // The item's last loose text must become a paragraph while the item frame is still on top;
        // after the pop it would go to an outer container.
        b.flush();
        if (auto item = pop<frame::Item>())
          if (auto* list = std::get_if<frame::List>(&b.stack.back()))
            list->items.push_back(std::move(item->blocks));
        break;
      case MD_BLOCK_TABLE:
        if (auto t = pop<frame::Table>()) b.add_block({block::Table{std::move(t->rows)}});
        break;
      case MD_BLOCK_TR:
        // The parser reports the header row inside a head group; each row ends here.
        if (auto* t = top_table()) t->rows.push_back(std::exchange(t->current_row, {}));
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD: {
        // Taken even when no table is on top, so a cell's spans cannot leak into the next block.
        InlineSpans cell = b.take_spans();
        b.inline_state = InlineState::Idle;
        if (auto* t = top_table()) t->current_row.push_back(std::move(cell));
        break;
      }
      default: break;
    }
  }

  void enter_span(MD_SPANTYPE type, void* detail) {
    switch (type) {
      // A depth rather than a flag, because emphasis can nest: the inner end must not switch off
      // the outer one.
      case MD_SPAN_EM: ++b.emphasis_depth; break;
      case MD_SPAN_STRONG: ++b.strong_depth; break;
      case MD_SPAN_A: {
        const std::string_view href = attribute(static_cast<const MD_SPAN_A_DETAIL*>(detail)->href);
        auto target = classify_link_target(trim_unicode(href), true);
        b.link = target ? std::move(*target) : LinkTarget{target::Url{std::string(href)}};
        break;
      }
      // The text of a code span can arrive in several pieces, so it is collected here and
      // classified as a whole at the end.
      case MD_SPAN_CODE: inline_code.emplace(); break;
      default: break;
    }
  }

  void leave_span(MD_SPANTYPE type) {
    switch (type) {
      case MD_SPAN_EM:
        if (b.emphasis_depth > 0) --b.emphasis_depth;
        break;
      case MD_SPAN_STRONG:
        if (b.strong_depth > 0) --b.strong_depth;
        break;
      case MD_SPAN_A: b.link.reset(); break;
      case MD_SPAN_CODE:
        if (inline_code) add_inline_code(std::exchange(inline_code, std::nullopt).value());
        break;
      default: break;
    }
  }

  void add_inline_code(std::string code) {
    std::optional<LinkTarget> link = b.link;
    // An enclosing link wins; otherwise code that reads as a path, such as "src/a.cpp:7", becomes
    // a link itself. This has to run before `code` is moved into the span.
    if (!link) link = classify_link_target(trim_unicode(code), true);
    b.add_span({std::move(code), std::move(link), b.strong_depth > 0, b.emphasis_depth > 0, true});
  }

  void text(MD_TEXTTYPE type, std::string_view t) {
    std::string decoded;
    if (type == MD_TEXT_ENTITY) decoded = decode_entity(t);
    if (type == MD_TEXT_NULLCHAR) append_utf8(decoded, 0xFFFD);
    // May view `decoded`, which therefore has to live until the end of the call.
    const std::string_view piece =
        type == MD_TEXT_ENTITY || type == MD_TEXT_NULLCHAR ? std::string_view(decoded) : t;
    // An open code block takes the text first, then an open code span, where line breaks become
    // spaces; only the rest becomes spans.
    if (b.code) {
      b.code->buffer += piece;
    } else if (inline_code) {
      *inline_code += type == MD_TEXT_SOFTBR || type == MD_TEXT_BR ? std::string_view(" ") : piece;
    } else if (type == MD_TEXT_BR) {
      // A hard break is a span of its own, carrying the link and emphasis around it.
      b.add_span({"\n", b.link, b.strong_depth > 0, b.emphasis_depth > 0, false});
    } else if (type == MD_TEXT_SOFTBR) {
      // A soft break is drawn as a space, so lines of one paragraph flow together.
      push_inline_text(b, " ");
    } else {
      push_inline_text(b, piece);
    }
  }
};

// The callbacks are plain C function pointers that capture nothing, so the parse state travels
// through the user data pointer.
Parse& of(void* userdata) { return *static_cast<Parse*>(userdata); }

}  // namespace

MarkdownBlocks parse_markdown(std::string_view text) {
  Parse parse;
  MD_PARSER parser{};
  parser.flags = MD_FLAG_TABLES;
  // Each callback returns 0, since any other value would make md4c stop parsing.
  parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* u) {
    of(u).enter_block(type, detail);
    return 0;
  };
  parser.leave_block = [](MD_BLOCKTYPE type, void* detail, void* u) {
    of(u).leave_block(type, detail);
    return 0;
  };
  parser.enter_span = [](MD_SPANTYPE type, void* detail, void* u) {
    of(u).enter_span(type, detail);
    return 0;
  };
  parser.leave_span = [](MD_SPANTYPE type, void*, void* u) {
    of(u).leave_span(type);
    return 0;
  };
  parser.text = [](MD_TEXTTYPE type, const MD_CHAR* t, MD_SIZE size, void* u) {
    of(u).text(type, std::string_view(t, size));
    return 0;
  };
  // The parser looks one byte past the end of a line that ends the input in digits (a possible
  // list marker), so it always gets a terminated copy: a view into a longer text would let the
  // byte after it change the result.
  const std::string terminated(text);
  // Runs all callbacks before it returns, so `parse` and `terminated` may live on this stack
  // frame; `finish` then flushes what is still loose.
  md_parse(terminated.c_str(), static_cast<MD_SIZE>(terminated.size()), &parser, &parse);
  return parse.b.finish();
}

}  // namespace app
