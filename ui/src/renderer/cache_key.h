#pragma once
// Keys of the renderer's caches: the bytes of the values that tell one cached paint from another.

#include <string>

namespace ui {

template <class... T>
void append_key(std::string& key, const T&... values) {
  (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
}

template <class... T>
std::string key_of(const T&... values) {
  std::string key;
  append_key(key, values...);
  return key;
}

}  // namespace ui
