#pragma once
// A value built once and never destroyed. The tables that read and write records are of this
// kind: a worker thread still reading an answer while the process ends would otherwise meet them
// torn down by static destruction (an error text built from a freed string, say).
#include <memory>
#include <new>
#include <utility>

namespace base {

template <class T>
class Immortal {
 public:
  template <class... Args>
  explicit Immortal(Args&&... args) {
    std::construct_at(reinterpret_cast<T*>(storage_), std::forward<Args>(args)...);
  }
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;
  // No destructor runs: what the value holds lives until the process ends.
  ~Immortal() = default;

  const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace base
