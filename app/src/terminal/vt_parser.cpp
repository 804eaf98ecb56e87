/*
 * Turns a byte stream into calls on the handler, in the order the text and sequences arrive. feed
 * picks the action for each byte from the current state; the helpers gather a sequence in seq_ and
 * hand it over at its final byte. State, half-read sequence and half-read character live in
 * members, so a feed may end anywhere and the next one carries on. Where feed continues without
 * advancing, the same byte is taken again in the new state.
 */
#include "app/src/terminal/vt_parser.h"

namespace app {

namespace {

constexpr std::uint8_t kEsc = 0x1b;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1a;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kDel = 0x7f;
constexpr char32_t kReplacement = 0xfffd;

bool printable_ascii(std::uint8_t b) { return b >= 0x20 && b < kDel; }

}  // namespace

void VtParser::flush_utf8_error() {
  if (need_ == 0) return;
  need_ = 0;
  handler_.print(kReplacement);
}

void VtParser::utf8_byte(std::uint8_t b) {
  if (need_ > 0) {
    if ((b & 0xc0) == 0x80) {
      // For E2 82 AC the lead leaves 2, the next byte makes 0x82 and the last 0x20ac, the euro
      // sign.
      code_ = (code_ << 6) | (b & 0x3f);
      if (--need_ > 0) return;
      const bool surrogate = code_ >= 0xd800 && code_ <= 0xdfff;
      // min_ rejects overlong forms: E0 80 AF decodes to 0x2f, below 0x800, and prints the
      // replacement.
      const char32_t c = code_ < min_ || code_ > 0x10ffff || surrogate ? kReplacement : code_;
      // C1 controls that came as UTF-8 are not obeyed: they are dropped.
      if (c >= 0x80 && c < 0xa0) return;
      handler_.print(c);
      return;
    }
    flush_utf8_error();
  }
  // C0 and C1 could begin only overlong forms, and F5 upwards only values past 0x10ffff, so they
  // fall to the last branch with stray continuation bytes.
  if (b >= 0xc2 && b <= 0xdf) {
    need_ = 1, code_ = b & 0x1f, min_ = 0x80;
  } else if (b >= 0xe0 && b <= 0xef) {
    need_ = 2, code_ = b & 0x0f, min_ = 0x800;
  } else if (b >= 0xf0 && b <= 0xf4) {
    need_ = 3, code_ = b & 0x07, min_ = 0x10000;
  } else {
    handler_.print(kReplacement);
  }
}

void VtParser::begin_sequence() {
  seq_ = VtSequence{};
  too_long_ = false;
  param_open_ = false;
}

void VtParser::add_intermediate(std::uint8_t b) {
  if (seq_.intermediates < 2)
    seq_.intermediate[seq_.intermediates++] = static_cast<char>(b);
  else
    too_long_ = true;
}

// The digits of "1;;5" fill values 0 and 2; the middle parameter counts but is not given, so at()
// answers with its fallback.
void VtParser::csi_param_byte(std::uint8_t b) {
  VtParams& p = seq_.params;
  if (b == ';' || b == ':') {
    if (p.count == 0) p.count = 1;  // the first parameter, left empty
    if (p.count < kMaxParams) {
      p.sub[p.count] = b == ':';
      ++p.count;
    } else {
      too_long_ = true;
    }
    return;
  }
  if (p.count == 0) p.count = 1;
  if (too_long_) return;
  const int i = p.count - 1;
  const std::uint32_t next = p.value[i] * 10 + static_cast<std::uint32_t>(b - '0');
  // Clamping at each digit keeps the product small: at most 65535 * 10 + 9, far inside 32 bits.
  p.value[i] = next > kMaxParamValue ? kMaxParamValue : next;
  p.given[i] = true;
}

void VtParser::dispatch_csi(std::uint8_t final) {
  state_ = State::Ground;
  if (too_long_) return;
  seq_.final = static_cast<char>(final);
  handler_.csi(seq_);
}

void VtParser::dispatch_escape(std::uint8_t final) {
  state_ = State::Ground;
  if (too_long_) return;
  seq_.final = static_cast<char>(final);
  handler_.escape(seq_);
}

// The byte at `at` must be printable, or the run is empty and feed would not advance.
std::size_t VtParser::ground_run(std::string_view bytes, std::size_t at) {
  std::size_t end = at;
  while (end < bytes.size() && printable_ascii(static_cast<std::uint8_t>(bytes[end]))) ++end;
  handler_.print_ascii(bytes.substr(at, end - at));
  return end;
}

void VtParser::feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    // Controls act in every state but the strings; CAN and SUB end any sequence, ESC starts one.
    if (b < 0x20 && state_ != State::String && state_ != State::StringEscape) {
      // A character can be half read only in Ground, as ESC is the one way out of it and passes
      // here first.
      if (state_ == State::Ground) flush_utf8_error();
      if (b == kEsc) {
        begin_sequence();
        state_ = State::Escape;
      } else if (b == kCan || b == kSub) {
        state_ = State::Ground;
      } else {
        // The state is kept, so in ESC [ 3 LF 1 m the line feed acts and the sequence still ends
        // with parameter 31.
        handler_.control(b);
      }
      ++i;
      continue;
    }
    switch (state_) {
      case State::Ground:
        if (printable_ascii(b) && need_ == 0) {
          i = ground_run(bytes, i);
          continue;
        }
        if (b >= 0x80)
          utf8_byte(b);
        else if (b != kDel) {
          flush_utf8_error();
          continue;  // the byte is taken again once the broken character is out
        }
        break;
      case State::Escape:
        if (b >= 0x20 && b <= 0x2f) {
          add_intermediate(b);
          state_ = State::EscapeIntermediate;
        } else if (b == '[') {
          state_ = State::CsiEntry;
        } else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
          state_ = State::String;
        } else if (b >= 0x30 && b <= 0x7e) {
          dispatch_escape(b);
        } else if (b != kDel) {
          // A byte of 0x80 or above breaks the sequence off and is read again as text.
          state_ = State::Ground;
          continue;
        }
        break;
      case State::EscapeIntermediate:
        if (b >= 0x20 && b <= 0x2f)
          add_intermediate(b);
        else if (b >= 0x30 && b <= 0x7e)
          dispatch_escape(b);
        else if (b != kDel) {
          state_ = State::Ground;
          continue;
        }
        break;
      case State::CsiEntry:
      case State::CsiParam:
        if ((b >= '0' && b <= '9') || b == ';' || b == ':') {
          csi_param_byte(b);
          state_ = State::CsiParam;
        } else if (b >= 0x3c && b <= 0x3f) {
          if (state_ == State::CsiEntry) {
            // A marker counts just as the first byte: ESC [ ? 2 5 h has marker ? and value 25,
            // while one after a digit spoils the sequence.
            seq_.marker = static_cast<char>(b);
            state_ = State::CsiParam;
          } else {
            state_ = State::CsiIgnore;
          }
        } else if (b >= 0x20 && b <= 0x2f) {
          add_intermediate(b);
          state_ = State::CsiIntermediate;
        } else if (b >= 0x40 && b <= 0x7e) {
          dispatch_csi(b);
        } else if (b != kDel) {
          state_ = State::Ground;
          continue;
        }
        break;
      case State::CsiIntermediate:
        if (b >= 0x20 && b <= 0x2f)
          add_intermediate(b);
        else if (b >= 0x30 && b <= 0x3f)
          state_ = State::CsiIgnore;
        else if (b >= 0x40 && b <= 0x7e)
          dispatch_csi(b);
        else if (b != kDel) {
          state_ = State::Ground;
          continue;
        }
        break;
      case State::CsiIgnore:
        // Swallows the rest up to the final byte, which would otherwise print as text.
        if (b >= 0x40 && b <= 0x7e) state_ = State::Ground;
        break;
      case State::String:
        // Bytes from 0x80 up do not end a string, so UTF-8 text holding 0x9c is dropped with it to
        // the end.
        if (b == kBel || b == kCan || b == kSub)
          state_ = State::Ground;
        else if (b == kEsc)
          state_ = State::StringEscape;
        break;
      case State::StringEscape:
        if (b == '\\') {
          state_ = State::Ground;
        } else {
          // ESC ends the string and begins a sequence of its own.
          begin_sequence();
          state_ = State::Escape;
          continue;
        }
        break;
    }
    ++i;
  }
}

}  // namespace app
