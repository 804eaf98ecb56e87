#pragma once
// A value of one of many kinds, held as its kind and, behind a pointer, its record: what
// RootCommand and AppMessage are made of. A holder derives from KindHolder<its kind enum>, whose
// last enumerator is None; its header specialises KindOf for every row of its table, and its .cpp
// makes each row's converting constructor with hold<Holder>(record) and instantiates
// KindHolder<enum> there, once. (A std::variant of a hundred kinds made every file that touched
// one compile its constructors, destructor and visit tables again, under names that grow with the
// square of the kinds.)
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace app {

// The kind of a record type in a holder: KindOf<RootCommand, command::OpenSession>::value.
template <class Holder, class Kind>
struct KindOf;

// A record type that is one of the holder's kinds.
template <class Holder, class Kind>
concept KindIn = requires {
  KindOf<Holder, Kind>::value;
};

// The record with its kind. A copy is made through the record's own type.
template <class Enum>
struct Held {
  explicit Held(Enum k) : kind(k) {}
  virtual ~Held() = default;
  virtual std::unique_ptr<Held> clone() const = 0;
  virtual void* payload() noexcept = 0;
  const Enum kind;
};

template <class Enum>
class KindHolder {
 public:
  Enum kind() const noexcept;
  // The record, of the type its kind names; null for None.
  void* payload() noexcept;
  const void* payload() const noexcept;

 protected:
  KindHolder() noexcept = default;
  explicit KindHolder(std::unique_ptr<Held<Enum>> held) noexcept;
  KindHolder(const KindHolder& other);
  KindHolder(KindHolder&& other) noexcept = default;
  KindHolder& operator=(const KindHolder& other);
  KindHolder& operator=(KindHolder&& other) noexcept = default;
  ~KindHolder() = default;

 private:
  std::unique_ptr<Held<Enum>> held_;
};

template <class Enum>
Enum KindHolder<Enum>::kind() const noexcept {
  return held_ ? held_->kind : Enum::None;
}
template <class Enum>
void* KindHolder<Enum>::payload() noexcept {
  return held_ ? held_->payload() : nullptr;
}
template <class Enum>
const void* KindHolder<Enum>::payload() const noexcept {
  return held_ ? held_->payload() : nullptr;
}
template <class Enum>
KindHolder<Enum>::KindHolder(std::unique_ptr<Held<Enum>> held) noexcept : held_(std::move(held)) {}
template <class Enum>
KindHolder<Enum>::KindHolder(const KindHolder& other)
    : held_(other.held_ ? other.held_->clone() : nullptr) {}
template <class Enum>
KindHolder<Enum>& KindHolder<Enum>::operator=(const KindHolder& other) {
  if (this != &other) held_ = other.held_ ? other.held_->clone() : nullptr;
  return *this;
}

// The record of one kind, as a holder keeps it. Only a holder that can be copied copies it.
template <class Holder, class Kind>
struct HeldAs final : Held<std::remove_const_t<decltype(KindOf<Holder, Kind>::value)>> {
  using Base = Held<std::remove_const_t<decltype(KindOf<Holder, Kind>::value)>>;
  explicit HeldAs(Kind k) : Base(KindOf<Holder, Kind>::value), value(std::move(k)) {}
  std::unique_ptr<Base> clone() const override {
    if constexpr (std::is_copy_constructible_v<Holder>)
      return std::make_unique<HeldAs>(value);
    else
      return nullptr;
  }
  void* payload() noexcept override { return &value; }
  Kind value;
};

// What a row's converting constructor hands its KindHolder.
template <class Holder, class Kind>
auto hold(Kind record) {
  using Base = typename HeldAs<Holder, Kind>::Base;
  return std::unique_ptr<Base>(std::make_unique<HeldAs<Holder, Kind>>(std::move(record)));
}

// Typed access, as std::get_if, std::get and std::holds_alternative give it on a variant.
template <class Kind, class Holder>
requires KindIn<Holder, Kind> Kind* get_if(Holder* holder) noexcept {
  if (holder == nullptr || holder->kind() != KindOf<Holder, Kind>::value) return nullptr;
  return static_cast<Kind*>(holder->payload());
}
template <class Kind, class Holder>
requires KindIn<Holder, Kind>
const Kind* get_if(const Holder* holder) noexcept {
  if (holder == nullptr || holder->kind() != KindOf<Holder, Kind>::value) return nullptr;
  return static_cast<const Kind*>(holder->payload());
}
// The record of the kind; std::bad_variant_access when the holder holds another kind.
template <class Kind, class Holder>
requires KindIn<Holder, Kind> Kind& get(Holder& holder) {
  if (Kind* k = get_if<Kind>(&holder)) return *k;
  throw std::bad_variant_access();
}
template <class Kind, class Holder>
requires KindIn<Holder, Kind>
const Kind& get(const Holder& holder) {
  if (const Kind* k = get_if<Kind>(&holder)) return *k;
  throw std::bad_variant_access();
}
template <class Kind, class Holder>
requires KindIn<Holder, Kind>
bool holds_alternative(const Holder& holder) noexcept {
  return holder.kind() == KindOf<Holder, Kind>::value;
}

}  // namespace app
