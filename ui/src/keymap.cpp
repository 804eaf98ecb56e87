/*
 * Parses key contexts and the predicates that test them, and finds the bindings that typed
 * keystrokes trigger. Recursive descent turns a predicate into a tree of shared nodes, which
 * eval_node runs against a stack of contexts whose last entry is the innermost. Keymap uses
 * binding_depth to learn where a binding applies, then matches sorts the completed sequences while
 * has_pending looks for longer ones. Matches point at the keymap's own bindings, so do not keep
 * them across an add.
 */
#include "ui/src/keymap.h"

#include <algorithm>
#include <cctype>
#include <variant>

namespace ui {

// "Editor mode=insert" gives the id Editor and the value mode = insert. Only the first '=' splits
// a word, so "a=b=c" stores "b=c" under a. Only spaces separate words.
KeyContext KeyContext::parse(std::string_view text) {
  KeyContext ctx;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) {
      std::string_view word = text.substr(i, j - i);
      size_t eq = word.find('=');
      if (eq == std::string_view::npos)
        ctx.ids.emplace_back(word);
      else
        ctx.values.emplace_back(std::string(word.substr(0, eq)), std::string(word.substr(eq + 1)));
    }
    i = j;
  }
  return ctx;
}

// A key that has a value counts as present too: after "mode=insert", both `mode` and `mode ==
// insert` hold.
bool KeyContext::contains(std::string_view id) const {
  return std::find(ids.begin(), ids.end(), id) != ids.end() || value(id) != nullptr;
}

// With a repeated key the first value wins. The pointer reaches into this context and lasts no
// longer than it.
const std::string* KeyContext::value(std::string_view key) const {
  for (auto& [k, v] : values)
    if (k == key) return &v;
  return nullptr;
}

// Id uses only `a`; Eq and NotEq use `a` as key and `b` as value; Not uses only `l`; the other
// kinds need both `l` and `r`, which eval_node dereferences unchecked.
struct ContextPredicate::Node {
  enum Kind { Id, Eq, NotEq, Not, And, Or, Descendant } kind;
  std::string a, b;
  std::shared_ptr<const Node> l, r;
};

namespace {

using NodeP = std::shared_ptr<const ContextPredicate::Node>;
using N = ContextPredicate::Node;

// Each level calls the next tighter one: ||, then &&, then >, then ! and parentheses. So "a || b
// && c > d" reads as a || (b && (c > d)). An error only clears `ok`, so the caller must test it
// before using the tree.
struct Parser {
  std::string_view s;
  size_t i = 0;
  bool ok = true;

  void ws() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  bool eat(std::string_view t) {
    ws();
    if (s.substr(i, t.size()) == t) {
      i += t.size();
      return true;
    }
    return false;
  }
  std::string ident() {
    ws();
    size_t j = i;
    while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                            s[j] == '-' || s[j] == ':'))
      ++j;
    std::string out(s.substr(i, j - i));
    i = j;
    // A missing name is the error that stops malformed text such as "a &&" or an empty string.
    if (out.empty()) ok = false;
    return out;
  }
  NodeP make(N::Kind k, NodeP l = {}, NodeP r = {}, std::string a = {}, std::string b = {}) {
    return std::make_shared<N>(N{k, std::move(a), std::move(b), std::move(l), std::move(r)});
  }
  NodeP primary() {
    // Takes only the next primary, so "!a > b" means (!a) > b; negating the whole chain needs
    // parentheses.
    if (eat("!")) return make(N::Not, primary());
    if (eat("(")) {
      NodeP e = expr();
      if (!eat(")")) ok = false;
      return e;
    }
    std::string id = ident();
    if (eat("==")) return make(N::Eq, {}, {}, id, ident());
    if (eat("!=")) return make(N::NotEq, {}, {}, id, ident());
    return make(N::Id, {}, {}, id);
  }
  // Chains group to the left: "a > b > c" is (a > b) > c, so the last name is the one tested
  // against the innermost context.
  NodeP descendant() {
    NodeP l = primary();
    while (ok && eat(">")) l = make(N::Descendant, l, primary());
    return l;
  }
  NodeP conj() {
    NodeP l = descendant();
    while (ok && eat("&&")) l = make(N::And, l, descendant());
    return l;
  }
  NodeP expr() {
    NodeP l = conj();
    while (ok && eat("||")) l = make(N::Or, l, conj());
    return l;
  }
};

bool eval_node(const N& n, const KeyContext* stack, size_t len) {
  // With no context there is no top entry to read. Every kind but Not is false here, even NotEq,
  // while "!a" is true.
  if (len == 0) return n.kind == N::Not ? !eval_node(*n.l, stack, len) : false;
  const KeyContext& top = stack[len - 1];
  switch (n.kind) {
    case N::Id: return top.contains(n.a);
    case N::Eq: {
      auto v = top.value(n.a);
      return v && *v == n.b;
    }
    case N::NotEq: {
      auto v = top.value(n.a);
      // A key that is absent counts as different.
      return !v || *v != n.b;
    }
    case N::Not: return !eval_node(*n.l, stack, len);
    case N::And: return eval_node(*n.l, stack, len) && eval_node(*n.r, stack, len);
    case N::Or: return eval_node(*n.l, stack, len) || eval_node(*n.r, stack, len);
    case N::Descendant:
      // The right side must hold for the innermost context of this stack, the left side for some
      // strictly shorter prefix. With [Workspace, Pane, Editor], "Workspace > Editor" tests Editor
      // at length 3, then finds Workspace at k = 1; levels in between do not matter.
      if (!eval_node(*n.r, stack, len)) return false;
      for (size_t k = 1; k < len; ++k)
        if (eval_node(*n.l, stack, k)) return true;
      return false;
  }
  return false;
}

