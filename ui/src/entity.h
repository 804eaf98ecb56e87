#pragma once
// Handles to state owned by the application: strong handles keep it alive, weak ones do not,
// and an update through a weak handle fails cleanly once the state is released.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

namespace ui {

class App;
template <class T>
class Context;

using EntityId = uint64_t;

struct EntityError {
  std::string to_string() const { return "entity released"; }
  bool operator==(const EntityError&) const = default;
};

namespace detail {
struct AppLink;  // lets a released entity tell the application, if it still exists
[[noreturn]] void fail_reentrant_update(const char* type_name);
void entity_released(const std::weak_ptr<AppLink>& app, EntityId id);

struct EntityCellBase {
  EntityId id = 0;
  bool leased = false;
  std::weak_ptr<AppLink> app;
  virtual ~EntityCellBase() { entity_released(app, id); }
};

template <class T>
struct EntityCell final : EntityCellBase {
  std::optional<T> value;
  ~EntityCell() override { value.reset(); }
};
}  // namespace detail

template <class T>
class WeakEntity;

template <class T>
class Entity {
 public:
  Entity() = default;
  explicit Entity(std::shared_ptr<detail::EntityCell<T>> c) : cell_(std::move(c)) {}

  EntityId id() const { return cell_ ? cell_->id : 0; }
  explicit operator bool() const { return cell_ != nullptr; }
  WeakEntity<T> downgrade() const;

  // Runs fn(T&, Context<T>&) with exclusive access and returns its result.
  template <class F>
  decltype(auto) update(App& app, F&& fn) const;
  const T& read(const App&) const { return *cell_->value; }

  bool operator==(const Entity& o) const { return cell_ == o.cell_; }
  const std::shared_ptr<detail::EntityCell<T>>& cell() const { return cell_; }

 private:
  std::shared_ptr<detail::EntityCell<T>> cell_;
};

template <class T>
class WeakEntity {
 public:
  WeakEntity() = default;
  explicit WeakEntity(std::weak_ptr<detail::EntityCell<T>> c, EntityId id)
      : cell_(std::move(c)), id_(id) {}

  EntityId id() const { return id_; }
  std::optional<Entity<T>> upgrade() const {
    if (auto c = cell_.lock()) return Entity<T>(std::move(c));
    return std::nullopt;
  }
  bool released() const { return cell_.expired(); }

  // Like Entity::update, or "entity released" when the state no longer exists.
  template <class F>
  auto update(App& app, F&& fn) const;

 private:
  std::weak_ptr<detail::EntityCell<T>> cell_;
  EntityId id_ = 0;
};

template <class T>
WeakEntity<T> Entity<T>::downgrade() const {
  return WeakEntity<T>(cell_, id());
}

}  // namespace ui
