#pragma once
// Maps keyed by element id paths, whose hash the window extends as it enters each id: a frame
// looks up each element's bounds and state under its path, and hashing the whole path at each
// look-up would cost more the deeper the element lies.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace ui {

// A path with its hash, as the window holds it while the frame is built.
struct PathKey {
  std::string_view text;
  size_t hash;
};

inline constexpr size_t kEmptyPathHash = 14695981039346656037ull;

// Byte by byte, so the hash of a path grown by a piece is the path's hash extended by the
// piece's bytes.
constexpr size_t extend_path_hash(size_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

inline PathKey path_key(std::string_view text) {
  return {text, extend_path_hash(kEmptyPathHash, text)};
}

struct PathKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return path_key(text).hash; }
  size_t operator()(const std::string& text) const { return path_key(text).hash; }
  size_t operator()(const PathKey& key) const { return key.hash; }
};

struct PathKeyEqual {
  using is_transparent = void;
  static std::string_view text(std::string_view s) { return s; }
  static std::string_view text(const std::string& s) { return s; }
  static std::string_view text(const PathKey& k) { return k.text; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return text(a) == text(b);
  }
};

template <class V>
using PathMap = std::unordered_map<std::string, V, PathKeyHash, PathKeyEqual>;

// Paths and group names looked up by a view of them, with no string made for the look-up.
struct StringViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using StringSet = std::unordered_set<std::string, StringViewHash, std::equal_to<>>;

}  // namespace ui
