/*
 * Ties a test's changes to its folder and environment to the lifetime of local objects; neither
 * class can be copied, so each object alone answers for its cleanup.
 */
#pragma once
// Test helpers: a temporary folder removed afterwards, environment variables restored
// afterwards, and a file writer.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace apitest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // An absolute name would replace the folder's path altogether.
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Names are held as strings, independent of the caller's pointers; an empty optional can tell an
  // unset variable from a blank one.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void write_file(const std::filesystem::path& path, std::string_view text);
std::string read_file(const std::filesystem::path& path);

}  // namespace apitest
