#pragma once
// The byte-level state machine of a VT terminal: UTF-8 text, C0 controls, escape and control
// sequences, and the strings (OSC, DCS, SOS, PM, APC) that are read to their end and dropped.
// Whatever arrives, what it hands on is bounded: at most kMaxParams parameters, each at most
// kMaxParamValue, at most two intermediate bytes; a sequence past those bounds is dropped whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace app {

inline constexpr int kMaxParams = 32;
inline constexpr std::uint32_t kMaxParamValue = 65535;

// The parameters of one control sequence. A parameter after ':' is a sub-parameter of the one
// before it; an empty parameter reads as absent.
struct VtParams {
  int count = 0;
  std::uint32_t value[kMaxParams] = {};
  bool given[kMaxParams] = {};
  bool sub[kMaxParams] = {};  // joined to the one before by ':'

  // The i-th parameter, or `fallback` when it is absent.
  std::uint32_t at(int i, std::uint32_t fallback = 0) const {
    return i < count && given[i] ? value[i] : fallback;
  }
  // As `at`, but 0 also reads as the fallback (cursor moves, counts).
  std::uint32_t count_at(int i, std::uint32_t fallback = 1) const {
    const std::uint32_t v = at(i, 0);
    return v == 0 ? fallback : v;
  }
};

struct VtSequence {
  char final = 0;
  char marker = 0;  // '<', '=', '>' or '?' before the parameters, else 0
  char intermediate[2] = {0, 0};
  int intermediates = 0;
  VtParams params;
};

// What the parser calls; the screen implements it.
class VtHandler {
 public:
  virtual ~VtHandler() = default;
  // A run of printable ASCII (0x20–0x7e), the commonest output, handed on in one call.
  virtual void print_ascii(std::string_view run) = 0;
  // One printable character outside that run (already decoded from UTF-8).
  virtual void print(char32_t c) = 0;
  virtual void control(std::uint8_t c) = 0;
  virtual void escape(const VtSequence& s) = 0;
  virtual void csi(const VtSequence& s) = 0;
};

class VtParser {
 public:
  explicit VtParser(VtHandler& handler) : handler_(handler) {}
  void feed(std::string_view bytes);

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,
    EscapeIntermediate,
    CsiEntry,
    CsiParam,
    CsiIntermediate,
    CsiIgnore,
    String,        // OSC, DCS, SOS, PM, APC: read to BEL or ST, dropped
    StringEscape,  // an ESC inside a string: ST when '\' follows
  };

  void utf8_byte(std::uint8_t b);
  void flush_utf8_error();
  void begin_sequence();
  void csi_param_byte(std::uint8_t b);
  void add_intermediate(std::uint8_t b);
  void dispatch_csi(std::uint8_t final);
  void dispatch_escape(std::uint8_t final);
  std::size_t ground_run(std::string_view bytes, std::size_t at);

  VtHandler& handler_;
  State state_ = State::Ground;
  VtSequence seq_;
  bool too_long_ = false;  // the sequence passed a bound: it is dropped when it ends
  bool param_open_ = false;
  // UTF-8 decoding across feeds.
  char32_t code_ = 0;
  int need_ = 0;
  char32_t min_ = 0;
};

}  // namespace app