std::string node_string(const N& n) {
  switch (n.kind) {
    case N::Id: return n.a;
    case N::Eq: return n.a + " == " + n.b;
    case N::NotEq: return n.a + " != " + n.b;
    case N::Not: return "!" + node_string(*n.l);
    case N::And: return "(" + node_string(*n.l) + " && " + node_string(*n.r) + ")";
    case N::Or: return "(" + node_string(*n.l) + " || " + node_string(*n.r) + ")";
    case N::Descendant: return node_string(*n.l) + " > " + node_string(*n.r);
  }
  return {};
}

// True when `typed` is a prefix of `seq`, the full sequence included; has_pending and matches add
// their own length test.
bool starts_with(const std::vector<Keystroke>& seq, const std::vector<Keystroke>& typed) {
  if (typed.size() > seq.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i)
    if (!typed[i].matches(seq[i])) return false;
  return true;
}

// The deepest index at which the binding applies, -1 for a binding without context, or none.
std::optional<int> binding_depth(const KeyBinding& b, const std::vector<KeyContext>& stack) {
  // -1 sorts below index 0, so a binding without context comes after those that matched one.
  if (!b.context) return -1;
  // Tries the full stack first and drops the innermost context each time. For [Workspace, Editor],
  // a predicate "Workspace" fails at length 2 and holds at length 1, which gives depth 0.
  for (size_t len = stack.size(); len > 0; --len)
    if (b.context->eval(stack.data(), len)) return int(len - 1);
  return std::nullopt;
}

}  // namespace

std::optional<ContextPredicate> ContextPredicate::parse(std::string_view text) {
  Parser p{text};
  NodeP n = p.expr();
  p.ws();
  // Text left over is an error: "a b" stops after a, with `i` short of the end. Skipping spaces
  // first lets trailing ones pass.
  if (!p.ok || p.i != text.size()) return std::nullopt;
  return ContextPredicate(std::move(n));
}

bool ContextPredicate::eval(const KeyContext* stack, size_t len) const {
  return eval_node(*node_, stack, len);
}

std::string ContextPredicate::to_string() const { return node_string(*node_); }

std::expected<KeyBinding, std::string> KeyBinding::make(std::string_view keystrokes,
                                                        std::unique_ptr<Action> action,
                                                        std::string_view context) {
  auto keys = parse_keystrokes(keystrokes);
  if (!keys) return std::unexpected("invalid keystroke \"" + std::string(keystrokes) + "\"");
  KeyBinding b;
  b.keystrokes = std::move(*keys);
  b.action = std::move(action);
  // An empty context leaves the predicate unset, so the binding applies whatever the stack holds.
  if (!context.empty()) {
    auto pred = ContextPredicate::parse(context);
    if (!pred) return std::unexpected("invalid context \"" + std::string(context) + "\"");
    b.context = std::move(*pred);
  }
  return b;
}

bool KeyBinding::is_no_action() const {
  return action && action->type_id() == action_type_id(NoAction::kName);
}

void Keymap::add(KeyBinding binding) {
  // A binding without an action is dropped silently; bindings_for relies on this when it
  // dereferences each action.
  if (binding.action) bindings_.push_back(std::move(binding));
}

void Keymap::add(std::vector<KeyBinding> bindings) {
  for (auto& b : bindings) add(std::move(b));
}

std::vector<BindingMatch> Keymap::matches(const std::vector<Keystroke>& typed,
                                          const std::vector<KeyContext>& stack) const {
  std::vector<std::pair<BindingMatch, size_t>> found;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const KeyBinding& b = bindings_[i];
    // Equal length plus the prefix test means the whole sequence was typed; longer bindings are
    // left to has_pending.
    if (b.keystrokes.size() != typed.size() || !starts_with(b.keystrokes, typed)) continue;
    if (auto d = binding_depth(b, stack)) found.push_back({{&b, *d}, i});
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
    // Deeper contexts come first, and at equal depth the binding added later, so later additions
    // override earlier ones. Bindings 0 and 2 at depth 1 and binding 1 at depth 3 come out as 1,
    // 2, 0.
    if (x.first.depth != y.first.depth) return x.first.depth > y.first.depth;
    return x.second > y.second;
  });
  std::vector<BindingMatch> out;
  for (auto& f : found) out.push_back(f.first);
  return out;
}

// Tells whether more keys could still complete a binding that applies here. A binding that `typed`
// already completes does not count, so ask matches for that.
bool Keymap::has_pending(const std::vector<Keystroke>& typed,
                         const std::vector<KeyContext>& stack) const {
  for (const KeyBinding& b : bindings_)
    if (b.keystrokes.size() > typed.size() && starts_with(b.keystrokes, typed) &&
        binding_depth(b, stack))
      return true;
  return false;
}

// Compares actions only, without looking at contexts, and returns bindings in the order they were
// added.
std::vector<const KeyBinding*> Keymap::bindings_for(const Action& action) const {
  std::vector<const KeyBinding*> out;
  for (const KeyBinding& b : bindings_)
    if (b.action->equals(action)) out.push_back(&b);
  return out;
}

}  // namespace ui
