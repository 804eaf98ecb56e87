/*
 * Walks the command once from left to right and pushes coloured spans in text order. The loop
 * picks a scanner by the character under the shared cursor `at_`, and the scanner leaves the
 * cursor just past what it took. `command_position_` links the scanners: a newline or a
 * non-redirecting operator sets it, and the next word without `=` takes the command colour and
 * clears it.
 */
#include "app/src/views/conversation/steps/shell_highlight.h"

namespace app {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool starts_operator(char c) {
  return c == '&' || c == '(' || c == ')' || c == ';' || c == '<' || c == '>' || c == '|';
}
bool continues_operator(char c) { return c == '&' || c == ';' || c == '<' || c == '>' || c == '|'; }
bool is_redirect(char c) { return c == '<' || c == '>'; }
bool breaks_word(char c) { return is_blank(c) || c == '\n' || starts_operator(c); }

class ShellTokenizer {
 public:
  explicit ShellTokenizer(std::string_view text) : text_(text) {}

  std::vector<ShellSpan> run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (is_blank(c)) {
        ++at_;
      } else if (c == '\n') {
        ++at_;
        command_position_ = true;
      } else if (c == '#') {
        // Reached only where a token starts, so the `#` in `a#b` stays part of its word.
        comment();
      } else if (starts_operator(c) ||
                 (is_digit(c) && at_ + 1 < text_.size() && is_redirect(text_[at_ + 1]))) {
        operator_run();
      } else {
        word();
      }
    }
    // Moves the spans out, so a tokenizer is good for one run.
    return std::move(spans_);
  }

 private:
  void comment() {
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    spans_.push_back({at_, end, ShellTokenKind::Comment});
    at_ = end;
  }

  void operator_run() {
    const std::size_t start = at_;
    bool redirects = false;
    if (is_digit(text_[at_])) {
      ++at_;
    } else if (text_[at_] == '(' || text_[at_] == ')') {
      // A parenthesis is a span of its own and does not join the operators after it.
      ++at_;
      finish_operator(start, false);
      return;
    }
    while (at_ < text_.size() && continues_operator(text_[at_])) {
      redirects = redirects || is_redirect(text_[at_]);
      ++at_;
    }
    // Takes in the descriptor after `&`, so `2>&1` is one span from 0 to 4.
    if (at_ < text_.size() && is_digit(text_[at_]) && text_[at_ - 1] == '&') ++at_;
    finish_operator(start, redirects);
  }

  void finish_operator(std::size_t start, bool redirects) {
    spans_.push_back({start, at_, ShellTokenKind::Operator});
    // A redirect leaves the flag as it was: in `ls > out` the flag is already cleared by `ls`, so
    // `out` is coloured as an argument.
    if (!redirects) command_position_ = true;
  }

  void word() {
    const std::size_t start = at_;
    globs_.clear();
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (breaks_word(c)) break;
      if (c == '"' || c == '\'') {
        // Skipping the quoted part here keeps its `*` and `?` out of `globs_`.
        quoted(c);
        continue;
      }
      if (c == '*' || c == '?') globs_.push_back(at_);
      ++at_;
    }
    const std::string_view text = text_.substr(start, at_ - start);
    // An assignment keeps the command position: in `CC=gcc make` the first word falls through to a
    // plain word and `make` becomes the command.
    if (command_position_ && text.find('=') == std::string_view::npos) {
      spans_.push_back({start, at_, ShellTokenKind::Command});
      command_position_ = false;
      return;
    }
    if (text.find_first_not_of("0123456789") == std::string_view::npos) {
      spans_.push_back({start, at_, ShellTokenKind::Number});
    } else if (text.front() == '$') {
      spans_.push_back({start, at_, ShellTokenKind::Variable});
    } else {
      split_at_globs(start);
    }
  }

  // Break characters inside quotes belong to the word; an unclosed quote runs to the end.
  void quoted(char quote) {
    ++at_;
    while (at_ < text_.size() && text_[at_] != quote) {
      // Inside double quotes a backslash takes the next character with it, so `\"` does not close
      // them; inside single quotes it is an ordinary character.
      if (quote == '"' && text_[at_] == '\\' && at_ + 1 < text_.size()) ++at_;
      ++at_;
    }
    if (at_ < text_.size()) ++at_;  // the closing quote
  }

  void split_at_globs(std::size_t start) {
    std::size_t from = start;
    for (std::size_t glob : globs_) {
      if (glob > from) spans_.push_back({from, glob, ShellTokenKind::Word});
      spans_.push_back({glob, glob + 1, ShellTokenKind::Variable});
      from = glob + 1;
    }
    if (at_ > from) spans_.push_back({from, at_, ShellTokenKind::Word});
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool command_position_ = true;
  std::vector<std::size_t> globs_;
  std::vector<ShellSpan> spans_;
};

}  // namespace

std::vector<ShellSpan> highlight_shell_command(std::string_view command) {
  return ShellTokenizer(command).run();
}

}  // namespace app
