#pragma once
// Actions: types with a stable name "namespace::Action". A key map or a command that builds
// one by its name finds it in the process-wide table, where the program puts it by a call at
// start-up (never from a static initializer: a static library drops an object nothing names,
// and its registration with it).
//
//   UI_ACTION(text_field, Submit);              // a unit action text_field::Submit
//   struct Open : ui::DataAction<Open> { ... };  // an action with data
//   ui::register_action<Open>();                 // at start-up, before a lookup by name

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/src/try.h"
#include "ui/src/action_args.h"

namespace ui {

struct ActionTypeId {
  uint64_t hi = 0, lo = 0;
  bool operator==(const ActionTypeId&) const = default;
};

// A constant 128-bit identity derived from the action's name.
constexpr ActionTypeId action_type_id(std::string_view name) {
  uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  for (char c : name) {
    a = (a ^ uint8_t(c)) * 0x100000001b3ull;
    b = (b ^ uint8_t(c)) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
  }
  return {a, b};
}

class Action {
 public:
  virtual ~Action() = default;
  virtual std::string_view name() const = 0;
  virtual ActionTypeId type_id() const = 0;
  virtual std::unique_ptr<Action> clone() const = 0;
  virtual bool equals(const Action& other) const = 0;
};

struct ActionRegistration {
  std::string_view name;
  ActionTypeId type_id;
  std::function<std::expected<std::unique_ptr<Action>, std::string>(const ActionArgs&)> build;
  std::vector<std::string_view> deprecated_aliases;
};

// The process-wide table of the actions a lookup by name can build; it holds `NoAction` from
// the start.
class ActionRegistry {
 public:
  ActionRegistry();
  static ActionRegistry& global();
  const ActionRegistration& add(ActionRegistration reg);
  const ActionRegistration* find(std::string_view name) const;
  std::expected<std::unique_ptr<Action>, std::string> build(std::string_view name,
                                                            const ActionArgs& args) const;
  std::vector<std::string_view> names() const;

 private:
  std::vector<std::unique_ptr<ActionRegistration>> regs_;
};

// A unit action: every instance equals every other.
template <class D>
struct UnitAction : Action {
  std::string_view name() const override { return D::kName; }
  ActionTypeId type_id() const override { return action_type_id(D::kName); }
  std::unique_ptr<Action> clone() const override { return std::make_unique<D>(); }
  bool equals(const Action& o) const override { return o.type_id() == type_id(); }
  static std::expected<D, std::string> from_args(const ActionArgs&) { return D{}; }
};

// An action with data: D supplies kName, operator== and a static from_args(const ActionArgs&)
// returning std::expected<D, std::string>.
template <class D>
struct DataAction : Action {
  std::string_view name() const override { return D::kName; }
  ActionTypeId type_id() const override { return action_type_id(D::kName); }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<D>(static_cast<const D&>(*this));
  }
  bool equals(const Action& o) const override {
    return o.type_id() == type_id() && static_cast<const D&>(*this) == static_cast<const D&>(o);
  }
};

template <class D>
const ActionRegistration& register_action() {
  return ActionRegistry::global().add(ActionRegistration{
      D::kName,
      action_type_id(D::kName),
      [](const ActionArgs& args) -> std::expected<std::unique_ptr<Action>, std::string> {
        return std::make_unique<D>(TRY(D::from_args(args)));
      },
      {}});
}

template <class A>
const A* action_cast(const Action& a) {
  return a.type_id() == action_type_id(A::kName) ? static_cast<const A*>(&a) : nullptr;
}

// Unbinds a keystroke in a context: matching it ends the search for bindings.
struct NoAction : UnitAction<NoAction> {
  static constexpr std::string_view kName = "ui::NoAction";
};

}  // namespace ui

#define UI_ACTION(ns, Name)                                   \
  namespace ns {                                              \
  struct Name final : ::ui::UnitAction<Name> {                \
    static constexpr std::string_view kName = #ns "::" #Name; \
  };                                                          \
  }                                                           \
  static_assert(true)
