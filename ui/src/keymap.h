#pragma once
// Key contexts, context predicates and the key map: which bindings apply along a focus path,
// in the order dispatch tries them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/src/action.h"
#include "ui/src/keystroke.h"

namespace ui {

// The context an element declares: identifiers and key=value pairs ("Editor mode=full").
struct KeyContext {
  std::vector<std::string> ids;
  std::vector<std::pair<std::string, std::string>> values;

  static KeyContext parse(std::string_view text);
  bool contains(std::string_view id) const;
  const std::string* value(std::string_view key) const;
  bool empty() const { return ids.empty() && values.empty(); }
};

// "Root", "Root > Palette", "!TextField", "a && (b || c)", "mode == full".
class ContextPredicate {
 public:
  static std::optional<ContextPredicate> parse(std::string_view text);
  // Whether the predicate holds for the innermost context of `stack` (outermost first).
  bool eval(const KeyContext* stack, size_t len) const;
  std::string to_string() const;

  struct Node;
  explicit ContextPredicate(std::shared_ptr<const Node> n) : node_(std::move(n)) {}

 private:
  std::shared_ptr<const Node> node_;
};

struct KeyBinding {
  KeyBinding() = default;
  KeyBinding(const KeyBinding& o)
      : keystrokes(o.keystrokes),
        action(o.action ? o.action->clone() : nullptr),
        context(o.context) {}
  KeyBinding& operator=(const KeyBinding& o) {
    if (this != &o) *this = KeyBinding(o);
    return *this;
  }
  KeyBinding(KeyBinding&&) noexcept = default;
  KeyBinding& operator=(KeyBinding&&) noexcept = default;

  std::vector<Keystroke> keystrokes;
  std::unique_ptr<Action> action;
  std::optional<ContextPredicate> context;  // none: applies everywhere, below every context

  // Builds a binding from its texts; fails on a keystroke or predicate that does not parse.
  static std::expected<KeyBinding, std::string> make(std::string_view keystrokes,
                                                     std::unique_ptr<Action> action,
                                                     std::string_view context = {});
  template <class A>
  static KeyBinding of(std::string_view keystrokes, std::string_view context = {}) {
    auto b = make(keystrokes, std::make_unique<A>(), context);
    return b ? std::move(*b) : KeyBinding{};
  }
  bool is_no_action() const;
};

struct BindingMatch {
  const KeyBinding* binding;
  int depth;  // index in the context stack where the predicate held; -1 for no context
};

class Keymap {
 public:
  void add(KeyBinding binding);
  void add(std::vector<KeyBinding> bindings);
  void clear() { bindings_.clear(); }
  const std::vector<KeyBinding>& bindings() const { return bindings_; }

  // Bindings whose full sequence equals `typed`, deepest context first, later-added first.
  std::vector<BindingMatch> matches(const std::vector<Keystroke>& typed,
                                    const std::vector<KeyContext>& stack) const;
  // Whether some binding applicable in `stack` starts with `typed` and is longer.
  bool has_pending(const std::vector<Keystroke>& typed, const std::vector<KeyContext>& stack) const;
  // The bindings for an action, most specific last (for labels in menus).
  std::vector<const KeyBinding*> bindings_for(const Action& action) const;

 private:
  std::vector<KeyBinding> bindings_;
};

}  // namespace ui
